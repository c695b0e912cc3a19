// Markup tag removal. Until the markup language exists there are no tags to remove.
#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/console.h"

const char* StripMLControlChars(const char* text)
{
   char* result = Con::getReturnBuffer(64);
   dStrcpy(result, text ? text : "", 64);
   return result;
}
