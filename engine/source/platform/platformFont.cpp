// Character-set names shared by every platform font.
#include "platform/platformFont.h"

#include "platform/platformAssert.h"

// Uses the value as an index into a fixed table, so the order of the names is the mapping: 0 gives
// "ansi", 18 "baltic".
const char* Platform::getCharSetName(U32 charset)
{
   static const char* const names[] = {"ansi",   "symbol", "shiftjis", "hangeul",    "hangul",     "gb2312", "chinesebig5",
                                       "oem",    "johab",  "hebrew",   "arabic",     "greek",      "turkish",
                                       "vietnamese", "thai", "easteurope", "russian", "mac",       "baltic"};
   // The value is unsigned, so a negative number passed in arrives huge and fails here too.
   if (charset < sizeof(names) / sizeof(names[0]))
      return names[charset];
   AssertISV(false, "getCharSetName - unknown charset! Update table in platformString!");
   return "";
}
