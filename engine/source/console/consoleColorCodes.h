// The colour and style codes of formatted console text (bytes 1-7, 11, 12 and 14-17), and their removal
// for outputs that cannot show them.
#pragma once

namespace Con
{
   /// Removes, in place, every byte whose value as a signed 8-bit number is below 18, except 8, 9, 10 and
   /// 13 (so bytes of 128 and above go as well).
   void stripColorChars(char* text);
}
