// What the script compiler needs from the console core, in one place: console type names, the
// script-error variables, script-typed printing and the script-parser registry.
#pragma once

#include "platform/types.h"

/// The five operations through which the compiler drives a registered script parser.
struct ScriptParserFunctions
{
   const char* (*getCurrentFile)();
   S32 (*getCurrentLine)();
   S32 (*parse)();
   void (*restart)();
   void (*setScanBuffer)(const char* text, const char* fileName);
};

namespace CompilerConsole
{
   /// The console type id of a registered type with exactly this name (case matters), else -1.
   S32 findTypeId(const char* name);
   /// Replaces the type-name lookup (null restores the built-in one).
   void setTypeLookup(S32 (*lookup)(const char* name));

   /// Global console variables by name, with the leading '$' ("$ScriptError").
   const char* getVariable(const char* name);
   void setVariable(const char* name, const char* value);

   /// Printing with the log-entry type of messages about scripts.
   void errorfScript(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   void warnfScript(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

   /// The parser registered for a script file (by the text after its last '.', else the default parser).
   const ScriptParserFunctions* findParser(const char* fileName);

   /// The main script directory (the executable's directory), "" when not known; '/' separators.
   const char* getMainScriptDirectory();
   /// The current directory with '/' separators.
   const char* getCurrentDirectory();
   /// True when the path begins with '/' or has ':' as its second character.
   bool isFullPath(const char* path);
   /// The full form of a relative path against the current directory ("." and ".." resolved), into buffer.
   void makeFullPath(const char* path, char* buffer, U32 bufferSize);
   /// The first directory of a path below the main script directory (interned), or null.
   const char* getModNameFromPath(const char* path);
}
