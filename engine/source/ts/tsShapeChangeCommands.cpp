// The shape constructor's recorded edits: which console methods are recorded, how an edit folds into the
// one recorded just before it, and the script lines that replay them.
#include "ts/tsShapeConstructor.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "core/stringTable.h"

// Keeps shape edits in call order and turns them into script lines that repeat them. add ignores
// unrecorded methods, then compares the new call with the last entry only: it may replace that
// entry's arguments, cancel it or be appended. Older entries are left alone, so edits recorded in
// between keep their order. For saving, copyForSave makes a list in which renames to a deleted
// name become removals, and writeCommands prints a list as it stands.
typedef TSShapeConstructor::ChangeCommand ChangeCommand;
typedef TSShapeConstructor::ChangeCommandList ChangeCommandList;

namespace
{
   /// The kinds in value order; a recorded method is named as its kind with a lower-case first letter.
   const char* const gKindNames[] = {"AddNode",          "RemoveNode",          "RenameNode",
                                     "SetNodeTransform", "SetNodeParent",       "AddSequence",
                                     "RemoveSequence",   "RenameSequence",      "SetSequenceCyclic",
                                     "SetSequenceBlend", "SetSequencePriority", "SetSequenceGroundSpeed",
                                     "AddTrigger",       "RemoveTrigger"};
   static_assert(sizeof(gKindNames) / sizeof(gKindNames[0]) == ChangeCommand::NoCommand, "one name per kind");

   // Ignores letter case and treats a null text as empty.
   bool same(const String& a, const char* b)
   {
      return a.equal(String(b ? b : ""), String::NoCase);
   }

   // A missing or null argument reads as empty text, so add can look at arguments 2 and 3 without
   // checking argc first.
   const char* argOf(S32 argc, const char* const* argv, S32 i)
   {
      return i < argc && argv[i] ? argv[i] : "";
   }

   /// The command's arguments from the second on become the new call's (the first names the same thing).
   void takeArguments(ChangeCommand& command, S32 argc, const char* const* argv)
   {
      command.argCount = getMin(argc, S32(ChangeCommand::MaxArgs));
      // Runs to MaxArgs and not to argCount, so that slots the new call leaves out are emptied and
      // keep nothing of the old call.
      for (S32 i = 1; i < ChangeCommand::MaxArgs; ++i)
         command.args[i] = String(argOf(argc, argv, i));
   }
}

// The index in gKindNames is the kind's value, so the table's order matters as well as its length.
// Letter case is ignored: "addNode" finds "AddNode". A null name gives NoCommand.
S32 ChangeCommandList::kindFromName(const char* name)
{
   for (S32 kind = 0; kind < ChangeCommand::NoCommand; ++kind)
      if (name && dStricmp(name, gKindNames[kind]) == 0)
         return kind;
   return ChangeCommand::NoCommand;
}

void ChangeCommandList::add(const char* name, S32 argc, const char* const* argv)
{
   const S32 kind = kindFromName(name);
   if (kind == ChangeCommand::NoCommand)
      return;
   const char* arg0 = argOf(argc, argv, 0);
   const char* arg1 = argOf(argc, argv, 1);
   // Edits of the editor's stand-in objects are not part of the shape.
   if (dStricmp(arg0, "__proxy__") == 0 || (kind == ChangeCommand::AddSequence && dStricmp(arg1, "__proxy__") == 0))
      return;
   // A rename that changes at most letter case is not recorded.
   if ((kind == ChangeCommand::RenameNode || kind == ChangeCommand::RenameSequence) && dStricmp(arg0, arg1) == 0)
      return;

   if (!empty())
   {
      // This refers into the list, so it is dead after pop_back; each branch that pops returns at
      // once.
      ChangeCommand& last = this->last();
      const bool sameKind = last.kind == kind;
      const bool sameTarget = same(last.args[0], arg0);
      switch (kind)
      {
         case ChangeCommand::RemoveNode:
            // Adding and at once removing a node leaves no entry. With another edit recorded in
            // between, such as a transform, all three stay.
            if (last.kind == ChangeCommand::AddNode && sameTarget)
            {
               pop_back();
               return;
            }
            break;
         case ChangeCommand::RenameNode:
         case ChangeCommand::RenameSequence:
            // Chained renames become one: a to b, then b to c, is kept as a to c. If the chain
            // ends at its first name, as in a to b to a, the entry is dropped.
            if (sameKind && same(last.args[1], arg0))
            {
               last.args[1] = String(arg1);
               if (last.args[0].equal(last.args[1], String::NoCase))
                  pop_back();
               return;
            }
            break;
         case ChangeCommand::SetNodeTransform:
         case ChangeCommand::SetNodeParent:
         case ChangeCommand::SetSequencePriority:
         case ChangeCommand::SetSequenceGroundSpeed:
            // For these kinds the later call replaces the earlier one's values, so one entry per
            // uninterrupted run is enough.
            if (sameKind && sameTarget)
            {
               takeArguments(last, argc, argv);
               return;
            }
            break;
         case ChangeCommand::RemoveSequence:
            // An AddSequence entry holds the new sequence's name in its second argument, so that
            // one is compared, not the first.
            if (last.kind == ChangeCommand::AddSequence && same(last.args[1], arg0))
            {
               pop_back();
               return;
            }
            break;
         case ChangeCommand::SetSequenceCyclic:
            // The values are compared as booleans, so two spellings of the same value do not count
            // as a change; such a repeat is appended.
            if (sameKind && sameTarget && stringToBool(last.args[1].utf8()) != stringToBool(arg1))
            {
               pop_back();
               return;
            }
            break;
         case ChangeCommand::SetSequenceBlend:
            // The remaining arguments must match too; a blend change with another third or fourth
            // argument gets its own entry.
            if (sameKind && sameTarget && stringToBool(last.args[1].utf8()) != stringToBool(arg1) &&
                same(last.args[2], argOf(argc, argv, 2)) && same(last.args[3], argOf(argc, argv, 3)))
            {
               pop_back();
               return;
            }
            break;
         case ChangeCommand::AddTrigger:
         case ChangeCommand::RemoveTrigger:
         {
            // Either order cancels, provided the target and both following arguments agree as
            // text.
            const S32 opposite = kind == ChangeCommand::AddTrigger ? ChangeCommand::RemoveTrigger : ChangeCommand::AddTrigger;
            if (last.kind == opposite && sameTarget && same(last.args[1], arg1) && same(last.args[2], argOf(argc, argv, 2)))
            {
               pop_back();
               return;
            }
            break;
         }
         default: break;
      }
   }

   ChangeCommand command;
   command.kind = kind;
   command.name = StringTable::insert(name, false);
   // Arguments beyond MaxArgs are dropped.
   command.argCount = getMin(argc, S32(ChangeCommand::MaxArgs));
   for (S32 i = 0; i < command.argCount; ++i)
      command.args[i] = String(argOf(argc, argv, i));
   push_back(command);
}

// Drops the newest entries: a count of 2 on a list of 5 keeps the first 3.
void ChangeCommandList::popCommands(S32 count)
{
   // Compared as unsigned: a negative count is larger than any list.
   if (size() > U32(count))
      erase(size() - U32(count), U32(count));
   else
      clear();
}

// The recorded entries stay unchanged, as each is edited in a copy. The list passed in must be a
// different one, because it is cleared before this one is read.
void ChangeCommandList::copyForSave(ChangeCommandList& out) const
{
   out.clear();
   for (const ChangeCommand& command : *this)
   {
      ChangeCommand copy = command;
      // The 10 is the length of the prefix, so whatever follows it in the new name does not
      // matter.
      const bool deleted = copy.argCount > 1 && copy.args[1].compare("__deleted_", 10, String::NoCase) == 0;
      if (deleted && copy.kind == ChangeCommand::RenameNode)
      {
         copy.kind = ChangeCommand::RemoveNode;
         copy.name = StringTable::insert("removeNode", false);
         // Cutting the count to 1 keeps the deleted name out of the script: a rename of "box" to
         // "__deleted_box" is written as removeNode("box").
         copy.argCount = 1;
      }
      else if (deleted && copy.kind == ChangeCommand::RenameSequence)
      {
         copy.kind = ChangeCommand::RemoveSequence;
         copy.name = StringTable::insert("removeSequence", false);
         copy.argCount = 1;
      }
      out.push_back(copy);
   }
}

// Prints the stored name and not the kind, which is why copyForSave replaces both. The first
// argument is written even when there is none, as an empty literal; a call with two gives a line
// like %this.addNode("a", "b");
void ChangeCommandList::writeCommands(Stream& stream) const
{
   for (const ChangeCommand& command : *this)
   {
      // Arguments are written as script string literals: whatever they hold (quotes, backslashes, line
      // breaks) reads back as the same text and runs nothing.
      String line = String::ToString("   %%this.%s(\"", command.name ? command.name : "");
      line += Con::escapedText(command.argCount > 0 ? command.args[0].utf8() : "");
      line += "\"";
      for (S32 i = 1; i < command.argCount; ++i)
      {
         line += ", \"";
         line += Con::escapedText(command.args[i].utf8());
         line += "\"";
      }
      line += ");\r\n";
      stream.writeText(line.utf8());
   }
}
