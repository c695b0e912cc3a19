#include "core/strings/findMatch.h"

#include <gtest/gtest.h>

TEST(FindMatch, Wildcards)
{
   struct Case
   {
      const char* pattern;
      const char* text;
      bool caseSensitive;
      bool match;
   };
   const Case cases[] = {
      {"*.cs", "main.cs", true, true},
      {"*.cs", "main.CS", false, true},
      {"*.cs", "main.CS", true, false},
      {"m?in.cs", "main.cs", true, true},
      {"*", "", false, false},          // '*' never matches the empty text
      {"*", "anything", false, true},
      {"a*", "a", false, false},        // a '*' reached after the text ends matches nothing
      {"a*", "ab", false, true},
      {"*B", "ab", false, true},
      {"*B", "ab", true, false},
      {"*.cs", ".cs", false, true},     // a leading '*' may match nothing when more pattern follows
      {"?", "", false, false},
      {"??", "a", false, false},
      {"", "", false, true},
      {"", "a", false, false},
      {"abc", "abcd", false, false},
      {"*a*b", "xaxb", false, true},
      {"*a*b", "xaxc", false, false},
      {"*s", "sss", false, true},       // the first place where 's' occurs fails, a later one matches
      {"dir/*/file.txt", "dir/sub/file.txt", false, true},
      {"*?", "ab", false, false},       // the character after '*' is searched for as a plain '?'
      {"*?", "a?", false, true},
      {"\xC9*", "\xE9x", false, false}, // only A-Z fold
   };
   for (const Case& c : cases)
      EXPECT_EQ(FindMatch::isMatch(c.pattern, c.text, c.caseSensitive), c.match)
         << '"' << c.pattern << "\" \"" << c.text << "\" caseSensitive=" << c.caseSensitive;
   EXPECT_FALSE(FindMatch::isMatch(nullptr, "a"));
}

TEST(FindMatch, TabSeparatedPatterns)
{
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.cs\t*.gui", "x.gui"));
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.cs\t*.gui", "x.cs"));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("*.cs\t*.gui", "x.png"));
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("\t\t*.PNG\t", "x.png"));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("\t\t*.PNG\t", "x.png", true));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("", "x"));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("\t", ""));
}
