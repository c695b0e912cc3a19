// Variable dictionaries (globals and local frames), the evaluation state, and the variable console
// functions.
#include "console/consoleInternal.h"

#include "console/consoleTypes.h"
#include "console/interpreter/scriptNumbers.h"
#include "console/dynamicTypes.h"
#include "console/objects/simObject.h"
#include "core/strings/findMatch.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"

#include <cerrno>

namespace
{
   // The shared text of every variable that holds no text of its own; never written.
   char sEmptyValue[1] = {0};

   constexpr S32 InitialBuckets = Dictionary::InitialBuckets;

   void markBucketUsed(Dictionary::HashTableData* table, U32 index)
   {
      if (index < 64)
         table->usedBuckets |= U64(1) << index;
   }

   /// The bucket of a name in a table of size buckets. Nearly every table has the initial size, whose
   /// remainder the compiler computes without a division.
   inline U32 bucketOf(StringTableEntry name, S32 size)
   {
      const U32 hash = HashPointer(name);
      return size == InitialBuckets ? hash % U32(InitialBuckets) : hash % U32(size);
   }

   Dictionary::HashTableData* newTable(Dictionary* owner)
   {
      Dictionary::HashTableData* table = new Dictionary::HashTableData;
      table->owner = owner;
      table->size = InitialBuckets;
      table->count = 0;
      table->usedBuckets = 0;
      table->data = static_cast<Dictionary::Entry**>(dMalloc(sizeof(Dictionary::Entry*) * InitialBuckets));
      dMemset(table->data, 0, sizeof(Dictionary::Entry*) * InitialBuckets);
      return table;
   }
}

ExprEvalState gEvalState;

namespace
{
   // Variables come and go with every script call, so released entries are kept (with their text buffers)
   // for the next ones instead of going back to the heap: a list linked through their nextEntry.
   // Never emptied: dictionaries release their entries here until the very end of the process.
   constexpr U32 MaxKeptEntries = 4096;
   Dictionary::Entry* sFreeEntries = nullptr;
   U32 sFreeEntryCount = 0;

   Dictionary::Entry* allocEntry(StringTableEntry name)
   {
      Dictionary::Entry* entry = sFreeEntries;
      if (!entry)
         return new Dictionary::Entry(name);
      sFreeEntries = entry->nextEntry;
      --sFreeEntryCount;
      entry->name = name;
      entry->nextEntry = nullptr;
      return entry;
   }

   void releaseEntry(Dictionary::Entry* entry)
   {
      if (sFreeEntryCount >= MaxKeptEntries)
      {
         delete entry;
         return;
      }
      // Back to a fresh text variable; an owned text buffer stays for reuse, emptied.
      entry->type = Dictionary::Entry::TypeInternalString;
      entry->ival = 0;
      entry->fval = 0.0;
      entry->dataPtr = nullptr;
      entry->sval[0] = 0;
      entry->nextEntry = sFreeEntries;
      sFreeEntries = entry;
      ++sFreeEntryCount;
   }
}

// --- entries ---------------------------------------------------------------------------------------------

Dictionary::Entry::Entry(StringTableEntry in_name) : name(in_name), sval(sEmptyValue) {}

Dictionary::Entry::~Entry()
{
   freeBuffer();
}

void Dictionary::Entry::freeBuffer()
{
   if (sval != sEmptyValue)
      dFree(sval);
   sval = sEmptyValue;
   bufferLen = 0;
}

S32 Dictionary::Entry::getIntValue()
{
   if (type < 0)
      return ival;
   return ScriptNumbers::textToS32(getStringValue());
}

F64 Dictionary::Entry::getFloatValue()
{
   if (type < 0)
      return fval;
   return ScriptNumbers::textToFloat(getStringValue());
}

const char* Dictionary::Entry::getStringValue()
{
   switch (type)
   {
   case TypeInternalInt:
   {
      char* text = Con::getReturnBuffer(16);
      ScriptNumbers::formatS32(text, ival);
      return text;
   }
   case TypeInternalFloat:
   {
      char* text = Con::getReturnBuffer(32);
      ScriptNumbers::formatFloat(text, fval);
      return text;
   }
   case TypeInternalString:
      return sval;
   case TypeInternalNumberText:
   {
      char text[16];
      ScriptNumbers::formatS32(text, ival);
      const S32 number = ival;
      storeText(text, &number);
      return sval;
   }
   default:
      return Con::getData(type, dataPtr, 0);
   }
}

void Dictionary::Entry::setIntValue(S32 val)
{
   if (type >= 0)
   {
      char text[32];
      dSprintf(text, sizeof(text), "%d", val);
      const char* argv[1] = {text};
      Con::setData(type, dataPtr, 0, 1, argv);
      return;
   }
   // The text buffer stays (unused while the variable holds a number) for the next text stored here: a
   // parameter that a call sets to a number would otherwise allocate again on every call.
   ival = val;
   fval = F64(val);
   type = TypeInternalInt;
}

void Dictionary::Entry::setFloatValue(F64 val)
{
   if (type >= 0)
   {
      char text[32];
      ScriptNumbers::formatFloat(text, val);
      const char* argv[1] = {text};
      Con::setData(type, dataPtr, 0, 1, argv);
      return;
   }
   fval = val;
   // Through 64 bits, like the interpreter's float-to-integer conversion; out-of-range values saturate.
   ival = S32(ScriptNumbers::floatToS64(val));
   type = TypeInternalFloat; // the text buffer stays, as in setIntValue
}

// The "%d" text of a number is at most 11 characters: it goes into the buffer the entry already has
// (entries are reused with their buffers) in one pass that measures and copies it.
inline bool Dictionary::Entry::copyShortText(const char* value)
{
   constexpr U32 ShortText = 16;
   if (bufferLen < ShortText || (value >= sval && value < sval + bufferLen))
      return false;
   for (U32 i = 0; i < ShortText; ++i)
      if ((sval[i] = value[i]) == 0)
         return true;
   return false;
}

void Dictionary::Entry::setStringValue(const char* value)
{
   storeText(value, nullptr);
}

void Dictionary::Entry::setNumberText(const char* value, S32 number)
{
   if (value && type < 0 && copyShortText(value))
   {
      ival = number;
      fval = F64(number);
      type = TypeInternalString;
      return;
   }
   storeText(value, &number);
}

void Dictionary::Entry::storeText(const char* value, const S32* number)
{
   if (!value)
      value = "";

   if (type >= 0)
   {
      const char* argv[1] = {value};
      Con::setData(type, dataPtr, 0, 1, argv);
      return;
   }

   // Most texts are short: measured here rather than by a library call, and copied inline into the buffer
   // the entry already has (entries are reused with their buffers) when the text does not lie inside it.
   constexpr U32 ShortText = 16;
   U32 len = 0;
   while (len < ShortText && value[len])
      ++len;
   if (len < ShortText && len < bufferLen && (value < sval || value >= sval + bufferLen))
   {
      for (U32 i = 0; i <= len; ++i)
         sval[i] = value[i];
      if (number)
      {
         ival = *number;
         fval = F64(*number);
      }
      else
         ScriptNumbers::textToNumbers(sval, &ival, &fval);
      type = TypeInternalString;
      return;
   }
   if (len == ShortText)
      len += U32(dStrlen(value + ShortText));
   if (number)
   {
      ival = *number;
      fval = F64(*number);
   }
   else if (len < 256)
      ScriptNumbers::textToNumbers(value, &ival, &fval);
   else
   {
      fval = 0.0;
      ival = 0;
   }
   type = TypeInternalString;

   // bufferLen is the buffer's capacity: a shorter text leaves it as it is, so that a variable taking turns
   // holding short and long texts does not reallocate on every long one.
   const U32 newLen = (len + 16) & ~15u;
   if (sval == sEmptyValue)
   {
      sval = static_cast<char*>(dMalloc(newLen));
      bufferLen = newLen;
   }
   else if (newLen > bufferLen)
   {
      sval = static_cast<char*>(dRealloc(sval, newLen));
      bufferLen = newLen;
   }
   dMemmove(sval, value, len + 1);
}

// --- dictionaries ----------------------------------------------------------------------------------------

Dictionary::Dictionary()
{
   setState(nullptr, nullptr);
}

Dictionary::Dictionary(ExprEvalState* state, Dictionary* ref)
{
   setState(state, ref);
}

Dictionary::~Dictionary()
{
   if (hashTable && hashTable->owner == this)
   {
      reset();
      freeTable(hashTable);
   }
   hashTable = nullptr;
}

void Dictionary::freeTable(HashTableData* table)
{
   dFree(table->data);
   delete table;
}

void Dictionary::setState(ExprEvalState* state, Dictionary* ref)
{
   exprState = state;
   if (hashTable && hashTable->owner == this)
   {
      reset();
      freeTable(hashTable);
   }
   hashTable = ref ? ref->hashTable : newTable(this);
}

Dictionary::Entry* Dictionary::lookup(StringTableEntry name)
{
   Entry* walk = hashTable->data[bucketOf(name, hashTable->size)];
   while (walk)
   {
      if (walk->name == name)
         return walk;
      walk = walk->nextEntry;
   }
   return nullptr;
}

Dictionary::Entry* Dictionary::add(StringTableEntry name)
{
   U32 index = bucketOf(name, hashTable->size);
   for (Entry* walk = hashTable->data[index]; walk; walk = walk->nextEntry)
      if (walk->name == name)
         return walk;

   hashTable->count++;
   if (hashTable->count > hashTable->size * 2)
   {
      // Gather every entry into one chain, then spread them over size * 4 - 1 buckets.
      Entry* head = nullptr;
      for (S32 i = 0; i < hashTable->size; ++i)
      {
         Entry* walk = hashTable->data[i];
         while (walk)
         {
            Entry* next = walk->nextEntry;
            walk->nextEntry = head;
            head = walk;
            walk = next;
         }
      }
      dFree(hashTable->data);
      hashTable->size = hashTable->size * 4 - 1;
      hashTable->data = static_cast<Entry**>(dMalloc(sizeof(Entry*) * U32(hashTable->size)));
      dMemset(hashTable->data, 0, sizeof(Entry*) * U32(hashTable->size));
      hashTable->usedBuckets = 0;
      while (head)
      {
         Entry* next = head->nextEntry;
         const U32 index = bucketOf(head->name, hashTable->size);
         head->nextEntry = hashTable->data[index];
         hashTable->data[index] = head;
         markBucketUsed(hashTable, index);
         head = next;
      }
      index = bucketOf(name, hashTable->size);
   }

   Entry* ret = allocEntry(name);
   ret->nextEntry = hashTable->data[index];
   hashTable->data[index] = ret;
   markBucketUsed(hashTable, index);
   return ret;
}

void Dictionary::remove(Entry* ent)
{
   Entry** walk = &hashTable->data[bucketOf(ent->name, hashTable->size)];
   while (*walk && *walk != ent)
      walk = &((*walk)->nextEntry);
   if (!*walk)
      return;
   *walk = ent->nextEntry;
   keptValid = false;
   if (exprState && exprState->currentVariable == ent)
      exprState->currentVariable = nullptr;
   releaseEntry(ent);
   hashTable->count--;
}

void Dictionary::releaseBucket(U32 index)
{
   Entry* walk = hashTable->data[index];
   while (walk)
   {
      Entry* next = walk->nextEntry;
      releaseEntry(walk);
      walk = next;
   }
   hashTable->data[index] = nullptr;
}

void Dictionary::keepParameters(Entry* const* entries, U32 count)
{
   keptValid = count > 0 && count <= MaxKeptParameters && hashTable->owner == this;
   keptCount = keptValid ? count : 0;
   for (U32 i = 0; i < keptCount; ++i)
      kept[i] = entries[i];
}

void Dictionary::reset()
{
   keptValid = false;
   keptCount = 0;
   if (!hashTable->count && hashTable->size == InitialBuckets)
   {
      // Nothing to release (the frame of a function without locals).
      for (U64 used = hashTable->usedBuckets; used; used &= used - 1)
         hashTable->data[__builtin_ctzll(used)] = nullptr;
      hashTable->usedBuckets = 0;
      if (exprState)
         exprState->currentVariable = nullptr;
      return;
   }
   // A function's frame usually holds a few variables in a table of 15 buckets: small tables know which
   // buckets were used; larger ones are walked up to their last entry.
   if (hashTable->size <= 64)
   {
      for (U64 used = hashTable->usedBuckets; used; used &= used - 1)
         releaseBucket(U32(__builtin_ctzll(used)));
   }
   else
   {
      S32 left = hashTable->count;
      for (S32 i = 0; i < hashTable->size && left > 0; ++i)
      {
         for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
            --left;
         releaseBucket(U32(i));
      }
   }
   hashTable->usedBuckets = 0;
   // The bucket array stays allocated; only the first 15 buckets are used again.
   hashTable->size = InitialBuckets;
   hashTable->count = 0;
   if (exprState)
      exprState->currentVariable = nullptr;
}

const char* Dictionary::getVariable(StringTableEntry name, bool* valid)
{
   if (Entry* ent = lookup(name))
   {
      if (valid)
         *valid = true;
      return ent->getStringValue();
   }
   if (valid)
      *valid = false;
   if (Con::gWarnUndefinedScriptVariables)
      Con::warnf(" *** Accessed undefined variable '%s'", name);
   return "";
}

void Dictionary::setVariable(StringTableEntry name, const char* value)
{
   Entry* ent = add(name);
   ent->setStringValue(value ? value : "");
}

void Dictionary::addVariable(const char* name, S32 type, void* dataPtr)
{
   StringTableEntry interned;
   if (name[0] != '$')
   {
      const dsize_t len = dStrlen(name);
      char* scratch = static_cast<char*>(dMalloc(len + 2));
      scratch[0] = '$';
      dMemcpy(scratch + 1, name, len + 1);
      interned = StringTable::insert(scratch);
      dFree(scratch);
   }
   else
      interned = StringTable::insert(name);

   Entry* ent = add(interned);
   ent->type = type;
   ent->freeBuffer();
   ent->dataPtr = dataPtr;
}

bool Dictionary::removeVariable(StringTableEntry name)
{
   if (Entry* ent = lookup(name))
   {
      remove(ent);
      return true;
   }
   return false;
}

const char* Dictionary::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   const char* bestMatch = nullptr;
   for (S32 i = 0; i < hashTable->size; ++i)
      for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
         if (Namespace::canTabComplete(prevText, bestMatch, walk->name, baseLen, forward))
            bestMatch = walk->name;
   return bestMatch;
}

// --- the evaluation state --------------------------------------------------------------------------------

ExprEvalState::ExprEvalState()
{
   globalVars.setState(this);
}

ExprEvalState::~ExprEvalState()
{
   while (stack.size())
      popFrame();
   for (Dictionary* frame : mFreeFrames)
      delete frame;
   mFreeFrames.clear();
}

void ExprEvalState::pushFrameRef(S32 stackIndex)
{
   if (stackIndex < 0 || U32(stackIndex) >= stack.size())
   {
      pushFrame(nullptr, nullptr);
      return;
   }
   Dictionary* frame = new Dictionary(this, stack[U32(stackIndex)]);
   stack.push_back(frame);
   currentVariable = nullptr;
}

// --- selection by pattern, export ------------------------------------------------------------------------

void Dictionary::collectMatching(const char* pattern, Vector<Entry*>& out)
{
   for (S32 i = 0; i < hashTable->size; ++i)
      for (Entry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
         if (FindMatch::isMatch(pattern, walk->name, false))
            out.push_back(walk);
}

void Dictionary::deleteVariables(const char* pattern)
{
   Vector<Entry*> matches;
   collectMatching(pattern, matches);
   for (Entry* entry : matches)
      remove(entry);
}

namespace
{
   String floatText(F64 value)
   {
      char text[32];
      ScriptNumbers::formatFloat(text, value);
      return String(text);
   }

   // One exported line without its line end. Lines are never cut, so long values survive a round trip.
   String exportLine(Dictionary::Entry* entry)
   {
      switch (entry->type)
      {
      case Dictionary::Entry::TypeInternalInt:
         return String::ToString("%s = %d;", entry->name, entry->ival);
      case Dictionary::Entry::TypeInternalFloat:
         return String::ToString("%s = %s;", entry->name, floatText(entry->fval).utf8());
      default:
         return String::ToString("%s = \"", entry->name) + Con::escapedText(entry->getStringValue()) + "\";";
      }
   }

   // The lines go after what the file holds, all of them or none: the file is written anew beside the
   // old one, which a full disk or a failed write leaves as it was.
   bool appendText(const String& path, const String& text)
   {
      String whole;
      if (Varnok::FS::IsFile(path))
      {
         void* data = nullptr;
         U32 size = 0;
         if (!Varnok::FS::ReadFile(Varnok::Path(path), data, size))
            return false;
         if (size)
            whole = String(static_cast<const char*>(data), size);
         dFree(data);
      }
      whole += text;
      return Varnok::FS::ReplaceFile(path, whole.utf8(), whole.length());
   }

   // Appended at the end of the file or replacing it, whole either way, so that a failed write keeps the
   // old file.
   bool writeExportFile(const char* fileName, const String& text, bool append)
   {
      const String path(fileName);
      return append ? appendText(path, text) : Varnok::FS::ReplaceFile(path, text.utf8(), text.length());
   }

   void sortByName(Vector<Dictionary::Entry*>& entries)
   {
      entries.sort([](const Dictionary::Entry* a, const Dictionary::Entry* b) {
         return dStricmp(a->name, b->name) < 0;
      });
   }
}

void Dictionary::exportVariables(const char* pattern, const char* fileName, bool append)
{
   Vector<Entry*> matches;
   collectMatching(pattern, matches);
   if (!matches.size())
      return;
   sortByName(matches);

   if (!fileName)
   {
      for (Entry* entry : matches)
         Con::printf("%s", exportLine(entry).utf8());
      return;
   }

   String text;
   for (Entry* entry : matches)
   {
      text += exportLine(entry);
      text += "\r\n";
   }
   if (!writeExportFile(fileName, text, append))
      Con::errorf("Unable to open file '%s for writing.", fileName);
}

void Dictionary::exportVariables(const char* pattern, Vector<String>* names, Vector<String>* values)
{
   Vector<Entry*> matches;
   collectMatching(pattern, matches);
   sortByName(matches);
   for (Entry* entry : matches)
   {
      if (names)
         names->push_back(String(entry->name));
      if (!values)
         continue;
      switch (entry->type)
      {
      case Entry::TypeInternalInt:
         values->push_back(String::ToString("%d", entry->ival));
         break;
      case Entry::TypeInternalFloat:
         values->push_back(floatText(entry->fval));
         break;
      default:
         values->push_back(Con::escapedText(entry->getStringValue()));
         break;
      }
   }
}

// --- console functions -----------------------------------------------------------------------------------

ConsoleFunction(getVariable, const char*, 2, 2, "(string varName)")
{
   return Con::getVariable(argv[1]);
}

ConsoleFunction(export, void, 2, 4, "export(searchString [, relativeFileName [,append]])")
{
   const bool append = argc == 4 ? stringToBool(argv[3]) : false;
   char fileName[1024];
   const char* file = nullptr;
   if (argc >= 3 && Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]))
      file = fileName;
   gEvalState.globalVars.exportVariables(argv[1], file, append);
}

ConsoleFunction(deleteVariables, void, 2, 2, "deleteVariables(wildCard)")
{
   gEvalState.globalVars.deleteVariables(argv[1]);
}

namespace
{
   // Reads a field with both field kinds allowed for the duration of the read.
   const char* readFieldOpen(SimObject* object, StringTableEntry field)
   {
      const bool staticOn = object->isModStaticFields();
      const bool dynamicOn = object->isModDynamicFields();
      object->setModStaticFields(true);
      object->setModDynamicFields(true);
      const char* value = object->getDataField(field, nullptr);
      object->setModStaticFields(staticOn);
      object->setModDynamicFields(dynamicOn);
      return value;
   }

   bool isDefinedPath(const char* name, const char* value)
   {
      String path(name);
      Vector<String> parts;
      S32 start = 0;
      while (true)
      {
         const S32 dot = path.find('.', U32(start));
         if (dot < 0)
         {
            parts.push_back(path.substr(U32(start)));
            break;
         }
         parts.push_back(path.substr(U32(start), U32(dot - start)));
         start = dot + 1;
      }

      SimObject* object = Sim::findObject(parts[0].utf8());
      if (!object)
         return false;
      for (U32 i = 1; i < parts.size(); ++i)
      {
         StringTableEntry field = StringTable::insert(parts[i].utf8());
         const char* fieldValue = readFieldOpen(object, field);
         if (!fieldValue || !fieldValue[0])
         {
            if (value)
               object->setDataField(field, nullptr, value);
            return false;
         }
         if (i + 1 == parts.size())
            return true;
         object = Sim::findObject(fieldValue);
         if (!object)
            return false;
      }
      return false;
   }
}

ConsoleFunction(isDefined, bool, 2, 3, "isDefined(variable name [, value if not defined])")
{
   const char* name = argv[1];
   const char* value = argc == 3 ? argv[2] : nullptr;

   if (!name[0])
   {
      Con::errorf("isDefined() - did you forget to put quotes around the variable name?");
      return false;
   }

   if (dStrchr(name, '.'))
      return isDefinedPath(name, value);

   if (name[0] == '%')
   {
      if (!gEvalState.getStackDepth())
      {
         Con::errorf("%s() - no local variable frame.", "cisDefined");
         return false;
      }
      StringTableEntry interned = StringTable::insert(name);
      if (gEvalState.getCurrentFrame().lookup(interned))
         return true;
      if (value)
         gEvalState.getCurrentFrame().setVariable(interned, value);
      return false;
   }

   if (name[0] == '$')
   {
      StringTableEntry interned = StringTable::insert(name);
      if (gEvalState.globalVars.lookup(interned))
         return true;
      if (value)
         gEvalState.globalVars.setVariable(interned, value);
      return false;
   }

   if (dStrcmp(name, "0") != 0 && Sim::findObject(name))
      return true;
   if (value)
      Con::errorf("%s() - can't assign a value to a variable of the form \"%s\"", "cisDefined", name);
   return false;
}
