// Natural-order comparison and the other text helpers.
#include "core/strings/stringFunctions.h"

#include <cstdio>

namespace
{
   // Compares texts in natural order, joins pieces into a bounded buffer and prints to standard
   // output. naturalCompare walks both texts together and hands two digit runs to compareRight, or
   // to compareLeft when either starts with 0; after a tie the walk goes on one character at a
   // time. The two public comparisons differ only in whether letters are upper-cased first.
   inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

   // Digit runs compared right-aligned: a longer run is greater; for runs of equal length the first
   // differing digit decides.
   S32 compareRight(const char* a, const char* b)
   {
      S32 bias = 0;
      for (;; ++a, ++b)
      {
         const bool da = isDigit(*a), db = isDigit(*b);
         if (!da && !db)
            return bias;
         // Length outranks the digits: for "2" and "10" the first digits set bias to +1, but a's
         // run ends first, so the result is -1.
         if (!da)
            return -1;
         if (!db)
            return +1;
         if (*a < *b)
         {
            if (!bias)
               bias = -1;
         }
         else if (*a > *b)
         {
            if (!bias)
               bias = +1;
         }
      }
   }

   // Digit runs with a leading zero compared left-aligned, like fractions: the first differing digit
   // decides; a run that ends first is smaller.
   S32 compareLeft(const char* a, const char* b)
   {
      for (;; ++a, ++b)
      {
         const bool da = isDigit(*a), db = isDigit(*b);
         if (!da && !db)
            return 0;
         if (!da)
            return -1;
         if (!db)
            return +1;
         if (*a < *b)
            return -1;
         if (*a > *b)
            return +1;
      }
   }

   S32 naturalCompare(const char* a, const char* b, bool foldCase)
   {
      for (;;)
      {
         // Blanks are skipped before each character, not just at the start, so "a b" and "ab"
         // compare equal.
         while (dIsspace(*a))
            ++a;
         while (dIsspace(*b))
            ++b;
         char ca = *a, cb = *b;

         if (isDigit(ca) && isDigit(cb))
         {
            const S32 result = (ca == '0' || cb == '0') ? compareLeft(a, b) : compareRight(a, b);
            if (result != 0)
               return result;
         }
         if (!ca && !cb)
            return 0;
         if (foldCase)
         {
            ca = dToupper(ca);
            cb = dToupper(cb);
         }
         // Compared as signed values, bytes from 0x80 up sort before ASCII.
         if (S8(ca) < S8(cb))
            return -1;
         if (S8(ca) > S8(cb))
            return +1;
         ++a;
         ++b;
      }
   }
}

S32 dStrnatcmp(const char* a, const char* b)
{
   return naturalCompare(a, b, false);
}

S32 dStrnatcasecmp(const char* a, const char* b)
{
   return naturalCompare(a, b, true);
}

char* dStrcpyl(char* buffer, dsize_t size, ...)
{
   if (!buffer || size == 0)
      return buffer;
   va_list args;
   va_start(args, size);
   dsize_t used = 0;
   // Only a null pointer ends the list. Pieces after the buffer is full are still read but add
   // nothing: size 4 with "ab" and "cd" gives "abc".
   while (const char* piece = va_arg(args, const char*))
   {
      while (*piece && used + 1 < size)
         buffer[used++] = *piece++;
   }
   va_end(args);
   buffer[used] = 0;
   return buffer;
}

S32 dPrintf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   const int n = std::vprintf(format, args);
   va_end(args);
   return n;
}
