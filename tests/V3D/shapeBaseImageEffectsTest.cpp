// Where images sit and shoot from, checked against an outside product of the transforms
// (weaponDataBlocks.py chain): the mount path on a scaled carrier, the eye path, the retraction point and
// the corrected aim; then what states start on clients: emitters reused, sounds bounded, and the lights.
#include "debrisFixture.h"
#include "imageFixture.h"

#include "../lighting/testLightManager.h"
#include "V3D/debris.h"
#include "V3D/effects/particleEmitter.h"
#include "console/objects/simEvents.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace imagefixture;

namespace
{
   /// Keeps a copy of each light handed to it.
   class RecordingLights : public TestLightManager
   {
   public:
      // Overrides the stock light manager so that a pass can be examined without a renderer.
      RecordingLights() : TestLightManager("Recording", "REC") {}
      struct Seen
      {
         F32 brightness;
         S32 type;
         F32 inner, outer, range;
         Point3F position;
      };
      // Copies the values at once, so a check does not depend on what becomes of the LightInfo
      // after the pass. Of the range only x is kept.
      void registerGlobalLight(LightInfo* light, SimObject*) override
      {
         seen.push_back({light->brightness, light->type, light->innerConeAngle, light->outerConeAngle,
                         light->range.x, light->getPosition()});
      }
      // In order of registration. The light test reads index 0, 1 and 2 as the images on slots 0,
      // 1 and 2, and clears the list between passes.
      std::vector<Seen> seen;
   };

   using ImageEffects = BodyImageTest;
} // namespace

// The expected point is a product of four transforms: carrier, mount node, image offset, muzzle
// node. The carrier's scale enters only as a factor on the mount node's position: (1, 0, 2) times
// (2, 3, 0.5) gives the (2, 0, 1) in the second term, while the offset and the muzzle node stay
// unscaled.
TEST_F(ImageEffects, TheMuzzleOfAScaledCarrierFollowsTheMountPath)
{
   ShapeBaseImageData* data = makeImage("PathImg", "offset = \"0.5 0 0\"; rotation = \"0 0 1 30\";");
   Carrier* carrier = makeBody();
   // The angles are in radians. A quarter turn makes a swapped order of rotation and translation
   // show up in the result, which an unrotated carrier would hide.
   MatrixF at(Point3F(0.0f, 0.0f, 1.5707964f));
   at.setPosition(Point3F(10.0f, -2.0f, 0.5f));
   carrier->setTransform(at);
   carrier->setScale(Point3F(2.0f, 3.0f, 0.5f));
   carrier->mountImage(data, 0, true);
   Point3F muzzle;
   carrier->getMuzzlePoint(0, &muzzle);
   // The carrier's rotation as axis and angle in the engine's sense: 90 degrees about z.
   EXPECT_TRUE(samePoint(text(muzzle), chained("10 -2 0.5 0 0 1 90 1 1 1 | 2 0 1 0 0 1 0 1 1 1 | 0.5 0 0 0 0 1 30 1 1 1 | "
                                   "0 1 0.25 0 0 1 0 1 1 1 | 0 0 0")));
   // Compared for exact equality, not within a tolerance: the retraction transform has to be the
   // muzzle transform itself when the shape has no retraction point.
   MatrixF retraction, muzzleAt;
   carrier->getRetractionTransform(0, &retraction);
   carrier->getMuzzleTransform(0, &muzzleAt);
   EXPECT_EQ(retraction, muzzleAt) << "without a retraction point the muzzle stands in";
}

// The image has both a mount offset and an eye offset, so the two paths end at different points
// and the expected product shows which one was taken. The 0.5 of the mount offset must not appear
// in the eye product.
TEST_F(ImageEffects, AnEyeOffsetMountsOnTheEyeInFirstPerson)
{
   ShapeBaseImageData* data =
      makeImage("EyeImg", "offset = \"0.5 0 0\"; eyeOffset = \"0 0.5 -0.25\"; eyeRotation = \"1 0 0 90\";");
   // The test never sets this flag itself; it follows from the eye fields given to the datablock.
   // Without it the check below would fail for the wrong reason.
   ASSERT_TRUE(data->useEyeOffset);
   Carrier* carrier = makeBody();
   carrier->mountImage(data, 0, true);
   Point3F muzzle;
   carrier->getMuzzlePoint(0, &muzzle);
   EXPECT_TRUE(samePoint(text(muzzle), chained("0 0.25 1.5 0 0 1 0 1 1 1 | 0 0.5 -0.25 1 0 0 90 1 1 1 | 0 1 0.25 0 0 1 0 1 1 1 | 0 0 0")));

   // A client ghost that is not its connection's control object is seen from outside: the mount path.
   Carrier* ghost = makeBody(true);
   // Same datablock and slot as above, so the different result comes from the carrier being a
   // ghost. Here the mount node appears unscaled at (1, 0, 2).
   ghost->mountImage(data, 0, true);
   ghost->getMuzzlePoint(0, &muzzle);
   EXPECT_TRUE(samePoint(text(muzzle), chained("1 0 2 0 0 1 0 1 1 1 | 0.5 0 0 0 0 1 0 1 1 1 | 0 1 0.25 0 0 1 0 1 1 1 | 0 0 0")));
}

// Each row places a wall, a muzzle and a connection, then compares the aim with the unit vector
// from the muzzle to the row's target. With offset "0.5 0 0" the muzzle is at (1, 0, 2) + (0.5, 0,
// 0) + (0, 1, 0.25) = (1.5, 1, 2.25), so with nothing in view the aim runs along (-1.5, 499.25,
// -0.75).
TEST_F(ImageEffects, TheAimIsCorrectedTowardsWhatTheCameraSees)
{
   // The camera is the carrier's eye at (0, 0.25, 1.5), looking along y.
   struct Row
   {
      const char* name;
      const char* offset;
      F32 wall; ///< y of a wall's near face, 0 for none
      bool ai;
      // Whether the connection takes the carrier as its control object. The connection exists in
      // either case.
      bool controlled;
      Point3F target; ///< what the muzzle aims at; the muzzle's y axis when x is NaN
   };
   const F32 nan = std::nanf("");
   // Targets are measured from the eye's y of 0.25. With nothing hit the point is 500 ahead, at
   // 500.25; a wall at 20 is hit as it stands; one at 3 is only 2.75 away, so the point moves out
   // to 0.25 + 6 = 6.25. In the fourth row the muzzle is at (0, 6.15, 1.5), 0.1 short of that
   // point, and the aim stays on the muzzle's own axis.
   const Row rows[] = {
      {"nothing in view", "0.5 0 0", 0.0f, false, true, {0.0f, 500.25f, 1.5f}},
      {"a far wall", "0.5 0 0", 20.0f, false, true, {0.0f, 20.0f, 1.5f}},
      {"a near wall, pushed out to 6", "0.5 0 0", 3.0f, false, true, {0.0f, 6.25f, 1.5f}},
      {"a muzzle within 0.2 of the aim point", "-1 5.15 -0.75", 3.0f, false, true, {nan, 0, 0}},
      {"an AI connection", "0.5 0 0", 3.0f, true, true, {nan, 0, 0}},
      {"no controlling connection", "0.5 0 0", 3.0f, false, false, {nan, 0, 0}},
   };
   // Taken by reference because the image name is built from the row's address: &row - rows is its
   // index, which gives AimImg0 to AimImg5 and keeps the datablocks apart.
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      // A slab one unit thick that reaches 5 to each side of x = 0 and z = 0, so the view ray at x
      // = 0, z = 1.5 meets its near face. It is built in each row but joins the container only
      // when the row asks for a wall.
      debrisfixture::BoxObstacle wall(StaticObjectType, Box3F(-5, row.wall, -5, 5, row.wall + 1, 5));
      if (row.wall != 0.0f)
         gServerContainer.addObject(&wall);
      ShapeBaseImageData* data =
         makeImage(std::string("AimImg") + std::to_string(&row - rows), std::string("offset = \"") + row.offset + "\";");
      Carrier* carrier = makeBody();
      carrier->mountImage(data, 0, true);
      auto* connection = new GameConnection;
      ASSERT_TRUE(connection->registerObject());
      connection->setAIControlled(row.ai);
      if (row.controlled)
         connection->setControlObject(carrier);
      VectorF aim;
      carrier->getMuzzleVector(0, &aim);
      MatrixF muzzle;
      carrier->getMuzzleTransform(0, &muzzle);
      // The expectation for the rows marked NaN, where no correction takes place.
      Point3F expected = muzzle.getForwardVector();
      if (!std::isnan(row.target.x))
      {
         // The aim is a direction, so the difference is normalised before the two are compared.
         expected = row.target - muzzle.getPosition();
         expected.normalize();
      }
      EXPECT_TRUE(samePoint(text(aim), text(expected)));
      connection->deleteObject();
      // The wall is a local of this iteration, so it has to leave the container before its scope
      // ends.
      if (row.wall != 0.0f)
         gServerContainer.removeObject(&wall);
   }
}

// Calls startImageEmitter directly with a state built by hand, so neither ticks nor transitions
// change the records between checks. A record is reused when both the emitter datablock and the
// node match; otherwise a free one is taken from the highest index down, and with none free the
// one with the least time left.
TEST_F(ImageEffects, AReenteredEmitterStateExtendsItsEmitterElseTheFreeOrShortestRecordIsTaken)
{
   // Registered under this name before the first emitter starts, and deleted after the carrier
   // that holds the emitters.
   auto* cleanup = new SimGroup;
   ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
   Con::evaluate("datablock ParticleData(ImgSpark) { lifetimeMS = 100; };"
                 "datablock ParticleEmitterData(ImgSparks) { particles = ImgSpark; };"
                 "datablock ParticleEmitterData(ImgSmoke) { particles = ImgSpark; };");
   ParticleEmitterData* sparks = nullptr;
   ParticleEmitterData* smoke = nullptr;
   ASSERT_TRUE(Sim::findObject("ImgSparks", sparks));
   ASSERT_TRUE(Sim::findObject("ImgSmoke", smoke));
   // Its one state names no emitter, so the mount leaves all the records free.
   ShapeBaseImageData* data = makeImage("EmitImg", "stateName[0] = \"Idle\";");
   Carrier* carrier = makeBody(true);
   carrier->mountImage(data, 0, true);
   ShapeBase::MountedImage& image = carrier->slot(0);
   ShapeBaseImageData::StateData state;
   state.emitter = sparks;
   state.emitterNode = 1;
   state.emitterTime = 0.5f;
   carrier->startImageEmitter(image, state);
   ASSERT_TRUE(image.emitter[2].emitter) << "the last free record";
   state.emitterTime = 0.25f;
   carrier->startImageEmitter(image, state);
   EXPECT_FLOAT_EQ(image.emitter[2].time, 0.5f) << "a shorter time does not shorten it";
   state.emitterTime = 2.0f;
   carrier->startImageEmitter(image, state);
   EXPECT_FLOAT_EQ(image.emitter[2].time, 2.0f);
   EXPECT_FALSE(image.emitter[1].emitter);

   // Still on node 1, like the sparks, but with another datablock, so it may not extend their
   // record.
   state.emitter = smoke;
   // The first pass puts smoke on node 1 into record 1. The node then moves to 2, so the second
   // pass matches nothing and takes record 0, the last one free.
   for (F32 time : {1.0f, 0.75f})
   {
      state.emitterTime = time;
      carrier->startImageEmitter(image, state);
      state.emitterNode++;
   }
   EXPECT_FLOAT_EQ(image.emitter[1].time, 1.0f);
   EXPECT_FLOAT_EQ(image.emitter[0].time, 0.75f);
   // Kept to compare addresses; it is not dereferenced after the record is taken over.
   ParticleEmitter* shortest = image.emitter[0].emitter;
   // Node 7 matches no record, and the times left are 0.75, 1 and 2 for records 0, 1 and 2, so
   // record 0 has to give way.
   state.emitterTime = 3.0f;
   state.emitterNode = 7;
   carrier->startImageEmitter(image, state);
   EXPECT_FLOAT_EQ(image.emitter[0].time, 3.0f) << "no free record: the one with the least time left";
   EXPECT_NE(image.emitter[0].emitter.getObject(), shortest);
   EXPECT_EQ(image.emitter[0].node, 7);

   carrier->unmountImage(0);
   // The carrier is at the front of the fixture's list and leaves it before being deleted here, so
   // the list does not name a deleted object. The datablocks go last, once nothing uses them.
   made.erase(made.begin());
   carrier->deleteObject();
   cleanup->deleteObject();
   Con::evaluate("ImgSparks.delete(); ImgSmoke.delete(); ImgSpark.delete();");
}

// Adds sources to the slot's list by hand. The sound system must exist before the profile is used
// and is destroyed after the carrier and the datablocks are gone.
TEST_F(ImageEffects, StateSoundsAreBoundedAndStoppedOnesLeaveTheList)
{
   SFXSystem::init();
   ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX baseline device", false, 16, false));
   // Writes 4410 zero bytes of 16-bit mono at 22050 Hz: 2205 samples, or 0.1 seconds of silence.
   const ToolResult wav = runTool({"/usr/bin/python3", "-c",
                                   "import sys, wave\n"
                                   "w = wave.open(sys.argv[1], 'wb')\n"
                                   "w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)\n"
                                   "w.writeframes(bytes(4410)); w.close()\n",
                                   host("shot.wav")});
   ASSERT_EQ(wav.exitCode, 0);
   // The sound loops, so so short a file does not end by itself during the test; the source that
   // drops out later does so because of the stop call.
   Con::evaluate(("datablock SFXDescription(ImgShotDesc) { is3D = true; isLooping = true; };"
                  "datablock SFXProfile(ImgShot) { description = ImgShotDesc; filename = \"" + root() +
                  ":/shot.wav\"; };")
                    .c_str());
   SFXProfile* shot = nullptr;
   ASSERT_TRUE(Sim::findObject("ImgShot", shot));
   {
      ShapeBaseImageData* data = makeImage("SoundImg", "maxConcurrentSounds = 2; stateName[0] = \"Idle\";");
      Carrier* carrier = makeBody(true);
      carrier->mountImage(data, 0, true);
      ShapeBase::MountedImage& image = carrier->slot(0);
      std::vector<SFXSource*> sources;
      // With a limit of 2 the list still holds three: the third source is added while two are
      // present and pushes nothing out, and the fourth finds three and drops the first.
      for (S32 i = 0; i < 4; i++)
      {
         sources.push_back(SFXSystem::getSingleton()->createSource(shot));
         carrier->addSoundSource(image, sources.back());
      }
      ASSERT_EQ(image.soundSources.size(), 3u);
      EXPECT_EQ(image.soundSources[0].getObject(), sources[1]) << "the fourth shot dropped the oldest";
      EXPECT_EQ(image.soundSources[2].getObject(), sources[3]);
      // This is the middle entry of the list, so its removal also shows that the others keep their
      // order: sources 1 and 3 are left.
      sources[2]->stop();
      carrier->updateImageSounds(image, MatrixF(true));
      ASSERT_EQ(image.soundSources.size(), 2u);
      EXPECT_EQ(image.soundSources[1].getObject(), sources[3]);
      made.erase(made.begin());
      carrier->deleteObject();
   }
   Con::evaluate("ImgShot.delete(); ImgShotDesc.delete();");
   SFXSystem::destroy();
}

// Three images with different light types are submitted in slot order, once shortly after the
// start, once for static lighting, and once after the flash has run out.
TEST_F(ImageEffects, ImageLightsPulseFadeAndEndThePassWhenAWeaponFireLightRanOut)
{
   ShapeBaseImageData* pulse = makeImage("PulseImg", "lightType = \"PulsingLight\"; lightDuration = 1000;");
   ShapeBaseImageData* flash = makeImage("FlashImg", "lightType = \"WeaponFireLight\"; lightDuration = 200;");
   ShapeBaseImageData* spot = makeImage("SpotImg", "lightType = \"SpotLight\"; lightRadius = 7;");
   Carrier* carrier = makeBody(true);
   RecordingLights lights;
   carrier->mountImage(flash, 0, true);
   carrier->mountImage(pulse, 1, true);
   carrier->mountImage(spot, 2, true);
   const U32 start = Sim::getCurrentTime();
   carrier->slot(0).lightStart = start;
   // The pulse adds its start value to the sine's argument as it is, in radians, which is why 250
   // appears as the phase in the expected brightness.
   carrier->slot(1).lightStart = 250;

   Sim::advanceTime(50);
   carrier->submitLights(&lights, false);
   ASSERT_EQ(lights.seen.size(), 3u);
   EXPECT_FLOAT_EQ(lights.seen[0].brightness, 1.0f - 50.0f / 200.0f);
   const F32 now = F32(start + 50);
   // The sine is mapped from -1..1 to 0..1 and then to 0.15..1, so a pulsing light never goes
   // fully dark.
   EXPECT_FLOAT_EQ(lights.seen[1].brightness,
                   0.15f + 0.85f * (0.5f + 0.5f * std::sin(3.1415927f * now / 1000.0f + 250.0f)));
   EXPECT_EQ(lights.seen[2].type, S32(LightInfo::Spot));
   EXPECT_EQ(lights.seen[2].inner, 15.0f);
   EXPECT_EQ(lights.seen[2].outer, 40.0f);
   EXPECT_EQ(lights.seen[2].range, 7.0f);
   EXPECT_EQ(lights.seen[1].type, S32(LightInfo::Point));

   lights.seen.clear();
   carrier->submitLights(&lights, true);
   EXPECT_TRUE(lights.seen.empty()) << "nothing for static lighting";
   // The flash is now 50 + 200 = 250 ms old, beyond its 200. The pulse and the spot light on the
   // later slots are missing from this pass too.
   Sim::advanceTime(200);
   carrier->submitLights(&lights, false);
   EXPECT_TRUE(lights.seen.empty()) << "the spent light on slot 0 ends the pass";
}

// Ejects many casings and checks each one's speed and its angle from the exit direction. The
// carrier is not turned, so that direction is world z.
TEST_F(ImageEffects, CasingsLeaveAlongTheExitDirectionWithinTheVariance)
{
   Con::evaluate("datablock DebrisData(ImgCasing) { category = \"test\"; lifetime = 2; };");
   ShapeBaseImageData* data = makeImage(
      "CasingImg", "casing = ImgCasing; shellExitDir = \"0 0 1\"; shellExitVariance = 10; shellVelocity = 3;");
   Carrier* carrier = makeBody(true);
   carrier->mountImage(data, 0, true);
   // Casings join the root group without a connection to a server.
   SimGroup* root = Sim::getRootGroup();
   // Children from this index on were added by the ejections.
   const U32 before = root->size();
   for (S32 i = 0; i < 40; i++)
      carrier->ejectShellCasing(0);
   // Collected before any is deleted, because deletion shrinks the group that is being indexed.
   // The pointers clear themselves if a casing goes away first.
   std::vector<SimObjectPtr<Debris>> casings;
   for (U32 i = before; i < root->size(); i++)
      if (auto* casing = dynamic_cast<Debris*>((*root)[i]))
         casings.emplace_back(casing);
   ASSERT_EQ(casings.size(), 40u);
   // Each of the two spreads is at most 10 degrees, so together at most atan(sqrt(2) sin 10deg).
   const F32 widest = std::atan(std::sqrt(2.0f) * std::sin(10.0f * 3.1415927f / 180.0f));
   F32 largest = 0.0f;
   for (SimObjectPtr<Debris>& casing : casings)
   {
      const Point3F v = casing->getVelocity();
      EXPECT_NEAR(v.len(), 3.0f, 1e-4f);
      // Rounding can lift the quotient slightly above 1, where acos gives NaN; the min prevents
      // that.
      const F32 angle = std::acos(std::min(1.0f, v.z / v.len()));
      EXPECT_LE(angle, widest + 1e-4f);
      largest = std::max(largest, angle);
   }
   EXPECT_GT(largest, 0.0f) << "the directions spread";
   for (SimObjectPtr<Debris>& casing : casings)
      if (casing)
         casing->deleteObject();
   Con::evaluate("ImgCasing.delete();");
}
