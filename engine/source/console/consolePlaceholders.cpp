// Stand-ins for console entry points whose real definitions live in parts of the console that are built
// separately (the script file functions). They are weak: the real definition
// replaces them at link time, and this file can be deleted once every one of them exists.
#include "console/console.h"

// Replaced by the script file functions' Con::collapseScriptFilename.
__attribute__((weak)) bool Con::collapseScriptFilename(char* buffer, U32 size, const char* name)
{
   if (!buffer || !size)
      return false;
   dStrcpy(buffer, name ? name : "", size);
   return true;
}
