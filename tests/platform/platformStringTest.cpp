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
   EXPECT_EQ(dSprintf(buf, sizeof(buf), "%d-%d", 1234, 5678), 5);
   EXPECT_STREQ(buf, "1234-");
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
