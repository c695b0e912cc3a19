#include "core/strings/findMatch.h"

#include <gtest/gtest.h>

#include <string>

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

namespace
{
   // The walk as defined: at a '*', every place where the character after it occurs is tried in turn,
   // each with the whole rest of the pattern. Exponential with many stars, so only for short inputs.
   bool definedMatch(const char* pattern, const char* text, bool caseSensitive)
   {
      auto same = [caseSensitive](char a, char b) {
         if (!caseSensitive)
         {
            a = (a >= 'a' && a <= 'z') ? char(a - 32) : a;
            b = (b >= 'a' && b <= 'z') ? char(b - 32) : b;
         }
         return a == b;
      };
      while (*pattern && *text)
      {
         if (*pattern == '*')
         {
            const char next = pattern[1];
            for (const char* at = text;; ++at)
            {
               if ((next == 0 ? *at == 0 : (*at && same(*at, next))) && definedMatch(pattern + 1, at, caseSensitive))
                  return true;
               if (!*at)
                  return false;
            }
         }
         if (*pattern != '?' && !same(*pattern, *text))
            return false;
         ++pattern;
         ++text;
      }
      return *pattern == 0 && *text == 0;
   }
}

TEST(FindMatch, AgreesWithTheDefinedWalkOnEveryShortInput)
{
   U32 seed = 7;
   auto next = [&seed]() {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 24;
   };
   const char patternChars[] = "ab*?A";
   const char textChars[] = "abAB?*";
   for (int round = 0; round < 20000; ++round)
   {
      std::string pattern, text;
      for (U32 i = next() % 8; i > 0; --i)
         pattern.push_back(patternChars[next() % 5]);
      for (U32 i = next() % 9; i > 0; --i)
         text.push_back(textChars[next() % 6]);
      for (bool caseSensitive : {false, true})
         ASSERT_EQ(FindMatch::isMatch(pattern.c_str(), text.c_str(), caseSensitive),
                   definedMatch(pattern.c_str(), text.c_str(), caseSensitive))
            << '"' << pattern << "\" \"" << text << "\" caseSensitive=" << caseSensitive;
   }
}

TEST(FindMatch, ManyStarsTakeNoLongerThanTheTextAndPatternAllow)
{
   // Tried place by place for every star, this pattern needs about 60^12 attempts before it fails.
   std::string pattern;
   for (int i = 0; i < 12; ++i)
      pattern += "*a";
   const std::string text(60, 'a');
   EXPECT_FALSE(FindMatch::isMatch((pattern + "*b").c_str(), text.c_str()));
   EXPECT_TRUE(FindMatch::isMatch((pattern + "*").c_str(), text.c_str()));
   EXPECT_TRUE(FindMatch::isMatch((pattern + "*").c_str(), (text + "b").c_str()));
   EXPECT_FALSE(FindMatch::isMatch(pattern.c_str(), (text + "b").c_str()));
   const std::string many(20000, 'a');
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs(("*a*a*a*a*a*a*a*a*c\t" + pattern + "*b").c_str(), many.c_str()));
}
