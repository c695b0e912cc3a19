/*
 * Exercises the natural-order comparisons, the bounded list copy, and the prefix, suffix, equality
 * and scanning helpers. The comparisons are checked by sign in both argument orders and then as a
 * sort predicate.
 */
#include "core/strings/stringFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(StringFunctions, NaturalOrder)
{
   struct Case
   {
      const char* a;
      const char* b;
      int sign;
   };
   // Digit runs compare as numbers, so "a10" follows "a2", and spaces are skipped. A run with a
   // leading zero compares digit by digit from the left like a fraction: "1.01" precedes "1.1"
   // because 0 < 1, and "1.010" follows "1.01" because it is longer.
   const Case cases[] = {
      {"a", "a0", -1},     {"a0", "a1", -1},    {"a1", "a1a", -1},   {"a1a", "a1b", -1},
      {"a1b", "a2", -1},   {"a2", "a10", -1},   {"a10", "a20", -1},  {" a2", "a2", 0},
      {"a2", "a  2", 0},   {"x9", "x10", -1},   {"x100", "x99", 1},  {"1.01", "1.1", -1},
      {"1.010", "1.01", 1}, {"a01", "a1", -1},  {"a007", "a07", -1}, {"", "", 0},
      {"", "a", -1},       {"abc", "abd", -1},  {"B", "a", -1},      {"img12.png", "img10.png", 1},
   };
   for (const Case& c : cases)
   {
      const int r = dStrnatcmp(c.a, c.b);
      EXPECT_EQ((r > 0) - (r < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
      // Swapping the arguments must flip the sign, since a sort relies on both answers agreeing.
      const int back = dStrnatcmp(c.b, c.a);
      EXPECT_EQ((back > 0) - (back < 0), -c.sign) << '"' << c.b << "\" vs \"" << c.a << '"';
   }
   EXPECT_LT(dStrnatcmp("B", "a"), 0);
   EXPECT_GT(dStrnatcasecmp("B", "a"), 0);
   EXPECT_EQ(dStrnatcasecmp("File10", "file10"), 0);
   EXPECT_LT(dStrnatcasecmp("file9", "FILE10"), 0);

   std::vector<std::string> names = {"x10", "X2", "x1", "x02", "x"};
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b) { return dStrnatcasecmp(a.c_str(), b.c_str()) < 0; });
   // "x02" comes before "x1" because of its leading zero, not because of its value.
   EXPECT_EQ(names, (std::vector<std::string>{"x", "x02", "x1", "X2", "x10"}));
}

TEST(StringFunctions, CopyListTruncatesAndTerminates)
{
   char buf[8];
   EXPECT_STREQ(dStrcpyl(buf, sizeof(buf), "ab", "cd", "e", nullptr), "abcde");
   // Eight bytes leave room for seven characters and the terminator, so the copy stops inside the
   // second string. The nullptr ends the argument list.
   EXPECT_STREQ(dStrcpyl(buf, sizeof(buf), "abcd", "efgh", "ijk", nullptr), "abcdefg");
   EXPECT_STREQ(dStrcpyl(buf, sizeof(buf), nullptr), "");
}

TEST(StringFunctions, PlatformWrappers)
{
   EXPECT_TRUE(dStrStartsWith("Foobar", "fOO"));
   EXPECT_FALSE(dStrStartsWith("Fo", "foo"));
   EXPECT_TRUE(dStrEndsWith("main.CS", ".cs"));
   EXPECT_FALSE(dStrEndsWith("cs", "main.cs"));
   EXPECT_TRUE(dStrEqual("a", "a"));
   EXPECT_FALSE(dStrEqual("a", "A"));
   EXPECT_FALSE(dStrEqual(nullptr, "a"));
   EXPECT_FALSE(dStrEqual("a", nullptr));

   int a = 0, b = 0;
   EXPECT_EQ(dSscanf("3 4", "%d %d", &a, &b), 2);
   EXPECT_EQ(a + b, 7);
   // "%%" stands for a literal percent sign and is not counted.
   EXPECT_EQ(dScanfConversionCount("%d %% %s%f"), 3u);
   // With 21 conversions the call returns 0 and stores nothing, which is why many[0] must still be
   // zero afterwards.
   int many[21] = {};
   EXPECT_EQ(dSscanf("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21",
                     "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &many[0], &many[1],
                     &many[2], &many[3], &many[4], &many[5], &many[6], &many[7], &many[8], &many[9], &many[10],
                     &many[11], &many[12], &many[13], &many[14], &many[15], &many[16], &many[17], &many[18],
                     &many[19], &many[20]),
             0);
   EXPECT_EQ(many[0], 0);
}
