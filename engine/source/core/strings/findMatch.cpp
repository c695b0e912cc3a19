// Wildcard matching: a walk over pattern and text, with a search for the character after each '*'.
#include "core/strings/findMatch.h"

#include "platform/platform.h"

namespace
{
   inline bool sameChar(char a, char b, bool caseSensitive)
   {
      return caseSensitive ? a == b : dToupper(a) == dToupper(b);
   }

   bool matchFrom(const char* pattern, const char* text, bool caseSensitive)
   {
      while (*pattern && *text)
      {
         if (*pattern == '*')
         {
            // Try every place where the character after the '*' occurs (a terminator after the '*' is
            // found at the end of the text), matching the rest of the pattern from there.
            const char next = pattern[1];
            for (const char* at = text;; ++at)
            {
               if ((next == 0) ? *at == 0 : (*at && sameChar(*at, next, caseSensitive)))
                  if (matchFrom(pattern + 1, at, caseSensitive))
                     return true;
               if (!*at)
                  return false;
            }
         }
         if (*pattern != '?' && !sameChar(*pattern, *text, caseSensitive))
            return false;
         ++pattern;
         ++text;
      }
      return *pattern == 0 && *text == 0;
   }
}

bool FindMatch::isMatch(const char* pattern, const char* text, bool caseSensitive)
{
   if (!pattern || !text)
      return false;
   return matchFrom(pattern, text, caseSensitive);
}

bool FindMatch::isMatchMultipleExprs(const char* patterns, const char* text, bool caseSensitive)
{
   if (!patterns || !text)
      return false;
   // Each tab-separated piece is matched from a copy of its own.
   const char* piece = patterns;
   while (*piece)
   {
      const char* end = piece;
      while (*end && *end != '\t')
         ++end;
      const dsize_t length = dsize_t(end - piece);
      if (length)
      {
         char* copy = static_cast<char*>(dMalloc(length + 1));
         dMemcpy(copy, piece, length);
         copy[length] = 0;
         const bool matched = matchFrom(copy, text, caseSensitive);
         dFree(copy);
         if (matched)
            return true;
      }
      piece = *end ? end + 1 : end;
   }
   return false;
}
