/*
 * Follows the frame allocator's water mark through allocations and through the scopes that give
 * memory back. The first test traces how two requests move the mark. The others note the mark,
 * allocate inside a block that holds a marker or a FrameTemp, and expect the noted value again
 * once the block has closed.
 */
#include "gfx/frameAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(FrameAllocator, AlignsTheMarkToFourAndAdvancesByTheRequest)
{
   FrameAllocatorMarker marker;
   const U32 base = FrameAllocator::getWaterMark();
   FrameAllocator::alloc(1);
   // From a base of 5 the request starts at 8 and leaves the mark at 9; the next one starts at 12
   // and ends at 20, which is 8 + 4 + 8.
   EXPECT_EQ(FrameAllocator::getWaterMark(), ((base + 3) & ~3u) + 1);
   void* p = FrameAllocator::alloc(8);
   EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4, 0u);
   EXPECT_EQ(FrameAllocator::getWaterMark(), ((base + 3) & ~3u) + 4 + 8);
}

TEST(FrameAllocator, RestoringTheMarkReleasesEverythingAfterIt)
{
   const U32 before = FrameAllocator::getWaterMark();
   {
      FrameAllocatorMarker marker;
      FrameAllocator::alloc(1000);
      EXPECT_GE(FrameAllocator::getWaterMark(), before + 1000);
      EXPECT_GE(FrameAllocator::getHighWaterMark(), before + 1000);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), before);
}

TEST(FrameAllocator, RequestsLargerThanTheBufferAreUsableAndReleasedWithTheirMark)
{
   const U32 before = FrameAllocator::getWaterMark();
   {
      FrameAllocatorMarker outer;
      U8* big = static_cast<U8*>(FrameAllocator::alloc(FrameAllocator::getSize() + 16));
      big[0] = 1;
      big[FrameAllocator::getSize() + 15] = 2; // the whole request is writable
      {
         FrameAllocatorMarker inner; // a marker taken after the block must not release it
         FrameAllocator::alloc(FrameAllocator::getSize());
      }
      EXPECT_EQ(big[0], 1);
      EXPECT_EQ(big[FrameAllocator::getSize() + 15], 2);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), before);
}

TEST(FrameAllocator, FrameTempHoldsItsElementsForTheScope)
{
   const U32 before = FrameAllocator::getWaterMark();
   {
      FrameTemp<U32> values(64);
      for (U32 i = 0; i < values.size(); ++i)
         values[i] = i * 3;
      // The last index is 63, and 63 * 3 is 189.
      EXPECT_EQ(values[63], 189u);
   }
   EXPECT_EQ(FrameAllocator::getWaterMark(), before);
}
