// Escapes of script string literals: collapsing "\n", "\c0", "\x41", ... into bytes and expanding bytes back.
#pragma once

#include "platform/types.h"

namespace Con
{
   /// Replaces every escape in text by its byte, in place. False on a bad escape ("\c" not followed by a
   /// digit, 'r', 'p' or 'o'; "\x" not followed by two hexadecimal digits); text is then left partly
   /// collapsed. A "\c0" at the very start becomes the two bytes 2, 1 so that the text cannot be taken for a
   /// tagged-string reference.
   bool collapseEscape(char* text);

   /// Writes src with escapes for quotes, backslashes and control bytes. dest must hold 4 bytes per source
   /// byte plus one.
   void expandEscape(char* dest, const char* src);
}
