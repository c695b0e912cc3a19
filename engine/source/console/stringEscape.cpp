// Collapsing and expanding the escapes of script string literals.
#include "console/stringEscape.h"

namespace
{
   // The bytes of the colour escapes "\c0" to "\c9"; 8, 9, 10 and 13 are left out since they are
   // backspace, tab, line feed and carriage return.
   const U8 sColourBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

   // Gives 0 to 15, or -1 for anything else: '7' is 7, 'b' is 11. The terminating zero also gives
   // -1, which lets callers detect the end of the text.
   S32 hexValue(char c)
   {
      if (c >= '0' && c <= '9')
         return c - '0';
      if (c >= 'a' && c <= 'f')
         return c - 'a' + 10;
      if (c >= 'A' && c <= 'F')
         return c - 'A' + 10;
      return -1;
   }
}

namespace Con
{
   bool collapseEscape(char* text)
   {
      // Writing in place works because out never overtakes in: each escape is at least as long as
      // its bytes. Even a leading "\c0" reads three characters and writes two.
      char* out = text;
      const char* in = text;
      while (*in)
      {
         if (*in != '\\')
         {
            *out++ = *in++;
            continue;
         }
         ++in;
         const char c = *in;
         switch (c)
         {
            case 0:
               // A lone backslash at the end: nothing follows it to take.
               *out = 0;
               return true;
            case 'n':
               *out++ = '\n';
               ++in;
               break;
            case 'r':
               *out++ = '\r';
               ++in;
               break;
            case 't':
               *out++ = '\t';
               ++in;
               break;
            case 'c':
            {
               // in stands on the 'c'. If the text ends there, code is the terminator and takes
               // the failing branch.
               const char code = in[1];
               if (code >= '0' && code <= '9')
               {
                  if (code == '0' && out == text)
                     *out++ = 2; // byte 1 first would look like a tagged-string reference
                  *out++ = char(sColourBytes[code - '0']);
               }
               else if (code == 'r')
                  *out++ = 15;
               else if (code == 'p')
                  *out++ = 16;
               else if (code == 'o')
                  *out++ = 17;
               else
               {
                  *out = 0;
                  return false;
               }
               in += 2;
               break;
            }
            case 'x':
            {
               const S32 high = hexValue(in[1]);
               // The second digit is read only after a valid first one, so a text ending in "\x"
               // is not read beyond its terminator. For "\x41" the result is 4 * 16 + 1 = 65, the
               // letter A.
               const S32 low = high >= 0 ? hexValue(in[2]) : -1;
               if (low < 0)
               {
                  *out = 0;
                  return false;
               }
               *out++ = char(high * 16 + low);
               in += 3;
               break;
            }
            // Any other character stands for itself, which covers escaped quotes and backslashes;
            // "\q" becomes "q".
            default:
               *out++ = c;
               ++in;
               break;
         }
      }
      *out = 0;
      return true;
   }

   void expandEscape(char* dest, const char* src)
   {
      static const char sHex[] = "0123456789ABCDEF";
      // Bytes are read as unsigned so that values from 128 up are not mistaken for control bytes
      // below 32.
      for (const U8* in = reinterpret_cast<const U8*>(src); *in; ++in)
      {
         const U8 c = *in;
         switch (c)
         {
            case '\t': *dest++ = '\\'; *dest++ = 't'; continue;
            case '\n': *dest++ = '\\'; *dest++ = 'n'; continue;
            case '\r': *dest++ = '\\'; *dest++ = 'r'; continue;
            case '"':
            case '\'':
            case '\\': *dest++ = '\\'; *dest++ = char(c); continue;
            // Bytes 16 and 17 have no case here and leave as "\x10" and "\x11", which collapse to
            // the same bytes.
            case 15: *dest++ = '\\'; *dest++ = 'c'; *dest++ = 'r'; continue;
            default: break;
         }
         bool colour = false;
         // The table index is the digit to write: byte 11 sits at index 7 and becomes "\c7". A
         // leading pair 2, 1 becomes "\c1\c0" and collapses to the same pair, since the second
         // escape is no longer at the start.
         for (U32 i = 0; i < 10; ++i)
            if (sColourBytes[i] == c)
            {
               *dest++ = '\\';
               *dest++ = 'c';
               *dest++ = char('0' + i);
               colour = true;
               break;
            }
         if (colour)
            continue;
         // The control bytes left over take four characters, the longest form: byte 27 becomes
         // "\x1B".
         if (c < 32)
         {
            *dest++ = '\\';
            *dest++ = 'x';
            *dest++ = sHex[c >> 4];
            *dest++ = sHex[c & 15];
            continue;
         }
         *dest++ = char(c);
      }
      *dest = 0;
   }
}
