// ThreadLocalSlot: one object per thread, gone with its thread, and the owner's gone with the slot.
#include "platform/threads/threadLocalSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
   std::atomic<int> sLive{0};

   struct Counted
   {
      Counted() { ++sLive; }
      ~Counted() { --sLive; }
      int value = 0;
   };
}

TEST(ThreadLocalSlot, EachThreadHasItsOwnObjectUntilItEnds)
{
   sLive = 0;
   {
      ThreadLocalSlot<Counted> slot;
      slot.get().value = 1;
      EXPECT_EQ(&slot.get(), &slot.get());
      EXPECT_EQ(sLive.load(), 1);

      int seenByOther = -1;
      std::thread other([&] {
         seenByOther = slot.get().value; // a fresh object of its own
         slot.get().value = 2;
      });
      other.join();
      EXPECT_EQ(seenByOther, 0);
      // The other thread's object went when it ended; this thread's is untouched.
      EXPECT_EQ(sLive.load(), 1);
      EXPECT_EQ(slot.get().value, 1);
   }
   // The slot took this thread's object with it.
   EXPECT_EQ(sLive.load(), 0);
}

TEST(ThreadLocalSlot, AThreadThatNeverAsksMakesNothing)
{
   sLive = 0;
   ThreadLocalSlot<Counted> slot;
   std::thread([] {}).join();
   EXPECT_EQ(sLive.load(), 0);
}
