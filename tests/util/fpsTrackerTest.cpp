// FPSTracker: smoothing from a reset, the tracking of the extremes and the refresh cadence of the
// published variables.
#include "console/console.h"
#include "util/fpsTracker.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   std::string var(const char* name)
   {
      return Con::getVariable(name);
   }

   void clearVariables()
   {
      for (const char* name : {"fps::real", "fps::realMin", "fps::realMax", "fps::virtual"})
         Con::setVariable(name, "");
   }
}

TEST(FPSTracker, ResetStartsFromZeroFrameTimes)
{
   FPSTracker tracker;
   tracker.reset(5000);
   EXPECT_EQ(tracker.fpsFrames, 0.0f);
   EXPECT_EQ(tracker.fpsReal, 0.0f);
   EXPECT_EQ(tracker.fpsVirtual, 0.0f);
   EXPECT_EQ(tracker.fpsRealMin, 0.000001f);
   EXPECT_EQ(tracker.fpsRealMax, 1.0f);
   EXPECT_EQ(tracker.nextRefreshMs, 5250u);
}

TEST(FPSTracker, SmoothsFromTheSecondFrameAndTracksExtremesFromTheEleventh)
{
   FPSTracker tracker;
   tracker.reset(1000);
   tracker.update(1000, 0); // the first frame only records the times
   EXPECT_EQ(tracker.fpsReal, 0.0f);

   tracker.update(1100, 50); // 0.1 s real, 0.05 s simulated
   EXPECT_FLOAT_EQ(tracker.fpsReal, 0.07f * 0.1f);
   EXPECT_FLOAT_EQ(tracker.fpsVirtual, 0.07f * 0.05f);

   F32 expected = tracker.fpsReal;
   for (U32 frame = 3; frame <= 10; ++frame)
   {
      tracker.update(1000 + 100 * (frame - 1), 50 * (frame - 1));
      expected = 0.07f * 0.1f + 0.93f * expected;
      EXPECT_FLOAT_EQ(tracker.fpsReal, expected);
   }
   EXPECT_EQ(tracker.fpsRealMin, 0.000001f); // untouched through frame 10
   EXPECT_EQ(tracker.fpsRealMax, 1.0f);

   tracker.update(2000, 500);
   EXPECT_EQ(tracker.fpsRealMin, tracker.fpsReal);
   EXPECT_EQ(tracker.fpsRealMax, tracker.fpsReal);
}

TEST(FPSTracker, FrameTimesStayExactAtALargeTickCountAndAcrossItsWrap)
{
   FPSTracker tracker;
   const U32 start = 0xFFFFFF00u; // a tick count near 49 days of uptime, wrapping during the test
   tracker.reset(start);
   U32 now = start;
   for (int i = 0; i < 200; ++i, now += 16)
      tracker.update(now, U32(i * 16));
   EXPECT_NEAR(tracker.fpsReal, 0.016f, 1e-5f);
   EXPECT_NEAR(tracker.fpsVirtual, 0.016f, 1e-5f);
}

TEST(FPSTracker, PublishesRatesAtMostEveryThreeQuarterSeconds)
{
   clearVariables();
   FPSTracker tracker;
   tracker.reset(0); // mark at 250 ms; publishing needs more than 500 ms past it
   U32 now = 0;
   for (; now <= 750; now += 10)
      tracker.update(now, now);
   EXPECT_EQ(var("fps::real"), "");

   tracker.update(now, now); // 760 ms
   const std::string first = var("fps::real");
   EXPECT_FALSE(first.empty());
   EXPECT_NEAR(std::stod(first), 1.0 / tracker.fpsReal, 0.05);
   EXPECT_EQ(var("fps::virtual"), first);
   EXPECT_EQ(tracker.nextRefreshMs, now + 250);

   clearVariables();
   for (now += 10; now <= 760 + 750; now += 10)
      tracker.update(now, now);
   EXPECT_EQ(var("fps::real"), "");
   tracker.update(now, now);
   EXPECT_FALSE(var("fps::real").empty());
   EXPECT_FALSE(var("fps::realMin").empty());
   EXPECT_FALSE(var("fps::realMax").empty());
}

TEST(FPSTracker, RatesOfUnmeasuredFrameTimesReadZero)
{
   clearVariables();
   FPSTracker tracker;
   tracker.reset(0);
   tracker.update(1000, 0); // published on the first frame: no frame time is known yet
   EXPECT_EQ(var("fps::real"), " 0.0");
   EXPECT_EQ(var("fps::virtual"), " 0.0");
   EXPECT_EQ(var("fps::realMax"), " 1.0"); // the shortest frame time starts at one second
}

TEST(FPSTracker, ScriptResetRestartsTheGlobalTracker)
{
   gFPS.update(1, 1);
   gFPS.update(2, 2);
   const char* argv[] = {"resetFPSTracker"};
   Con::executeGlobal(1, argv);
   EXPECT_EQ(gFPS.fpsFrames, 0.0f);
   EXPECT_EQ(gFPS.fpsReal, 0.0f);
}
