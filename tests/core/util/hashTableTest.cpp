#include "core/util/hashTable.h"

#include "core/util/str.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

TEST(HashTable, BinSizesComeFromThePrimeTable)
{
   const std::pair<U32, U32> cases[] = {
      {0, 53}, {52, 53}, {53, 97}, {96, 97}, {97, 193}, {1000, 1543}, {3221225472u, 3221225473u},
      {3221225473u, 4294967291u}, {4294967291u, 4294967291u}, {4294967295u, 4294967291u},
   };
   for (const auto& c : cases)
      EXPECT_EQ(getNextBinSize(c.first), c.second) << c.first;
}

TEST(HashTable, GrowsWhenTheCountReachesTheBucketCount)
{
   HashTable<U32, U32> table;
   EXPECT_EQ(table.tableSize(), 0u);
   EXPECT_EQ(table.find(7), table.end());
   table.insert(0, 0);
   EXPECT_EQ(table.tableSize(), 53u);
   for (U32 i = 1; i < 53; ++i)
      table.insert(i, i * 10);
   EXPECT_EQ(table.tableSize(), 53u);
   table.insert(53, 530);
   EXPECT_EQ(table.tableSize(), 97u);
   for (U32 i = 0; i < 54; ++i)
   {
      ASSERT_NE(table.find(i), table.end());
      EXPECT_EQ(table.find(i).value(), i * 10);
   }
   EXPECT_EQ(table.size(), 54u);
}

TEST(HashTable, EqualKeysStayTogetherNewestFirstAcrossGrowth)
{
   HashTable<U32, S32> table;
   // Keys 5 and 58 share a bucket at 53 buckets; 5 is inserted three times, with others in between.
   table.insert(5, 1);
   table.insert(58, 100);
   table.insert(5, 2);
   table.insert(58, 101);
   table.insert(5, 3);
   auto run = [&](U32 key) {
      std::vector<S32> values;
      for (auto it = table.find(key); it != table.end() && it.key() == key; ++it)
         values.push_back(it.value());
      return values;
   };
   EXPECT_EQ(run(5), (std::vector<S32>{3, 2, 1}));
   EXPECT_EQ(run(58), (std::vector<S32>{101, 100}));
   for (U32 i = 1000; i < 1300; ++i)
      table.insert(i, S32(i));
   EXPECT_GT(table.tableSize(), 300u);
   EXPECT_EQ(run(5), (std::vector<S32>{3, 2, 1}));
   EXPECT_EQ(run(58), (std::vector<S32>{101, 100}));
   EXPECT_EQ(table.count(5), 3u);
}

TEST(HashTable, InsertUniqueRefusesAPresentKey)
{
   HashTable<U32, S32> table;
   EXPECT_NE(table.insertUnique(9, 1), table.end());
   EXPECT_EQ(table.insertUnique(9, 2), table.end());
   EXPECT_EQ(table.size(), 1u);
   EXPECT_EQ(*table.findValue(9), 1);
   EXPECT_EQ(table.findValue(10), nullptr);
}

TEST(HashTable, IterationVisitsEveryEntryOnce)
{
   HashTable<U32, U32> table;
   std::map<U32, int> seen;
   for (U32 i = 0; i < 500; ++i)
      table.insert(i * 7919u, i);
   for (auto it = table.begin(); it != table.end(); ++it)
      ++seen[it->key];
   EXPECT_EQ(seen.size(), 500u);
   for (const auto& s : seen)
      EXPECT_EQ(s.second, 1);
}

TEST(HashTable, EraseByKeyAndByIterator)
{
   HashTable<U32, String> table;
   for (U32 i = 0; i < 100; ++i)
      table.insert(i, String::ToString("value %u", i));
   table.insert(42, String("again"));
   EXPECT_EQ(table.erase(42), 2u);
   EXPECT_EQ(table.erase(42), 0u);
   EXPECT_EQ(table.find(42), table.end());
   EXPECT_EQ(table.size(), 99u);

   U32 erased = 0;
   for (auto it = table.begin(); it != table.end();)
   {
      if (it.key() % 2 == 0)
      {
         it = table.erase(it);
         ++erased;
      }
      else
         ++it;
   }
   EXPECT_EQ(erased, 49u);
   EXPECT_EQ(table.size(), 50u);
   EXPECT_EQ(table.find(31).value(), String("value 31"));
   // Freed nodes are used again.
   table.insert(1000, String("reused"));
   EXPECT_EQ(table.find(1000).value(), String("reused"));
   table.clear();
   EXPECT_EQ(table.size(), 0u);
   EXPECT_EQ(table.tableSize(), 0u);
   table.insert(1, String("after clear"));
   EXPECT_EQ(table.find(1).value(), String("after clear"));
}

TEST(HashTable, StringKeysCaseSensitiveOrNot)
{
   HashTable<String, S32> exact;
   exact.insert(String("Foo"), 1);
   EXPECT_NE(exact.find(String("Foo")), exact.end());
   EXPECT_EQ(exact.find(String("foo")), exact.end());

   HashTable<String, S32, StringNoCaseKeyTraits> folded;
   folded.insert(String("Foo"), 1);
   EXPECT_EQ(folded.find(String("FOO")).value(), 1);
   EXPECT_EQ(folded.insertUnique(String("fOo"), 2), folded.end());

   HashTable<const char*, S32> byPointer;
   const char* name = "name";
   byPointer.insert(name, 3);
   EXPECT_EQ(*byPointer.findValue(name), 3);
}
