// StringUnit: the n-th unit (word, field, record) of a text split at any character of a separator set.
//
// The console uses " \t\n" for words, "\t\n" for fields and "\n" for records. Two adjacent separators
// enclose an empty unit. Results live in one text per thread until the next call; they have no length
// limit.
#pragma once

#include "platform/types.h"

namespace StringUnit
{
   /// The index-th unit; empty when the text has fewer units.
   const char* getUnit(const char* text, U32 index, const char* set);
   /// Units startIndex to endIndex with the separators between them; empty when endIndex < startIndex.
   const char* getUnits(const char* text, U32 startIndex, U32 endIndex, const char* set);
   /// 0 for the empty text; else the separators plus one, less one when the text ends with a separator.
   U32 getUnitCount(const char* text, const char* set);
   /// The text with the index-th unit replaced (padded with the first separator when it is missing).
   const char* setUnit(const char* text, U32 index, const char* replacement, const char* set);
   /// The text without the index-th unit and one separator beside it.
   const char* removeUnit(const char* text, U32 index, const char* set);
}
