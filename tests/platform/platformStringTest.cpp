/*
 * Pins down the edge cases of the platform's string, memory and number-parsing functions: cut
 * output, return values, byte order of comparison and integer clamping. The table-driven tests
 * print or trace the input text, so a failure names the row it came from.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

TEST(PlatformString, SizedCopiesAlwaysTerminateWithinTheBuffer)
{
   // Room for five characters and the terminating zero.
   char buf[6];
   dStrcpy(buf, "abcdefgh", sizeof(buf));
   EXPECT_STREQ(buf, "abcde");
   // The 2 limits the characters copied, while the last argument is the size of the whole buffer.
   // The same holds for dStrcat: with "xy" present, only "123" still fits.
   dStrncpy(buf, "xyz123", 2, sizeof(buf));
   EXPECT_STREQ(buf, "xy");
   dStrcat(buf, "1234567", sizeof(buf));
   EXPECT_STREQ(buf, "xy123");
   // "1234-5678" needs nine characters, so the call gives -1 and keeps the first five.
   EXPECT_EQ(dSprintf(buf, sizeof(buf), "%d-%d", 1234, 5678), -1);
   EXPECT_STREQ(buf, "1234-");
}

TEST(PlatformString, FormattingReturnsTheLengthOrANegativeValueWhenCut)
{
   struct Case
   {
      dsize_t size;
      const char* text;
      S32 result;
      const char* kept;
   };
   const Case cases[] = {
      {6, "abcde", 5, "abcde"},  // exactly fills the buffer
      {6, "abcdef", -1, "abcde"}, // one character too many
      {6, "", 0, ""},
      {1, "a", -1, ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      char buf[8];
      // The fill makes a stray write visible: buf[c.size] has to be 'x' still. The largest size is
      // 6, so that index stays inside the 8 bytes.
      dMemset(buf, 'x', sizeof(buf));
      EXPECT_EQ(dSprintf(buf, c.size, "%s", c.text), c.result);
      EXPECT_STREQ(buf, c.kept);
      EXPECT_EQ(buf[c.size], 'x'); // nothing past the buffer
   }
   // With size 0 not even a terminator may be written, yet the return value still tells whether
   // the text was cut.
   char untouched = 'x';
   EXPECT_EQ(dSprintf(&untouched, 0, "%s", ""), 0);
   EXPECT_EQ(dSprintf(&untouched, 0, "%s", "a"), -1);
   EXPECT_EQ(untouched, 'x');
}

TEST(PlatformString, MemcmpComparesBytesAsUnsigned)
{
   const U8 a[] = {0x80};
   const U8 b[] = {0x01};
   // Read as signed, 0x80 would be -128 and sort below 0x01.
   EXPECT_EQ(dMemcmp(a, b, 1), 1);
   EXPECT_EQ(dMemcmp(b, a, 1), -1);
   EXPECT_EQ(dMemcmp(a, a, 1), 0);
}

TEST(PlatformString, CaseConversionTouchesOnlyAsciiLetters)
{
   // The escape ends before z, which is no hex digit. Byte 0xC9 lies outside ASCII and has to pass
   // through unchanged in both directions.
   char text[] = "Ab\xC9z";
   dStrupr(text);
   EXPECT_STREQ(text, "AB\xC9Z");
   dStrlwr(text);
   EXPECT_STREQ(text, "ab\xC9z");
}

TEST(PlatformString, IntegerTextsClampToThe32BitRange)
{
   struct Case
   {
      const char* text;
      S32 value;
   };
   // 4294967297 is 2^32 + 1 and would become 1 if it wrapped; the clamp gives S32_MAX.
   const Case cases[] = {
      {"42", 42},   {"  -17x", -17},  {"", 0},        {"abc", 0},           {"2147483647", S32_MAX},
      {"2147483648", S32_MAX},        {"4294967297", S32_MAX},              {"-2147483648", S32_MIN},
      {"-2147483649", S32_MIN},       {"99999999999999999999999", S32_MAX}, {"-99999999999", S32_MIN},
   };
   for (const Case& c : cases)
      EXPECT_EQ(dAtoi(c.text), c.value) << c.text;
}

TEST(PlatformString, ScannedIntegersClampAndStopAtTheFirstThatDoesNotConvert)
{
   struct Case
   {
      const char* text;
      U32 read;
      S32 values[3]; ///< what the three targets hold afterwards (each starts at 7)
   };
   // In "1-2" the sign starts a second number, so no space is needed. "12.9 4" yields 12 and then
   // stops at the dot, leaving the other targets at 7.
   const Case cases[] = {
      {"1 2 3", 3, {1, 2, 3}},
      {"4294967297 -99999999999 5", 3, {S32_MAX, S32_MIN, 5}},
      {" \t-4\n+5 6 7", 3, {-4, 5, 6}},
      {"1 x 3", 1, {1, 7, 7}},
      {"1-2", 2, {1, -2, 7}},
      {"", 0, {7, 7, 7}},
      {"12.9 4", 1, {12, 7, 7}},
   };
   for (const Case& c : cases)
   {
      S32 a = 7, b = 7, d = 7;
      S32* const targets[] = {&a, &b, &d};
      EXPECT_EQ(dScanS32s(c.text, targets, 3), c.read) << c.text;
      EXPECT_EQ(a, c.values[0]) << c.text;
      EXPECT_EQ(b, c.values[1]) << c.text;
      EXPECT_EQ(d, c.values[2]) << c.text;
   }
}
