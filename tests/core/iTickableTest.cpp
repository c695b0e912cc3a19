#include "core/iTickable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   struct Ticker : ITickable
   {
      int ticks = 0;
      std::vector<F32> interpolations;
      F32 seconds = 0.0f;
      void interpolateTick(F32 delta) override { interpolations.push_back(delta); }
      void processTick() override { ++ticks; }
      void advanceTime(F32 timeDelta) override { seconds += timeDelta; }
   };
}

// The tick clock is process-wide, so the whole sequence runs in one test from time zero.
TEST(ITickable, AdvancesInFixedTicksWithInterpolation)
{
   Ticker ticker;
   Ticker idle;
   idle.setProcessTicks(false);

   EXPECT_TRUE(ITickable::advanceTime(10u)); // enters the tick that ends at 32 ms
   EXPECT_EQ(ticker.ticks, 1);
   EXPECT_EQ(ticker.interpolations, (std::vector<F32>{22.0f / 32}));
   EXPECT_FALSE(ITickable::advanceTime(10u));
   EXPECT_FALSE(ITickable::advanceTime(10u));
   EXPECT_EQ(ticker.interpolations.back(), 2.0f / 32);
   EXPECT_TRUE(ITickable::advanceTime(10u)); // total 40: the tick that ends at 64 ms
   EXPECT_EQ(ticker.ticks, 2);
   // Back onto the last tick before the new one, then 24/32 behind it.
   EXPECT_EQ(ticker.interpolations,
             (std::vector<F32>{22.0f / 32, 12.0f / 32, 2.0f / 32, 0.0f, 24.0f / 32}));

   // Several ticks in one step (total 200 rounds up to 224: five more ticks).
   EXPECT_TRUE(ITickable::advanceTime(160u));
   EXPECT_EQ(ticker.ticks, 7);

   // Without processTicks an object still hears the passing time, but no ticks.
   EXPECT_EQ(idle.ticks, 0);
   EXPECT_TRUE(idle.interpolations.empty());
   EXPECT_FLOAT_EQ(idle.seconds, 0.2f);
   EXPECT_FLOAT_EQ(ticker.seconds, 0.2f);
}

TEST(ITickable, TickablesDestroyedDuringATickAreSkipped)
{
   struct Destroyer : ITickable
   {
      ITickable* victim = nullptr;
      void interpolateTick(F32) override {}
      void processTick() override
      {
         delete victim;
         victim = nullptr;
      }
      void advanceTime(F32) override {}
   };
   Destroyer destroyer;
   Ticker* victim = new Ticker;
   destroyer.victim = victim;
   Ticker after;
   ITickable::advanceTime(64u);
   EXPECT_EQ(destroyer.victim, nullptr);
   EXPECT_GE(after.ticks, 1);
}
