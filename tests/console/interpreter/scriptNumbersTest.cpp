// The text and number conversions of scripts, checked against the C library they must agree with.
#include "console/interpreter/scriptNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

using namespace ScriptNumbers;

// Each conversion is held against strtod or snprintf, or against a table where the scripts' own
// rules differ from them. The tables hold the edges, such as the 32-bit limits and 2^53, and the
// loops add many values from generators with fixed seeds, so a failure can be repeated. Reading
// text comes first, then narrowing floats to integers, then writing text, and the last test joins
// both directions in a round trip.
TEST(ScriptNumbers, TextToIntegerIsBaseTenClampedTo32Bits)
{
   struct Case
   {
      const char* text;
      S32 value;
   };
   // Blanks and one sign are accepted, and reading stops at the first character that is not a
   // digit: "0x10" gives 0 and "1e5" gives 1. Values beyond the range stop at its ends, so
   // 2147483648 becomes 2147483647.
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

TEST(ScriptNumbers, TextToFloatMatchesTheCLibraryAtFullPrecision)
{
   // 16777217 is 2^24 + 1, which a 32-bit float cannot hold, and 9007199254740993 is 2^53 + 1,
   // which a 64-bit one must round. The long runs of digits go beyond what an F64 holds exactly.
   const char* texts[] = {"", "1", "-1", "0.1", "3.14159265358979", "1e30", "1e39", "-1e39", "  12abc", "0x1p4",
                          "inf", "-inf", ".5", "123456789", "16777217", "999999999999999999", "1234567890123456789",
                          "9007199254740993", "+7", "-", "x", "1e400"};
   for (const char* text : texts)
      EXPECT_EQ(textToFloat(text), std::strtod(text, nullptr)) << text;
   // A NaN is not equal to itself, so it cannot go through the EXPECT_EQ loop above.
   EXPECT_TRUE(std::isnan(textToFloat("nan")));

   std::mt19937_64 random(7);
   std::uniform_int_distribution<S64> digits(-999999999999999999LL, 999999999999999999LL);
   for (int i = 0; i < 2000; ++i)
   {
      // The shift varies the length of the numbers: 0 keeps up to 18 digits, while 59 leaves only
      // values from -2 to 1.
      const std::string text = std::to_string(digits(random) >> (i % 60));
      EXPECT_EQ(textToFloat(text.c_str()), std::strtod(text.c_str(), nullptr)) << text;
   }
}

TEST(ScriptNumbers, BothValuesAtOnceAgreeWithEachConversion)
{
   const char* texts[] = {"", "0", "-0", "7", "-7", "123456789", "1234567890", "-999999999", "2147483648", "12x",
                          "1.5", "-", "  3", "+4", "1e3", "0x10", "99999999999", "16777217"};
   for (const char* text : texts)
   {
      // Neither starting value is the expected result for a text such as "" or "0", so an output
      // left unwritten would be noticed.
      S32 intValue = -1;
      F64 floatValue = -1.0;
      textToNumbers(text, &intValue, &floatValue);
      EXPECT_EQ(intValue, textToS32(text)) << text;
      // 0.0 and -0.0 compare equal, so the sign of zero for "-0" is not checked here.
      EXPECT_EQ(floatValue, textToFloat(text)) << text;
   }
}

TEST(ScriptNumbers, IntegerTextsAreExactlyThoseThatPrintfWritesBack)
{
   // A text counts as an integer's text only when "%d" of its value is that same text.
   const char* texts[] = {"0",          "7",           "-7",          "42",          "2147483647", "-2147483648",
                          "1000000003", "",            "-",           "-0",          "00",         "07",
                          "+7",         " 7",          "7 ",          "7x",          "1.0",        "1e3",
                          "0x10",       "2147483648",  "-2147483649", "99999999999", "12345678901"};
   for (const char* text : texts)
   {
      S32 value = 12345;
      const bool integer = isIntegerText(text, &value);
      char printed[32];
      // "07" reads as 7 and prints as "7", so it is not an integer's text. "2147483648" fails as
      // well, because it is clamped before it is printed.
      std::snprintf(printed, sizeof(printed), "%d", textToS32(text));
      EXPECT_EQ(integer, std::string(printed) == text) << text;
      // The value is checked only for accepted texts; what a refused text leaves in it is not laid
      // down here.
      if (integer)
         EXPECT_EQ(value, textToS32(text)) << text;
   }
}

TEST(ScriptNumbers, FloatToIntegerSaturates)
{
   // The fraction is cut off toward zero, so -2.9 gives -2 and not -3.
   EXPECT_EQ(floatToS64(2.9), 2);
   EXPECT_EQ(floatToS64(-2.9), -2);
   // A plain C++ cast of a NaN or of a value out of range is undefined, so these results have to
   // come from explicit checks.
   EXPECT_EQ(floatToS64(NAN), 0);
   EXPECT_EQ(floatToS64(INFINITY), S64_MAX);
   EXPECT_EQ(floatToS64(-INFINITY), S64_MIN);
   EXPECT_EQ(floatToS64(1e30), S64_MAX);
   EXPECT_EQ(floatToS64(-1e30), S64_MIN);
   // This literal rounds up to 2^63, one more than S64_MAX, so it must saturate. The negative
   // limit below is exactly -2^63 and fits.
   EXPECT_EQ(floatToS64(9223372036854775807.0), S64_MAX);
   EXPECT_EQ(floatToS64(-9223372036854775808.0), S64_MIN);
}

TEST(ScriptNumbers, FormattingMatchesPrintf)
{
   // The value keeps its own type on the way to snprintf, so each caller must pass one that fits
   // its format.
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
               // The loops count in S64 because power * 5 reaches 5000000000; the range check
               // above makes this cast lossless. The returned length leaves out the terminator.
               const U32 length = formatS32(out, S32(value));
               EXPECT_EQ(std::string(out), printed("%d", S32(value)));
               EXPECT_EQ(length, printed("%d", S32(value)).size());
            }
   std::mt19937 spread(5);
   for (int i = 0; i < 5000; ++i)
   {
      // The generator's unsigned 32-bit output is taken as signed, which gives values of both
      // signs.
      const S32 value = S32(spread());
      const U32 length = formatS32(out, value);
      EXPECT_EQ(std::string(out), printed("%d", value));
      EXPECT_EQ(length, printed("%d", value).size());
   }

   for (S64 value : {S64(0), S64(-1), S64(2147483648LL), S64(-2147483649LL), S64(9007199254740991LL), S64_MAX,
                     S64_MIN})
   {
      char wide[32];
      const U32 length = formatS64(wide, value);
      // "%lld" requires a long long, which S64 need not be by name on each platform, hence the
      // cast.
      EXPECT_EQ(std::string(wide), printed("%lld", (long long)value));
      EXPECT_EQ(length, printed("%lld", (long long)value).size());
   }
}

TEST(ScriptNumbers, WholeFloatsBelowTwoToTheFiftyThirdPrintAsIntegers)
{
   struct Case
   {
      F64 value;
      const char* text;
   };
   // From here on, not every whole number has an F64 of its own, so printing all the digits would
   // suggest a precision that is not there.
   const F64 twoTo53 = 9007199254740992.0;
   // The change comes exactly at 2^53: one less prints all 16 digits, while 2^53 itself prints as
   // "9.0072e+15". Fractions keep the six digits of "%g", so 999999.5 rounds to "1e+06".
   const Case cases[] = {
      {0.0, "0"},          {-0.0, "0"},          {1000000.0, "1000000"},         {1000001.0, "1000001"},
      {-2500000.0, "-2500000"},                  {16777217.0, "16777217"},        {2147483648.0, "2147483648"},
      {1e15, "1000000000000000"},                {twoTo53 - 1, "9007199254740991"},
      {-(twoTo53 - 1), "-9007199254740991"},     {twoTo53, "9.0072e+15"},         {twoTo53 + 2, "9.0072e+15"},
      {-twoTo53, "-9.0072e+15"},                 {1e20, "1e+20"},                 {1.5e20, "1.5e+20"},
      {0.1, "0.1"},        {1.0 / 3.0, "0.333333"},                  {1e-7, "1e-07"}, {1234567.5, "1.23457e+06"},
      {999999.5, "1e+06"}, {INFINITY, "inf"},   {-INFINITY, "-inf"},
   };
   char out[32];
   for (const Case& c : cases)
   {
      const U32 length = formatFloat(out, c.value);
      EXPECT_EQ(std::string(out), c.text) << c.value;
      EXPECT_EQ(length, std::string(c.text).size());
   }
   formatFloat(out, NAN);
   EXPECT_EQ(std::string(out), "nan");
   // The sign of a NaN is kept in the text.
   formatFloat(out, -NAN);
   EXPECT_EQ(std::string(out), "-nan");
}

TEST(ScriptNumbers, EveryWholeNumberBelowTwoToTheFiftyThirdComesBackFromItsText)
{
   // Whole numbers read back exactly through the C library; every other number prints as "%g" does.
   std::mt19937_64 random(11);
   std::uniform_int_distribution<S64> whole(-9007199254740991LL, 9007199254740991LL);
   // The range passes 1000000 on both sides, where "%g" turns to exponents, so both of its forms
   // are met.
   std::uniform_real_distribution<F64> wide(-2e6, 2e6);
   char out[32];
   char expected[64];
   for (int i = 0; i < 20000; ++i)
   {
      // Values below 2^53 convert to F64 exactly. The shift of 0 to 52 bits spreads them over all
      // sizes, down to -2 to 1.
      const F64 value = F64(whole(random) >> (i % 53));
      formatFloat(out, value);
      EXPECT_EQ(std::strtod(out, nullptr), value) << out;
      std::snprintf(expected, sizeof(expected), "%.0f", value);
      EXPECT_EQ(std::string(out), value == 0 ? "0" : expected);

      const F64 fraction = wide(random);
      // A whole number drawn by chance is skipped, since it prints its digits: 1234567 would give
      // "1234567", where "%g" gives "1.23457e+06".
      if (fraction != std::floor(fraction))
      {
         formatFloat(out, fraction);
         std::snprintf(expected, sizeof(expected), "%g", fraction);
         EXPECT_EQ(std::string(out), expected);
      }
   }
}
