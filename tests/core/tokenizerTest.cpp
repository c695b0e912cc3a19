#include "core/tokenizer.h"

#include "core/volume.h"
#include "platform/platformVolume.h"

#include "fsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   class TokenizerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         mFs = Platform::FS::createNativeFS(mDir.path().c_str());
         Varnok::FS::Mount("tok", mFs);
      }
      void TearDown() override { Varnok::FS::Unmount(mFs); }

      // Writes text to a file of its own and opens the tokenizer on it.
      void open(const std::string& text, const char* singleTokens = "(){};=:")
      {
         const std::string name = "file" + std::to_string(mFileCount++) + ".cs";
         fstest::writeHostFile(mDir / name, text);
         const std::string path = "tok:/" + name;
         tok.clear();
         ASSERT_TRUE(tok.openFile(path.c_str()));
         tok.setSingleTokens(singleTokens);
      }

      std::vector<std::string> allTokens()
      {
         std::vector<std::string> tokens;
         for (;;)
         {
            const bool more = tok.advanceToken(true);
            if (*tok.getToken() || tok.isTokenQuoted())
               tokens.push_back(std::string(tok.isTokenQuoted() ? "q:" : "") + tok.getToken());
            if (!more)
               return tokens;
         }
      }

      Tokenizer tok;
      fstest::TempDir mDir;
      Varnok::FS::FileSystemRef mFs;
      int mFileCount = 0;
   };
}

TEST_F(TokenizerTest, ReadsAnObjectDeclaration)
{
   open("new Foo(Bar) { x = \"1 2\"; };");
   EXPECT_EQ(allTokens(), (std::vector<std::string>{"new", "Foo", "(", "Bar", ")", "{", "x", "=", "q:1 2", ";", "}",
                                                    ";"}));
}

TEST_F(TokenizerTest, TokenTable)
{
   struct Case
   {
      const char* text;
      std::vector<std::string> tokens;
   };
   const Case cases[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"abc// comment\n// a whole line\nxyz", {"abc", "xyz"}},
      {"a=b;c", {"a", "=", "b", ";", "c"}},
      {"a\r\n\r\nb\n\rc\rd", {"a", "b", "c", "d"}},
      {"\"\" x", {"q:", "x"}},
      {"say\"hi there\"", {"say", "q:hi there"}},
      {"\"a // not a comment\" b", {"q:a // not a comment", "b"}},
      {"", {}},
      {"   \n\n  ", {}},
      {"last", {"last"}},
   };
   for (const Case& c : cases)
   {
      open(c.text);
      EXPECT_EQ(allTokens(), c.tokens) << testing::PrintToString(c.text);
   }
}

TEST_F(TokenizerTest, LineEndsStopTheScanUnlessCrossed)
{
   open("a\nb");
   EXPECT_TRUE(tok.advanceToken(false));
   EXPECT_STREQ(tok.getToken(), "a");
   EXPECT_TRUE(tok.advanceToken(false));
   EXPECT_STREQ(tok.getToken(), "");
   EXPECT_FALSE(tok.advanceToken(true)); // the last token ends the text: false, with the token
   EXPECT_STREQ(tok.getToken(), "b");
   EXPECT_FALSE(tok.advanceToken(true));
   EXPECT_STREQ(tok.getToken(), "");
}

TEST_F(TokenizerTest, RegressReturnsThePreviousTokenAndAdvanceTheCurrentOneAgain)
{
   open("x = 5;");
   tok.advanceToken(true);
   tok.advanceToken(true);
   EXPECT_STREQ(tok.getToken(), "=");
   EXPECT_TRUE(tok.regressToken(true));
   EXPECT_STREQ(tok.getToken(), "x");
   EXPECT_TRUE(tok.advanceToken(true));
   EXPECT_STREQ(tok.getToken(), "=");
   EXPECT_TRUE(tok.regressToken(true));
   EXPECT_FALSE(tok.regressToken(true)); // nothing before the first token
   EXPECT_STREQ(tok.getToken(), "");
}

TEST_F(TokenizerTest, RegressWalksBackOverQuotesAndComments)
{
   open("obj x = \"a b\"; // it's \"quoted\" // twice\n// only a comment\nnext");
   std::vector<std::string> forward = allTokens();
   EXPECT_EQ(forward, (std::vector<std::string>{"obj", "x", "=", "q:a b", ";", "next"}));

   std::vector<std::string> backward;
   while (tok.regressToken(true))
      backward.push_back(std::string(tok.isTokenQuoted() ? "q:" : "") + tok.getToken());
   EXPECT_EQ(backward, (std::vector<std::string>{";", "q:a b", "=", "x", "obj"}));

   // Forward again from the start gives the same tokens.
   EXPECT_EQ(allTokens(), forward);

   // Without crossLine a regress stops at the line break.
   open("a\nb");
   tok.advanceToken(true);
   tok.advanceToken(true);
   EXPECT_STREQ(tok.getToken(), "b");
   EXPECT_FALSE(tok.regressToken(false));
   EXPECT_STREQ(tok.getToken(), "");
}

TEST_F(TokenizerTest, LineNumbersAndOffsets)
{
   for (const char* text : {"one\ntwo\n  three x\n", "one\r\ntwo\r\n  three x\r\n", "one\rtwo\r  three x"})
   {
      open(text);
      tok.advanceToken(true);
      EXPECT_EQ(tok.getCurrentLine(), 0u);
      tok.advanceToken(true);
      EXPECT_EQ(tok.getCurrentLine(), 1u);
      tok.advanceToken(true);
      EXPECT_STREQ(tok.getToken(), "three");
      EXPECT_EQ(tok.getCurrentLine(), 2u);
      EXPECT_EQ(tok.getTokenLineOffset(), 2u);
      tok.advanceToken(true);
      EXPECT_EQ(tok.getTokenLineOffset(), 8u);
   }
   open("\"quoted\"");
   tok.advanceToken(true);
   EXPECT_EQ(tok.getStartPos(), 1);
   EXPECT_EQ(tok.getCurrentLine(), 0u);
}

TEST_F(TokenizerTest, MalformedTextIsReportedAndFails)
{
   open("x = \"never closed\ny");
   tok.advanceToken(true);
   tok.advanceToken(true);
   EXPECT_FALSE(tok.advanceToken(true));
   // The scan stopped at the line end, so the next line can still be read.
   EXPECT_FALSE(tok.advanceToken(true));
   EXPECT_STREQ(tok.getToken(), "y");

   open("\"runs to the end");
   EXPECT_FALSE(tok.advanceToken(true));
   EXPECT_FALSE(tok.advanceToken(true));

   open("q\" a\nb");
   EXPECT_TRUE(tok.advanceToken(true));
   EXPECT_STREQ(tok.getToken(), "q");
   EXPECT_FALSE(tok.advanceToken(true)); // the quote is not closed on its line
   EXPECT_FALSE(tok.advanceToken(true));
   EXPECT_STREQ(tok.getToken(), "b");
   EXPECT_TRUE(tok.regressToken(true));
   EXPECT_STREQ(tok.getToken(), "a");
   EXPECT_FALSE(tok.regressToken(true)); // backwards, the quote has no beginning

   open("   ");
   EXPECT_FALSE(tok.advanceToken(true, true)); // a token was required
   EXPECT_STREQ(tok.getToken(), "");
}

TEST_F(TokenizerTest, LongTokensAreKeptWhole)
{
   const std::string word(5000, 'w');
   open(word + " \"" + word + "\" end");
   EXPECT_EQ(allTokens(), (std::vector<std::string>{word, "q:" + word, "end"}));
}

TEST_F(TokenizerTest, OpeningAMissingFileChangesNothing)
{
   open("kept");
   EXPECT_FALSE(tok.openFile("tok:/missing.cs"));
   EXPECT_FALSE(tok.advanceToken(true));
   EXPECT_STREQ(tok.getToken(), "kept");
   EXPECT_TRUE(tok.tokenICmp("KEPT"));
   tok.clear();
   EXPECT_EQ(tok.getBufferSize(), 0u);
   EXPECT_FALSE(tok.advanceToken(true));
   EXPECT_STREQ(tok.getNextToken(), "");
}

TEST_F(TokenizerTest, ArbitraryBytesAlwaysMakeProgressAndStayInTheBuffer)
{
   U32 seed = 2024;
   auto next = [&seed]() {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 24;
   };
   const char alphabet[] = "ab \t\r\n\"/;={}()x\x80\xFF";
   for (int round = 0; round < 300; ++round)
   {
      std::string text;
      const U32 length = next() % 64;
      for (U32 i = 0; i < length; ++i)
         text.push_back(alphabet[next() % (sizeof(alphabet) - 1)]);
      open(text);

      U32 steps = 0;
      while (tok.getCurrentPos() < S32(tok.getBufferSize()))
      {
         const S32 before = tok.getCurrentPos();
         tok.advanceToken(true);
         ASSERT_GT(tok.getCurrentPos(), before) << testing::PrintToString(text);
         ASSERT_LE(tok.getCurrentPos(), S32(tok.getBufferSize()));
         ASSERT_LT(++steps, 1000u);
      }
      steps = 0;
      while (tok.regressToken(true))
      {
         ASSERT_GE(tok.getStartPos(), 0);
         ASSERT_LT(++steps, 1000u) << testing::PrintToString(text);
      }
   }
}
