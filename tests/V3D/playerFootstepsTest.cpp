// Footsteps, splashes and water sounds of a character on a client: the sound chosen by the material, the
// water and the foot, footprints and dust, landing sounds, the splash when falling into water (and none
// when running across it), splash particles while swimming, and the looping sounds under water. Sounds
// are read from the sound system's sources on the null device.
#include "playerFixture.h"

#include "../support/runTool.h"
#include "../support/stubMatInstance.h"
#include "V3D/decal/decalManager.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/splash.h"
#include "console/objects/simSet.h"
#include "materials/materialDefinition.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using playerfixture::PlayerTest;
using shapecollision::BoxWater;
using shapecollision::StaticSlab;

namespace
{
   // Each entry serves twice: as a sound field of the character's datablock and, with "Pf" in
   // front, as the name of the profile assigned to it. played() cuts the prefix off again, so
   // tests compare against these bare names.
   const char* const Sounds[] = {"FootSoftSound",      "FootHardSound",    "FootMetalSound",      "FootSnowSound",
                                 "FootShallowSound",   "FootWadingSound",  "FootUnderwaterSound", "FootBubblesSound",
                                 "movingBubblesSound", "waterBreathSound", "impactSoftSound",     "impactHardSound",
                                 "impactMetalSound",   "impactSnowSound",  "impactWaterEasy",     "impactWaterMedium",
                                 "impactWaterHard"};

   /// A surface of the vehicle type.
   class VehicleSlab : public StaticSlab
   {
   public:
      VehicleSlab(const Box3F& box, BaseMatInstance* material) : StaticSlab(box, material)
      {
         // Replaces the mask the base constructor set instead of adding to it, so the slab carries
         // the vehicle bit alone.
         mTypeMask = VehicleObjectType;
      }
   };

   /// Water whose surface a ray meets from above.
   class SurfaceWater : public BoxWater
   {
   public:
      // Adds the water bit and keeps whatever bits BoxWater set, unlike VehicleSlab, which
      // overwrites its mask.
      explicit SurfaceWater(const Box3F& box) : BoxWater(box, 1.0f, 1.0f, "Water") { mTypeMask |= WaterObjectType; }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         const F32 top = mObjBox.maxExtents.z;
         // A hit needs a start at or above the surface and an end at or below it. A ray that
         // starts under water or points upwards misses; x and y are not looked at.
         if (start.z < top || end.z > top)
            return false;
         // The fraction of the ray above the surface: from z 1 to z -0.5 with the top at 0 it is 1
         // / 1.5, about 0.67. A level ray gets this far only when it lies exactly in the surface,
         // where the division would be 0 / 0, so it hits at its start.
         info->t = start.z == end.z ? 0.0f : (start.z - top) / (start.z - end.z);
         info->normal.set(0, 0, 1);
         info->object = this;
         return true;
      }
   };

   /// Counts the decals placed and keeps the last one's frame.
   class DecalLog : public DecalManager
   {
   public:
      // Takes the place of the real manager while a test runs. It records the call and returns
      // null, so no decal instance exists afterwards; size and the remaining arguments are
      // dropped.
      DecalInstance* addDecal(const Point3F& position, const Point3F& normal, const Point3F& tangent, DecalData*, F32,
                              U8, U8) override
      {
         placed.push_back({position, normal, tangent});
         return nullptr;
      }
      // Filled by position in addDecal's braces, so the order of these members must stay position,
      // normal, tangent.
      struct Placed
      {
         Point3F position, normal, tangent;
      };
      std::vector<Placed> placed;
   };

   // Tests build a scene with ground() and water(), add a character with ghost(), call played()
   // once to discard the sounds made so far, and then trigger something and compare what played()
   // returns. Several tests call TearDown() and SetUp() between cases, so both must leave the same
   // object reusable.
   class PlayerFootstepsTest : public PlayerTest
   {
   protected:
      void SetUp() override
      {
         PlayerTest::SetUp();
         SFXSystem::init();
         ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX baseline device", false, 16, false));
         // Writes 4410 zero bytes as 16-bit mono at 22050 Hz: 2205 samples, or 0.1 s of silence.
         // All the sound profiles share this file.
         const ToolResult wav = runTool({"/usr/bin/python3", "-c",
                                         "import sys, wave\n"
                                         "w = wave.open(sys.argv[1], 'wb')\n"
                                         "w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)\n"
                                         "w.writeframes(bytes(4410)); w.close()\n",
                                         host("step.wav")});
         ASSERT_EQ(wav.exitCode, 0);
         // The group emittersOf() searches. It is the first entry in objects, and TearDown()
         // deletes that list backwards, so the group goes last.
         auto* cleanup = new SimGroup;
         ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
         objects.push_back(cleanup);

         // The particles live 100 s, so a test can still count them after the step that made them.
         std::string script = "datablock SFXDescription(PfOnce) { is3D = true; };"
                              "datablock ParticleData(PfParticle) { lifetimeMS = 100000; inheritedVelFactor = 0; };"
                              "datablock SplashData(PfSplash) { category = \"test\"; };"
                              "datablock DecalData(PfPrint) { size = 0.5; };";
         // Three emitter datablocks that differ in name alone, which is enough for emittersOf() to
         // tell dust from splashes.
         for (const char* emitter : {"PfEmitter", "PfSplashEmitter", "PfBubbleEmitter"})
            script += std::string("datablock ParticleEmitterData(") + emitter +
                      ") { particles = \"PfParticle\"; ejectionPeriodMS = 10; periodVarianceMS = 0;"
                      " ejectionVelocity = 1; velocityVariance = 0; };";
         // The tests' expected numbers come from these values: the offset 0.25 puts prints at x
         // 2.75 and 3.25, the modifier 300 gives 600 ms of splash emission a second, and the
         // speeds 3, 5 and 9 fall on either side of the limits 4 and 8. Change a value here
         // together with the tables below.
         std::string fields = "decalOffset = 0.25; decalData = PfPrint; footPuffEmitter = PfEmitter;"
                              " footPuffNumParts = 7; footPuffRadius = 0.2; footstepSplashHeight = 0.1;"
                              " splash = PfSplash; splashVelocity = 2; splashAngle = 45; splashFreqMod = 300;"
                              " splashVelEpsilon = 0.25; bubbleEmitTime = 0.4; mediumSplashSoundVelocity = 4;"
                              " hardSplashSoundVelocity = 8; splashEmitter[0] = PfSplashEmitter;"
                              " splashEmitter[1] = PfSplashEmitter; splashEmitter[2] = PfBubbleEmitter;";
         for (const char* sound : Sounds)
         {
            script += std::string("datablock SFXProfile(Pf") + sound + ") { description = PfOnce; filename = \"" +
                      root() + ":/step.wav" + "\"; };";
            // Yields for example "FootHardSound = PfFootHardSound;", tying the field to the
            // profile declared just before.
            fields += std::string(sound) + " = Pf" + sound + ";";
         }
         // PfOwn crosses its custom sounds on purpose: an impact sound for steps and a foot sound
         // for landings. A result of FootHardSound would mean its id 1 had been used, and mixing
         // up the two custom fields would show as well.
         script += "new Material(PfHard) { footstepSoundId = 1; impactSoundId = 1; showDust = true;"
                   " effectColor[0] = \"0.1 0.2 0.3 0.4\"; effectColor[1] = \"0.5 0.6 0.7 0.8\"; };"
                   "new Material(PfSnow) { footstepSoundId = 3; impactSoundId = 3; };"
                   "new Material(PfQuiet) { footstepSoundId = -1; impactSoundId = 0; };"
                   "new Material(PfOwn) { footstepSoundId = 1; customFootstepSound = PfimpactSnowSound;"
                   " customImpactSound = PfFootSoftSound; };";
         {
            ConsoleCapture capture;
            // The result of the evaluation is not looked at. A script error shows up in the
            // lookups below, whose failure message prints the captured console text.
            Con::evaluate(script.c_str());
            for (const char* name : {"PfOnce", "PfParticle", "PfEmitter", "PfSplashEmitter", "PfBubbleEmitter",
                                     "PfSplash", "PfPrint", "PfHard", "PfSnow", "PfQuiet", "PfOwn"})
            {
               SimObject* object = Sim::findObject(name);
               ASSERT_NE(object, nullptr) << name << capture.text();
               objects.push_back(object);
            }
            // These lookups are not asserted, so a null can enter the list; TearDown() skips
            // nulls.
            for (const char* sound : Sounds)
               objects.push_back(Sim::findObject((std::string("Pf") + sound).c_str()));
         }
         for (const char* name : {"PfEmitter", "PfSplashEmitter", "PfBubbleEmitter", "PfSplash", "PfPrint"})
         {
            String error;
            ASSERT_TRUE(static_cast<SimDataBlock*>(Sim::findObject(name))->preload(false, error)) << name;
         }
         // Comes after the script because the fields name the profiles, emitters, splash and decal
         // datablocks it creates.
         ASSERT_NE(makeData("PfChar", fields), nullptr);
         DecalManager::set(&decals);
      }
      // Takes things down in order of use: characters and water, surfaces, sound sources, the
      // character's datablock, the datablocks and materials it refers to, then the sound system,
      // and the base fixture last.
      void TearDown() override
      {
         // The manager in use is a member of this fixture, so the global pointer is cleared before
         // anything else goes.
         DecalManager::set(nullptr);
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            (*it)->deleteObject();
         made.clear();
         for (StaticSlab* slab : slabs)
            slab->deleteObject();
         // Loops over a copy of the list, because deleting a source may change the sound system's
         // own list under the iterator.
         if (SFXSystem::getSingleton())
            for (SFXSource* source : std::vector<SFXSource*>(SFXSystem::getSingleton()->getSources().begin(),
                                                             SFXSystem::getSingleton()->getSources().end()))
               source->deleteObject();
         // PfChar is not in objects, so it is deleted by name, ahead of the datablocks its fields
         // point to. The check covers a SetUp() that stopped before creating it.
         Con::evaluate("if (isObject(PfChar)) PfChar.delete();");
         for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (*it)
               (*it)->deleteObject();
         SFXSystem::destroy();
         objects.clear();
         slabs.clear();
         // The slabs were built with raw pointers to these instances, so they are freed after the
         // slabs have been deleted.
         instances.clear();
         // Must be emptied with the sources: a new source may get the address of a deleted one,
         // and played() would then take it for a sound already reported.
         seen.clear();
         decals.placed.clear();
         PlayerTest::TearDown();
      }

      // Null when the name is unknown or belongs to an object of another type.
      Material* material(const char* name) { return dynamic_cast<Material*>(Sim::findObject(name)); }

      /// Client ground (or a vehicle deck) from z = -1 to 0 with the material.
      void ground(const char* materialName, bool vehicle = false)
      {
         // A null name means two different things here. Plain ground gets no material instance at
         // all, while a vehicle deck gets an instance whose material is null.
         instances.push_back(std::make_unique<StubMatInstance>(materialName ? material(materialName) : nullptr));
         const Box3F box(-50, -50, -1, 50, 50, 0);
         StaticSlab* slab = vehicle ? new VehicleSlab(box, instances.back().get())
                                    : new StaticSlab(box, materialName ? instances.back().get() : nullptr);
         // Set before registering, so that the slab joins the scene as a client object, where the
         // client's character looks for ground.
         slab->markAsGhost(1);
         ASSERT_TRUE(slab->registerObject());
         slabs.push_back(slab);
      }

      // The water reaches from z -10 up to top and spans the same area as the ground. It goes into
      // made, so a test that deletes it early must also erase it there, or TearDown() would delete
      // it a second time.
      SurfaceWater* water(F32 top)
      {
         auto* w = new SurfaceWater(Box3F(-50, -50, -10, 50, 50, top));
         w->markAsGhost(1);
         // Not an ASSERT, since those need a function returning void.
         EXPECT_TRUE(w->registerObject());
         made.push_back(w);
         return w;
      }

      /// A client character standing at the point, its water state taken from the scene.
      Player* ghost(const Point3F& at)
      {
         // Ground and water have to exist before this call; water added later is noticed after
         // another updateContainer().
         Player* player = makePlayer(at, "PfChar", true);
         player->setRenderTransform(player->getTransform());
         player->updateContainer();
         return player;
      }

      /// The profiles of the sources made since the last call.
      std::vector<std::string> played()
      {
         // Tells new sources by their address and lists them in the sound system's order. It shows
         // that a source was created, not that it is playing. "PfFootHardSound" is returned as
         // "FootHardSound", a source without a profile as "?".
         std::vector<std::string> names;
         for (SFXSource* source : SFXSystem::getSingleton()->getSources())
            if (std::find(seen.begin(), seen.end(), source) == seen.end())
            {
               seen.push_back(source);
               names.push_back(source->getProfile() ? std::string(source->getProfile()->getName()).substr(2) : "?");
            }
         return names;
      }

      // Sets the state bit as a running animation would and reads it at once, without a frame
      // passing. Triggers count from 1: trigger 1 is bit 0, trigger 2 is bit 1. Zero is not
      // allowed, as the shift would be out of range.
      static void footDown(Player* player, U32 trigger)
      {
         player->getShapeInstance()->setTriggerState(1u << (trigger - 1), true);
         player->updateFootsteps();
      }

      // Looks through the cleanup group in its own order, so the emitter of the first step comes
      // first. Without the group the result is empty.
      static std::vector<ParticleEmitter*> emittersOf(const char* data)
      {
         std::vector<ParticleEmitter*> out;
         SimGroup* cleanup = nullptr;
         if (Sim::findObject("ClientMissionCleanup", cleanup))
            for (SimObject* object : *cleanup)
               if (auto* emitter = dynamic_cast<ParticleEmitter*>(object))
                  if (emitter->getDataBlock() && !dStrcmp(emitter->getDataBlock()->getName(), data))
                     out.push_back(emitter);
         return out;
      }

      DecalLog decals;
      // Deleted from back to front, so something that refers to an earlier entry must be pushed
      // after it. May contain nulls.
      std::vector<SimObject*> objects;
      std::vector<StaticSlab*> slabs;
      std::vector<std::unique_ptr<StubMatInstance>> instances;
      std::vector<SFXSource*> seen;
   };

   using Names = std::vector<std::string>;
} // namespace

TEST_F(PlayerFootstepsTest, TheFootstepSoundFollowsTheMaterialTheWaterAndTheFoot)
{
   struct Case
   {
      const char* what;
      const char* material; ///< null: no material
      bool vehicle;
      F32 waterTop; ///< below -5: no water
      U32 trigger;
      Names sounds;
   } cases[] = {
      {"left foot on hard ground", "PfHard", false, -9, 1, {"FootHardSound"}},
      {"right foot on snow", "PfSnow", false, -9, 2, {"FootSnowSound"}},
      {"a material without footsteps", "PfQuiet", false, -9, 1, {}},
      {"the material's own sound", "PfOwn", false, -9, 1, {"impactSnowSound"}},
      {"no material", nullptr, false, -9, 1, {}},
      {"a vehicle deck without a material", nullptr, true, -9, 1, {"FootMetalSound"}},
      {"coverage 0.05, below the splash height", "PfHard", false, 0.115f, 1, {"FootShallowSound"}},
      {"wading", "PfHard", false, 1.0f, 2, {"FootWadingSound"}},
      {"submerged, right foot", "PfHard", false, 5.0f, 2, {}},
      {"submerged, left foot", "PfHard", false, 5.0f, 1, {"FootUnderwaterSound", "FootBubblesSound"}},
      {"trigger 3 is no foot", "PfHard", false, -9, 3, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ground(c.material, c.vehicle);
      if (c.waterTop > -5.0f)
         water(c.waterTop);
      Player* player = ghost(Point3F(0, 0, 0));
      // The float comparison is exact because both sides are the same literal. 0.115 of a box 2.3
      // high is a coverage of 0.05, under the splash height of 0.1; water at 1.0 covers about 0.43
      // and counts as wading.
      if (c.waterTop == 0.115f)
         EXPECT_NEAR(player->getWaterCoverage(), 0.05f, 1e-4f);
      // Discards sources made while the character was created, so the next call returns the step's
      // sounds alone.
      played();
      footDown(player, c.trigger);
      EXPECT_EQ(played(), c.sounds);
      // Read and cleared: the same trigger does not step again.
      player->updateFootsteps();
      EXPECT_EQ(played(), Names{});
      // Each case gets a fresh scene; otherwise the ground and water of earlier cases would still
      // be there. The test framework tears down the last one.
      TearDown();
      SetUp();
   }
}

TEST_F(PlayerFootstepsTest, EachStepLeavesOneFootprintBesideTheFootAndDustOnlyNearTheGroundOutOfWater)
{
   ground("PfHard");
   // Away from the origin, so that a print placed relative to the character instead of the world
   // would be noticed.
   Player* player = ghost(Point3F(3, 4, 0));
   footDown(player, 1);
   footDown(player, 2);
   ASSERT_EQ(decals.placed.size(), 2u);
   // The left foot a decal offset along -x, the right along +x; up as normal, right as tangent.
   EXPECT_NEAR((decals.placed[0].position - Point3F(2.75f, 4, 0)).len(), 0.0f, 1e-4f);
   EXPECT_NEAR((decals.placed[1].position - Point3F(3.25f, 4, 0)).len(), 0.0f, 1e-4f);
   EXPECT_EQ(decals.placed[0].normal, Point3F(0, 0, 1));
   EXPECT_EQ(decals.placed[0].tangent, Point3F(1, 0, 0));
   // Dust: one emitter a step, with the material's colours, footPuffNumParts particles.
   std::vector<ParticleEmitter*> puffs = emittersOf("PfEmitter");
   ASSERT_EQ(puffs.size(), 2u);
   EXPECT_EQ(puffs[0]->getParticleCount(), 7);
   EXPECT_EQ(puffs[0]->getEmitterColors()[0], material("PfHard")->mEffectColor[0]);
   EXPECT_EQ(puffs[0]->getEmitterColors()[1], material("PfHard")->mEffectColor[1]);
   // The material sets colours 0 and 1; this later slot has to be transparent white.
   EXPECT_EQ(puffs[0]->getEmitterColors()[3], ColorF(1, 1, 1, 0));

   // The ground 0.9 below the foot: a ray fraction of about 0.45 still raises dust, 1.1 below does not.
   struct Height
   {
      // The two heights lie on either side of the limit: with 0.9 at a fraction of 0.45 the ray is
      // about 2 long, which puts 1.1 at about 0.55.
      F32 z;
      bool dust;
   } heights[] = {{0.9f, true}, {1.1f, false}};
   for (const Height& h : heights)
   {
      Player* high = ghost(Point3F(-20, 0, h.z));
      // Emitters of earlier steps stay in the group, so the check is on the increase and not on
      // the total.
      const size_t before = emittersOf("PfEmitter").size();
      footDown(high, 1);
      EXPECT_EQ(emittersOf("PfEmitter").size(), before + (h.dust ? 1 : 0)) << h.z;
   }
   // In water: no dust, but the footprint.
   water(0.5f);
   // Created after the water, so its water state includes it. The earlier characters took theirs
   // while the scene was dry.
   Player* wet = ghost(Point3F(20, 0, 0));
   const size_t prints = decals.placed.size(), before = emittersOf("PfEmitter").size();
   footDown(wet, 2);
   EXPECT_EQ(decals.placed.size(), prints + 1);
   EXPECT_EQ(emittersOf("PfEmitter").size(), before);
   // Nothing under the foot: nothing at all.
   Player* flying = ghost(Point3F(-30, 0, 4));
   played();
   footDown(flying, 1);
   EXPECT_EQ(decals.placed.size(), prints + 1);
   EXPECT_EQ(played(), Names{});
}

TEST_F(PlayerFootstepsTest, ALandingPlaysTheSurfacesImpactSoundOutOfWaterOnly)
{
   struct Case
   {
      const char* what;
      const char* material;
      bool vehicle;
      bool wet;
      Names sounds;
   } cases[] = {
      {"hard ground", "PfHard", false, false, {"impactHardSound"}},
      {"snow", "PfSnow", false, false, {"impactSnowSound"}},
      {"a vehicle deck", nullptr, true, false, {"impactMetalSound"}},
      {"a vehicle deck whose material has no impact sound", "PfQuiet", true, false, {"impactMetalSound"}},
      {"a material without an impact sound", "PfQuiet", false, false, {}},
      {"the material's own sound", "PfOwn", false, false, {"FootSoftSound"}},
      {"in water", "PfHard", false, true, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ground(c.material, c.vehicle);
      if (c.wet)
         water(0.5f);
      Player* player = ghost(Point3F(0, 0, 0));
      played();
      // Set by hand in place of a real fall. The next advanceTime() picks the sound and resets the
      // value, even when the surface has no sound or the character is in water, so the frame after
      // it is silent.
      player->mImpactSound = 1;
      player->advanceTime(0.016f);
      EXPECT_EQ(played(), c.sounds);
      EXPECT_EQ(player->mImpactSound, 0u);
      player->advanceTime(0.016f);
      EXPECT_EQ(played(), Names{});
      TearDown();
      SetUp();
   }
}

TEST_F(PlayerFootstepsTest, FallingIntoWaterSplashesOnceAndRunningAcrossItDoesNot)
{
   water(0.0f);
   // A splash needs a speed of at least about 2 and a path steeper than 45 degrees. The fourth
   // case falls at 60 degrees with a speed just under 4, hence the easy sound. The runner is fast
   // enough at about 8, but its path dips by less than 4 degrees.
   struct Case
   {
      const char* what;
      Point3F from, to;
      VectorF velocity;
      Names sounds;
   } cases[] = {
      {"straight down, slowly", {0, 0, 1}, {0, 0, -0.5f}, {0, 0, -3}, {"impactWaterEasy"}},
      {"straight down, medium", {0, 0, 1}, {0, 0, -0.5f}, {0, 0, -5}, {"impactWaterMedium"}},
      {"straight down, hard", {0, 0, 1}, {0, 0, -0.5f}, {0, 0, -9}, {"impactWaterHard"}},
      {"down at 60 degrees", {0, 0, 1}, {0.5f, 0, -0.5f}, {2, 0, -3.4641f}, {"impactWaterEasy"}},
      {"running across the surface", {0, 0, 0.05f}, {2.4f, 0, -0.1f}, {8, 0, -0.5f}, {}},
      {"slower than the splash velocity", {0, 0, 1}, {0, 0, -0.5f}, {0, 0, -1.5f}, {}},
   };
   // Keeps the names that start with "impactWater". It calls played(), so the other new sounds are
   // used up too, and a bare call serves to discard everything so far.
   auto splashSounds = [&]
   {
      Names out;
      for (const std::string& name : played())
         if (name.rfind("impactWater", 0) == 0)
            out.push_back(name);
      return out;
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Player* player = ghost(c.from);
      player->setVelocity(c.velocity);
      player->advanceTime(0.016f); // the last position: above the water
      splashSounds();
      player->setTransform(MatrixF(Point3F(0, 0, 1), c.to));
      // No tick runs in this test, so the water state has to be refreshed by hand after each move.
      player->updateContainer();
      player->advanceTime(0.016f);
      EXPECT_EQ(splashSounds(), c.sounds);
      // A splash resets the timer to zero and it counts up from there, so a small value means one
      // has just happened.
      EXPECT_EQ(player->mBubbleEmitterTime < 0.1f, !c.sounds.empty()) << "the bubble timer starts at a splash";
      // Under water since the last frame: no second splash.
      player->setTransform(MatrixF(Point3F(0, 0, 1), c.to - Point3F(0, 0, 0.3f)));
      player->updateContainer();
      player->advanceTime(0.016f);
      EXPECT_EQ(splashSounds(), Names{});
      player->deleteObject();
      // Taken out of the list because TearDown() deletes what is in it.
      made.erase(std::find(made.begin(), made.end(), static_cast<SimObject*>(player)));
   }
}

TEST_F(PlayerFootstepsTest, SwimmingInPlaceEmitsSplashesAtTwiceTheFrequencyModifier)
{
   water(1.2f); // the surface inside the character's box
   Player* player = ghost(Point3F(0, 0, 0));
   ASSERT_NE(player->mSplashEmitter[0], nullptr);
   ASSERT_NE(player->mSplashEmitter[1], nullptr);
   struct Case
   {
      bool swimming;
      VectorF velocity;
      // Milliseconds the emitter's clock should advance in one second, which is 20 frames of 0.05
      // s. At 600 that is 30 ms a frame, at 900 it is 45.
      F32 msPerSecond;
   } cases[] = {
      {true, {0, 0, 0}, 600.0f},    // 2 x splashFreqMod
      {true, {0.2f, 0, 0}, 600.0f}, // below the epsilon counts as still
      {true, {2, 0, 0}, 600.0f},    // 2 units/s x splashFreqMod
      {false, {3, 0, 0}, 900.0f},   // wading at 3 units/s
      {false, {0, 0, 0}, 0.0f},     // standing
   };
   for (const Case& c : cases)
   {
      // Set directly, as no tick runs here to work it out from the water.
      player->mSwimming = c.swimming;
      player->setVelocity(c.velocity);
      // The emitters live on from case to case, so the clocks are compared by difference.
      const U32 start0 = player->mSplashEmitter[0]->getInternalClock();
      const U32 start1 = player->mSplashEmitter[1]->getInternalClock();
      for (int frame = 0; frame < 20; frame++)
         player->advanceTime(0.05f);
      EXPECT_NEAR(F32(player->mSplashEmitter[0]->getInternalClock() - start0), c.msPerSecond, 20.0f)
         << c.swimming << " " << c.velocity.x;
      EXPECT_EQ(player->mSplashEmitter[1]->getInternalClock() - start1,
                player->mSplashEmitter[0]->getInternalClock() - start0);
   }
   // From the last surface point to this one, at the surface height.
   EXPECT_NEAR(player->mLastWaterPos.z, 1.2f, 1e-5f);
   // Bubbles trail only for bubbleEmitTime after a splash.
   const U32 bubbles = player->mSplashEmitter[2]->getInternalClock();
   // Starts the timer as a splash would, without one.
   player->mBubbleEmitterTime = 0.0f;
   for (int frame = 0; frame < 20; frame++)
      player->advanceTime(0.05f);
   // Of the second simulated, 0.4 s should emit. The timer is checked once a frame, so the end can
   // be off by one frame of 50 ms, which the tolerance of 60 allows for.
   EXPECT_NEAR(F32(player->mSplashEmitter[2]->getInternalClock() - bubbles), 400.0f, 60.0f);
}

TEST_F(PlayerFootstepsTest, BubbleAndBreathSoundsFollowFullCoverage)
{
   SurfaceWater* deep = water(5.0f);
   Player* player = ghost(Point3F(0, 0, 0));
   // A missing source counts as a null status, so the "not playing" checks hold whether the source
   // was stopped or does not exist.
   auto status = [](SFXSource* source) { return source ? source->getLastStatus() : SFXStatusNull; };
   player->setVelocity(VectorF(2, 0, 0));
   player->advanceTime(0.016f);
   ASSERT_NE(player->mMoveBubbleSound, nullptr);
   ASSERT_NE(player->mWaterBreathSound, nullptr);
   EXPECT_EQ(status(player->mMoveBubbleSound), SFXStatusPlaying);
   EXPECT_EQ(status(player->mWaterBreathSound), SFXStatusPlaying);
   EXPECT_STREQ(player->mMoveBubbleSound->getProfile()->getName(), "PfmovingBubblesSound");
   EXPECT_STREQ(player->mWaterBreathSound->getProfile()->getName(), "PfwaterBreathSound");
   // Slow: the breath goes on, the bubbles stop.
   player->setVelocity(VectorF(0.5f, 0, 0));
   player->advanceTime(0.016f);
   EXPECT_NE(status(player->mMoveBubbleSound), SFXStatusPlaying);
   EXPECT_EQ(status(player->mWaterBreathSound), SFXStatusPlaying);
   // The same sources again, not new ones.
   SFXSource* breath = player->mWaterBreathSound;
   player->setVelocity(VectorF(2, 0, 0));
   player->advanceTime(0.016f);
   EXPECT_EQ(player->mWaterBreathSound, breath);
   EXPECT_EQ(status(player->mMoveBubbleSound), SFXStatusPlaying);
   // Out of full coverage both stop; a disabled character makes neither.
   deep->deleteObject();
   made.erase(std::find(made.begin(), made.end(), static_cast<SimObject*>(deep)));
   // Covers 1.5 of the 2.3 high box, about 0.65, so the character is in water but not fully under.
   water(1.5f);
   player->updateContainer();
   player->advanceTime(0.016f);
   EXPECT_NE(status(player->mMoveBubbleSound), SFXStatusPlaying);
   EXPECT_NE(status(player->mWaterBreathSound), SFXStatusPlaying);
   // Full coverage again, so the silence checked below comes from the damage state and not from
   // the water.
   water(5.0f);
   player->updateContainer();
   player->setDamageState(ShapeBase::Disabled);
   player->advanceTime(0.016f);
   EXPECT_NE(status(player->mWaterBreathSound), SFXStatusPlaying);
}

TEST_F(PlayerFootstepsTest, TriggerThreeSetsOffTheExplosionOnlyWithOne)
{
   ground("PfHard");
   Player* player = ghost(Point3F(0, 0, 0));
   {
      // No explosion in the datablock: nothing.
      ConsoleCapture capture;
      played();
      footDown(player, 4);
      EXPECT_EQ(capture.text().find("couldn't register explosion"), std::string::npos);
      EXPECT_EQ(played(), Names{});
   }
   // The field is set on the live datablock, so the character that already exists uses the
   // explosion too.
   Con::evaluate("datablock ExplosionData(PfBoom) { category = \"test\"; }; PfChar.playerExplosion = PfBoom;");
   objects.push_back(Sim::findObject("PfBoom"));
   ASSERT_NE(objects.back(), nullptr);
   SimGroup* cleanup = nullptr;
   ASSERT_TRUE(Sim::findObject("ClientMissionCleanup", cleanup));
   const U32 before = cleanup->size();
   // Without a connection to a server the explosion cannot register: reported, and nothing is left.
   ConsoleCapture capture;
   footDown(player, 3);
   EXPECT_NE(capture.text().find("Projectile(PfChar)::explode: couldn't register explosion"), std::string::npos)
      << capture.text();
   EXPECT_EQ(cleanup->size(), before);
   EXPECT_TRUE(decals.placed.empty()) << "no foot stepped";
}

TEST_F(PlayerFootstepsTest, ARunningCharacterPlaysItsStepSoundAtEachFootTrigger)
{
   // The one-second run cycles put the left foot down a quarter of the way through, the right at three quarters.
   std::string sequences = playerfixture::characterSequences();
   // The text must match the fixture's sequences character for character. If it does not, find()
   // returns npos and replace() throws, so the test cannot run on without its triggers.
   for (const char* run : {R"({"name":"Run_90","cyclic":true,"ground":[[0,5,0]]})",
                           R"({"name":"Run_0","cyclic":true,"ground":[[5,0,0]]})"})
   {
      std::string stepping = run;
      // Inserts ahead of the closing brace. The low bits of the two states are bit 0 and bit 1,
      // the same that footDown() sets for the left and right foot; the second number is the place
      // in the cycle.
      stepping.insert(stepping.size() - 1, R"(,"triggers":[[2147483649,0.25],[2147483650,0.75]])");
      sequences.replace(sequences.find(run), std::strlen(run), stepping);
   }
   write("runner.dts", boxshapes::write(R"({"details":[{"name":"Collision-1","box":[-0.5,-0.5,0,0.5,0.5,2.3]}],)"
                                        R"("nodes":[{"name":"eye","at":[0,0.2,2]}],"sequences":[)" +
                                        sequences + "]}"));
   // Just the hard step sound, the print and its offset are set, so a step on this surface has no
   // dust emitter to use.
   ASSERT_NE(makeData("PfRunner", "FootHardSound = PfFootHardSound; decalOffset = 0.25; decalData = PfPrint;",
                      "runner.dts"),
             nullptr);
   // Pushed after the profile and the decal it names, so it is deleted before them.
   objects.push_back(Sim::findObject("PfRunner"));
   // The character stands on a box floor; the hard surface its feet read lies 4 mm above the floor's top,
   // so each foot's ray meets it first.
   makeBox({-50, -50, -1}, {50, 50, 0}, true, true);
   instances.push_back(std::make_unique<StubMatInstance>(material("PfHard")));
   auto* surface = new StaticSlab(Box3F(-50, -50, -1, 50, 50, 0.004f), instances.back().get());
   surface->markAsGhost(1);
   ASSERT_TRUE(surface->registerObject());
   slabs.push_back(surface);
   // Starts near one end of the floor: running along +y, it has 90 units before the edge.
   Player* player = makePlayer(Point3F(0, -40, 0), "PfRunner", true);
   player->setRenderTransform(player->getTransform());

   // A client's frames: the predicted move of each tick, the pose at the tick's end, then the frame's time.
   Move forward;
   forward.y = 1.0f;
   forward.clamp();
   Names sounds;
   S32 playing = 0;
   const auto frames = [&](int count)
   {
      for (int tick = 0; tick < count; tick++)
      {
         // Nothing draws the character in this test, so the flag is set by hand before each tick.
         player->mRenderedLastFrame = true;
         player->processTick(&forward);
         player->interpolateTick(0.0f);
         player->advanceTime(Player::TickSec);
         // Does the work of played(), but also reads the status in the frame the source first
         // appears. The sound lasts 0.1 s, so a check after the run would find it finished.
         for (SFXSource* source : SFXSystem::getSingleton()->getSources())
            if (std::find(seen.begin(), seen.end(), source) == seen.end())
            {
               seen.push_back(source);
               sounds.push_back(source->getProfile() ? std::string(source->getProfile()->getName()).substr(2) : "?");
               playing += source->getLastStatus() == SFXStatusPlaying ? 1 : 0;
            }
      }
   };
   frames(10); // into the run, past the blend from the root
   const F32 start = player->getPosition().y;
   // Drops the steps of the warm-up. The list of seen sources is kept, so those sounds are not
   // counted again.
   sounds.clear();
   playing = 0;
   decals.placed.clear();
   frames(100);
   EXPECT_EQ(std::string(player->getPlayerData()->actionList[player->getActionAnim()].name).rfind("Run_", 0), 0u);
   ASSERT_GT(player->getPosition().y - start, 20.0f) << "the character ran";

   // 3.2 s of one-second cycles with two steps each: 6.4 steps.
   EXPECT_GE(sounds.size(), 6u);
   // Whether 6 or 7 steps fall into the window depends on where in the cycle it opens.
   EXPECT_LE(sounds.size(), 7u);
   EXPECT_EQ(sounds, Names(sounds.size(), "FootHardSound"));
   EXPECT_EQ(playing, S32(sounds.size())) << "each step's sound starts playing";
   // Each step leaves a print: left and right feet by turns.
   ASSERT_EQ(decals.placed.size(), sounds.size());
   // The character runs along x 0, so left prints lie near -0.25 and right ones near 0.25. The
   // sign of x tells the foot, and it must differ between neighbouring prints.
   for (size_t i = 1; i < decals.placed.size(); i++)
      EXPECT_NE(decals.placed[i].position.x < 0.0f, decals.placed[i - 1].position.x < 0.0f) << i;
}
