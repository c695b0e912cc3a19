// The console core: start-up and shutdown, the static registration records and their walk, the Con::
// entry points for namespaces and variables, return buffers, calls into script by name, tab completion.
#include "console/console.h"

#include "console/consoleInputSignal.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/compiler/consoleParser.h"
#include "console/consoleTypes.h"
#include "console/declarationInterns.h"
#include "console/dynamicTypes.h"
#include "console/iCallMethod.h"
#include "console/objects/simEvents.h"
#include "console/objects/simObject.h"
#include "console/interpreter/consoleExec.h"
#include "console/interpreter/scriptNumbers.h"
#include "console/interpreter/stringStack.h"
#include "platform/platformVolume.h"
#include "platform/threads/thread.h"

namespace Con
{
   // The six variables of this block are exposed to script under console names by init(), so a
   // script assignment can change them while the engine runs. Code that reads them should not
   // assume they keep their start values.
   bool gWarnUndefinedScriptVariables = false;
   S32 gPrintLevel = 10;
   StringTableEntry gCurrentFile = nullptr;
   StringTableEntry gCurrentRoot = nullptr;
   bool gAlwaysUseDebugOutput = true;
   String gInstantGroup;
}

namespace
{
   // Set once the registration records have been walked. init() takes its short path from then on,
   // so commands are not added to the namespaces twice.
   bool sConsoleFunctionsSetUp = false;
   // Holds the hooks last given to setScriptHooks. Each hook may be null, and the functions below
   // test a hook before calling it.
   Con::ScriptHooks sScriptHooks;

   // Interns name, with sigil put in front when it does not start with it.
   StringTableEntry internWithSigil(const char* name, char sigil)
   {
      // A null name is treated as empty, so the result is the sigil alone, such as "$".
      if (!name)
         name = "";
      if (name[0] == sigil)
         return StringTable::insert(name);
      const dsize_t length = dStrlen(name);
      char small[256];
      // The buffer needs room for the sigil, the name and the terminator, hence length + 2. A name
      // of 254 characters still fits the 256 bytes on the stack; one of 255 goes to the heap.
      char* buffer = length + 2 <= sizeof(small) ? small : static_cast<char*>(dMalloc(length + 2));
      buffer[0] = sigil;
      // Copying length + 1 bytes brings the terminator along, so the buffer is a complete string
      // behind the sigil.
      dMemcpy(buffer + 1, name, length + 1);
      StringTableEntry result = StringTable::insert(buffer);
      if (buffer != small)
         dFree(buffer);
      return result;
   }

   // The same, without adding the name to the string table; null when it was never interned.
   StringTableEntry lookupWithSigil(const char* name, char sigil)
   {
      if (!name)
         name = "";
      // Goes through the same steps as internWithSigil but ends in a lookup. A query for an
      // unknown name therefore leaves the string table as it was.
      if (name[0] == sigil)
         return StringTable::lookup(name);
      const dsize_t length = dStrlen(name);
      char small[256];
      char* buffer = length + 2 <= sizeof(small) ? small : static_cast<char*>(dMalloc(length + 2));
      buffer[0] = sigil;
      dMemcpy(buffer + 1, name, length + 1);
      StringTableEntry result = StringTable::lookup(buffer);
      if (buffer != small)
         dFree(buffer);
      return result;
   }

   // A name that addresses an object's field: no leading "$", a '.', and not a global function.
   bool isObjectFieldPath(const char* name)
   {
      // The function test comes last because it is the costliest and matters just for names with a
      // dot. A name that is a registered global function is treated as a plain variable name.
      return name && name[0] != '$' && dStrchr(name, '.') && !Con::isFunction(name);
   }

   // Splits "object.field[.object2...]" and finds the object and field the path ends at. The name is
   // limited to the scratch buffer; longer paths address nothing.
   bool resolveObjectFieldPath(const char* name, char* scratch, U32 scratchSize, SimObject** outObject,
                               StringTableEntry* outField)
   {
      // The scratch buffer must hold the name and its terminator, so with 4096 bytes the longest
      // accepted path has 4095 characters.
      if (dStrlen(name) >= scratchSize)
         return false;
      // strtok_r writes terminators into the text it splits, so it works on a copy and the
      // caller's name stays intact.
      dStrcpy(scratch, name, scratchSize);

      char* save = nullptr;
      char* token = strtok_r(scratch, ".", &save);
      if (!token)
         return false;
      SimObject* object = Sim::findObject(token);
      if (!object)
         return false;
      token = strtok_r(nullptr, ".", &save);
      if (!token)
         return false;

      while (true)
      {
         StringTableEntry field = StringTable::insert(token);
         // A null answer means the object has no such field and ends the search, whereas a field
         // with empty text counts as found.
         if (!object->getDataField(field, nullptr))
            return false;
         char* next = strtok_r(nullptr, ".", &save);
         if (!next)
         {
            *outObject = object;
            *outField = field;
            return true;
         }
         object = Sim::findObject(next);
         if (!object)
            return false;
         token = next;
      }
   }
}

// --- static registration records -------------------------------------------------------------------------

ConsoleConstructor* ConsoleConstructor::first = nullptr;

namespace
{
   const char* sLastGroupUsage = nullptr;
   constexpr U32 ClassNameSlotBits = 10;
}

// Gives the usage text most recently passed to a group record, which a later group record without
// its own text also takes over.
const char* ConsoleConstructor::lastGroupUsage()
{
   return sLastGroupUsage;
}

// Puts the record at the head of the list, so the walk in setupConsoleFunctions meets records in
// the reverse of their construction order. The head pointer has a constant initializer and is
// therefore null before any static constructor runs, whichever source file's records are built
// first.
void ConsoleConstructor::link()
{
   next = first;
   first = this;
}

// Shared tail of the constructors. It links the record last, after the descriptive members have
// been filled in; a constructor sets its callback or kind flag before calling it.
void ConsoleConstructor::initCallback(const char* cName, const char* fName, const char* use, S32 minArgs,
                                      S32 maxArgs, bool tools)
{
   className = cName;
   funcName = fName;
   usage = use;
   mina = minArgs;
   maxa = maxArgs;
   toolOnly = tools;
   link();
}

// This and the next four constructors differ in the callback's return type. Each stores its
// callback in a different member, and the walk later tells the kinds apart by which member is set.
ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, StringCallback sfunc, const char* use,
                                       S32 minArgs, S32 maxArgs, bool tools)
{
   sc = sfunc;
   initCallback(cName, fName, use, minArgs, maxArgs, tools);
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, IntCallback ifunc, const char* use,
                                       S32 minArgs, S32 maxArgs, bool tools)
{
   ic = ifunc;
   initCallback(cName, fName, use, minArgs, maxArgs, tools);
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, FloatCallback ffunc, const char* use,
                                       S32 minArgs, S32 maxArgs, bool tools)
{
   fc = ffunc;
   initCallback(cName, fName, use, minArgs, maxArgs, tools);
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, VoidCallback vfunc, const char* use,
                                       S32 minArgs, S32 maxArgs, bool tools)
{
   vc = vfunc;
   initCallback(cName, fName, use, minArgs, maxArgs, tools);
}

ConsoleConstructor::ConsoleConstructor(const char* cName, const char* fName, BoolCallback bfunc, const char* use,
                                       S32 minArgs, S32 maxArgs, bool tools)
{
   bc = bfunc;
   initCallback(cName, fName, use, minArgs, maxArgs, tools);
}

// Makes a group marker instead of a command. Without a usage text it takes the one of the group
// record built before it, so the order of the declarations matters: a marker with text has to be
// constructed ahead of the marker that relies on it. The text is remembered by pointer and must
// stay alive.
ConsoleConstructor::ConsoleConstructor(const char* cName, const char* groupName, const char* use)
{
   if (use)
      sLastGroupUsage = use;
   group = true;
   initCallback(cName, groupName, use ? use : sLastGroupUsage, -1, -2, false);
}

// Describes a callback that script may implement. The unnamed bool carries no information; it just
// gives this constructor a signature different from the group one. The ns flag is set as well,
// which the walk has to take into account.
ConsoleConstructor::ConsoleConstructor(const char* cName, const char* callbackName, const char* use, bool)
{
   callback = true;
   ns = true;
   initCallback(cName, callbackName, use, -2, -3, false);
}

// Carries the usage text of a namespace as a whole, so it has no function name.
ConsoleConstructor::ConsoleConstructor(const char* cName, const char* use)
{
   ns = true;
   initCallback(cName, nullptr, use, 0, 0, false);
}

// Turns the list of static records into namespace entries. The namespaces are reached through
// lookupNamespace, and nothing is removed from the list, so a second walk would add everything
// again; init() guards against that.
void Con::setupConsoleFunctions()
{
   // Most records name a class that other records of their file named from the same text.
   DeclarationInterns classNames(ClassNameSlotBits);
   Namespace* global = lookupNamespace(nullptr);
   for (ConsoleConstructor* walk = ConsoleConstructor::first; walk; walk = walk->next)
   {
      // A record without a class name belongs to the global namespace. The others are filed under
      // the interned class name.
      Namespace* ns = walk->className ? Namespace::find(classNames.intern(walk->className, false)) : global;
      // The generic parameter keeps the exact type of the callback, so the compiler picks the
      // addCommand overload for its return type. A common pointer type would lose that.
      const auto addCommand = [&](auto callback) {
         ns->addCommand(StringTable::insert(walk->funcName), callback, walk->usage, walk->mina, walk->maxa,
                        walk->toolOnly);
      };
      // The order of the tests matters at the end: a script callback record has both callback and
      // ns set, so callback must be tested before ns. Otherwise its text would become the usage of
      // the whole namespace.
      if (walk->sc)
         addCommand(walk->sc);
      else if (walk->ic)
         addCommand(walk->ic);
      else if (walk->fc)
         addCommand(walk->fc);
      else if (walk->vc)
         addCommand(walk->vc);
      else if (walk->bc)
         addCommand(walk->bc);
      else if (walk->group)
         ns->markGroup(walk->funcName, walk->usage);
      else if (walk->overload)
         ns->addOverload(walk->funcName, walk->usage);
      else if (walk->callback)
         ns->addScriptCallback(walk->funcName, walk->usage);
      else if (walk->ns)
         ns->setUsage(walk->usage);
      else if (PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, __FILE__, __LINE__,
                                             "Found a ConsoleConstructor with an indeterminate type!"))
         dDebugBreak();
   }
}

// --- start and end ---------------------------------------------------------------------------------------

void Con::init()
{
   // The first call does the full set-up in the order below. Later calls return from this branch
   // and leave namespaces, variables and types untouched.
   if (sConsoleFunctionsSetUp)
   {
      // The records are walked once per process; a later init only enables printing and input again.
      setActive(true);
      // Tested first because the handler may still be connected from the earlier init; connecting
      // it again would deliver each input line twice.
      if (!consoleInputSignal.contains(&Con::postConsoleInput))
         consoleInputSignal.notify(&Con::postConsoleInput, 0.5f);
      return;
   }

   setActive(true);
   setNewLogFile(true);
   gWarnUndefinedScriptVariables = false;

   // The global namespace must exist before the records are walked, since records without a class
   // are added to it.
   Namespace::init();
   setupConsoleFunctions();
   sConsoleFunctionsSetUp = true;

   registerStaticScriptParsers();

   // The name is stored with "$" in front, so script reads this as $Con::prompt.
   setVariable("Con::prompt", "% ");

   // From here on, addresses of C++ variables are handed over rather than values. The type id must
   // match the variable behind the address, because it decides how the bytes there are read and
   // written: the interned names use TypeString, while the String object uses TypeRealString.
   addVariable("Con::logBufferEnabled", TypeBool, &gLogBufferEnabled);
   addVariable("Con::printLevel", TypeS32, &gPrintLevel);
   addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedScriptVariables);
   addVariable("instantGroup", TypeRealString, &gInstantGroup);
   addVariable("Con::File", TypeString, &gCurrentFile);
   addVariable("Con::Root", TypeString, &gCurrentRoot);
   addVariable("pref::Console::alwaysUseDebugOutput", TypeBool, &gAlwaysUseDebugOutput);
   addVariable("$pref::Console::useTimestamp", TypeBool, &gUseTimestamp);

   ConsoleBaseType::initialize();
   AbstractClassRep::initialize();

   consoleInputSignal.notify(&Con::postConsoleInput, 0.5f);
}

void Con::shutdown()
{
   // Printing and input are switched off first, so no console input is executed while the
   // namespaces and class records are being taken down.
   setActive(false);
   consoleInputSignal.remove(&Con::postConsoleInput);
   closeLogFile();
   Namespace::shutdown();
   AbstractClassRep::shutdown();
   freeScriptParsers();
}

// --- run-time registration -------------------------------------------------------------------------------

void Con::addCommandStringCallback(const char* nsName, const char* name, StringCallback cb, const char* usage,
                                   S32 minArgs, S32 maxArgs, bool toolOnly)
{
   // The five functions of this group differ in the callback type, which selects the matching
   // addCommand overload. A null nsName registers in the global namespace. The command name is
   // interned because namespace entries are looked up by interned name.
   lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommandIntCallback(const char* nsName, const char* name, IntCallback cb, const char* usage,
                                S32 minArgs, S32 maxArgs, bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommandFloatCallback(const char* nsName, const char* name, FloatCallback cb, const char* usage,
                                  S32 minArgs, S32 maxArgs, bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommandVoidCallback(const char* nsName, const char* name, VoidCallback cb, const char* usage,
                                 S32 minArgs, S32 maxArgs, bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::addCommandBoolCallback(const char* nsName, const char* name, BoolCallback cb, const char* usage,
                                 S32 minArgs, S32 maxArgs, bool toolOnly)
{
   lookupNamespace(nsName)->addCommand(StringTable::insert(name), cb, usage, minArgs, maxArgs, toolOnly);
}

// Passes a null namespace name, which lookupNamespace turns into the global namespace.
void Con::addGlobalCommandStringCallback(const char* name, StringCallback cb, const char* usage, S32 minArgs,
                                         S32 maxArgs, bool toolOnly)
{
   addCommandStringCallback(nullptr, name, cb, usage, minArgs, maxArgs, toolOnly);
}

void Con::markCommandGroup(const char* nsName, const char* groupName, const char* usage)
{
   lookupNamespace(nsName)->markGroup(groupName, usage);
}

void Con::beginCommandOverload(const char* nsName, const char* name, const char* usage)
{
   lookupNamespace(nsName)->addOverload(name, usage);
}

void Con::noteScriptCallback(const char* nsName, const char* callbackName, const char* usage)
{
   lookupNamespace(nsName)->addScriptCallback(callbackName, usage);
}

// --- namespaces ------------------------------------------------------------------------------------------

Namespace* Con::lookupNamespace(const char* name)
{
   // Created on demand, so commands can be registered at run time even before init() has been
   // called.
   if (!Namespace::global())
      Namespace::init();
   if (!name)
      return Namespace::global();
   // Interning gives equal names the same pointer, so each spelling leads to one namespace.
   return Namespace::find(StringTable::insert(name));
}

// Makes parentName's namespace the class parent of childName's. A null name stands for the global
// namespace on either side.
bool Con::linkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   if (!parent || !child)
      return false;
   return child->classLinkTo(parent);
}

bool Con::classLinkNamespaces(Namespace* parent, Namespace* child)
{
   if (!parent || !child)
      return false;
   return child->classLinkTo(parent);
}

bool Con::unlinkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   // Pointers are compared, not names, so two null names are caught as well: both stand for the
   // global namespace.
   if (parent == child)
   {
      Con::warnf("Con::unlinkNamespaces - trying to unlink '%s' from itself, aborting.",
                 parentName ? parentName : "");
      return false;
   }
   return child->unlinkClass(parent);
}

bool Con::isFunction(const char* name)
{
   if (!name || !Namespace::global())
      return false;
   // Uses lookup rather than insert. A name that was never interned cannot belong to a registered
   // function, and asking about it does not make the string table grow.
   StringTableEntry interned = StringTable::lookup(name);
   return interned && Namespace::global()->lookup(interned) != nullptr;
}

// --- variables -------------------------------------------------------------------------------------------

void Con::setVariable(const char* name, const char* value)
{
   if (!name)
      return;
   // A name such as "player.health" is taken as field "health" of object "player". When the object
   // or the field cannot be found, the call ends without storing anything.
   if (isObjectFieldPath(name))
   {
      char scratch[4096];
      SimObject* object = nullptr;
      StringTableEntry field = nullptr;
      if (!resolveObjectFieldPath(name, scratch, sizeof(scratch), &object, &field))
         return;
      object->setDataField(field, nullptr, value);
   }
   gEvalState.globalVars.setVariable(internWithSigil(name, '$'), value);
}

const char* Con::getVariable(const char* name)
{
   if (!name)
      return "";
   // Mirrors setVariable: a dotted name reads the field of an object, and a path that leads
   // nowhere gives an empty text rather than null.
   if (isObjectFieldPath(name))
   {
      char scratch[4096];
      SimObject* object = nullptr;
      StringTableEntry field = nullptr;
      if (!resolveObjectFieldPath(name, scratch, sizeof(scratch), &object, &field))
         return "";
      return object->getDataField(field, nullptr);
   }
   // The sigil is added when absent, so "score" and "$score" read the same variable.
   return gEvalState.globalVars.getVariable(internWithSigil(name, '$'));
}

void Con::setBoolVariable(const char* name, bool value)
{
   // Written as "1" or "0", which stringToBool reads back as the same value.
   setVariable(name, value ? "1" : "0");
}

void Con::setIntVariable(const char* name, S32 value)
{
   // The longest S32, "-2147483648", takes 11 characters and a terminator, so 32 bytes leave ample
   // room.
   char text[32];
   ScriptNumbers::formatS32(text, value);
   setVariable(name, text);
}

void Con::setFloatVariable(const char* name, F32 value)
{
   char text[32];
   // The widening from F32 to F64 is exact, so the formatter sees precisely the value passed in.
   ScriptNumbers::formatFloat(text, F64(value));
   setVariable(name, text);
}

bool Con::getBoolVariable(const char* name, bool def)
{
   const char* value = getVariable(name);
   // Empty text stands for both an undefined variable and one set to nothing, and either gives
   // def. The text "0" is not empty, so it gives false even when def is true. The integer and
   // float getters follow the same rule.
   return value[0] ? stringToBool(value) : def;
}

S32 Con::getIntVariable(const char* name, S32 def)
{
   const char* value = getVariable(name);
   return value[0] ? ScriptNumbers::textToS32(value) : def;
}

F32 Con::getFloatVariable(const char* name, F32 def)
{
   const char* value = getVariable(name);
   return value[0] ? dAtof(value) : def;
}

bool Con::addVariable(const char* name, S32 type, void* dataPtr)
{
   gEvalState.globalVars.addVariable(name, type, dataPtr);
   return true;
}

bool Con::removeVariable(const char* name)
{
   // A name that was never interned cannot name a variable, so the answer is false without adding
   // it to the string table.
   StringTableEntry interned = lookupWithSigil(name, '$');
   return interned && gEvalState.globalVars.removeVariable(interned);
}

void Con::setLocalVariable(const char* name, const char* value)
{
   // Local variables live in the frame of the running script function. With no frame on the stack
   // there is nowhere to store the value, so it is dropped with a warning; getLocalVariable
   // answers the same case silently with empty text.
   if (!gEvalState.getStackDepth())
   {
      Con::warnf("Con::setLocalVariable - no local variable frame for %s.", name ? name : "");
      return;
   }
   gEvalState.getCurrentFrame().setVariable(internWithSigil(name, '%'), value);
}

const char* Con::getLocalVariable(const char* name)
{
   if (!gEvalState.getStackDepth())
      return "";
   return gEvalState.getCurrentFrame().getVariable(internWithSigil(name, '%'));
}

void Con::setData(S32 type, void* dataPtr, S32 index, S32 argc, const char** argv, const EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt || !dataPtr)
      return;
   // dataPtr addresses element 0 of an array and index counts elements, not bytes. For a type of 4
   // bytes, index 3 lands 12 bytes further on. The cast to U8 makes the pointer step in bytes.
   cbt->setData(static_cast<U8*>(dataPtr) + dsize_t(index) * dsize_t(cbt->getTypeSize()), argc, argv, tbl, flag);
}

const char* Con::getData(S32 type, void* dataPtr, S32 index, const EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt || !dataPtr)
      return "";
   const char* text =
      cbt->getData(static_cast<U8*>(dataPtr) + dsize_t(index) * dsize_t(cbt->getTypeSize()), tbl, flag);
   // Callers may rely on a non-null result: an unknown type, a null address and a type that
   // returns null all end as empty text.
   return text ? text : "";
}

const char* Con::getFormattedData(S32 type, const char* data, const EnumTable* tbl, U32 flag)
{
   if (!data)
      data = "";
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   // Text of an unknown type or of a datablock type is handed back as it came, the caller's own
   // pointer, without a copy.
   if (!cbt || cbt->isDatablock())
      return data;

   // data is often a plain value rather than the name of a variable, so the probe below would fill
   // the log with warnings about undefined variables. The setting is put back right after it.
   const bool warn = gWarnUndefinedScriptVariables;
   gWarnUndefinedScriptVariables = false;
   const char* variable = getVariable(data);
   gWarnUndefinedScriptVariables = warn;
   // A variable with that name wins: its text is returned as it stands, without passing through
   // the type.
   if (variable[0])
      return variable;

   // The text is normalized by a round trip: the type parses it into a temporary native value and
   // then prints that value again. A type that offers no temporary leaves the text unchanged.
   void* value = cbt->getNativeVariable();
   if (!value)
      return data;
   const char* argv[1] = {data};
   cbt->setData(value, 1, argv, tbl, flag);
   const char* formatted = cbt->getData(value, tbl, flag);
   // Copied before the temporary is deleted, because the formatted text may point into it.
   char* result = getReturnBuffer(formatted ? formatted : "");
   cbt->deleteNativeVariable(value);
   return result;
}

// --- return and argument buffers ------------------------------------------------------------------------

char* Con::getReturnBuffer(U32 bufferSize)
{
   return StringStack::instance().getReturnBuffer(bufferSize);
}

char* Con::getReturnBuffer(const char* stringToCopy)
{
   if (!stringToCopy)
      stringToCopy = "";
   // The length is taken before the buffer is requested, and the extra byte holds the terminator.
   const U32 length = U32(dStrlen(stringToCopy));
   char* buffer = getReturnBuffer(length + 1);
   // The text may already be a return buffer, at the same place or overlapping it.
   dMemmove(buffer, stringToCopy, length + 1);
   return buffer;
}

char* Con::getArgBuffer(U32 bufferSize)
{
   return StringStack::instance().getArgBuffer(bufferSize);
}

// The argument helpers take their space from the string stack's argument buffer and not from the
// return buffer, so the text is meant for the argv of a call about to be made.
char* Con::getIntArg(S32 arg)
{
   char* buffer = getArgBuffer(32);
   dSprintf(buffer, 32, "%d", arg);
   return buffer;
}

char* Con::getFloatArg(F64 arg)
{
   char* buffer = getArgBuffer(32);
   ScriptNumbers::formatFloat(buffer, arg);
   return buffer;
}

char* Con::getStringArg(const char* arg)
{
   if (!arg)
      arg = "";
   const U32 length = U32(dStrlen(arg));
   char* buffer = getArgBuffer(length + 1);
   dMemmove(buffer, arg, length + 1);
   return buffer;
}

// --- calling into script ---------------------------------------------------------------------------------

const char* Con::executeGlobal(S32 argc, const char** argv)
{
   // argv[0] is the function name and counts in argc, so even a call without arguments has an argc
   // of 1.
   if (argc < 1 || !argv || !argv[0])
      return "";
   if (!ThreadManager::isMainThread())
   {
      // Calls from other threads run on the main thread at its next event processing; this thread waits.
      return Sim::postThreadCall(argc, argv);
   }
   if (!Namespace::global())
      return "";

   Namespace::Entry* entry = Namespace::global()->lookup(StringTable::insert(argv[0]));
   // No entry runs on this path, so the function offset of the string stack is cleared here before
   // returning.
   if (!entry)
   {
      warnfTyped(ConsoleLogEntry::Script, "%s: Unknown command.", argv[0]);
      StringStack::instance().clearFunctionOffset();
      return "";
   }
   return entry->execute(argc, argv, &gEvalState);
}

const char* Con::execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly)
{
   // argv[0] is the method name and argv[1] is a slot for the object's id, which is overwritten
   // below. The array therefore needs at least two elements, and the script arguments start at
   // argv[2].
   if (argc < 2 || !object || !argv || !argv[0])
      return "";

   // Objects that forward method calls (components) pass the call on first; what they call may delete them.
   if (!thisCallOnly)
   {
      // A sideways cast: ICallMethod is an interface some objects implement besides SimObject, and
      // the others give null. The forwarded call's result is discarded, and the object's own
      // method still runs afterwards.
      if (ICallMethod* forwarder = dynamic_cast<ICallMethod*>(object))
      {
         // This pointer turns null when the object is deleted. Without it, the code below could
         // not tell that the raw object pointer had gone stale during the forwarded call.
         SimObjectPtr<SimObject> held(object);
         forwarder->callMethodArgList(U32(argc), argv, false);
         if (held.isNull())
            return "";
      }
   }

   if (!object->getNamespace())
   {
      warnfTyped(ConsoleLogEntry::Script, "Con::execute - %d has no namespace: %s", S32(object->getId()), argv[0]);
      return "";
   }

   // The id text lives as long as this call, also when the method calls into other objects.
   char idText[16];
   // An id printed with "%d" takes at most 11 characters and a terminator, which fits the 16
   // bytes.
   dSprintf(idText, sizeof(idText), "%d", S32(object->getId()));
   argv[1] = idText;

   Namespace::Entry* entry = object->getNamespace()->lookup(StringTable::insert(argv[0]));
   // A missing method is no error here, unlike a missing function in executeGlobal: engine code
   // may call optional script callbacks, so nothing is logged.
   if (!entry)
   {
      StringStack::instance().clearFunctionOffset();
      return "";
   }

   // Calls nest. If a method of object A calls one of object B, thisObject is B during the inner
   // call and must be A again once it returns, so the old value is kept on the C++ stack and not
   // reset to null.
   SimObject* previous = gEvalState.thisObject;
   gEvalState.thisObject = object;
   const char* result = entry->execute(argc, argv, &gEvalState);
   gEvalState.thisObject = previous;
   return result;
}

// The digit in these names is argc, which includes the function name: executefGlobal3 passes two
// script arguments.
const char* Con::executefGlobal1(const char* fn)
{
   const char* argv[] = {fn};
   return executeGlobal(1, argv);
}

const char* Con::executefGlobal2(const char* fn, const char* a)
{
   const char* argv[] = {fn, a};
   return executeGlobal(2, argv);
}

const char* Con::executefGlobal3(const char* fn, const char* a, const char* b)
{
   const char* argv[] = {fn, a, b};
   return executeGlobal(3, argv);
}

const char* Con::executefGlobal4(const char* fn, const char* a, const char* b, const char* c)
{
   const char* argv[] = {fn, a, b, c};
   return executeGlobal(4, argv);
}

// The method name is given twice. The first is the name to look up; the second merely fills the
// slot that execute replaces with the object's id. The digit again counts the whole argv, so
// executef4 passes two script arguments.
const char* Con::executef2(SimObject* obj, const char* method)
{
   const char* argv[] = {method, method};
   return execute(obj, 2, argv);
}

const char* Con::executef3(SimObject* obj, const char* method, const char* a)
{
   const char* argv[] = {method, method, a};
   return execute(obj, 3, argv);
}

const char* Con::executef4(SimObject* obj, const char* method, const char* a, const char* b)
{
   const char* argv[] = {method, method, a, b};
   return execute(obj, 4, argv);
}

const char* Con::executef5(SimObject* obj, const char* method, const char* a, const char* b, const char* c)
{
   const char* argv[] = {method, method, a, b, c};
   return execute(obj, 5, argv);
}

const char* Con::executef6(SimObject* obj, const char* method, const char* a, const char* b, const char* c,
                           const char* d)
{
   const char* argv[] = {method, method, a, b, c, d};
   return execute(obj, 6, argv);
}

const char* Con::executef7(SimObject* obj, const char* method, const char* a, const char* b, const char* c,
                           const char* d, const char* e)
{
   const char* argv[] = {method, method, a, b, c, d, e};
   return execute(obj, 7, argv);
}

const char* Con::executef8(SimObject* obj, const char* method, const char* a, const char* b, const char* c,
                           const char* d, const char* e, const char* f)
{
   const char* argv[] = {method, method, a, b, c, d, e, f};
   return execute(obj, 8, argv);
}

// Replaces the whole set, so a hook left null in the new set is switched off rather than kept from
// the old one.
void Con::setScriptHooks(const ScriptHooks& hooks)
{
   sScriptHooks = hooks;
}

const Con::ScriptHooks& Con::getScriptHooks()
{
   return sScriptHooks;
}

bool Con::isCurrentScriptToolScript()
{
   // Without the hook no script counts as a tool script.
   return sScriptHooks.isCurrentScriptToolScript && sScriptHooks.isCurrentScriptToolScript();
}

ExprEvalState& Con::getEvalState()
{
   return gEvalState;
}

// Reports a method of className called on an object of another class, for instance "Foo::bar -
// called on Baz, which is not a Foo." A null object is allowed and is named as "no object".
void Con::reportMethodObjectMismatch(const char* className, const char* methodName, SimObject* object)
{
   errorfTyped(ConsoleLogEntry::Script, "%s::%s - called on %s, which is not a %s.", className, methodName,
               object ? object->getClassName() : "no object", className);
}

// --- script file names -----------------------------------------------------------------------------------

namespace
{
   /// What "~/" stands for in a script of the given name: its mod directory, the first directory below the
   /// main script directory, written as the name writes it. A relative name counts from the main script
   /// directory, so that is its first directory; a full name ("host:/...", "/...") is placed through its
   /// host file. False when the script lies in no mod directory.
   bool modDirectoryOf(const char* script, String* prefix)
   {
      const char* slash = dStrchr(script, '/');
      if (!slash)
         return false;
      // The comparison with script comes first, so slash[-1] is read just when a character
      // precedes the slash.
      const bool full = slash == script || slash[-1] == ':';
      if (!full)
      {
         *prefix = String(script, U32(slash - script));
         return true;
      }
      const String host = Platform::FS::getHostPath(script);
      const char* mod = Con::getModNameFromPath(host.utf8());
      if (!mod)
         return false;
      // The host path goes on after its mod directory ("/rest") as the name does.
      const char* tail = host.utf8() + dStrlen(ConsoleExec::mainScriptDirectory()) + 1 + dStrlen(mod);
      const dsize_t nameLength = dStrlen(script);
      const dsize_t tailLength = dStrlen(tail);
      // Say the main directory is "/app" and the host file "/app/game/ui/a.cs". The mod is "game",
      // and tail is "/ui/a.cs", 8 characters. A script named "data:/ui/a.cs" has 13 and ends in
      // that tail, so the prefix is its first 5, "data:". If the name does not end like the host
      // path, the prefix is the host's own "/app/game". The strict comparison keeps the prefix
      // from being empty.
      if (nameLength > tailLength && dStrcmp(script + nameLength - tailLength, tail) == 0)
         *prefix = String(script, U32(nameLength - tailLength));
      else
         *prefix = String(host.utf8(), U32(tail - host.utf8()));
      return true;
   }
}

bool Con::expandScriptFilename(char* buffer, U32 size, const char* name)
{
   if (!buffer || !size)
      return false;
   if (!name)
      name = "";

   const char* script = sScriptHooks.currentScriptFileName ? sScriptHooks.currentScriptFileName() : nullptr;
   String prefix;
   const char* rest = name;
   // "~/" and "./" have a meaning just relative to a running script. Without one, the name is
   // copied unchanged, prefix and all.
   if (script && (dStrncmp(name, "~/", 2) == 0 || dStrncmp(name, "./", 2) == 0))
   {
      bool found = false;
      if (name[0] == '~')
         found = modDirectoryOf(script, &prefix);
      else if (const char* slash = dStrrchr(script, '/'))
      {
         // For "./", the directory is cut at the last slash, not the first. In script
         // "game/ui/main.cs", "./a.cs" becomes "game/ui/a.cs", while "~/a.cs" becomes "game/a.cs".
         prefix = String(script, U32(slash - script));
         found = true;
      }
      // Also reached for "./" when the script's name has no slash at all.
      if (!found)
      {
         Con::errorf("Illegal CodeBlock path detected (no mod directory): %s", script);
         buffer[0] = 0;
         return false;
      }
      // Skips the "~" or "." but keeps the slash, which joins the rest to a prefix that has none
      // at its end.
      rest = name + 1;
   }

   const dsize_t prefixLength = prefix.length();
   const dsize_t restLength = dStrlen(rest);
   // An exact fit is accepted: "game/ui" with 7 characters and "/a.cs" with 5 need a size of 13,
   // terminator included. On failure the buffer holds an empty string, not a shortened path.
   if (prefixLength + restLength + 1 > size)
   {
      Con::errorf("Buffer overflow attempting to expand filename: %s", name);
      buffer[0] = 0;
      return false;
   }
   dMemmove(buffer, prefix.utf8(), prefixLength);
   dMemmove(buffer + prefixLength, rest, restLength + 1);
   return true;
}

// --- tab completion --------------------------------------------------------------------------------------

U32 Con::tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forward)
{
   // These statics carry one completion from key press to key press: the text left by the last
   // call, where the completed word starts, how much of it the user typed, and the object whose
   // members are searched. There is one set for the process, shared by all callers.
   static char sTabBuffer[4096] = {0};
   static SimObjectId sTabObjectId = 0;
   static bool sHaveTabObject = false;
   static U32 sCompletionBaseStart = 0;
   static U32 sCompletionBaseLen = 0;

   if (!inputBuffer || !inputBuffer[0])
      return cursorPos;
   // Limited to the size of sTabBuffer, so the finished text can be remembered whole.
   if (maxResultLength > 4096)
      maxResultLength = 4096;
   const U32 inputLength = U32(dStrlen(inputBuffer));
   if (cursorPos > inputLength)
      cursorPos = inputLength;

   // Different text means the user has typed since the last call, so the word is located anew. The
   // same text means another press of the key: the stored start and length stay, and the search
   // goes on to another match of what was first typed.
   if (dStrcmp(sTabBuffer, inputBuffer) != 0)
   {
      dStrcpy(sTabBuffer, inputBuffer, sizeof(sTabBuffer));

      U32 start = cursorPos;
      // Walks back from the cursor to a space, dot or opening parenthesis. For "echo(ge" with the
      // cursor at 7, start is 5 and the typed length is 2.
      while (start > 0 && inputBuffer[start - 1] != ' ' && inputBuffer[start - 1] != '.' &&
             inputBuffer[start - 1] != '(')
         start--;
      sCompletionBaseStart = start;
      sCompletionBaseLen = cursorPos - start;

      sHaveTabObject = false;
      if (start > 0 && inputBuffer[start - 1] == '.')
      {
         // Nothing to complete: forget the text so the next call looks again.
         if (start <= 1)
         {
            sTabBuffer[0] = 0;
            return cursorPos;
         }
         const U32 objectEnd = start - 1;
         U32 objectStart = objectEnd;
         // This walk does not stop at a dot, so everything back to a space or parenthesis names
         // the object. For "player.dam", start is 7, objectEnd is 6 and objectStart is 0, giving
         // "player".
         while (objectStart > 0 && inputBuffer[objectStart - 1] != ' ' && inputBuffer[objectStart - 1] != '(')
            objectStart--;
         if (objectStart == objectEnd)
         {
            sTabBuffer[0] = 0;
            return cursorPos;
         }

         char objectName[4096];
         dStrncpy(objectName, inputBuffer + objectStart, objectEnd - objectStart, sizeof(objectName));
         SimObject* object = Sim::findObject(objectName);
         if (!object)
         {
            sTabBuffer[0] = 0;
            return cursorPos;
         }
         // Remembered by id, so a deleted object is simply no longer found.
         sTabObjectId = object->getId();
         sHaveTabObject = true;
      }
   }

   // Possible when the text is unchanged but the cursor was moved to the left of the stored word.
   if (sCompletionBaseStart > cursorPos)
      return cursorPos;
   // Ends the text at the cursor, so word runs exactly from the stored start to the cursor.
   inputBuffer[cursorPos] = 0;

   const char* word = inputBuffer + sCompletionBaseStart;
   const char* newText = nullptr;
   // After a dot the object's members are searched; otherwise a leading "$" selects global
   // variables, and anything else global functions. The completers receive both the current word
   // and the typed length: once "ge" has become "getWord", word is "getWord" and the length is
   // still 2.
   if (sHaveTabObject)
   {
      SimObject* object = Sim::findObject(sTabObjectId);
      if (!object)
         return cursorPos;
      newText = object->tabComplete(word, S32(sCompletionBaseLen), forward);
   }
   else if (word[0] == '$')
      newText = gEvalState.globalVars.tabComplete(word, S32(sCompletionBaseLen), forward);
   else if (Namespace::global())
      newText = Namespace::global()->tabComplete(word, S32(sCompletionBaseLen), forward);

   // Ensures room for at least one character and the terminator; it also keeps the unsigned
   // subtraction below from wrapping around.
   if (newText && maxResultLength > sCompletionBaseStart + 1)
   {
      U32 length = U32(dStrlen(newText));
      // With the word starting at 5 and a limit of 10, a match of 7 characters is cut to 4, and
      // the terminator goes to index 9, the last one allowed.
      if (sCompletionBaseStart + length >= maxResultLength)
         length = maxResultLength - sCompletionBaseStart - 1;
      dMemmove(inputBuffer + sCompletionBaseStart, newText, length);
      inputBuffer[sCompletionBaseStart + length] = 0;
      cursorPos = sCompletionBaseStart + length;
   }

   // Remembers the result and not the typed text, since the result is what the input holds at the
   // next press.
   dStrcpy(sTabBuffer, inputBuffer, sizeof(sTabBuffer));
   return cursorPos;
}

// --- text to bool ----------------------------------------------------------------------------------------

bool stringToBool(const char* text)
{
   // Null and empty text are false, and "true" is accepted in any letter case. Everything else is
   // judged as a number: "2" is true, while "0.0", "false" and "yes" are false, the last two
   // because strtod finds no number and gives 0.
   if (!text || !text[0])
      return false;
   if (dStricmp(text, "true") == 0)
      return true;
   // The comparison is made in F32, so a value too small for that type, such as "1e-50", counts as
   // zero.
   return F32(std::strtod(text, nullptr)) != 0.0f;
}
