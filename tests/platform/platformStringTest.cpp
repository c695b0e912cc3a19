#include "platform/platform.h"

#include <gtest/gtest.h>

TEST(PlatformString, SizedCopiesAlwaysTerminateWithinTheBuffer)
{
   char buf[6];
   dStrcpy(buf, "abcdefgh", sizeof(buf));
   EXPECT_STREQ(buf, "abcde");
   dStrncpy(buf, "xyz123", 2, sizeof(buf));
   EXPECT_STREQ(buf, "xy");
   dStrcat(buf, "1234567", sizeof(buf));
   EXPECT_STREQ(buf, "xy123");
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
      dMemset(buf, 'x', sizeof(buf));
      EXPECT_EQ(dSprintf(buf, c.size, "%s", c.text), c.result);
      EXPECT_STREQ(buf, c.kept);
      EXPECT_EQ(buf[c.size], 'x'); // nothing past the buffer
   }
   char untouched = 'x';
   EXPECT_EQ(dSprintf(&untouched, 0, "%s", ""), 0);
   EXPECT_EQ(dSprintf(&untouched, 0, "%s", "a"), -1);
   EXPECT_EQ(untouched, 'x');
}

TEST(PlatformString, MemcmpComparesBytesAsUnsigned)
{
   const U8 a[] = {0x80};
   const U8 b[] = {0x01};
   EXPECT_EQ(dMemcmp(a, b, 1), 1);
   EXPECT_EQ(dMemcmp(b, a, 1), -1);
   EXPECT_EQ(dMemcmp(a, a, 1), 0);
}

TEST(PlatformString, CaseConversionTouchesOnlyAsciiLetters)
{
   char text[] = "Ab\xC9z";
   dStrupr(text);
   EXPECT_STREQ(text, "AB\xC9Z");
   dStrlwr(text);
   EXPECT_STREQ(text, "ab\xC9z");
}
