// Wildcard matching of names against patterns: '*' stands for a run of characters, '?' for one.
//
// This is not fnmatch: "*" never matches the empty text, and the character after a '*' is searched for
// as a plain character.
#pragma once

#include "platform/types.h"

class FindMatch
{
public:
   /// True when the whole text matches the pattern; without caseSensitive letters compare upper-cased.
   static bool isMatch(const char* pattern, const char* text, bool caseSensitive = false);
   /// True when the text matches any of the tab-separated patterns (empty ones are skipped).
   static bool isMatchMultipleExprs(const char* patterns, const char* text, bool caseSensitive = false);
};
