// The console: how native code reaches scripts. Registration of native functions and methods, console
// variables, printing, and the calls into script by name.
//
// Native functions are declared with the ConsoleFunction / ConsoleMethod macros below; each leaves a static
// record that Con::init turns into an entry of a namespace. Everything here runs on the main thread.
#pragma once

#include "core/stringTable.h"
#include "platform/platform.h"

#include <cstdarg>

class SimObject;
class Namespace;
class EnumTable;
class CodeBlock;
class ExprEvalState;
class String;

/// Native callbacks, one per result kind. argv[0] is the name the function was called by; for methods
/// argv[1] is the object's id and the script's arguments follow from argv[2].
typedef const char* (*StringCallback)(SimObject* obj, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* obj, S32 argc, const char** argv);
typedef F32 (*FloatCallback)(SimObject* obj, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* obj, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* obj, S32 argc, const char** argv);

/// An output consumer: receives every printed line with its level.
typedef void (*ConsumerCallback)(U32 level, const char* consoleLine);

/// One line of the log buffer.
struct ConsoleLogEntry
{
   enum Level
   {
      Normal = 0,
      Warning,
      Error,
      NUM_CLASS
   };

   /// What a line is about; the console core uses Script for messages about scripts.
   enum Type
   {
      General = 0,
      Assert,
      Script,
      GUI,
      Network,
      NUM_TYPE
   };

   S32 mLevel;
   S32 mType;
   const char* mString;
};

/// The console's one text-to-bool rule: "true" in any case, or a text whose value as a float is not 0.
bool stringToBool(const char* text);

namespace Con
{
   enum ConsoleLogLevel
   {
      Normal = ConsoleLogEntry::Normal,
      Warning = ConsoleLogEntry::Warning,
      Error = ConsoleLogEntry::Error,
   };

   /// Most active packages at once.
   enum
   {
      MaxActivePackages = 512,
   };

   // --- start and end -------------------------------------------------------------------------------------

   /// Enables printing, builds the global namespace, registers every static record, binds the console's
   /// own variables and initialises the console types and the class registry. Runs once per process.
   void init();
   /// Disables printing and releases what init set up.
   void shutdown();
   /// Whether printing is enabled.
   bool isActive();
   /// Walks the static registration records once, turning each into a namespace entry.
   void setupConsoleFunctions();

   // --- run-time registration (the same effect as a static record) -----------------------------------

   void addCommandStringCallback(const char* nsName, const char* name, StringCallback cb, const char* usage,
                                 S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommandIntCallback(const char* nsName, const char* name, IntCallback cb, const char* usage,
                              S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommandFloatCallback(const char* nsName, const char* name, FloatCallback cb, const char* usage,
                                S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommandVoidCallback(const char* nsName, const char* name, VoidCallback cb, const char* usage,
                               S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addCommandBoolCallback(const char* nsName, const char* name, BoolCallback cb, const char* usage,
                               S32 minArgs, S32 maxArgs, bool toolOnly = false);
   void addGlobalCommandStringCallback(const char* name, StringCallback cb, const char* usage, S32 minArgs,
                                       S32 maxArgs, bool toolOnly = false);
   void markCommandGroup(const char* nsName, const char* groupName, const char* usage);
   void beginCommandOverload(const char* nsName, const char* name, const char* usage);
   void noteScriptCallback(const char* nsName, const char* callbackName, const char* usage);

   // --- namespaces ------------------------------------------------------------------------------------

   /// The namespace of that name (created when missing); null gives the global namespace.
   Namespace* lookupNamespace(const char* name);
   bool linkNamespaces(const char* parentName, const char* childName);
   bool classLinkNamespaces(Namespace* parent, Namespace* child);
   bool unlinkNamespaces(const char* parentName, const char* childName);
   /// Whether a global function of that name exists.
   bool isFunction(const char* name);

   /// Completes the word before cursorPos in inputBuffer (a function, a $variable, or a method after
   /// "object."); repeated calls on the same text cycle through the matches. Returns the new cursor.
   U32 tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forward);

   // --- variables -------------------------------------------------------------------------------------

   /// Sets a global ("$" is added when missing); "object.field" names set that field and $object.field.
   void setVariable(const char* name, const char* value);
   /// Reads a global ("" when undefined); "object.field" names read that field.
   const char* getVariable(const char* name);
   void setBoolVariable(const char* name, bool value);
   void setIntVariable(const char* name, S32 value);
   void setFloatVariable(const char* name, F32 value);
   bool getBoolVariable(const char* name, bool def = false);
   S32 getIntVariable(const char* name, S32 def = 0);
   F32 getFloatVariable(const char* name, F32 def = 0.0f);

   /// Binds a global to native storage of a console type; reads and writes convert through the type.
   bool addVariable(const char* name, S32 type, void* dataPtr);
   bool removeVariable(const char* name);

   /// Locals of the innermost running function ("%" is added when missing). Without a frame the read
   /// gives "" and the write prints a warning.
   void setLocalVariable(const char* name, const char* value);
   const char* getLocalVariable(const char* name);

   /// Parses text into / formats the element at dataPtr + index * size of the type.
   void setData(S32 type, void* dataPtr, S32 index, S32 argc, const char** argv, const EnumTable* tbl = nullptr,
                U32 flag = 0);
   const char* getData(S32 type, void* dataPtr, S32 index, const EnumTable* tbl = nullptr, U32 flag = 0);
   /// The canonical text of a value for a field of that type.
   const char* getFormattedData(S32 type, const char* data, const EnumTable* tbl = nullptr, U32 flag = 0);

   // --- output ----------------------------------------------------------------------------------------

   void printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   /// A line at debug level, for whoever reads the log: it goes to the log buffer and the log file like
   /// any line, but to no consumer, so that a library's own chatter reaches neither the terminal nor the
   /// console window nor remote consoles.
   void debugf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void warnfTyped(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   void errorfTyped(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   /// The one formatting routine behind all printing.
   void _printf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args)
      __attribute__((format(printf, 3, 0)));
   void vprintf(ConsoleLogLevel level, const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

   void addConsumer(ConsumerCallback consumer);
   void removeConsumer(ConsumerCallback consumer);

   /// Hands out the log buffer and locks it (no lines are added and cls does nothing until unlockLog).
   void getLockLog(ConsoleLogEntry*& log, U32& size);
   void unlockLog();
   /// Empties the log buffer unless it is locked.
   void cls();

   /// The log-file mode: 0 no log file; 1 every line is appended to the log file, which is opened and
   /// closed for it; 2 a new dated file "./log/console_<date>_<time>.log" is kept open. Adding 4 writes the
   /// lines of the log buffer before the first new line. Only a change of the low two bits takes effect.
   void setLogMode(S32 mode);
   S32 getLogMode();
   /// The file mode 1 appends to: "console.log", or the dated name a mode-2 run chose.
   const char* getLogFileName();
   /// Writes one line (and CR LF) to the log file in the current mode, after the date header when the
   /// file is new; nothing in mode 0.
   void printToLog(const char* line);
   /// True until the log file writer has written the date header that precedes its first line.
   bool isNewLogFile();
   void setNewLogFile(bool newFile);

   // --- return and argument buffers (the interpreter's string stack) -----------------------------------

   /// Scratch space in which a native callback returns text; valid until the calling script continues.
   /// It lies above every text the running script holds, so it never overwrites the callback's arguments.
   char* getReturnBuffer(U32 bufferSize);
   /// A copy of text in a return buffer (text may itself be a return buffer).
   char* getReturnBuffer(const char* stringToCopy);
   /// Space for one argument text of a call that native code builds; argument buffers taken one after the
   /// other do not overlap each other or a later return buffer, until the next script call starts.
   char* getArgBuffer(U32 bufferSize);
   /// The text of a number (as script values print), or a copy of a text, in an argument buffer.
   char* getIntArg(S32 arg);
   char* getFloatArg(F64 arg);
   char* getStringArg(const char* arg);

   // --- calling into script ---------------------------------------------------------------------------

   /// Compiles and runs script text (echoed first, after $Con::Prompt, when echo is set) and returns the
   /// run's result. With a file name the text runs in a frame of its own and error messages name the file;
   /// without one it shares the local variables of the script function that called it.
   const char* evaluate(const char* string, bool echo = false, const char* fileName = nullptr);
   /// evaluate of a formatted text (at most 4095 bytes), without echo and without a file name.
   const char* evaluatef(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

   /// Calls the global function argv[0]; "%s: Unknown command." when there is none.
   const char* executeGlobal(S32 argc, const char** argv);
   /// Calls the method argv[0] on object; argv[1] receives the object's id. Silent when it has no such method.
   const char* execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly = false);

   const char* executefGlobal1(const char* fn);
   const char* executefGlobal2(const char* fn, const char* a);
   const char* executefGlobal3(const char* fn, const char* a, const char* b);
   const char* executefGlobal4(const char* fn, const char* a, const char* b, const char* c);
   const char* executef2(SimObject* obj, const char* method);
   const char* executef3(SimObject* obj, const char* method, const char* a);
   const char* executef4(SimObject* obj, const char* method, const char* a, const char* b);
   const char* executef5(SimObject* obj, const char* method, const char* a, const char* b, const char* c);
   const char* executef6(SimObject* obj, const char* method, const char* a, const char* b, const char* c,
                         const char* d);
   const char* executef7(SimObject* obj, const char* method, const char* a, const char* b, const char* c,
                         const char* d, const char* e);
   const char* executef8(SimObject* obj, const char* method, const char* a, const char* b, const char* c,
                         const char* d, const char* e, const char* f);

   /// What the console needs of the script interpreter. The interpreter installs these when it starts;
   /// until then script functions return "", no script counts as running and nothing is a tools script.
   struct ScriptHooks
   {
      /// Runs a script function: code block, entry offset, function name, owner namespace, argc/argv,
      /// the entry's package. Returns the function's result text.
      const char* (*runFunction)(CodeBlock* code, U32 offset, StringTableEntry fnName, Namespace* ns, S32 argc,
                                 const char** argv, StringTableEntry package) = nullptr;
      /// Take and drop one reference on a code block held by a namespace entry.
      void (*acquireCode)(CodeBlock* code) = nullptr;
      void (*releaseCode)(CodeBlock* code) = nullptr;
      /// The running code block's file name, or null when no script (or an unnamed one) runs.
      const char* (*currentScriptFileName)() = nullptr;
      /// Whether the running script lies under the main script directory.
      bool (*isCurrentScriptToolScript)() = nullptr;
   };
   void setScriptHooks(const ScriptHooks& hooks);
   const ScriptHooks& getScriptHooks();

   bool isCurrentScriptToolScript();
   /// The first directory of a path below the main script directory (interned), or null.
   const char* getModNameFromPath(const char* path);

   /// Expands "~/" (the running script's mod directory: the first directory below the main script
   /// directory) and "./" (its own directory) at the start of name into buffer; false with buffer emptied
   /// when the result does not fit or cannot be formed.
   bool expandScriptFilename(char* buffer, U32 size, const char* name);

   /// Shortens a full file name to its script-relative form in buffer: under the path of the expando
   /// "game" it becomes "~/...", under that of "tools" "^tools/...", under the current directory or the
   /// main script directory plain relative. Other names are copied (cut to fit). Always true.
   bool collapseScriptFilename(char* buffer, U32 size, const char* name);

   /// Named directories for collapseScriptFilename, by name without regard to case. set creates or
   /// replaces an entry and returns its interned path.
   StringTableEntry setScriptPathExpando(const char* expando, const char* path, bool toolsOnly = false);
   void removeScriptPathExpando(const char* expando);
   bool isScriptPathExpando(const char* expando);

   /// Turns the escapes of a string literal (\n \r \t \cN \cr \cp \co \xHH, backslash + byte) into
   /// their bytes, in place; false on a malformed escape.
   bool collapseEscape(char* buf);
   /// Copies src with control characters, quotes and backslashes escaped; dest holds 4 * length + 1 bytes.
   void expandEscape(char* dest, const char* src);
   /// A text as it stands between the quotes of a script string (expandEscape's result); null gives "".
   String escapedText(const char* text);

   /// The evaluation state: global variables and the local frames of running functions.
   ExprEvalState& getEvalState();

   /// Reports a console method called on an object of the wrong class (see ConsoleMethod).
   void reportMethodObjectMismatch(const char* className, const char* methodName, SimObject* object);
}

// --- static registration records --------------------------------------------------------------------------

/// One native function, method or documentation marker, declared in the source and linked into one global
/// list during static initialisation; Con::init turns each into a namespace entry. Never freed.
class ConsoleConstructor
{
public:
   StringCallback sc = nullptr;
   IntCallback ic = nullptr;
   FloatCallback fc = nullptr;
   VoidCallback vc = nullptr;
   BoolCallback bc = nullptr;
   bool group = false;
   bool overload = false;
   bool ns = false;
   bool callback = false;
   S32 mina = 0;
   S32 maxa = 0;
   const char* usage = nullptr;
   const char* funcName = nullptr;
   const char* className = nullptr;
   bool toolOnly = false;
   ConsoleConstructor* next = nullptr;

   static ConsoleConstructor* first;

   ConsoleConstructor(const char* className, const char* funcName, StringCallback sfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, IntCallback ifunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, FloatCallback ffunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, VoidCallback vfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, BoolCallback bfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   /// A documentation group marker (begin with usage, end without).
   ConsoleConstructor(const char* className, const char* groupName, const char* usage);
   /// A declaration of a callback that the engine makes into script.
   ConsoleConstructor(const char* className, const char* callbackName, const char* usage, bool unused);
   /// The usage text of a whole namespace.
   ConsoleConstructor(const char* className, const char* usage);

   /// The text every group record without a usage takes (the last one given).
   static const char* lastGroupUsage();

private:
   void link();
   void initCallback(const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs,
                     bool toolOnly);
};

/// The result a console method returns when it was called on an object of the wrong class.
template <class T>
inline T consoleDefaultResult()
{
   return T();
}
template <>
inline const char* consoleDefaultResult<const char*>()
{
   return "";
}
template <>
inline void consoleDefaultResult<void>()
{
}

/// A global function: ConsoleFunction(name, returnType, minArgs, maxArgs, usage) { ... argc, argv ... }
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage1)                                              \
   static returnType c##name(SimObject*, S32, const char** argv);                                                \
   static ConsoleConstructor g##name##obj(nullptr, #name, c##name, usage1, minArgs, maxArgs);                    \
   static returnType c##name([[maybe_unused]] SimObject*, [[maybe_unused]] S32 argc,                             \
                             [[maybe_unused]] const char** argv)

/// A global function that only tools scripts may call.
#define ConsoleToolFunction(name, returnType, minArgs, maxArgs, usage1)                                          \
   static returnType c##name(SimObject*, S32, const char** argv);                                                \
   static ConsoleConstructor g##name##obj(nullptr, #name, c##name, usage1, minArgs, maxArgs, true);              \
   static returnType c##name([[maybe_unused]] SimObject*, [[maybe_unused]] S32 argc,                             \
                             [[maybe_unused]] const char** argv)

/// A method of className's namespace: ConsoleMethod(Class, name, returnType, minArgs, maxArgs, usage)
/// { ... object, argc, argv ... }. The counts include argv[0] and the object id.
#define ConsoleMethodImpl(className, name, returnType, minArgs, maxArgs, usage1, toolOnly)                       \
   static returnType c##className##name(className*, S32, const char** argv);                                    \
   static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv)                 \
   {                                                                                                             \
      className* typed = dynamic_cast<className*>(object);                                                      \
      if (!typed)                                                                                                \
      {                                                                                                          \
         Con::reportMethodObjectMismatch(#className, #name, object);                                             \
         return consoleDefaultResult<returnType>();                                                              \
      }                                                                                                          \
      return c##className##name(typed, argc, argv);                                                              \
   }                                                                                                             \
   static ConsoleConstructor className##name##obj(#className, #name, c##className##name##caster, usage1,         \
                                                  minArgs, maxArgs, toolOnly);                                   \
   static returnType c##className##name([[maybe_unused]] className* object, [[maybe_unused]] S32 argc,           \
                                        [[maybe_unused]] const char** argv)

#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage1)                                     \
   ConsoleMethodImpl(className, name, returnType, minArgs, maxArgs, usage1, false)
#define ConsoleToolMethod(className, name, returnType, minArgs, maxArgs, usage1)                                 \
   ConsoleMethodImpl(className, name, returnType, minArgs, maxArgs, usage1, true)

/// A function of className's namespace that takes no object: scripts call it as className::name(...), and
/// the counts include only argv[0].
#define ConsoleStaticMethod(className, name, returnType, minArgs, maxArgs, usage1)                               \
   static returnType c##className##name(SimObject*, S32, const char** argv);                                    \
   static ConsoleConstructor className##name##obj(#className, #name, c##className##name, usage1, minArgs,       \
                                                  maxArgs);                                                      \
   static returnType c##className##name([[maybe_unused]] SimObject*, [[maybe_unused]] S32 argc,                 \
                                        [[maybe_unused]] const char** argv)

/// Documentation groups of global functions and of a class's methods; an end takes the begin's text.
#define ConsoleFunctionGroupBegin(groupName, usage)                                                              \
   static ConsoleConstructor cfg_##groupName##_GroupBegin(nullptr, #groupName, usage)
#define ConsoleFunctionGroupEnd(groupName)                                                                       \
   static ConsoleConstructor cfg_##groupName##_GroupEnd(nullptr, #groupName, nullptr)
#define ConsoleMethodGroupBegin(className, groupName, usage)                                                     \
   static ConsoleConstructor cfg_##className##groupName##_GroupBegin(#className, #groupName, usage)
#define ConsoleMethodGroupEnd(className, groupName)                                                              \
   static ConsoleConstructor cfg_##className##groupName##_GroupEnd(#className, #groupName, nullptr)

/// Declares a script callback the engine makes on className's objects.
#define ConsoleScriptCallback(className, callbackName, usage)                                                    \
   static ConsoleConstructor cscb_##className##callbackName(#className, #callbackName, usage, true)

/// The usage text of className's whole namespace.
#define ConsoleDocClass(className, usage) static ConsoleConstructor cdoc_##className##_obj(#className, usage)
