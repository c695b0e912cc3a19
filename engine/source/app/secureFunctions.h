// The secure-function set: the script functions a host has declared callable, and the call that runs one
// of them with the host's arguments. An argument is never evaluated as script: the function's entry is
// called directly with the argument vector, and arguments holding ( ) = : { } are refused outright.
#pragma once

#include "platform/types.h"

namespace SecureFunctions
{
   /// Adds "NAMESPACE::FUNCTION" (upper case; a null namespace counts as empty) to the set. The set is a
   /// multiset: adding a name twice stores it twice. It lives until the engine shuts down.
   void add(const char* nameSpace, const char* functionName);
   /// Empties the set; its names are interned, so it goes when the string table does.
   void clear();
   /// Whether the set holds the name.
   bool contains(const char* nameSpace, const char* functionName);

   /// Runs a declared function with argc and argv as they are: its result text, or "" when it is not
   /// declared (warning "Attempt to call insecure script"), an argument is refused (warning "Invalid
   /// parameter passed to secure script"), it is not defined, or the argument count does not suit it.
   /// Numbers come back formatted ("%d", "%g", bools as 0 or 1) in a buffer valid until the next call.
   const char* call(const char* nameSpace, const char* functionName, S32 argc, const char** argv);
}
