// The text forms of names in declarations.
#include "console/persistence/persistenceSyntax.h"

#include "console/console.h"

bool PersistenceSyntax::isIdentifier(const char* text)
{
   if (!((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z') || *text == '_'))
      return false;
   for (const char* p = text + 1; *p; ++p)
      if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
         return false;
   return true;
}

String PersistenceSyntax::declaredName(const char* name)
{
   if (!name[0] || isIdentifier(name))
      return String(name);
   return "\"" + Con::escapedText(name) + "\"";
}

bool PersistenceSyntax::splitArrayName(const String& text, String& name, U32& arrayPos, bool& hasArrayPos)
{
   name = text;
   arrayPos = 0;
   hasArrayPos = false;
   if (text.length() <= 3 || text.utf8()[text.length() - 1] != ']')
      return true;
   const char* open = dStrrchr(text.utf8(), '[');
   if (!open)
      return false;
   S32 index = 0;
   S32* const values[] = {&index};
   if (dScanS32s(open + 1, values, 1) == 1 && index >= 0)
      arrayPos = U32(index);
   name = String(text.utf8(), U32(open - text.utf8()));
   hasArrayPos = true;
   return true;
}
