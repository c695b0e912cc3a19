#include "core/stringTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
   // Growth is observed from a table of 29 buckets, so each test needs a table of its own. Replacing the
   // process's table would leave every name the rest of this program interned dangling, so the test runs in a
   // child process that starts a fresh table, and its failures decide the child's exit status.
   void inFreshTable(void (*body)())
   {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0)
      {
         StringTable::destroy();
         StringTable::create();
         body();
         std::fflush(stdout);
         _exit(::testing::Test::HasFailure() ? 1 : 0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test's own process failed";
   }
}

#define FRESH_TABLE_TEST(name)                          \
   static void name##Body();                            \
   TEST(StringTableTest, name) { inFreshTable(name##Body); } \
   static void name##Body()

FRESH_TABLE_TEST(NullAndEmptyInternToTheSameEmptyEntry)
{
   StringTableEntry fromNull = StringTable::insert(nullptr);
   ASSERT_NE(fromNull, nullptr);
   EXPECT_STREQ(fromNull, "");
   EXPECT_EQ(StringTable::insert(""), fromNull);
   EXPECT_EQ(StringTable::lookup(nullptr), nullptr);
}

FRESH_TABLE_TEST(EarliestInsertedWinsCaseInsensitivelyAcrossGrowth)
{
   StringTableEntry foo = StringTable::insert("Foo");
   EXPECT_EQ(StringTable::insert("foo"), foo);
   EXPECT_STREQ(foo, "Foo");
   StringTableEntry exact = StringTable::insert("foo", true);
   EXPECT_NE(exact, foo);
   EXPECT_STREQ(exact, "foo");

   std::vector<StringTableEntry> entries;
   for (int i = 0; i < 1000; ++i)
      entries.push_back(StringTable::insert(("name" + std::to_string(i)).c_str()));
   EXPECT_EQ(StringTable::getBucketCount(), 1835u); // 29 -> 115 -> 459 -> 1835

   EXPECT_EQ(StringTable::insert("FOO"), foo);
   EXPECT_EQ(StringTable::lookup("fOO"), foo);
   EXPECT_EQ(StringTable::lookup("foo", true), exact);
   for (int i = 0; i < 1000; ++i)
      EXPECT_EQ(StringTable::lookup(("NAME" + std::to_string(i)).c_str()), entries[i]);
}

FRESH_TABLE_TEST(GrowsWhenTheLoadPassesTwoPerBucket)
{
   const U32 start = StringTable::getItemCount(); // the empty entry may exist already
   std::vector<StringTableEntry> entries;
   int i = 0;
   while (StringTable::getItemCount() < 58)
      entries.push_back(StringTable::insert(("t" + std::to_string(i++)).c_str()));
   EXPECT_EQ(StringTable::getBucketCount(), 29u);
   entries.push_back(StringTable::insert("the 59th"));
   EXPECT_EQ(StringTable::getBucketCount(), 115u);
   for (StringTableEntry e : entries)
      EXPECT_EQ(StringTable::lookup(e, true), e);
   (void)start;
}

FRESH_TABLE_TEST(LookupNeverAdds)
{
   const U32 count = StringTable::getItemCount();
   EXPECT_EQ(StringTable::lookup("Bar"), nullptr);
   EXPECT_EQ(StringTable::getItemCount(), count);
}

FRESH_TABLE_TEST(InsertnAndLookupnTakeAPrefixOfAnyLength)
{
   EXPECT_EQ(StringTable::insertn("abcdef", 3), StringTable::insert("abc"));
   StringTable::insert("foo");
   EXPECT_EQ(StringTable::lookupn("foobar", 3), StringTable::lookup("foo"));
   EXPECT_EQ(StringTable::lookupn("foobar", 6), nullptr);
   EXPECT_EQ(StringTable::insertn("ab\0cd", 5), StringTable::insert("ab")); // stops at a terminator

   // Well past the 255 characters a fixed scratch buffer would hold.
   const std::string longText(1000, 'x');
   StringTableEntry longEntry = StringTable::insertn(longText.c_str(), 700);
   EXPECT_EQ(dStrlen(longEntry), 700u);
   EXPECT_EQ(StringTable::lookupn(longText.c_str(), 700), longEntry);
   EXPECT_EQ(StringTable::lookup(std::string(700, 'X').c_str()), longEntry);
}

FRESH_TABLE_TEST(OnlyAsciiLettersFoldCase)
{
   StringTableEntry upper = StringTable::insert("\xC9t\xE9");
   StringTableEntry lower = StringTable::insert("\xE9t\xE9");
   EXPECT_NE(upper, lower);
   EXPECT_EQ(StringTable::insert("\xC9T\xE9"), upper);
}

// Independent values: h = (h << 1) ^ (lower(c)^2 & 0xFF), computed by hand / python.
TEST(HashString, MatchesTheCaseFoldedSquareTable)
{
   EXPECT_EQ(hashString(nullptr), 0xFFFFFFFFu);
   EXPECT_EQ(hashString(""), 0u);
   EXPECT_EQ(hashString("a"), 0xC1u);                   // 97^2 = 9409 = 0x24C1
   EXPECT_EQ(hashString("ab"), (0xC1u << 1) ^ 0x84u);   // 98^2 = 9604 = 0x2584
   EXPECT_EQ(hashString("AB"), hashString("ab"));
   EXPECT_EQ(hashStringN("abc", 2), hashString("ab"));
   EXPECT_EQ(hashString("\xFF"), 0x01u);                // 255^2 = 65025 = 0xFE01
}
