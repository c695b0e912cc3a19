// The text and number conversions of scripts, checked against the C library they must agree with.
#include "console/interpreter/scriptNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

using namespace ScriptNumbers;

TEST(ScriptNumbers, TextToIntegerIsBaseTenClampedTo32Bits)
{
   struct Case
   {
      const char* text;
      S32 value;
   };
   const Case cases[] = {
      {"", 0},          {"abc", 0},        {"42", 42},       {"  \t-17x", -17}, {"+5", 5},
      {"12.9", 12},     {"0x10", 0},       {"2147483647", 2147483647},        {"2147483648", 2147483647},
      {"-2147483648", S32_MIN},            {"-2147483649", S32_MIN},          {"99999999999999999999999", S32_MAX},
      {"-", 0},         {"1e5", 1},
   };
   for (const Case& c : cases)
      EXPECT_EQ(textToS32(c.text), c.value) << c.text;
   EXPECT_EQ(textToS32(nullptr), 0);
}

TEST(ScriptNumbers, TextToFloatMatchesTheCLibraryAt32BitPrecision)
{
   const char* texts[] = {"", "1", "-1", "0.1", "3.14159265358979", "1e30", "1e39", "-1e39", "  12abc", "0x1p4",
                          "inf", "-inf", ".5", "123456789", "16777217", "999999999999999999", "1234567890123456789",
                          "+7", "-", "x"};
   for (const char* text : texts)
   {
      const F64 expected = F64(F32(std::strtod(text, nullptr)));
      EXPECT_EQ(textToFloat(text), expected) << text;
   }
   EXPECT_TRUE(std::isnan(textToFloat("nan")));

   std::mt19937 random(7);
   std::uniform_int_distribution<S64> digits(-99999999999LL, 99999999999LL);
   for (int i = 0; i < 2000; ++i)
   {
      const std::string text = std::to_string(digits(random));
      EXPECT_EQ(textToFloat(text.c_str()), F64(F32(std::strtod(text.c_str(), nullptr)))) << text;
   }
}

TEST(ScriptNumbers, BothValuesAtOnceAgreeWithEachConversion)
{
   const char* texts[] = {"", "0", "-0", "7", "-7", "123456789", "1234567890", "-999999999", "2147483648", "12x",
                          "1.5", "-", "  3", "+4", "1e3", "0x10", "99999999999"};
   for (const char* text : texts)
   {
      S32 intValue = -1;
      F32 floatValue = -1.0f;
      textToNumbers(text, &intValue, &floatValue);
      EXPECT_EQ(intValue, textToS32(text)) << text;
      EXPECT_EQ(floatValue, F32(textToFloat(text))) << text;
   }
}

TEST(ScriptNumbers, NarrowingTo32BitsRoundsAndOverflowsToInfinity)
{
   EXPECT_EQ(toF32(0.1), 0.1f);
   EXPECT_EQ(toF32(F64(F32_MAX)), F32_MAX);
   EXPECT_EQ(toF32(1e300), HUGE_VALF);
   EXPECT_EQ(toF32(-1e300), -HUGE_VALF);
   // Just below the halfway point to 2^128 still rounds to the largest float.
   EXPECT_EQ(toF32(std::nextafter(0x1.ffffffp127, 0.0)), F32_MAX);
   EXPECT_EQ(toF32(0x1.ffffffp127), HUGE_VALF);
}

TEST(ScriptNumbers, FloatToIntegerSaturates)
{
   EXPECT_EQ(floatToS64(2.9), 2);
   EXPECT_EQ(floatToS64(-2.9), -2);
   EXPECT_EQ(floatToS64(NAN), 0);
   EXPECT_EQ(floatToS64(INFINITY), S64_MAX);
   EXPECT_EQ(floatToS64(-INFINITY), S64_MIN);
   EXPECT_EQ(floatToS64(1e30), S64_MAX);
   EXPECT_EQ(floatToS64(-1e30), S64_MIN);
   EXPECT_EQ(floatToS64(9223372036854775807.0), S64_MAX);
   EXPECT_EQ(floatToS64(-9223372036854775808.0), S64_MIN);
}

TEST(ScriptNumbers, FormattingMatchesPrintf)
{
   auto printed = [](const char* fmt, auto value) {
      char buffer[64];
      std::snprintf(buffer, sizeof(buffer), fmt, value);
      return std::string(buffer);
   };
   char out[32];
   for (S32 value : {0, 1, -1, 42, -999999, 2147483647, S32_MIN})
   {
      formatS32(out, value);
      EXPECT_EQ(std::string(out), printed("%d", value));
   }
   // Every digit count, at both ends, both signs; and a spread of values.
   for (S64 power = 1; power <= 1000000000; power *= 10)
      for (S64 near : {power - 1, power, power + 1, power * 5})
         for (S64 value : {near, -near})
            if (value >= S32_MIN && value <= S32_MAX)
            {
               const U32 length = formatS32(out, S32(value));
               EXPECT_EQ(std::string(out), printed("%d", S32(value)));
               EXPECT_EQ(length, printed("%d", S32(value)).size());
            }
   std::mt19937 spread(5);
   for (int i = 0; i < 5000; ++i)
   {
      const S32 value = S32(spread());
      const U32 length = formatS32(out, value);
      EXPECT_EQ(std::string(out), printed("%d", value));
      EXPECT_EQ(length, printed("%d", value).size());
   }

   const F64 specials[] = {0.0, -0.0, 1.0, -1.0, 0.5, 999999.0, 1000000.0, -1000000.0, 999999.5, 1e-5, 1e30,
                           3.0e9, INFINITY, -INFINITY, 0.1 + 0.2, 123456.0, 1234567.0, 2147483648.0};
   for (F64 value : specials)
   {
      const U32 length = formatFloat(out, value);
      EXPECT_EQ(std::string(out), printed("%g", value)) << value;
      EXPECT_EQ(length, printed("%g", value).size());
   }

   std::mt19937 random(11);
   std::uniform_real_distribution<F64> wide(-2e6, 2e6);
   std::uniform_int_distribution<S32> whole(-1500000, 1500000);
   for (int i = 0; i < 5000; ++i)
   {
      const F64 a = wide(random);
      const F64 b = F64(whole(random));
      formatFloat(out, a);
      EXPECT_EQ(std::string(out), printed("%g", a));
      formatFloat(out, b);
      EXPECT_EQ(std::string(out), printed("%g", b));
   }
}
