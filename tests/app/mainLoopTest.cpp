#include "app/mainLoop.h"
#include "console/consoleCapture.h"
#include "platform/platformTime.h"
#include "platform/timeManager.h"
#include "sfx/sfxSystem.h"
#include "V3D/gameFrameworkHooks.h"

#include <gtest/gtest.h>

TEST(MainLoopTimeStep, ElapsedTimeIsClampedAndScaled)
{
   struct Case
   {
      S32 elapsed;
      F32 timeScale;
      S32 timeAdvance;
      U32 clock;    // what the virtual clock advances by
      U32 simDelta; // what the simulation advances by
   } cases[] = {
      {16, 1.0f, 0, 16, 16},
      {1024, 1.0f, 0, 1024, 1024},
      {5000, 1.0f, 0, 1024, 1024},   // a hitch passes on at most 1024 ms
      {5000, 0.5f, 0, 1024, 512},    // the scale applies to the clamped time only
      {100, 0.333f, 0, 100, 33},     // truncated toward zero
      {300, 1.0f, 16, 300, 16},      // timeAdvance replaces the real time
      {0, 1.0f, 16, 0, 16},
      {5000, 0.5f, 16, 1024, 16},
      {-7, 1.0f, 0, 0, 0},           // a negative time (a damaged journal) passes nothing on
      {100, -2.0f, 0, 100, 0},       // nor does a negative scale run time backwards
      {100, 1.0f, -5, 100, 0},
      {1000, 1e30f, 0, 1000, U32_MAX},
   };
   for (const Case& c : cases)
   {
      const StandardMainLoop::TimeStep step = StandardMainLoop::computeTimeStep(c.elapsed, c.timeScale, c.timeAdvance);
      EXPECT_EQ(step.elapsedMs, c.clock) << c.elapsed << " " << c.timeScale << " " << c.timeAdvance;
      EXPECT_EQ(step.simDelta, c.simDelta) << c.elapsed << " " << c.timeScale << " " << c.timeAdvance;
   }
}

TEST(MainLoopTimeStep, IntervalPreferencesActBetweenOneAnd200Ms)
{
   const std::pair<S32, S32> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {199, 199}, {200, 200}, {201, 200}, {1000, 200}};
   for (const auto& [pref, interval] : cases)
      EXPECT_EQ(StandardMainLoop::clampInterval(pref), interval) << pref;
}

TEST(MainLoopFocus, ChangesAreReportedAndTellTheScripts)
{
   TimeManager::registerPreferences();
   Con::setVariable("Pref::backgroundSleepTime", "500");
   Con::evaluate("function disableInput() { $disableInputCalls++; }");
   Con::setVariable("disableInputCalls", "0");

   ConsoleCapture capture;
   StandardMainLoop::noteWindowFocus(false); // the state starts unfocused: no change
   EXPECT_TRUE(capture.texts().empty());

   StandardMainLoop::noteWindowFocus(true);
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"Window focus status changed: focus: 1"});
   EXPECT_STREQ(Con::getVariable("disableInputCalls"), "1");

   capture.clear();
   StandardMainLoop::noteWindowFocus(false);
   // The background time is named as set, before the clamp.
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Window focus status changed: focus: 0",
                                                        "  Using background sleep time: 500"}));
   EXPECT_STREQ(Con::getVariable("disableInputCalls"), "2");

   capture.clear();
   StandardMainLoop::noteWindowFocus(false);
   EXPECT_TRUE(capture.texts().empty());
   EXPECT_STREQ(Con::getVariable("disableInputCalls"), "2");

   Con::setVariable("Pref::backgroundSleepTime", "200");
}

namespace
{
   bool sConnected = false;

   bool controlCamera(MatrixF& transform, Point3F& velocity)
   {
      if (!sConnected)
         return false;
      transform.setColumn(3, Point3F(4.0f, 5.0f, 6.0f));
      velocity.set(1.0f, 0.0f, 0.0f);
      return true;
   }
}

TEST(MainLoopClientStep, TheListenerFollowsTheControlCameraWhileThereIsOne)
{
   SFXSystem system;
   ASSERT_EQ(SFXSystem::getSingleton(), &system);
   GameFramework::setControlCameraHook(controlCamera);

   // No connection yet: the listener keeps where it was put.
   MatrixF placed;
   placed.setColumn(3, Point3F(-1.0f, 0.0f, 0.0f));
   system.getListener().setTransform(placed);
   StandardMainLoop::onTimeTick(16);
   EXPECT_EQ(system.getListener().getTransform().getColumn3F(3), Point3F(-1.0f, 0.0f, 0.0f));

   sConnected = true;
   const U32 before = Platform::getVirtualMilliseconds();
   StandardMainLoop::onTimeTick(16);
   EXPECT_EQ(system.getListener().getTransform().getColumn3F(3), Point3F(4.0f, 5.0f, 6.0f));
   EXPECT_EQ(system.getListener().getVelocity(), Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_EQ(Platform::getVirtualMilliseconds() - before, 16u);

   GameFramework::setControlCameraHook(nullptr);
   sConnected = false;
}
