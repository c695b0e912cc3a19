// Camera shakes against a numpy model of the damped three-axis sine, and the camera effects manager:
// composing newest first, dropping an effect after its last contribution, clearing, and deleting effects
// through their base.
#include "../pythonReference.h"
#include "V3D/effects/cameraFXMgr.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
   // One shake's inputs, read by both the model request and makeShake, so the two sides start from
   // the same numbers. Only the model comparison reads steps; the tests that drive the manager by
   // hand leave it at 0.
   struct ShakeCase
   {
      S32 seed;
      Point3F freq, amp;
      F32 falloff, duration, dt;
      U32 steps;
   };

   /// The model's transforms, one per update.
   std::vector<std::vector<double>> modelled(const ShakeCase& c)
   {
      std::ostringstream request;
      // Nine significant digits bring an F32 back exactly, so the model starts from the same
      // inputs as the engine. The stream's default of six could shift a value such as 0.016f by a
      // few bits.
      request.precision(9);
      request << c.seed << ' ' << c.freq.x << ' ' << c.freq.y << ' ' << c.freq.z << ' ' << c.amp.x << ' ' << c.amp.y
              << ' ' << c.amp.z << ' ' << c.falloff << ' ' << c.duration << ' ' << c.dt << ' ' << c.steps << '\n';
      std::vector<std::vector<double>> out;
      for (const std::string& line : reference::run("effects/cameraShake.py", request.str()))
      {
         std::istringstream in(line);
         std::vector<double> values;
         // Reading stops at the first token that is not a number, so a malformed line gives a
         // short row, which the size check in expectNear then reports.
         for (double v; in >> v;)
            values.push_back(v);
         out.push_back(values);
      }
      return out;
   }

   // The seed is set right before init because init draws the phases from globalRandom; any draw
   // in between would shift them away from the model. The caller holds the new shake until addFX,
   // after which the manager deletes it.
   CameraShake* makeShake(const ShakeCase& c)
   {
      globalRandom.setSeed(c.seed);
      auto* shake = new CameraShake;
      shake->setDuration(c.duration);
      shake->setFrequency(c.freq);
      shake->setAmplitude(c.amp);
      shake->setFalloff(c.falloff);
      shake->init();
      return shake;
   }

   // The size is asserted first so that the loop cannot index past a short row. The assertion
   // leaves this helper only, so the calling test goes on to its next step.
   void expectNear(const MatrixF& m, const std::vector<double>& expected, double tolerance, const std::string& what)
   {
      ASSERT_EQ(expected.size(), 16u) << what;
      for (S32 i = 0; i < 16; i++)
         EXPECT_NEAR(m[i], expected[i], tolerance) << what << " entry " << i;
   }

   class CameraShakeTest : public ::testing::Test
   {
   protected:
      void TearDown() override { manager.clear(); }
      CameraFXManager manager;
   };
}

TEST_F(CameraShakeTest, TransformsFollowTheNumpyModel)
{
   // The steps of each case reach past its duration: 100 * 0.016 = 1.6 s against 1.5, 20 * 0.032 =
   // 0.64 against 0.5, and 40 * 0.1 = 4 against 3. The third seed is negative as an S32, and its
   // falloff of 0 keeps the amplitude constant.
   const ShakeCase cases[] = {
      {1, Point3F(10, 10, 10), Point3F(1, 1, 1), 10, 1.5f, 0.016f, 100},
      {12345, Point3F(3, 0.5f, 7), Point3F(0.2f, 2, 0.7f), 2, 0.5f, 0.032f, 20},
      {S32(0xDEADBEEF), Point3F(1, 2, 3), Point3F(0.5f, 0.5f, 0.5f), 0, 3, 0.1f, 40},
   };
   for (const ShakeCase& c : cases)
   {
      const std::vector<std::vector<double>> expected = modelled(c);
      ASSERT_EQ(expected.size(), c.steps);
      CameraShake* shake = makeShake(c);
      manager.addFX(shake);
      // The count is tested before the update, so the transform of the update in which the shake
      // expires is still compared. With a duration of 0.5 and steps of 0.032 that is the
      // sixteenth, at 0.512 s; the model's later rows go unused.
      for (U32 step = 0; step < c.steps && manager.getCount() == 1; step++)
      {
         manager.update(c.dt);
         expectNear(manager.getTransform(), expected[step], 2e-5,
                    "seed " + std::to_string(c.seed) + " step " + std::to_string(step));
      }
      manager.clear();
   }
}

TEST_F(CameraShakeTest, TheXPhaseIsZeroAndYThenZComeFromTheGlobalGenerator)
{
   for (S32 seed : {1, 77, 2000000000})
   {
      globalRandom.setSeed(seed);
      CameraShake shake;
      shake.init();
      // A second generator with the same seed predicts the draws. Their order matters: the first
      // integer becomes y and the second z, each scaled by 2 to the power -31. The comparison is
      // exact, so init has to do the same arithmetic.
      MRandomLCG copy(seed);
      const F32 y = F32(copy.randI()) * (1.0f / 2147483648.0f);
      const F32 z = F32(copy.randI()) * (1.0f / 2147483648.0f);
      EXPECT_EQ(shake.timeOffset, Point3F(0.0f, y, z)) << seed;
   }
}

TEST_F(CameraShakeTest, TheAmplitudeFallsAsTheSquareOfTheFalloffAndStopsFallingAtTheEnd)
{
   struct Case
   {
      F32 falloff, elapsed;
      F32 factor;
   };
   // The factor is 1 / (1 + falloff * t / duration) squared, with t held at the duration. Falloff
   // 10 at 0.75 of 1.5 s gives 1 + 5 = 6, so 1/36; at 1.5 s it gives 11, so 1/121, and at 6 s the
   // same. Falloff 2 at 0.375 s gives 1.5, so 1/2.25.
   const Case cases[] = {{10, 0.75f, 1.0f / 36.0f}, {10, 1.5f, 1.0f / 121.0f}, {10, 6.0f, 1.0f / 121.0f},
                         {2, 0.375f, 1.0f / 2.25f}, {0, 1.0f, 1.0f}};
   for (const Case& c : cases)
   {
      CameraShake shake;
      shake.setDuration(1.5f);
      shake.setAmplitude(Point3F(2, 4, 8));
      shake.setFalloff(c.falloff);
      shake.update(c.elapsed);
      EXPECT_NEAR(shake.amplitude.x, 2 * c.factor, 1e-6) << c.falloff << " at " << c.elapsed;
      EXPECT_NEAR(shake.amplitude.z, 8 * c.factor, 1e-6) << c.falloff << " at " << c.elapsed;
   }
}

TEST_F(CameraShakeTest, AZeroFrequencyLeavesItsAxisStill)
{
   CameraShake* shake = makeShake({3, Point3F(4, 0, 5), Point3F(1, 1, 1), 1, 10, 0.05f, 0});
   manager.addFX(shake);
   for (S32 step = 0; step < 30; step++)
   {
      manager.update(0.05f);
      // An exact 0 is expected although the y phase is drawn at random, so the frequency has to
      // scale the phase as well as the time. The 30 steps cover 1.5 s of a 10 s shake, which
      // therefore stays in the manager.
      EXPECT_EQ(manager.getTransform().getPosition().y, 0.0f) << step;
   }
   EXPECT_NE(manager.getTransform().getPosition().x, 0.0f);
}

TEST_F(CameraShakeTest, WithoutEffectsTheTransformIsTheIdentity)
{
   manager.update(0.1f);
   EXPECT_TRUE(manager.getTransform().isIdentity());
   manager.addFX(makeShake({9, Point3F(5, 5, 5), Point3F(1, 1, 1), 10, 1, 0.1f, 0}));
   manager.update(0.1f);
   EXPECT_FALSE(manager.getTransform().isIdentity());
   manager.clear();
   EXPECT_EQ(manager.getCount(), 0u);
   // The transform is checked after another update, not right after clear: the update rebuilds it
   // from the effects that are left, here none.
   manager.update(0.1f);
   EXPECT_TRUE(manager.getTransform().isIdentity());
}

TEST_F(CameraShakeTest, AShakeContributesInTheUpdateItExpiresInAndIsGoneFromTheNext)
{
   CameraShake* shake = makeShake({4, Point3F(7, 7, 7), Point3F(1, 1, 1), 10, 0, 0.05f, 0});
   // Copied after init, so it has the same phases, and before the manager's update, which deletes
   // the original. The expected transform is read from the copy because the shake pointer dangles
   // by then.
   CameraShake copy = *shake;
   manager.addFX(shake);
   manager.update(0.05f);
   copy.update(0.05f);
   EXPECT_EQ(manager.getCount(), 0u) << "a shake of duration 0 lives one update";
   EXPECT_EQ(manager.getTransform(), copy.transform);
   EXPECT_FALSE(copy.transform.isIdentity());
   manager.update(0.05f);
   EXPECT_TRUE(manager.getTransform().isIdentity());
}

TEST_F(CameraShakeTest, TwoShakesComposeNewestFirst)
{
   const ShakeCase older{5, Point3F(3, 4, 5), Point3F(1, 0.5f, 0.25f), 1, 5, 0.04f, 0};
   const ShakeCase newer{6, Point3F(9, 2, 1), Point3F(0.3f, 1, 2), 4, 5, 0.04f, 0};
   CameraShake* first = makeShake(older);
   CameraShake* second = makeShake(newer);
   manager.addFX(first);
   manager.addFX(second);
   ASSERT_EQ(manager.getEffects().front(), second);
   // Five steps make 0.2 s of a 5 s duration, so both shakes stay alive and their pointers can be
   // read after each update.
   for (S32 step = 0; step < 5; step++)
   {
      manager.update(0.04f);
      MatrixF expected;
      expected.mul(second->transform, first->transform);
      EXPECT_EQ(manager.getTransform(), expected) << step;
      MatrixF wrongOrder;
      wrongOrder.mul(first->transform, second->transform);
      // The reversed product has to differ, otherwise the equality above would hold for either
      // order and prove nothing.
      EXPECT_NE(manager.getTransform(), wrongOrder) << step;
   }
}

TEST_F(CameraShakeTest, EffectsAreDeletedWholeThroughTheirBase)
{
   struct Counted : CameraFX
   {
      // The 0.2 s update below passes this duration of 0.1 s, so both effects expire together in
      // one call.
      explicit Counted(S32* count) : deaths(count) { duration = 0.1f; }
      // The manager deletes through a CameraFX pointer, so this count rises only if the base
      // destructor is virtual.
      ~Counted() override { ++*deaths; }
      void update(F32 dt) override { elapsedTime += dt; }
      S32* deaths;
   };
   S32 deaths = 0;
   manager.addFX(new Counted(&deaths));
   manager.addFX(new Counted(&deaths));
   manager.update(0.2f);
   EXPECT_EQ(deaths, 2) << "expired";
   manager.addFX(new Counted(&deaths));
   manager.clear();
   EXPECT_EQ(deaths, 3) << "cleared";
}
