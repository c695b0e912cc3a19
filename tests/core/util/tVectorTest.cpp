/*
 * Checks how Vector grows, edits and copies its elements, for plain values as well as for types
 * that own memory. Capacity is compared exactly, since it moves in steps of 16 and is given back
 * only on request.
 */
#include "core/util/tVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(Vector, GrowsSixteenElementsAtATime)
{
   Vector<U32> v;
   EXPECT_EQ(v.capacity(), 0u);
   for (U32 i = 0; i < 16; ++i)
      v.push_back(i);
   EXPECT_EQ(v.capacity(), 16u);
   v.push_back(16);
   EXPECT_EQ(v.capacity(), 32u);
   v.setSize(0);
   EXPECT_EQ(v.capacity(), 32u); // setSize never shrinks the storage
   v.compact();
   EXPECT_EQ(v.capacity(), 0u);
   EXPECT_EQ(v.address(), nullptr);
}

TEST(VectorResize, RoundsCapacityUpAndFreesAtZero)
{
   U32 capacity = 0, count = 0;
   void* storage = nullptr;
   EXPECT_TRUE(VectorResize(&capacity, &count, &storage, 17, 4));
   // 17 elements need two blocks of 16, hence 32; the count stays at what was asked for.
   EXPECT_EQ(capacity, 32u);
   EXPECT_EQ(count, 17u);
   EXPECT_NE(storage, nullptr);
   VectorResize(&capacity, &count, &storage, 0, 4);
   EXPECT_EQ(capacity, 0u);
   EXPECT_EQ(count, 0u);
   EXPECT_EQ(storage, nullptr);
}

TEST(Vector, EraseKeepsOrderAndEraseFastMovesTheLast)
{
   Vector<S32> v{1, 2, 3, 4, 5};
   v.erase(1u);
   EXPECT_EQ(v, (Vector<S32>{1, 3, 4, 5}));
   v.erase_fast(0u);
   // The last element, 5, fills the gap at index 0, which saves moving the rest but gives up the
   // order.
   EXPECT_EQ(v, (Vector<S32>{5, 3, 4}));
   v.insert(1, 9);
   EXPECT_EQ(v, (Vector<S32>{5, 9, 3, 4}));
   // An index equal to the size appends.
   v.insert(4, 7);
   EXPECT_EQ(v, (Vector<S32>{5, 9, 3, 4, 7}));
   EXPECT_EQ(v.find_next(4), 3);
   EXPECT_EQ(v.find_next(42), -1);
   EXPECT_TRUE(v.remove(9));
   EXPECT_FALSE(v.remove(9));
   EXPECT_EQ(v, (Vector<S32>{5, 3, 4, 7}));
}

// Elements with owning members must survive the reallocations of growth and insertion.
TEST(Vector, MovesNonTrivialElementsCorrectlyWhenGrowing)
{
   Vector<std::string> v;
   for (int i = 0; i < 100; ++i)
      v.push_back(std::string(40, char('a' + i % 26)) + std::to_string(i));
   v.insert(0, std::string("front"));
   v.push_back(v[0]); // a reference into the storage that is about to move
   EXPECT_EQ(v.size(), 102u);
   EXPECT_EQ(v[0], "front");
   EXPECT_EQ(v[1], std::string(40, 'a') + "0");
   // The insertion at the front moved each element up by one, so the string made for 99 is now at
   // 100.
   EXPECT_EQ(v[100], std::string(40, char('a' + 99 % 26)) + "99");
   EXPECT_EQ(v.last(), "front");

   // A unique_ptr cannot be copied, so growth and erase must move the elements.
   Vector<std::unique_ptr<int>> owners;
   for (int i = 0; i < 40; ++i)
      owners.push_back(std::make_unique<int>(i));
   owners.erase(0u);
   EXPECT_EQ(*owners[0], 1);
   EXPECT_EQ(*owners.last(), 39);
}

TEST(Vector, CopiesAreIndependent)
{
   Vector<std::string> a{"x", "y"};
   Vector<std::string> b = a;
   b[0] = "changed";
   EXPECT_EQ(a[0], "x");
   Vector<std::string> c = std::move(b);
   // Moving leaves the source empty, so the strings have one owner.
   EXPECT_TRUE(b.empty());
   EXPECT_EQ(c[0], "changed");
}
