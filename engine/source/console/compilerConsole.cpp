// The compiler's view of the console core. Until the console's variables, types and parser registry are in
// place, the script-error variables are kept here, no console type names are known unless a lookup is
// installed, and every file gets the script parser.
#include "console/compilerConsole.h"

#include "console/console.h"
#include "console/parser.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace CompilerConsole
{
   namespace
   {
      // The installed lookup, or null while none is; findTypeId then answers -1 for every name.
      S32 (*sTypeLookup)(const char*) = nullptr;

      struct Variable
      {
         const char* name;
         std::string value;
      };

      // Names are compared without regard to case, and any name outside the table gives null. For
      // such a name getVariable returns "" and setVariable does nothing.
      Variable* findVariable(const char* name)
      {
         static Variable sVariables[] = {{"$ScriptError", ""}, {"$ScriptErrorHash", ""}};
         for (Variable& v : sVariables)
            if (dStricmp(v.name, name) == 0)
               return &v;
         return nullptr;
      }

      void print(Con::ConsoleLogLevel level, const char* fmt, va_list args)
      {
         Con::vprintf(level, fmt, args);
      }
   }

   S32 findTypeId(const char* name)
   {
      return sTypeLookup ? sTypeLookup(name) : -1;
   }

   void setTypeLookup(S32 (*lookup)(const char* name))
   {
      sTypeLookup = lookup;
   }

   const char* getVariable(const char* name)
   {
      Variable* v = findVariable(name);
      // The pointer leads into the stored string, so it holds only until that variable is set
      // again.
      return v ? v->value.c_str() : "";
   }

   void setVariable(const char* name, const char* value)
   {
      if (Variable* v = findVariable(name))
         v->value = value ? value : "";
   }

   void errorfScript(const char* fmt, ...)
   {
      va_list args;
      va_start(args, fmt);
      print(Con::Error, fmt, args);
      va_end(args);
   }

   void warnfScript(const char* fmt, ...)
   {
      va_list args;
      va_start(args, fmt);
      print(Con::Warning, fmt, args);
      va_end(args);
   }

   const ScriptParserFunctions* findParser(const char*)
   {
      return &Parser::scriptParserFunctions();
   }

   const char* getMainScriptDirectory()
   {
      return "";
   }

   const char* getCurrentDirectory()
   {
      static std::string sDirectory;
      // With an error code passed in, current_path reports a failure by an empty path instead of
      // throwing, and the result is then "".
      std::error_code error;
      // The one static string is refilled by each call, so an earlier result must be copied before
      // the next call.
      sDirectory = std::filesystem::current_path(error).generic_string();
      return sDirectory.c_str();
   }

   bool isFullPath(const char* path)
   {
      // The first character is tested before the second is read, so an empty path gives false
      // without reading past its end.
      return path && (path[0] == '/' || (path[0] && path[1] == ':'));
   }

   void makeFullPath(const char* path, char* buffer, U32 bufferSize)
   {
      std::filesystem::path full(path);
      // With "/game" as the current directory, "a/../b.cs" is joined to "/game/a/../b.cs" and
      // normalized to "/game/b.cs".
      if (!isFullPath(path))
         full = std::filesystem::path(getCurrentDirectory()) / full;
      std::string text = full.lexically_normal().generic_string();
      // "/game/scripts/" loses its last slash, while the size test keeps the root "/" whole.
      if (text.size() > 1 && text.back() == '/')
         text.pop_back();
      dStrcpy(buffer, text.c_str(), bufferSize);
   }

   const char* getModNameFromPath(const char*)
   {
      return nullptr;
   }
}
