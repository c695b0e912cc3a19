// sortInBounds: an ordinary comparison sorts (stably), and a comparison that contradicts itself still
// gives a permutation of the input without leaving the array.
#include "core/util/tSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
   // Items with equal keys differ only in order, which makes a break in stability visible.
   struct Item
   {
      S32 key;
      U32 order; ///< position in the input
   };
}

TEST(SortInBounds, SortsByTheComparisonAndKeepsEqualElementsInInputOrder)
{
   std::mt19937 random(7);
   // The counts cover empty and single-element input and both sides of 16. With 50 possible keys,
   // the counts from 100 up must contain duplicates.
   for (U32 count : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 100u, 1000u, 4099u})
   {
      std::vector<Item> items(count);
      for (U32 i = 0; i < count; ++i)
         items[i] = Item{S32(random() % 50), i};
      std::vector<Item> expected = items;
      std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });

      std::vector<Item> scratch(count);
      // Keys lie in 0 to 49, so the subtraction cannot overflow. The scratch array has as many
      // elements as the input.
      sortInBounds(items.data(), count, [](const Item& a, const Item& b) { return a.key - b.key; }, scratch.data());
      for (U32 i = 0; i < count; ++i)
      {
         EXPECT_EQ(items[i].key, expected[i].key) << count << " at " << i;
         EXPECT_EQ(items[i].order, expected[i].order) << count << " at " << i;
      }
   }
}

TEST(SortInBounds, AComparisonThatIsNoOrderingStillGivesAPermutation)
{
   std::mt19937 random(11);
   for (U32 count : {2u, 17u, 300u, 5000u})
   {
      Vector<U32> items;
      for (U32 i = 0; i < count; ++i)
         items.push_back(i);
      Vector<U32> scratch;
      U32 comparisons = 0;
      // Random answers, and answers that wrap: neither is transitive.
      sortInBounds(items, [&](U32, U32) { ++comparisons; return S32(random()) ; }, scratch);
      // The difference wraps modulo 2^32 before it is read as signed, so a can come before b and b
      // before c while c comes before a.
      sortInBounds(items, [&](U32 a, U32 b) { ++comparisons; return S32((a * 2654435761u) - (b * 2654435761u)); },
                   scratch);
      // The input was 0 to count - 1, so after sorting this copy, any lost or duplicated element
      // shows up as a mismatch with its index.
      std::vector<U32> seen(items.begin(), items.end());
      std::sort(seen.begin(), seen.end());
      for (U32 i = 0; i < count; ++i)
         EXPECT_EQ(seen[i], i) << count;
      // The counter spans both sorts, hence the factor 2; each may use fewer than 32 comparisons
      // per element on average.
      EXPECT_LT(comparisons, 2u * count * 32u) << "bounded by n log n";
   }
}
