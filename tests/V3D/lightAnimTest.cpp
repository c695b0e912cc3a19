// Light animation on a stepped simulation clock against lightAnim.py: the pulse (a period of 1 repeats
// every pi seconds), flicker with one draw of the seeded global generator per 32 ms step, a toggle that
// ends the catch-up and a pause that catches up at most 10 s, and full brightness when animation is off.
#include "pythonReference.h"

#include "V3D/lightAnimData.h"
#include "console/objects/simEvents.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   /// Moves the simulation clock to ms (never backwards).
   void clockTo(U32 ms)
   {
      const U32 now = Sim::getCurrentTime();
      if (ms > now)
         Sim::advanceTime(ms - now);
   }

   std::vector<double> numbers(const std::string& line)
   {
      std::vector<double> out;
      std::istringstream in(line);
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   struct AnimatedLight
   {
      AnimatedLight() : light(LightManager::createLightInfo()) { state.lightInfo = light.get(); }
      std::unique_ptr<LightInfo> light;
      LightAnimState state;
   };
}

TEST(LightAnimation, ThePulseFollowsTheSineOfTwiceTheTimeOverThePeriod)
{
   LightAnimData data;
   data.minBrightness = 0.25f;
   data.maxBrightness = 0.75f;
   AnimatedLight lit;
   lit.state.fullBrightness = 2.0f;
   lit.state.animationPhase = 0.5f;
   lit.state.animationPeriod = 1.0f;

   const U32 start = Sim::getCurrentTime() + 100;
   // Steps of the clock across more than one repeat, and the same points pi seconds later.
   const std::vector<U32> offsets = {0, 250, 785, 1571, 2000, 3142, 3392, 3927, 4713};
   std::string request = "pulse 0.5 1 0.25 0.75 2";
   std::vector<F32> got;
   for (U32 offset : offsets)
   {
      clockTo(start + offset);
      data.animate(&lit.state);
      got.push_back(lit.light->brightness);
      request += " " + std::to_string(start + offset);
   }
   const std::vector<std::string> answer = reference::run("lightAnim.py", request + "\n");
   ASSERT_EQ(answer.size(), 1u);
   const std::vector<double> expected = numbers(answer[0]);
   ASSERT_EQ(expected.size(), got.size());
   for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], 2e-6) << offsets[i];
   // 3142 ms is pi seconds to the millisecond: the pulse is back where it started.
   for (size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(got[i], got[i + 5], 2e-3) << offsets[i];
   EXPECT_GT(std::abs(got[0] - got[2]), 0.1f) << "a quarter repeat later the light is elsewhere";
}

TEST(LightAnimation, FlickerDrawsOncePerStepAndCatchesUpAtMostTenSeconds)
{
   struct Case
   {
      const char* what;
      S32 seed;
      F32 chanceOn, chanceOff;
      F32 startBrightness;
      std::vector<U32> offsets; // ms after the start
      S32 drawsBySecondCall = -1;
   };
   const Case cases[] = {
      // Short steps, a step shorter than 32 ms (no draw) and gaps of several steps.
      {"steps of every size", 5, 0.3f, 0.2f, 1.0f, {0, 16, 40, 100, 131, 164, 400, 1000, 1010, 1500}},
      // A light that never turns on draws once per step: 20 s of pause gives only 10 s of steps.
      {"a long pause", 77, 0.0f, 1.0f, 0.0f, {0, 20000, 20100}, 312},
      // A sure toggle on the first draw ends each catch-up at once.
      {"a toggle ends the catch-up", 9, 1.0f, 1.0f, 1.0f, {0, 500, 1000, 1032, 1033, 1100}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      LightAnimData data;
      data.flicker = true;
      data.chanceTurnOn = c.chanceOn;
      data.chanceTurnOff = c.chanceOff;
      AnimatedLight lit;
      lit.state.fullBrightness = 1.0f;
      lit.light->brightness = c.startBrightness;
      // The flicker clock starts at the first time, as after an earlier call there.
      const U32 start = Sim::getCurrentTime() + 50;
      lit.state.lastFlickerTime = F32(start) / 1000.0f;
      setGlobalRandomSeed(c.seed);

      std::ostringstream request;
      request << "flicker " << c.seed << " " << c.chanceOn << " " << c.chanceOff << " 1 " << c.startBrightness << " "
              << start;
      std::vector<std::pair<F32, F32>> got;
      for (U32 offset : c.offsets)
      {
         clockTo(start + offset);
         request << " " << start + offset;
         data.animate(&lit.state);
         got.push_back({lit.light->brightness, lit.state.lastFlickerTime});
      }
      const std::vector<std::string> answer = reference::run("lightAnim.py", request.str() + "\n");
      ASSERT_EQ(answer.size(), 1u);
      const std::vector<double> expected = numbers(answer[0]);
      ASSERT_EQ(expected.size(), c.offsets.size() * 3);
      for (size_t i = 0; i < c.offsets.size(); ++i)
      {
         EXPECT_EQ(got[i].first, F32(expected[i * 3])) << c.offsets[i];
         EXPECT_EQ(got[i].second, F32(expected[i * 3 + 1])) << c.offsets[i];
      }
      if (c.drawsBySecondCall >= 0)
      {
         EXPECT_EQ(expected[5], c.drawsBySecondCall);
      }
      // The generator moved exactly as many draws as the model made.
      MRandomLCG model(c.seed);
      for (double n = 0; n < expected.back(); ++n)
         model.randI();
      EXPECT_EQ(globalRandom.getSeed(), model.getSeed());
   }
}

TEST(LightAnimation, WithAnimationOffTheLightHasItsFullBrightness)
{
   for (bool flicker : {false, true})
   {
      LightAnimData data;
      data.animEnabled = false;
      data.flicker = flicker;
      data.maxBrightness = 0.5f;
      AnimatedLight lit;
      lit.state.fullBrightness = 3.0f;
      lit.light->brightness = 0.0f;
      clockTo(Sim::getCurrentTime() + 777);
      data.animate(&lit.state);
      EXPECT_EQ(lit.light->brightness, 3.0f) << flicker;
   }
}
