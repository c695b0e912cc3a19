// The escapes of string literals: collapsing them into bytes and expanding bytes back into them.
#include "console/console.h"
#include "core/util/str.h"

namespace
{
   // The bytes of the colour escapes \c0 .. \c9 (8, 9, 10 and 13 are skipped).
   const U8 sColorBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

   // Returns -1 for anything that is not a hex digit, the terminating zero included, so the \x
   // case can stop before it reads past the end of the text.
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

// Rewrites buf in place: an escape never yields more bytes than it occupies, so out cannot
// overtake in. Even a leading \c0 reads three characters and writes two. A malformed \c or \x cuts
// the text at that point and gives false, as does a null buf.
bool Con::collapseEscape(char* buf)
{
   if (!buf)
      return false;

   char* out = buf;
   const char* in = buf;
   while (*in)
   {
      if (*in != '\\')
      {
         *out++ = *in++;
         continue;
      }

      const char code = in[1];
      switch (code)
      {
      case 0:
         // A backslash that ends the text takes the terminator, so the text simply ends.
         *out = 0;
         return true;
      case 'n':
         *out++ = '\n';
         in += 2;
         break;
      case 'r':
         *out++ = '\r';
         in += 2;
         break;
      case 't':
         *out++ = '\t';
         in += 2;
         break;
      case 'c':
      {
         const char which = in[2];
         U8 byte;
         if (which >= '0' && which <= '9')
            byte = sColorBytes[which - '0'];
         else if (which == 'r')
            byte = 15;
         else if (which == 'p')
            byte = 16;
         else if (which == 'o')
            byte = 17;
         else
         {
            *out = 0;
            return false;
         }
         // A leading \c0 would read as a tagged-string marker; it becomes the pair 2, 1.
         if (byte == 1 && out == buf)
            *out++ = 2;
         *out++ = char(byte);
         in += 3;
         break;
      }
      case 'x':
      {
         const S32 high = hexValue(in[2]);
         // The fourth character is read only when the third is a digit: in a text that ends in \x
         // it would lie beyond the terminator. For \x4A, high is 4 and low is 10, giving 74.
         const S32 low = high >= 0 ? hexValue(in[3]) : -1;
         if (high < 0 || low < 0)
         {
            *out = 0;
            return false;
         }
         *out++ = char((high << 4) | low);
         in += 4;
         break;
      }
      default:
         *out++ = code;
         in += 2;
         break;
      }
   }
   *out = 0;
   return true;
}

// dest must hold four characters for each source byte plus the terminator, since the longest form
// is \x with two digits (byte 31 becomes \x1F). A null src gives an empty text.
void Con::expandEscape(char* dest, const char* src)
{
   if (!dest)
      return;
   if (!src)
   {
      dest[0] = 0;
      return;
   }

   static const char hexDigits[] = "0123456789ABCDEF";
   char* out = dest;
   // Reading the bytes as unsigned keeps those from 128 up out of the c < 32 branch, so they are
   // copied unchanged.
   for (const U8* in = reinterpret_cast<const U8*>(src); *in; ++in)
   {
      const U8 c = *in;
      switch (c)
      {
      case '\t':
         *out++ = '\\';
         *out++ = 't';
         continue;
      case '\n':
         *out++ = '\\';
         *out++ = 'n';
         continue;
      case '\r':
         *out++ = '\\';
         *out++ = 'r';
         continue;
      case '"':
      case '\'':
      case '\\':
         *out++ = '\\';
         *out++ = char(c);
         continue;
      case 15:
         *out++ = '\\';
         *out++ = 'c';
         *out++ = 'r';
         continue;
      default:
         break;
      }

      S32 colour = -1;
      for (S32 i = 0; i < 10; ++i)
         if (sColorBytes[i] == c)
            colour = i;
      // The colour table is tried before the hex form: byte 11 becomes \c7, while 16, which is not
      // in the table, becomes \x10.
      if (colour >= 0)
      {
         *out++ = '\\';
         *out++ = 'c';
         *out++ = char('0' + colour);
      }
      else if (c < 32)
      {
         *out++ = '\\';
         *out++ = 'x';
         *out++ = hexDigits[c >> 4];
         *out++ = hexDigits[c & 15];
      }
      else
         *out++ = char(c);
   }
   *out = 0;
}

String Con::escapedText(const char* text)
{
   if (!text)
      return String();
   char* buffer = static_cast<char*>(dMalloc(dStrlen(text) * 4 + 1));
   expandEscape(buffer, text);
   String result(buffer);
   dFree(buffer);
   return result;
}
