// Splitting a text into its lines.
#include "core/strings/textLines.h"

// Scans the bytes once, cutting a line at each line end and stepping over one or two bytes as the
// rule decides.
void TextLines::split(const char* text, U32 size, LineEnds rule, Vector<String>& lines)
{
   U32 start = 0;
   U32 i = 0;
   while (i < size)
   {
      const U32 end = lineEndLength(text, i, size, rule);
      if (!end)
      {
         ++i;
         continue;
      }
      lines.push_back(String(text + start, i - start));
      i += end;
      start = i;
   }
   if (start < size)
      lines.push_back(String(text + start, size - start));
}
