/*
 * Checks that each edit to a StringBuffer is reflected both in its UTF-16 contents and in the
 * UTF-8 text that getPtr8 returns. Most steps edit one buffer and then read the UTF-8 form again,
 * so a copy left over from before the edit would show up.
 */
#include "core/strings/stringBuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringBuffer, EditsAndTheUtf8Copy)
{
   StringBuffer sb("abc");
   EXPECT_EQ(sb.length(), 3u);
   EXPECT_STREQ(sb.getPtr8(), "abc");
   sb.insert(1, "XY");
   EXPECT_STREQ(sb.getPtr8(), "aXYbc");
   sb.cut(1, 2);
   EXPECT_STREQ(sb.getPtr8(), "abc");
   // Five bytes go in but two units come out: C3 A9 becomes 0xE9 and E2 82 AC becomes 0x20AC. The
   // length counts units, so it is 3 + 2 = 5.
   sb.append("\xC3\xA9\xE2\x82\xAC");
   EXPECT_EQ(sb.length(), 5u);
   EXPECT_EQ(sb.getChar(3), 0xE9);
   EXPECT_EQ(sb.getChar(4), 0x20AC);
   EXPECT_STREQ(sb.getPtr8(), "abc\xC3\xA9\xE2\x82\xAC");
   sb.insert(0, u"\u4E2D");
   EXPECT_STREQ(sb.getPtr8(), "\xE4\xB8\xAD" "abc\xC3\xA9\xE2\x82\xAC");
   sb.set(u"new");
   EXPECT_STREQ(sb.getPtr8(), "new");
   sb.set(static_cast<const UTF8*>(nullptr));
   EXPECT_EQ(sb.length(), 0u);
   EXPECT_STREQ(sb.getPtr8(), "");
}

TEST(StringBuffer, PositionsAreClampedToTheText)
{
   StringBuffer sb("hello");
   sb.insert(100, " world");
   EXPECT_STREQ(sb.getPtr8(), "hello world");
   sb.cut(5, 100);
   EXPECT_STREQ(sb.getPtr8(), "hello");
   sb.cut(100, 1);
   sb.cut(0, 0);
   EXPECT_STREQ(sb.getPtr8(), "hello");
   EXPECT_EQ(sb.getChar(5), 0);
   EXPECT_EQ(sb.getChar(1000), 0);
   sb.cut(0, 5);
   EXPECT_EQ(sb.length(), 0u);
   EXPECT_EQ(sb.getPtr()[0], 0);
}

TEST(StringBuffer, SubstringsAndCopies)
{
   const StringBuffer sb("abcdef");
   EXPECT_STREQ(sb.substring(2, 3).getPtr8(), "cde");
   EXPECT_STREQ(sb.substring(4, 100).getPtr8(), "ef");
   EXPECT_EQ(sb.substring(6, 1).length(), 0u);
   EXPECT_EQ(sb.substring(1, 0).length(), 0u);
   // The caller owns this array and must release it with delete[].
   UTF8* sub = sb.createSubstring8(1, 2);
   EXPECT_STREQ(sub, "bc");
   delete[] sub;

   UTF16 units[4];
   // The size includes the terminator, so four units hold "abc" and a zero.
   sb.getCopy(units, 4);
   EXPECT_EQ(std::u16string(units), u"abc");
   UTF8 bytes[32];
   sb.getCopy8(bytes, sizeof(bytes));
   EXPECT_STREQ(bytes, "abcdef");

   StringBuffer twice(sb);
   twice.append(twice);
   EXPECT_STREQ(twice.getPtr8(), "abcdefabcdef");
   // Source and target are the same object, so the inserted text must be the contents from before
   // the edit: "abc", all twelve old characters, then the old tail.
   twice.insert(3, twice);
   EXPECT_STREQ(twice.getPtr8(), "abcabcdefabcdefdefabcdef");
   twice = sb;
   EXPECT_STREQ(twice.getPtr8(), "abcdef");
}
