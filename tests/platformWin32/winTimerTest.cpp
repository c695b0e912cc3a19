#include "platformWin32/winTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
   // A counter of 2000 ticks a second (half milliseconds) that tests move by hand, and a tick count.
   S64 sCounter = 0;
   U32 sTicks = 0;
   bool sHasCounter = true;

   bool fakeFrequency(S64* frequency)
   {
      *frequency = 2000;
      return sHasCounter;
   }
   bool fakeCounter(S64* counter)
   {
      *counter = sCounter;
      return sHasCounter;
   }
   U32 fakeTicks() { return sTicks; }

   const Win32Timer::Clock sFakeClock = {fakeFrequency, fakeCounter, fakeTicks};

   class Win32TimerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         sCounter = 1000;
         sTicks = 0xFFFFFFF0u; // close to the wrap
         sHasCounter = true;
      }
   };
}

TEST_F(Win32TimerTest, FramesOfOneAndAHalfMillisecondsAlternateOneAndTwo)
{
   Win32Timer timer(sFakeClock);
   ASSERT_TRUE(timer.isUsingCounter());
   std::vector<U32> frames;
   U32 total = 0;
   for (int i = 0; i < 8; ++i)
   {
      sCounter += 3; // 1.5 ms
      frames.push_back(timer.getElapsedMs());
      total += frames.back();
      timer.reset();
   }
   EXPECT_EQ(frames, (std::vector<U32>{1, 2, 1, 2, 1, 2, 1, 2}));
   EXPECT_EQ(total, 12u); // nothing lost: 8 x 1.5 ms
}

TEST_F(Win32TimerTest, ReadingsAccumulateAndResetStartsFromTheLastReading)
{
   Win32Timer timer(sFakeClock);
   sCounter += 4; // 2 ms
   EXPECT_EQ(timer.getElapsedMs(), 2u);
   sCounter += 6;
   EXPECT_EQ(timer.getElapsedMs(), 5u); // includes the first
   sCounter += 10;                      // 5 ms that pass before the reset are kept for the next interval
   timer.reset();
   sCounter += 2;
   EXPECT_EQ(timer.getElapsedMs(), 6u);
}

TEST_F(Win32TimerTest, WithoutACounterTheTickCountServesAndWrapsHarmlessly)
{
   sHasCounter = false;
   Win32Timer timer(sFakeClock);
   ASSERT_FALSE(timer.isUsingCounter());
   sTicks += 40; // across the wrap
   EXPECT_EQ(timer.getElapsedMs(), 40u);
   sTicks += 7;
   timer.reset();
   sTicks += 3;
   EXPECT_EQ(timer.getElapsedMs(), 10u);
}

TEST(Win32Timer, HostTimerMeasuresRealTime)
{
   PlatformTimer* timer = PlatformTimer::create();
   const U32 before = timer->getElapsedMs();
   Platform::sleep(20);
   const U32 after = timer->getElapsedMs();
   EXPECT_LE(before, 1u);
   EXPECT_GE(after, 20u);
   EXPECT_LT(after, 2000u);
   delete timer;
}
