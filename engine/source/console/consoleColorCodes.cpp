// Stripping colour and style codes.
#include "console/consoleColorCodes.h"

void Con::stripColorChars(char* text)
{
   if (!text)
      return;
   char* out = text;
   for (const char* in = text; *in; ++in)
   {
      // Writing in place works because out never gets ahead of in, so no unread byte is
      // overwritten.
      const signed char c = static_cast<signed char>(*in);
      if (c >= 18 || c == 8 || c == 9 || c == 10 || c == 13)
         *out++ = *in;
   }
   *out = 0;
}
