// Rigid shapes in the world around them: floating at the depth their density gives in test water, the
// liquid callbacks, triggers told of the shape, the client's impact and splash sounds (the sound system's
// null device), and the third-person camera with its spring, its roll and a wall behind it.
#include "rigidShapeFixture.h"
#include "silentSound.h"

#include "V3D/effects/particleEmitter.h"
#include "V3D/trigger.h"
#include "environment/waterObject.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

#include <cmath>

using namespace rigidfixture;

namespace
{
   using shapecollision::BoxWater;
   using Slab = shapecollision::StaticSlab;

   class RigidShapeWorld : public RigidShapeTest
   {
   protected:
      void TearDown() override
      {
         for (SimObject* object : scenery)
            object->deleteObject();
         RigidShapeTest::TearDown();
      }
      template <class T>
      T* add(T* object)
      {
         EXPECT_TRUE(object->registerObject());
         scenery.push_back(object);
         return object;
      }
      std::vector<SimObject*> scenery;
   };
}

// Water of density 4 holds a crate of density d with d / 4 of it under: a unit box's centre settles at
// 0.5 - d / 4.
TEST_F(RigidShapeWorld, ACrateFloatsAtTheDepthOfItsDensity)
{
   add(new BoxWater(Box3F(-50, -50, -20, 50, 50, 0), 4.0f, 5.0f, "Water"));
   Con::evaluate("$rsLiquid = \"\";"
                 "function RsCrateData::onEnterLiquid(%db, %obj, %cover, %type) { $rsLiquid = $rsLiquid @ \"enter \" @ %type @ \";\"; }"
                 "function RsCrateData::onLeaveLiquid(%db, %obj, %type) { $rsLiquid = $rsLiquid @ \"leave \" @ %type @ \";\"; }");
   struct Case
   {
      F32 density, depth; ///< depth of the centre below the surface
   };
   for (const Case c : {Case{2.0f, 0.0f}, Case{2.8f, -0.2f}, Case{3.2f, -0.3f}})
   {
      RigidShapeData* data =
         crateData("mass = 1; integration = 4; density = " + std::to_string(c.density) + "; dragForce = 1;");
      ASSERT_NE(data, nullptr);
      Con::evaluate("$rsLiquid = \"\";");
      Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 1.0f));
      for (S32 tick = 0; tick < 600; ++tick)
         shape->processTick(nullptr);
      // Coverage d / 4 of a unit box whose centre is at z: 0.5 - z.
      EXPECT_NEAR(shape->getRigid().linPosition.z, c.depth, 0.01f) << c.density;
      EXPECT_LT(shape->getRigid().linVelocity.len(), 0.01f) << c.density;
      EXPECT_EQ(Con::getVariable("$rsLiquid"), std::string("enter Water;")) << c.density;

      // Lifted out, it leaves the water.
      shape->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(0.0f, 0.0f, 30.0f)));
      shape->updateContainer();
      shape->processTick(nullptr);
      EXPECT_EQ(Con::getVariable("$rsLiquid"), std::string("enter Water;leave Water;")) << c.density;
      made.erase(std::find(made.begin(), made.end(), shape));
      shape->deleteObject();
      data->deleteObject();
   }
}

TEST_F(RigidShapeWorld, TriggersHearOfTheShapeEachSubstep)
{
   class CountingTrigger : public Trigger
   {
   public:
      void notifyPotentialEnter(GameBase* object) override
      {
         if (object == expected)
            heard++;
      }
      GameBase* expected = nullptr;
      S32 heard = 0;
   };
   auto* trigger = new CountingTrigger;
   trigger->setDataField(StringTable::insert("polyhedron"), nullptr, "-5 -5 -5 10 0 0 0 10 0 0 0 10");
   add(trigger);
   RigidShapeData* data = crateData("integration = 3;");
   ASSERT_NE(data, nullptr);
   Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 0.0f));
   trigger->expected = shape;
   shape->processTick(nullptr);
   EXPECT_EQ(trigger->heard, 3);
}

// A client plays the impact sound for the speed lost and the splash for the speed it enters water at.
TEST_F(RigidShapeWorld, ClientsPlayImpactAndSplashSounds)
{
   ASSERT_TRUE(silentsound::startNullDevice());
   ASSERT_TRUE(silentsound::writeSilentWav(host("thud.wav")));
   Con::evaluate(("datablock SFXDescription(RsOnce) { is3D = true; };"
                  "datablock SFXProfile(RsSoftHit) { description = RsOnce; filename = \"" + file("thud.wav") + "\"; };"
                  "datablock SFXProfile(RsHardHit) { description = RsOnce; filename = \"" + file("thud.wav") + "\"; };"
                  "datablock SFXProfile(RsSplash) { description = RsOnce; filename = \"" + file("thud.wav") + "\"; };"
                  "datablock SFXProfile(RsEasySplash) { description = RsOnce; filename = \"" + file("thud.wav") + "\"; };")
                    .c_str());
   auto played = silentsound::playingProfiles;
   {
      floor(true);
      RigidShapeData* data = crateData("softImpactSound = RsSoftHit; hardImpactSound = RsHardHit; softImpactSpeed = 3;"
                                       "hardImpactSpeed = 30; bodyRestitution = 0.3;");
      ASSERT_NE(data, nullptr);
      Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 0.55f), true);
      shape->mPredictionTicks = RigidShape::MaxPredictionTicks; // as after an update
      shape->getRigid().linMomentum.set(0.0f, 0.0f, -8.0f);
      shape->getRigid().updateVelocity();
      shape->processTick(nullptr);
      const std::vector<std::string> names = played();
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0], "RsSoftHit");
   }
   for (SFXSource* source : SFXSystem::getSingleton()->getSources())
      source->deleteObject();
   {
      BoxWater* water = new BoxWater(Box3F(-50, -50, -20, 50, 50, 50), 4.0f, 2.0f, "Water");
      water->markAsGhost(1);
      add(water);
      RigidShapeData* data = crateData("impactWaterHard = RsSplash; impactWaterEasy = RsEasySplash;"
                                       "hardSplashSoundVelocity = 5; softSplashSoundVelocity = 1;",
                                       "RsWetData");
      ASSERT_NE(data, nullptr);
      Crate* shape = crateAt(data, Point3F(30.0f, 0.0f, 10.0f), true);
      shape->mPredictionTicks = RigidShape::MaxPredictionTicks;
      shape->getRigid().linMomentum.set(0.0f, 0.0f, -6.0f);
      shape->getRigid().updateVelocity();
      shape->processTick(nullptr);
      const std::vector<std::string> names = played();
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0], "RsSplash");
      shape->processTick(nullptr);
      EXPECT_EQ(played().size(), 1u) << "one splash on the way in";
   }
   made.front()->deleteObject();
   made.erase(made.begin());
   for (const char* name : {"RsSoftHit", "RsHardHit", "RsSplash", "RsEasySplash", "RsOnce", "RsWetData"})
      if (SimObject* object = Sim::findObject(name))
         object->deleteObject();
   SFXSystem::destroy();
}

// The camera looks from the eye, pulled back along its forward axis and stopped a tenth of the pull-back
// before a wall; with equal distances there is no pull-back, and the offset alone reaches the ceiling.
TEST_F(RigidShapeWorld, TheCameraStopsBeforeAWall)
{
   add(new Slab(Box3F(-5, -3, 0, 5, -2.5f, 10)));
   RigidShapeData* data = crateData("cameraMinDist = 0; cameraMaxDist = 4;");
   ASSERT_NE(data, nullptr);
   Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 5.0f));
   F32 pos = 1.0f;
   MatrixF camera;
   shape->getCameraTransform(&pos, &camera);
   // The ray from (0, 0, 5) back to (0, -4, 5) enters the wall at t = 0.625; the correction is
   // -(back . n) / |back| x 0.1 = 0.1, so the camera stands at t = 0.525 of the pull-back.
   EXPECT_NEAR((camera.getPosition() - Point3F(0.0f, -2.1f, 5.0f)).len(), 0.0f, 1e-5f);

   // Half the distance stays short of the wall.
   pos = 0.5f;
   shape->getCameraTransform(&pos, &camera);
   EXPECT_NEAR((camera.getPosition() - Point3F(0.0f, -2.0f, 5.0f)).len(), 0.0f, 1e-5f);

   pos = 0.0f;
   shape->getCameraTransform(&pos, &camera);
   EXPECT_EQ(camera.getPosition(), Point3F(0.0f, 0.0f, 5.0f));

   add(new Slab(Box3F(-5, -5, 7, 5, 5, 8)));
   RigidShapeData* level = crateData("cameraMinDist = 2; cameraMaxDist = 2; cameraOffset = 3;", "RsLevelData");
   ASSERT_NE(level, nullptr);
   Crate* under = crateAt(level, Point3F(0.0f, 0.0f, 5.0f));
   pos = 1.0f;
   under->getCameraTransform(&pos, &camera);
   const Point3F at = camera.getPosition();
   EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
   EXPECT_NEAR((at - Point3F(0.0f, 0.0f, 8.0f)).len(), 0.0f, 1e-5f);
   made.front()->deleteObject();
   made.erase(made.begin());
   level->deleteObject();
}

// Without cameraRoll the camera keeps the shape's heading and pitch but stays level across.
TEST_F(RigidShapeWorld, WithoutRollTheCameraStaysLevel)
{
   for (const bool roll : {true, false})
   {
      RigidShapeData* data = crateData(std::string("cameraMaxDist = 3; cameraRoll = ") + (roll ? "true;" : "false;"));
      ASSERT_NE(data, nullptr);
      Crate* shape = crate(data, MatrixF(Point3F(0.2f, 0.6f, 0.3f), Point3F(0.0f, 0.0f, 50.0f)), true);
      shape->interpolateTick(0.0f);
      F32 pos = 1.0f;
      MatrixF camera;
      shape->getCameraTransform(&pos, &camera);
      const Point3F forward = shape->getRenderTransform().getForwardVector();
      EXPECT_NEAR((camera.getForwardVector() - forward).len(), 0.0f, 1e-5f) << roll;
      if (roll)
         EXPECT_GT(std::fabs(camera.getRightVector().z), 0.1f);
      else
      {
         EXPECT_NEAR(camera.getRightVector().z, 0.0f, 1e-6f);
         EXPECT_GT(camera.getUpVector().z, 0.0f);
      }
      made.front()->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}

// A client makes its emitters from the datablock; the splash emitters emit for splashFreqMod x speed x dt
// milliseconds, nothing below splashVelEpsilon; removing the shape hands them over to die out.
TEST_F(RigidShapeWorld, SplashEmittersEmitWithTheSpeed)
{
   ConsoleCapture capture;
   // Client emitters live in the client's mission cleanup group.
   Con::evaluate("new SimGroup(ClientMissionCleanup);");
   Con::evaluate("datablock ParticleData(RsDrop) { lifetimeMS = 5000; };"
                 "datablock ParticleEmitterData(RsSpray) { particles = \"RsDrop\"; ejectionPeriodMS = 1;"
                 " periodVarianceMS = 0; ejectionVelocity = 0; velocityVariance = 0; };");
   RigidShapeData* data = crateData("splashEmitter[1] = RsSpray; dustEmitter = RsSpray; splashFreqMod = 100;"
                                    "splashVelEpsilon = 0.5;");
   ASSERT_NE(data, nullptr);
   Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 50.0f), true);
   ASSERT_FALSE(shape->mSplashEmitter[0]);
   ASSERT_TRUE(shape->mSplashEmitter[1]) << capture.text();
   ASSERT_TRUE(shape->mDustEmitter);
   ParticleEmitter* spray = shape->mSplashEmitter[1];

   shape->getRigid().linMomentum.set(0.4f, 0.0f, 0.0f); // slower than the epsilon: still
   shape->getRigid().updateVelocity();
   shape->advanceTime(0.1f);
   EXPECT_EQ(spray->getParticleCount(), 0);

   shape->getRigid().linMomentum.set(3.0f, 0.0f, -4.0f); // speed 5: 100 x 5 x 0.1 = 50 ms
   shape->getRigid().updateVelocity();
   shape->advanceTime(0.1f);
   EXPECT_GT(spray->getParticleCount(), 0);
   EXPECT_LE(spray->getParticleCount(), 51);
   EXPECT_EQ(shape->mDustEmitter->getParticleCount(), 0); // dust is not the splash

   const SimObjectId sprayId = spray->getId();
   made.erase(std::find(made.begin(), made.end(), shape));
   shape->deleteObject();
   ParticleEmitter* left = nullptr;
   EXPECT_TRUE(Sim::findObject(sprayId, left)) << "the emitter waits for its particles";
   Con::evaluate("ClientMissionCleanup.delete(); RsDrop.delete(); RsSpray.delete();");
}
