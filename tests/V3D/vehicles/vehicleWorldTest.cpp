// Vehicles in the world around them: the liquid callbacks at the first wet and the first dry coverage, the
// client's impact and splash sounds (the sound system's null device), the chase camera (a wall behind, a
// level basis without roll, the shake multiplied on last) and damage smoke from at most two places.
#include "vehicleFixture.h"
#include "../silentSound.h"

#include "V3D/effects/cameraFXMgr.h"
#include "V3D/effects/particleEmitter.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

#include <set>

using vehiclefixture::Car;
using vehiclefixture::VehicleTest;

namespace
{
   using shapecollision::BoxWater;
   using Slab = shapecollision::StaticSlab;

   class VehicleWorld : public VehicleTest
   {
   protected:
      void TearDown() override
      {
         for (SimObject* object : scenery)
            object->deleteObject();
         scenery.clear();
         VehicleTest::TearDown();
      }
      template <class T>
      T* add(T* object)
      {
         EXPECT_TRUE(object->registerObject());
         scenery.insert(scenery.begin(), object);
         return object;
      }
      Car* moved(Car* car, const Point3F& pos)
      {
         MatrixF at(true);
         at.setPosition(pos);
         car->setTransform(at);
         car->updateContainer();
         return car;
      }
      std::vector<SimObject*> scenery;
   };

   /// A camera effect that holds one matrix for as long as it runs.
   class FixedShake : public CameraFX
   {
   public:
      explicit FixedShake(const MatrixF& fixed) : held(fixed) { duration = 1.0e6f; }
      void update(F32 dt) override
      {
         elapsedTime += dt;
         transform = held;
      }
      MatrixF held;
   };
}

// A unit box whose centre is at z over water up to z = 0.01 has coverage 0.51 - z (0 from z = 0.51 on).
TEST_F(VehicleWorld, LiquidCallbacksAtTheFirstWetAndTheFirstDryCoverage)
{
   add(new BoxWater(Box3F(-50, -50, -20, 50, 50, 0.01f), 1.0f, 1.0f, "Water"));
   VehicleData* data = carData("integration = 1;");
   ASSERT_NE(data, nullptr);
   Con::evaluate(
      "$vtLiquid = \"\";"
      "function VtCarData::onEnterLiquid(%db, %obj, %cover, %type) { $vtLiquid = $vtLiquid @ \"enter \" @ %cover @ \" "
      "\" @ %type @ \";\"; }"
      "function VtCarData::onLeaveLiquid(%db, %obj, %type) { $vtLiquid = $vtLiquid @ \"leave \" @ %type @ \";\"; }");
   Car* car = carAt(data, Point3F(0.0f, 0.0f, 5.0f));
   struct Case
   {
      F32 z;
      const char* heard; ///< all callbacks so far
   };
   const Case cases[] = {
      {0.6f, ""},
      {0.5f, "enter 0.01 Water;"},
      {0.0f, "enter 0.01 Water;"},
      {0.5f, "enter 0.01 Water;"},
      {0.6f, "enter 0.01 Water;leave Water;"},
   };
   for (const Case& k : cases)
   {
      moved(car, Point3F(0.0f, 0.0f, k.z))->processTick(nullptr);
      EXPECT_EQ(Con::getVariable("$vtLiquid"), std::string(k.heard)) << k.z;
   }
}

TEST_F(VehicleWorld, ClientsPlayImpactSoundsForTheSpeedLostAndSplashesFromFourFifthsUnder)
{
   ASSERT_TRUE(silentsound::startNullDevice());
   ASSERT_TRUE(silentsound::writeSilentWav(host("thud.wav")));
   std::string profiles = "datablock SFXDescription(VtOnce) { is3D = true; };";
   const char* names[] = {"VtSoftHit", "VtHardHit", "VtEasySplash", "VtHardSplash", "VtExit"};
   for (const char* name : names)
      profiles += std::string("datablock SFXProfile(") + name + ") { description = VtOnce; filename = \"" +
                  file("thud.wav") + "\"; };";
   Con::evaluate(profiles.c_str());
   auto played = silentsound::playingProfiles;
   auto silence = []()
   {
      for (SFXSource* source : SFXSystem::getSingleton()->getSources())
         source->deleteObject();
   };

   floor(true);
   VehicleData* data = carData("softImpactSound = VtSoftHit; hardImpactSound = VtHardHit; softImpactSpeed = 3;"
                               "hardImpactSpeed = 30; bodyRestitution = 0.3; impactWaterEasy = VtEasySplash;"
                               "impactWaterHard = VtHardSplash; exitingWater = VtExit; softSplashSoundVelocity = 1;"
                               "hardSplashSoundVelocity = 5; exitSplashSoundVelocity = 2; integration = 1;");
   ASSERT_NE(data, nullptr);
   struct Case
   {
      const char* what;
      Point3F at;
      F32 speed;         ///< downward
      const char* sound; ///< nullptr: none
   };
   const Case landings[] = {
      {"a soft landing", Point3F(0.0f, 0.0f, 0.55f), 8.0f, "VtSoftHit"},
      {"a hard landing", Point3F(0.0f, 0.0f, 0.55f), 40.0f, "VtHardHit"},
      {"too slow to hear", Point3F(0.0f, 0.0f, 0.52f), 1.0f, nullptr},
   };
   for (const Case& k : landings)
   {
      SCOPED_TRACE(k.what);
      Car* car = carAt(data, k.at, true);
      car->mPredictionTicks = Vehicle::MaxPredictionTicks; // as after an update
      car->getRigid().linMomentum.set(0.0f, 0.0f, -k.speed * car->getRigid().mass);
      car->getRigid().updateVelocity();
      car->processTick(nullptr);
      const std::vector<std::string> heard = played();
      if (k.sound)
      {
         ASSERT_EQ(heard.size(), 1u);
         EXPECT_EQ(heard[0], k.sound);
      }
      else
         EXPECT_TRUE(heard.empty());
      silence();
      car->deleteObject();
      made.erase(made.begin());
   }

   // Water over the floor from z = 10 up: a box whose centre is at z has coverage 0.5 + (z - 10) there.
   auto* water = new BoxWater(Box3F(-50, -50, 10, 50, 50, 50), 1.0f, 1.0f, "Water");
   water->markAsGhost(2);
   add(water);
   struct Splash
   {
      const char* what;
      F32 z;
      F32 speed;                       ///< downward; negative: upward
      std::vector<std::string> sounds; ///< on the way in, then on the way out
   };
   const Splash splashes[] = {
      {"in fast", 10.35f, 6.0f, {"VtHardSplash"}},
      {"in slowly", 10.35f, 0.5f, {"VtEasySplash"}}, // 1.14 after the substep's gravity
      {"not yet four fifths under", 10.25f, 6.0f, {}},
   };
   for (const Splash& k : splashes)
   {
      SCOPED_TRACE(k.what);
      Car* car = carAt(data, Point3F(20.0f, 0.0f, k.z), true);
      car->updateContainer();
      car->mPredictionTicks = Vehicle::MaxPredictionTicks;
      car->getRigid().linMomentum.set(0.0f, 0.0f, -k.speed * car->getRigid().mass);
      car->getRigid().updateVelocity();
      car->processTick(nullptr);
      EXPECT_EQ(played(), k.sounds);
      silence();
      // Lifted out fast, the way out is heard once; the body keeps in water state until then.
      if (!k.sounds.empty())
      {
         moved(car, Point3F(20.0f, 0.0f, 60.0f));
         car->getRigid().linMomentum.set(0.0f, 0.0f, 4.0f * car->getRigid().mass);
         car->getRigid().updateVelocity();
         car->processTick(nullptr);
         EXPECT_EQ(played(), std::vector<std::string>{"VtExit"});
         silence();
      }
      car->deleteObject();
      made.erase(made.begin());
   }

   for (const char* name : names)
      Sim::findObject(name)->deleteObject();
   Sim::findObject("VtOnce")->deleteObject();
   SFXSystem::destroy();
}

TEST_F(VehicleWorld, TheChaseCameraStopsBeforeAWallStaysLevelWithoutRollAndTakesTheShakeLast)
{
   add(new Slab(Box3F(-5, -3, 0, 5, -2.5f, 10)));
   // Water between the car and the wall does not stop the camera.
   add(new BoxWater(Box3F(-5, -2, 0, 5, -1.5f, 10), 1.0f, 1.0f, "Water"));
   VehicleData* data = carData("cameraMinDist = 0; cameraMaxDist = 4; cameraRoll = false;");
   ASSERT_NE(data, nullptr);
   Car* car = carAt(data, Point3F(0.0f, 0.0f, 5.0f));
   F32 pos = 1.0f;
   MatrixF camera;
   car->getCameraTransform(&pos, &camera);
   // The ray from the car's centre back to (0, -4, 5) enters the wall at t = 0.625; the correction is
   // -(back . n) / |back| x 0.1 = 0.1: the camera stands at t = 0.525.
   EXPECT_NEAR((camera.getPosition() - Point3F(0.0f, -2.1f, 5.0f)).len(), 0.0f, 1e-5f);

   // Rolled 30 degrees about its forward axis: without cameraRoll the camera's right stays level.
   MatrixF rolled(Point3F(0.0f, 0.5235988f, 0.0f));
   rolled.setPosition(Point3F(0.0f, 10.0f, 5.0f));
   car->setTransform(rolled);
   car->setRenderTransform(rolled);
   car->getCameraTransform(&pos, &camera);
   EXPECT_NEAR(camera.getColumn3F(0).z, 0.0f, 1e-6f);
   EXPECT_GT(camera.getColumn3F(2).z, 0.999f);
   EXPECT_NEAR((camera.getColumn3F(1) - Point3F(0, 1, 0)).len(), 0.0f, 1e-6f);
   data->cameraRoll = true;
   MatrixF rolling;
   car->getCameraTransform(&pos, &rolling);
   EXPECT_NEAR(std::fabs(rolling.getColumn3F(0).z), 0.5f, 1e-5f) << "with cameraRoll it rolls along";

   // A shake turns and moves the camera in the camera's own frame.
   MatrixF shake(Point3F(0.0f, 0.0f, 0.3f));
   shake.setPosition(Point3F(0.5f, -1.0f, 0.25f));
   getCameraFXManager().clear();
   getCameraFXManager().addFX(new FixedShake(shake));
   getCameraFXManager().update(0.032f);
   MatrixF shaken;
   car->getCameraTransform(&pos, &shaken);
   getCameraFXManager().clear();
   getCameraFXManager().update(0.0f);
   MatrixF expected;
   expected.mul(rolling, shake);
   for (S32 i = 0; i < 16; i++)
      EXPECT_NEAR(shaken[i], expected[i], 1e-5f) << i;
}

// However many areas the datablock names, only its two offsets smoke.
TEST_F(VehicleWorld, DamageSmokesFromAtMostTheTwoOffsets)
{
   auto* cleanup = new SimGroup;
   ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
   scenery.push_back(cleanup);
   Con::evaluate("datablock ParticleData(VtSmokeParticle) { lifetimeMS = 5000; inheritedVelFactor = 0; };"
                 "datablock ParticleEmitterData(VtSmoke) { particles = \"VtSmokeParticle\"; ejectionPeriodMS = 5;"
                 " ejectionVelocity = 0; velocityVariance = 0; ejectionOffset = 0; };");
   for (const char* name : {"VtSmokeParticle", "VtSmoke"})
      scenery.push_back(Sim::findObject(name));
   VehicleData* data = carData("maxDamage = 100; damageEmitter[0] = VtSmoke; damageLevelTolerance[0] = 0.25;"
                               "damageLevelTolerance[1] = 0.9; numDmgEmitterAreas = 5;"
                               "damageEmitterOffset[0] = \"1 0 0\"; damageEmitterOffset[1] = \"-1 0 0\";");
   ASSERT_NE(data, nullptr);
   Car* car = carAt(data, Point3F(0.0f, 0.0f, 20.0f), true);
   car->mDamage = 50.0f; // as a ghost update brings it
   car->advanceTime(0.1f);
   ParticleEmitter* smoke = car->mDamageEmitter[0];
   ASSERT_NE(smoke, nullptr);
   // Particles are born where they are emitted (no ejection offset or speed): count the places.
   std::set<std::pair<S32, S32>> places;
   for (const Particle* p = smoke->getFirstParticle(); p; p = p->next)
      places.insert({S32(mFloor(p->pos.x * 100.0f + 0.5f)), S32(mFloor((p->pos.z - 20.0f) * 100.0f + 0.5f))});
   EXPECT_EQ(places, (std::set<std::pair<S32, S32>>{{100, 0}, {-100, 0}}));
}
