// Wildcard matching: a walk over pattern and text, with a search for the character after each '*'.
#include "core/strings/findMatch.h"

#include "platform/platform.h"

namespace
{
   inline bool sameChar(char a, char b, bool caseSensitive)
   {
      return caseSensitive ? a == b : dToupper(a) == dToupper(b);
   }

   // The first place at or after text where the character after a '*' occurs: a terminator after the
   // '*' is found at the end of the text, any other character (even '?' or '*') as itself. Null when it
   // does not occur.
   const char* findAfterStar(const char* text, char next, bool caseSensitive)
   {
      for (const char* at = text;; ++at)
      {
         if (next == 0 ? *at == 0 : (*at && sameChar(*at, next, caseSensitive)))
            return at;
         if (!*at)
            return nullptr;
      }
   }

   // Walks pattern and text together. At a '*' the walk goes on from the first place where the character
   // after it occurs; when the walk fails it returns to the latest '*' only and tries that star's next
   // place. Earlier stars need no second try: the pattern between two stars has a fixed length, so a later
   // place of an earlier star only brings the walk to the latest star at a later position, from where it
   // reaches no place the latest star cannot reach itself. So the walk takes at most about pattern length
   // x text length steps, whatever the number of stars.
   bool matchFrom(const char* pattern, const char* text, bool caseSensitive)
   {
      const char* star = nullptr;  // the latest '*' walked past
      const char* starAt = nullptr; // the text position its rest of the pattern is being tried from
      for (;;)
      {
         if (*pattern && *text)
         {
            if (*pattern == '*')
            {
               // Every other way of getting here arrives at this position or later, so a character that
               // does not occur from here on fails the whole match.
               const char* at = findAfterStar(text, pattern[1], caseSensitive);
               if (!at)
                  return false;
               star = pattern;
               starAt = at;
               ++pattern;
               text = at;
               continue;
            }
            if (*pattern == '?' || sameChar(*pattern, *text, caseSensitive))
            {
               ++pattern;
               ++text;
               continue;
            }
         }
         else if (*pattern == 0 && *text == 0)
            return true;

         // This attempt failed: the latest star tries its next place, if it has one.
         if (!star || star[1] == 0 || !*starAt)
            return false;
         const char* at = findAfterStar(starAt + 1, star[1], caseSensitive);
         if (!at)
            return false;
         starAt = at;
         pattern = star + 1;
         text = at;
      }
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
