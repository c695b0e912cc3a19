// The conversions between script text and numbers that the interpreter and its string stack share.
//
// Script values are text. Integers read from text are 32-bit (clamped), floats read from text keep the full
// 64-bit value; integers are written "%d", floats in integer form when they are whole and below 2^53 in
// magnitude (so that every such value comes back from its text unchanged), else "%g". These run on every
// numeric use of a text, so the common shapes (plain decimal integers) take a short path that gives exactly
// the C library's result.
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

   /// The C library's decimal conversion of a text (hexadecimal, "inf" and "nan" included).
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
      // Converting the exact integer rounds as the C library rounds its digits.
      if (plain)
         return negative ? -F64(value) : F64(value);
      return std::strtod(text, nullptr);
   }

   /// Both values of a text at once, as textToS32 and textToFloat give them; a plain decimal integer is read
   /// only once.
   inline void textToNumbers(const char* text, S32* intValue, F64* floatValue)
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
         *floatValue = F64(value);
         return;
      }
      *intValue = textToS32(text);
      *floatValue = textToFloat(text);
   }

   /// True when text is exactly the "%d" text of a 32-bit integer (no blanks, sign only for a negative
   /// value, no leading zero, nothing after the digits); value receives it. Such a text may travel as its
   /// number, since writing the number gives the same text back.
   inline bool isIntegerText(const char* text, S32* value)
   {
      const char* p = text;
      const bool negative = *p == '-';
      if (negative)
         ++p;
      if (*p < '0' || *p > '9' || (*p == '0' && (negative || p[1])))
         return false;
      S64 magnitude = 0;
      const char* digits = p;
      while (*p >= '0' && *p <= '9' && p - digits < 10)
         magnitude = magnitude * 10 + (*p++ - '0');
      if (*p)
         return false;
      const S64 signedValue = negative ? -magnitude : magnitude;
      if (signedValue < S32_MIN || signedValue > S32_MAX)
         return false;
      *value = S32(signedValue);
      return true;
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

   /// Whole numbers of smaller magnitude are written as integers: each of them is exactly a 64-bit float, so
   /// its digits read back to the same value. Beyond it neighbouring floats are 2 or more apart.
   constexpr F64 ExactIntegerLimit = 9007199254740992.0; // 2^53

   /// The decimal digits of value into out (at least 21 bytes); returns the length.
   inline U32 formatS64(char* out, S64 value)
   {
      if (value >= S32_MIN && value <= S32_MAX)
         return formatS32(out, S32(value));
      U64 magnitude = value < 0 ? U64(0) - U64(value) : U64(value);
      char digits[20];
      U32 count = 0;
      while (magnitude)
      {
         digits[count++] = char('0' + magnitude % 10);
         magnitude /= 10;
      }
      U32 length = 0;
      if (value < 0)
         out[length++] = '-';
      while (count)
         out[length++] = digits[--count];
      out[length] = 0;
      return length;
   }

   /// True when value is written in integer form (whole, below 2^53 in magnitude); whole receives it. -0 is
   /// the integer 0.
   inline bool isWholeNumber(F64 value, S64* whole)
   {
      if (!(value > -ExactIntegerLimit && value < ExactIntegerLimit))
         return false;
      *whole = S64(value);
      return F64(*whole) == value;
   }

   /// True when value is written as the "%d" text of a 32-bit integer, which goes to whole.
   inline bool printsAsS32(F64 value, S32* whole)
   {
      if (!(value > -2147483649.0 && value < 2147483648.0))
         return false;
      *whole = S32(value);
      return F64(*whole) == value;
   }

   /// The text of a float into out (at least 32 bytes): integer form for whole numbers below 2^53 in
   /// magnitude, "%g" for every other value; returns the length.
   inline U32 formatFloat(char* out, F64 value)
   {
      S64 whole;
      if (isWholeNumber(value, &whole))
         return formatS64(out, whole);
      const int length = std::snprintf(out, 32, "%g", value);
      return length < 0 ? 0 : (length > 31 ? 31 : U32(length));
   }
}
