// The bad-word filter: word storage, matching across case, accents and punctuation, masking driven by the
// running counter (checked against an independent python model), and the scripts' regular-expression replace.
#include "app/badWordFilter.h"
#include "console/consoleCapture.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
   // Gives each test a fresh global filter, which the console functions and BadWordFilter::get()
   // work on. Several tests build their own local BadWordFilter instead, so that its words and
   // counter start from nothing and owe nothing to the global one.
   class BadWordFilterTest : public ::testing::Test
   {
   protected:
      void SetUp() override { BadWordFilter::create(); }
      // Dropping the instance here keeps words added through the console, such as "frob", from
      // reaching the next test.
      void TearDown() override { BadWordFilter::destroy(); }

      // The filter overwrites letters in the buffer it is handed, so it gets a copy. The caller's
      // text stays intact, which the two-pass counter test needs because it filters the same text
      // again.
      static std::string filtered(BadWordFilter& filter, const std::string& text, const char* replacement)
      {
         std::string copy = text;
         filter.filter(copy.data(), replacement);
         return copy;
      }
   };

   TEST_F(BadWordFilterTest, MasksLettersAcrossCaseAndPunctuationButNotThroughOtherCharacters)
   {
      BadWordFilter filter;
      ASSERT_TRUE(filter.addWord("BAD"));
      const std::string out = filtered(filter, "Bad, b-a-d and b4d!", "XY");
      ASSERT_EQ(out.size(), 19u);
      // The offsets are the letters of "Bad" (0 to 2) and of "b-a-d" (5, 7, 9). Which of X and Y
      // lands on each depends on the counter, so either is accepted here.
      for (size_t i : {0u, 1u, 2u, 5u, 7u, 9u})
         EXPECT_TRUE(out[i] == 'X' || out[i] == 'Y') << "position " << i << " in " << out;
      EXPECT_EQ(out.substr(3, 2), ", ");
      EXPECT_EQ(out[6], '-');
      EXPECT_EQ(out[8], '-');
      // The 4 breaks the match, so "b4d" stays as it was, while the hyphens in "b-a-d" were
      // skipped over and kept.
      EXPECT_EQ(out.substr(10), " and b4d!");
      EXPECT_TRUE(filter.containsWords("so b.A.d"));
      EXPECT_FALSE(filter.containsWords("b4d"));
      EXPECT_FALSE(filter.containsWords(""));
   }

   TEST_F(BadWordFilterTest, AddWordCases)
   {
      // The result of addWord and the later search are separate columns because they can differ:
      // the empty word is accepted with true, yet nothing is found for it.
      struct Case
      {
         const char* added;
         bool result;
         const char* text;
         bool found;
      };
      // 32 letters is the longest word accepted and 33 is refused. The cases keep pointers into
      // these strings, so they must outlive the table.
      const std::string letters32(32, 'q'), letters33(33, 'q');
      const Case cases[] = {
         {"f00", true, "foo", true},                   // 0 and 1 are stored as O and I
         {"s1n", true, "SIN", true},
         {"\xC9t\xE9", true, "ete", true},             // Latin-1 accents fold to their letters
         {"", true, "", false},
         {letters33.c_str(), false, letters33.c_str(), false},
         {letters32.c_str(), true, letters32.c_str(), true},
         {"two words", false, "twowords", false},      // a blank is no letter
         {"b2d", false, "bd", false},                  // nor is a digit other than 0 and 1
      };
      for (const Case& c : cases)
      {
         // A new filter for each case, since words would otherwise leak between them: one already
         // holding 32 q's would also find them in the text of 33.
         BadWordFilter filter;
         EXPECT_EQ(filter.addWord(c.added), c.result) << c.added;
         EXPECT_EQ(filter.containsWords(c.text), c.found) << c.added << " in " << c.text;
      }
   }

   TEST_F(BadWordFilterTest, ShorterWordsCoverLongerOnes)
   {
      BadWordFilter filter;
      ASSERT_TRUE(filter.addWord("EXAMPLES"));
      // The longer word passes through the last letter: nothing is stored, and the result is still true.
      EXPECT_TRUE(filter.addWord("EXAMPLE"));
      // The stored word needs its final S, so a text that stops at "EXAMPLE" never completes a
      // match.
      EXPECT_FALSE(filter.containsWords("an EXAMPLE"));
      EXPECT_TRUE(filter.containsWords("EXAMPLES"));

      // In the other order the longer word is refused, because "EXAM" already ends on its path. A
      // text with "EXAMPLE" is still caught by its first four letters.
      BadWordFilter shortFirst;
      ASSERT_TRUE(shortFirst.addWord("EXAM"));
      EXPECT_FALSE(shortFirst.addWord("EXAMPLE"));
      EXPECT_TRUE(shortFirst.containsWords("EXAMPLE"));
   }

   // A python model of the masking, written from the step table: every letter of each match takes the
   // replacement character at the counter, and the counter then moves by the step at the counter.
   const char* const kMaskModel = R"PY(
import re, sys
steps = b"REMsg rk34n4ksqow;xnskq;KQoaWnZa"
text, repl, counter = sys.argv[1], sys.argv[2], int(sys.argv[3])
out = list(text)
for m in re.finditer(r"(?i)b-?a-?d", text):
    for i in range(m.start(), m.end()):
        if out[i].isalpha():
            out[i] = repl[counter % len(repl)]
            counter = (counter + steps[counter % 32]) & 0xFFFFFFFF
print("".join(out))
print(counter)
)PY";

   TEST_F(BadWordFilterTest, ReplacementLettersFollowTheCounterAndStepTable)
   {
      ASSERT_TRUE(toolAvailable("/usr/bin/python3"));
      BadWordFilter filter;
      ASSERT_TRUE(filter.addWord("bad"));
      std::string text;
      // Five of the eight tokens hold the word. Hyphens are the only marks placed inside it, which
      // is all the model's pattern allows for; a token such as "b.a.d" would match in the filter
      // but not in the model.
      const char* tokens[] = {"bad", "hello", "BAD!", "b-a-d", "zip", "Bad,", "bAd", "there"};
      // 7 and 8 share no factor, so the index runs 0, 7, 6, 5 and so on through all eight tokens,
      // and 400 rounds use each one 50 times.
      for (int i = 0; i < 400; ++i)
         text += std::string(tokens[(i * 7) % 8]) + (i % 3 ? " " : ". ");
      const char* replacement = "knqwrtlzs";

      U32 counter = 0;
      for (int pass = 0; pass < 2; ++pass)   // the counter runs on across calls
      {
         const ToolResult model =
            runTool({"/usr/bin/python3", "-c", kMaskModel, text, replacement, std::to_string(counter)});
         ASSERT_EQ(model.exitCode, 0);
         std::istringstream lines(model.output);
         std::string expected, nextCounter;
         std::getline(lines, expected);
         std::getline(lines, nextCounter);
         EXPECT_EQ(filtered(filter, text, replacement), expected) << "pass " << pass;
         // The next pass starts the model from its own counter, not the filter's, so the two are
         // compared as independent runs. The model keeps the value to 32 bits, so it fits a U32.
         counter = U32(std::stoul(nextCounter));
         EXPECT_EQ(filter.getCounter(), counter);
      }
   }

   TEST_F(BadWordFilterTest, ConsoleFunctions)
   {
      EXPECT_STREQ(Con::evaluate("return addBadWord(\"frob\");"), "1");
      EXPECT_STREQ(Con::evaluate("return addBadWord(\"fr ob\");"), "0");
      EXPECT_STREQ(Con::evaluate("return containsBadWords(\"a FROB!\");"), "1");
      EXPECT_STREQ(Con::evaluate("return containsBadWords(\"\");"), "0");
      // With a one-character replacement every counter value picks the same letter, so the exact
      // result can be checked.
      EXPECT_STREQ(Con::evaluate("return filterString(\"a frob\", \"Z\");"), "a ZZZZ");
      // An empty replacement takes the default text, whose letters the counter picks.
      const std::string masked = Con::evaluate("return filterString(\"frob\", \"\");");
      ASSERT_EQ(masked.size(), 4u);
      for (char c : masked)
         EXPECT_NE(std::string("knqwrtlzs").find(c), std::string::npos) << masked;
      EXPECT_STREQ(Con::evaluate("return $pref::enableBadWordFilter;"), "1");
   }

   TEST_F(BadWordFilterTest, BuiltInWordsComeFromTheWordList)
   {
      std::ifstream list(SKELMORE_SOURCE_DIR "/engine/source/app/badWords.txt");
      ASSERT_TRUE(list);
      int words = 0;
      for (std::string word; std::getline(list, word);)
      {
         if (word.empty() || word[0] == '#')
            continue;
         ++words;
         EXPECT_LE(word.size(), 7u);
         // No word is added in this test, so each must have come with the instance made in SetUp.
         // A failure gives the word's position among the counted words.
         EXPECT_TRUE(BadWordFilter::get()->containsWords(("x " + word + "!").c_str())) << "word " << words;
      }
      // The exact count also guards against a list with no words in it, for which the loop would
      // check nothing. It has to change along with the list.
      EXPECT_EQ(words, 11);
   }

   TEST(RegexFilterTest, ReplacesEveryMatch)
   {
      struct Case
      {
         const char* pattern;
         const char* text;
         const char* replacement;
         const char* result;
      };
      // Once anything is replaced, the result ends in one extra blank: "a1b22" becomes "a#b# ".
      // The empty pattern matches before each letter and at the end, giving three dashes for "ab".
      const Case cases[] = {
         {"[0-9]+", "a1b22", "#", "a#b# "},
         {"[0-9]+", "abc", "#", "abc"},   // nothing replaced: the text, without the blank
         {"(\\w+)@(\\w+)", "me@home", "\\2 at \\1", "home at me "},
         {"o", "foo", "[\\0]", "f[o][o] "},
         {"o", "foo", "$1\\\\", "f$1\\$1\\ "},  // '$' is literal, "\\" is one backslash
         {"(x)?o", "o", "<\\1>", "<> "},          // an unset group is empty
         {"", "ab", "-", "-a-b- "},
      };
      for (const Case& c : cases)
      {
         std::string result, error;
         // A pattern that matches nothing still counts as success, as "abc" shows; false is kept
         // for errors.
         ASSERT_TRUE(RegexFilter::replaceAll(c.pattern, c.text, c.replacement, result, error))
            << c.pattern << ": " << error;
         EXPECT_EQ(result, c.result) << c.pattern << " on " << c.text;
      }
   }

   TEST(RegexFilterTest, FailuresGiveAnErrorLineAndTheTextUnchanged)
   {
      ConsoleCapture capture;
      EXPECT_STREQ(Con::evaluate("return filterStringRegex(\"a(b\", \"xab\", \"#\");"), "xab");
      ASSERT_EQ(capture.errors().size(), 1u);
      // The pattern "a(b" is three characters long, so offset 3 is its end, where the group is
      // found unclosed.
      EXPECT_NE(capture.errors()[0].find("filterStringRegex: invalid pattern at offset 3"), std::string::npos)
         << capture.errors()[0];

      // Nested repeats that cannot match backtrack exponentially: the match limit ends them.
      capture.clear();
      // A run of 40 letters can be split among the nested repeats in 2^39 ways, and the "!" added
      // in the script keeps "$" from ever matching.
      const std::string text(40, 'a');
      const auto start = std::chrono::steady_clock::now();
      const std::string script = "return filterStringRegex(\"(a+)+$\", \"" + text + "!\", \"#\");";
      EXPECT_EQ(Con::evaluate(script.c_str()), text + "!");
      const auto elapsed = std::chrono::steady_clock::now() - start;
      // The unchanged text alone would not show that the search was cut short in time, so the
      // elapsed time is bounded too.
      EXPECT_LT(elapsed, std::chrono::seconds(2));
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_NE(capture.errors()[0].find("limit"), std::string::npos) << capture.errors()[0];

      std::string result, error;
      const std::string longPattern(RegexFilter::MaxPatternLength + 1, 'a');
      EXPECT_FALSE(RegexFilter::replaceAll(longPattern.c_str(), "a", "b", result, error));
      // Each letter grows to five, so a quarter of the limit comes to about 1.25 times the limit.
      // The error text is checked to show that the result's length caused the refusal.
      const std::string big(RegexFilter::MaxResultLength / 4, 'a');
      EXPECT_FALSE(RegexFilter::replaceAll("a", big.c_str(), "aaaaa", result, error));
      EXPECT_NE(error.find("result longer"), std::string::npos) << error;
      // A group missing from the pattern is an error, unlike one that exists but took no part in
      // the match, which is replaced by nothing.
      EXPECT_FALSE(RegexFilter::replaceAll("(a)", "a", "\\5", result, error));   // no such group
   }
}
