#include "core/util/bitVector.h"
#include "core/util/fixedSizeDeque.h"
#include "core/util/idGenerator.h"
#include "core/util/str.h"
#include "core/util/swizzle.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BitVector, SizesInWholeWordsAndTestsAllBits)
{
   BitVector bits(10);
   EXPECT_EQ(bits.getSize(), 10u);
   EXPECT_EQ(bits.getByteSize(), 4u);
   EXPECT_FALSE(bits.testAll());
   bits.set();
   EXPECT_TRUE(bits.testAll());
   bits.clear(9);
   EXPECT_FALSE(bits.testAll());
   EXPECT_FALSE(bits.test(9));
   EXPECT_TRUE(bits.test(8));
   BitVector layout(16);
   layout.set(9); // bit i lives in byte i / 8 at value 1 << (i % 8)
   EXPECT_EQ(layout.getBits()[0], 0x00);
   EXPECT_EQ(layout.getBits()[1], 0x02);

   EXPECT_TRUE(BitVector().testAll());
   BitVector exact(16);
   exact.set();
   EXPECT_TRUE(exact.testAll());

   bits.setSize(40, true);
   EXPECT_EQ(bits.getByteSize(), 8u);
   EXPECT_TRUE(bits.test(8));
   EXPECT_FALSE(bits.test(20)); // grown storage starts cleared
   bits.setSize(3);
   EXPECT_EQ(bits.getByteSize(), 8u); // storage never shrinks
   bits.setSize(0);
   EXPECT_EQ(bits.getByteSize(), 0u);
   EXPECT_EQ(bits.getBits(), nullptr);
}

TEST(BitVector, BitsOutsideTheSetAreRefused)
{
   BitVector bits(10);
   bits.set(10);
   bits.set(1000000);
   EXPECT_FALSE(bits.test(10));
   EXPECT_FALSE(bits.test(1000000));
   BitVector empty;
   empty.set(0);
   EXPECT_FALSE(empty.test(0));
   BitVector copy(bits);
   copy.set(3);
   EXPECT_TRUE(copy.test(3));
   EXPECT_FALSE(bits.test(3));
}

TEST(FixedSizeDeque, PushesAndPopsAtBothEnds)
{
   FixedSizeDeque<S32> deque(3);
   EXPECT_TRUE(deque.pushFront(1));
   EXPECT_TRUE(deque.pushBack(2));
   S32 value = 0;
   EXPECT_TRUE(deque.popFront(&value));
   EXPECT_EQ(value, 1);
   EXPECT_TRUE(deque.popFront(&value));
   EXPECT_EQ(value, 2);
   EXPECT_TRUE(deque.isEmpty());

   // Wrapping around the ring in both directions.
   for (S32 round = 0; round < 10; ++round)
   {
      EXPECT_TRUE(deque.pushBack(round));
      EXPECT_TRUE(deque.pushFront(-round));
      EXPECT_EQ(*deque.front(), -round);
      EXPECT_EQ(*deque.back(), round);
      EXPECT_TRUE(deque.popBack(&value));
      EXPECT_EQ(value, round);
      EXPECT_TRUE(deque.popBack(&value));
      EXPECT_EQ(value, -round);
   }
}

TEST(FixedSizeDeque, FullEmptyAndOutOfRangeAreRefused)
{
   FixedSizeDeque<String> deque(2);
   EXPECT_TRUE(deque.pushBack(String("a")));
   EXPECT_TRUE(deque.pushBack(String("b")));
   EXPECT_TRUE(deque.isFull());
   EXPECT_FALSE(deque.pushBack(String("c")));
   EXPECT_FALSE(deque.pushFront(String("c")));
   EXPECT_EQ(deque.size(), 2u);
   EXPECT_EQ(*deque.at(0), String("a"));
   EXPECT_EQ(*deque.at(1), String("b"));
   EXPECT_EQ(deque.at(2), nullptr);
   EXPECT_EQ(deque.at(100), nullptr);

   deque.clear();
   EXPECT_TRUE(deque.isEmpty());
   EXPECT_FALSE(deque.popFront());
   EXPECT_FALSE(deque.popBack());
   EXPECT_EQ(deque.front(), nullptr);
   EXPECT_EQ(deque.back(), nullptr);
   // The storage stays usable after clear.
   EXPECT_TRUE(deque.pushFront(String("again")));
   EXPECT_EQ(*deque.front(), String("again"));

   FixedSizeDeque<S32> none(0);
   EXPECT_FALSE(none.pushBack(1));
   EXPECT_FALSE(none.pushFront(1));
   EXPECT_EQ(none.at(0), nullptr);
}

TEST(IdGenerator, AnIdFreedTwiceIsHandedOutOnce)
{
   IdGenerator ids(1);
   for (int i = 0; i < 4; ++i)
      ids.alloc(); // 1..4
   ids.free(2);
   ids.free(2);
   EXPECT_EQ(ids.getFreeCount(), 1u);
   EXPECT_EQ(ids.alloc(), 2u);
   EXPECT_EQ(ids.alloc(), 5u);
}

TEST(IdGenerator, KeepsIdsDense)
{
   IdGenerator ids(1);
   EXPECT_EQ(ids.alloc(), 1u);
   EXPECT_EQ(ids.alloc(), 2u);
   EXPECT_EQ(ids.alloc(), 3u);
   ids.free(2);
   EXPECT_EQ(ids.alloc(), 2u);
   ids.free(3);
   EXPECT_EQ(ids.getNextId(), 3u);
   ids.free(2);
   EXPECT_EQ(ids.getNextId(), 2u);
   EXPECT_EQ(ids.getFreeCount(), 0u);

   // Freed out of order, handed back newest first; the top of the free list folds into nextId.
   IdGenerator more(10);
   for (int i = 0; i < 5; ++i)
      more.alloc(); // 10..14
   more.free(11);
   more.free(12);
   EXPECT_EQ(more.alloc(), 12u);
   more.free(13);
   more.free(14); // 14 and then 13 fold back; 12 is in use again
   EXPECT_EQ(more.getNextId(), 13u);
   EXPECT_EQ(more.getFreeCount(), 1u);
   EXPECT_EQ(more.numIdsUsed(), 2u);

   // Ids never handed out are ignored.
   more.free(500);
   more.free(3);
   EXPECT_EQ(more.getNextId(), 13u);
   EXPECT_EQ(more.getFreeCount(), 1u);
}

TEST(IdGenerator, BoundedPoolRunsOutWithZero)
{
   IdGenerator ids(5, 2);
   EXPECT_EQ(ids.alloc(), 5u);
   EXPECT_EQ(ids.alloc(), 6u);
   EXPECT_EQ(ids.alloc(), 0u);
   ids.free(5);
   EXPECT_EQ(ids.alloc(), 5u);
}

TEST(Swizzle, ReordersChannels)
{
   const U8 pixel[8] = {10, 20, 30, 40, 50, 60, 70, 80};
   struct Case
   {
      const Swizzle<U8, 4>* swizzle;
      std::vector<U8> expected;
   };
   const Case cases[] = {
      {&Swizzles::bgra, {30, 20, 10, 40, 70, 60, 50, 80}},
      {&Swizzles::argb, {40, 10, 20, 30, 80, 50, 60, 70}},
      {&Swizzles::rgba, {10, 20, 30, 40, 50, 60, 70, 80}},
      {&Swizzles::abgr, {40, 30, 20, 10, 80, 70, 60, 50}},
      {&Swizzles::null, {10, 20, 30, 40, 50, 60, 70, 80}},
      {&Swizzles::dxt5nm, {0, 20, 255, 10, 0, 60, 255, 50}},
   };
   for (const Case& c : cases)
   {
      U8 out[8] = {};
      c.swizzle->ToBuffer(out, pixel, 8);
      EXPECT_EQ(std::vector<U8>(out, out + 8), c.expected);
      U8 inPlace[8];
      memcpy(inPlace, pixel, 8);
      c.swizzle->InPlace(inPlace, 8);
      EXPECT_EQ(std::vector<U8>(inPlace, inPlace + 8), c.expected);
   }

   U8 rgb[7] = {1, 2, 3, 4, 5, 6, 99};
   Swizzles::bgr.InPlace(rgb, 7); // the partial element at the end stays
   EXPECT_EQ(std::vector<U8>(rgb, rgb + 7), (std::vector<U8>{3, 2, 1, 6, 5, 4, 99}));
   Swizzles::rgb.InPlace(rgb, 6);
   EXPECT_EQ(std::vector<U8>(rgb, rgb + 7), (std::vector<U8>{3, 2, 1, 6, 5, 4, 99}));
}
