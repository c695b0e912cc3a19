// The conversions between script text and numbers that the interpreter and its string stack share.
//
// Script values are text. Integers read from text are 32-bit (clamped), floats read from text are rounded
// to 32-bit precision; integers are written "%d", floats "%g". These run on every numeric use of a text, so
// the common shapes (plain decimal integers) take a short path that gives exactly the C library's result.
#pragma once

#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ScriptNumbers
{
   /// Leading blanks as the C library skips them.
   inline bool isBlank(char c)
   {
      return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
   }

   /// Base-10 value of a text as a 32-bit signed integer, clamped at the limits; leading blanks and a sign
   /// are allowed, reading stops at the first non-digit, and a text without digits gives 0.
   inline S32 textToS32(const char* text)
   {
      if (!text)
         return 0;
      while (isBlank(*text))
         ++text;
      bool negative = false;
      if (*text == '-' || *text == '+')
         negative = *text++ == '-';
      S64 value = 0;
      while (*text >= '0' && *text <= '9')
      {
         value = value * 10 + (*text++ - '0');
         if (value > S64(S32_MAX) + 1)
         {
            value = S64(S32_MAX) + 1; // saturated; the remaining digits change nothing
            while (*text >= '0' && *text <= '9')
               ++text;
         }
      }
      if (negative)
         value = -value;
      if (value > S32_MAX)
         return S32_MAX;
      if (value < S32_MIN)
         return S32_MIN;
      return S32(value);
   }

   /// A 64-bit float narrowed to 32-bit precision with round-to-nearest; values that round beyond the 32-bit
   /// range become infinities.
   inline F32 toF32(F64 value)
   {
      constexpr F64 roundsToInfinity = 0x1.ffffffp127; // halfway between the largest float and 2^128
      if (value >= roundsToInfinity)
         return HUGE_VALF;
      if (value <= -roundsToInfinity)
         return -HUGE_VALF;
      return F32(value);
   }

   /// The C library's decimal conversion of a text (hexadecimal, "inf" and "nan" included), then rounded to
   /// 32-bit precision.
   inline F64 textToFloat(const char* text)
   {
      if (!text)
         return 0.0;
      const char* p = text;
      while (isBlank(*p))
         ++p;
      bool negative = false;
      if (*p == '-' || *p == '+')
         negative = *p++ == '-';
      const char* digits = p;
      S64 value = 0;
      while (*p >= '0' && *p <= '9' && p - digits < 18)
         value = value * 10 + (*p++ - '0');
      const char next = *p;
      const bool plain = p != digits && !(next >= '0' && next <= '9') && next != '.' && next != 'e' &&
                         next != 'E' && next != 'x' && next != 'X';
      if (plain)
         return F64(F32(negative ? -F64(value) : F64(value)));
      return F64(toF32(std::strtod(text, nullptr)));
   }

   /// Both values of a text at once, as textToS32 and textToFloat (narrowed to 32 bits) give them; a plain
   /// decimal integer is read only once.
   inline void textToNumbers(const char* text, S32* intValue, F32* floatValue)
   {
      const char* p = text;
      if (*p == '-')
         ++p;
      S32 value = 0;
      const char* digits = p;
      while (*p >= '0' && *p <= '9' && p - digits < 9)
         value = value * 10 + (*p++ - '0');
      if (p != digits && *p == 0)
      {
         value = text[0] == '-' ? -value : value;
         *intValue = value;
         *floatValue = F32(value);
         return;
      }
      *intValue = textToS32(text);
      *floatValue = F32(textToFloat(text));
   }

   /// Truncation to a 64-bit integer that saturates: NaN gives 0, values beyond the range give the limits.
   inline S64 floatToS64(F64 value)
   {
      if (!(value == value))
         return 0;
      if (value >= 9223372036854775807.0)
         return S64_MAX;
      if (value <= -9223372036854775808.0)
         return S64_MIN;
      return S64(value);
   }

   /// "%d" of value into out (at least 12 bytes); returns the length. Digits are written from the end, two
   /// at a time.
   inline U32 formatS32(char* out, S32 value)
   {
      static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";
      U32 magnitude = value < 0 ? U32(0) - U32(value) : U32(value);
      U32 digitCount = 1;
      for (U64 bound = 10; digitCount < 10 && magnitude >= bound; bound *= 10)
         ++digitCount;
      U32 length = 0;
      if (value < 0)
         out[length++] = '-';
      length += digitCount;
      out[length] = 0;
      char* p = out + length;
      while (magnitude >= 100)
      {
         const U32 pair = (magnitude % 100) * 2;
         magnitude /= 100;
         *--p = Pairs[pair + 1];
         *--p = Pairs[pair];
      }
      if (magnitude >= 10)
      {
         *--p = Pairs[magnitude * 2 + 1];
         *--p = Pairs[magnitude * 2];
      }
      else
         *--p = char('0' + magnitude);
      return length;
   }

   /// True when "%g" prints value as the "%d" text of an integer (whole numbers below a million, but -0),
   /// which goes to whole.
   inline bool printsAsWhole(F64 value, S32* whole)
   {
      if (!(value > -1000000.0 && value < 1000000.0))
         return false;
      *whole = S32(value);
      return F64(*whole) == value && !(*whole == 0 && std::signbit(value));
   }

   /// "%g" of value into out (at least 32 bytes); returns the length.
   inline U32 formatFloat(char* out, F64 value)
   {
      // Whole numbers below a million print as their digits under "%g"; others go to the C library.
      S32 whole;
      if (printsAsWhole(value, &whole))
         return formatS32(out, whole);
      const int length = std::snprintf(out, 32, "%g", value);
      return length < 0 ? 0 : (length > 31 ? 31 : U32(length));
   }
}
