// Time sources over a timer the test sets: starting, pausing and positioning, whatever tick values the
// marks fall on.
#include "core/util/timeSource.h"

#include <gtest/gtest.h>

namespace
{
   U32 gTick = 0;

   struct SetTimer
   {
      U32 getTick() const { return gTick; }
   };

   typedef GenericTimeSource<SetTimer, U32> Clock;

   TEST(GenericTimeSourceTest, AStartMarkWithEveryBitSetStillCountsAsStarted)
   {
      // Started at tick 0 from position 1, the start mark is 0 - 1: all bits set.
      for (U32 now : {0u, 5u, 0xFFFFFFF0u})
      {
         SCOPED_TRACE(now);
         gTick = now;
         Clock clock;
         clock.setPosition(now + 1);
         clock.start();
         EXPECT_TRUE(clock.isStarted());
         EXPECT_EQ(clock.getPosition(), now + 1);
         gTick = now + 10;
         EXPECT_EQ(clock.getPosition(), now + 11);
         // Paused on a tick of all bits set.
         gTick = 0xFFFFFFFFu;
         clock.pause();
         EXPECT_TRUE(clock.isPaused());
         const U32 paused = clock.getPosition();
         gTick = 3;
         EXPECT_EQ(clock.getPosition(), paused);
         clock.start();
         gTick = 5;
         EXPECT_EQ(clock.getPosition(), paused + 2);
      }
   }

   TEST(GenericTimeSourceTest, StoppedPausedAndRunning)
   {
      gTick = 100;
      Clock clock;
      EXPECT_FALSE(clock.isStarted());
      clock.setPosition(40);
      EXPECT_EQ(clock.getPosition(), 40u);
      gTick = 200;
      EXPECT_EQ(clock.getPosition(), 40u); // stopped: it does not run
      clock.pause();                      // a stopped clock pauses where it was put
      EXPECT_TRUE(clock.isStarted());
      EXPECT_TRUE(clock.isPaused());
      gTick = 300;
      EXPECT_EQ(clock.getPosition(), 40u);
      clock.start();
      gTick = 350;
      EXPECT_EQ(clock.getPosition(), 90u);
      clock.setPosition(10);
      gTick = 360;
      EXPECT_EQ(clock.getPosition(), 20u);
      clock.reset();
      EXPECT_FALSE(clock.isStarted());
      EXPECT_EQ(clock.getPosition(), 0u);
   }
}
