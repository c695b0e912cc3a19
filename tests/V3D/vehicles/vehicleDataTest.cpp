// The vehicle datablock: its network form read by an outside reader and read back by the engine, the
// changed defaults, the bound on substeps, and the references a client resolves.
#include "../dataBlockPacket.h"
#include "../pythonReference.h"

#include "../../console/consoleCapture.h"
#include "../../console/scriptDirFixture.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/vehicles/vehicle.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxProfile.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   using dataBlockPacket::has;
   using dataBlockPacket::pack;
   using dataBlockPacket::unpack;

   // Creates datablocks by evaluating script, packs them, and checks the same bytes through a
   // Python reader and through unpack into a fresh VehicleData. References travel as object ids,
   // so tests that use sounds or emitters call makeReferences before make. Unpacking leaves the
   // emitters and impact sounds as ids, and preload later turns those into pointers. The script
   // objects have global names, which is why teardown finds them by name and why a test that makes
   // several cars deletes each one before the next.
   class VehicleDataTest : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         // Names that were never created are skipped, so one list serves every test here. A new
         // script object needs its name added, or it stays behind for later tests.
         for (const char* name : {"VdCar", "VdDust", "VdSmoke", "VdFire", "VdBubbles", "VdFroth", "VdParticle",
                                  "VdSoft", "VdHard", "VdWake", "VdOnce"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         // The last error is static state of NetConnection, so it is cleared to keep one test's
         // failed read from showing up in the next.
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }
      VehicleData* make(const std::string& fields)
      {
         // The fields are pasted into the script as they stand, so each needs its own semicolon.
         // The result stays null if the datablock was not created, which callers check before
         // using it.
         Con::evaluate(("datablock VehicleData(VdCar) { " + fields + " };").c_str());
         VehicleData* data = nullptr;
         EXPECT_TRUE(Sim::findObject("VdCar", data));
         return data;
      }
      void makeReferences()
      {
         // The particle comes before the emitters that name it, and the sound description before
         // its profiles, so each name exists when it is used.
         Con::evaluate("datablock ParticleData(VdParticle) { lifetimeMS = 500; };");
         for (const char* name : {"VdDust", "VdSmoke", "VdFire", "VdBubbles", "VdFroth"})
            Con::evaluate((std::string("datablock ParticleEmitterData(") + name + ") { particles = \"VdParticle\"; };")
                             .c_str());
         Con::evaluate("datablock SFXDescription(VdOnce) { is3D = true; };");
         for (const char* name : {"VdSoft", "VdHard", "VdWake"})
            Con::evaluate((std::string("datablock SFXProfile(") + name + ") { description = VdOnce; };").c_str());
      }
      // The name must belong to an existing object, since the lookup result is dereferenced
      // directly.
      static U32 id(const char* name) { return Sim::findObject(name)->getId(); }
   };
}

TEST_F(VehicleDataTest, FiveInheritedDefaultsChange)
{
   // Neither object is registered or touched by script, so these are the values the constructors
   // leave. The base object shows that shadowEnable really differs from what is inherited.
   VehicleData data;
   ShapeBaseData base;
   EXPECT_TRUE(data.shadowEnable);
   EXPECT_FALSE(base.shadowEnable);
   EXPECT_EQ(data.shadowSize, 256);
   EXPECT_FLOAT_EQ(data.shadowProjectionDistance, 14.0f);
   EXPECT_FLOAT_EQ(data.drag, 0.7f);
   EXPECT_FLOAT_EQ(data.density, 4.0f);
   // This is pi / 4, or 45 degrees in radians.
   EXPECT_FLOAT_EQ(data.maxSteeringAngle, 0.785398f);
   // Offsets have no script default: they are sent, so they start at 0 rather than undefined.
   EXPECT_EQ(data.damageEmitterOffset[1], Point3F(0.0f, 0.0f, 0.0f));
}

TEST_F(VehicleDataTest, EverySentFieldReadsBackOutsideAndInTheEngine)
{
   makeReferences();
   // Neighbouring numbers mostly differ, such as 11, 12, 13 and 14 for the speeds, so two fields
   // swapped in the stream would be noticed. Slots damageEmitter[1] and splashEmitter[0] are left
   // unset on purpose to cover empty references between or before filled ones.
   VehicleData* sent = make(
      "jetForce = 600; jetEnergyDrain = 0.5; minJetEnergy = 2; massCenter = \"1 2 3\"; massBox = \"4 5 6\";"
      "bodyRestitution = 0.6; bodyFriction = 0.3; softImpactSound = VdSoft; hardImpactSound = VdHard;"
      "minImpactSpeed = 11; softImpactSpeed = 12; hardImpactSpeed = 13; minRollSpeed = 14; maxSteeringAngle = 0.5;"
      "maxDrag = 15; minDrag = 16; integration = 4; collisionTol = 0.2; contactTol = 0.3; cameraRoll = false;"
      "cameraLag = 0.5; cameraDecay = 0.75; cameraOffset = 1.5; dustEmitter = VdDust; triggerDustHeight = 2.5;"
      "dustHeight = 1.25; damageEmitter[0] = VdSmoke; damageEmitter[2] = VdBubbles; splashEmitter[1] = VdFroth;"
      "damageEmitterOffset[0] = \"0.5 1 1.5\"; damageEmitterOffset[1] = \"-1 -2 -3\";"
      "damageLevelTolerance[0] = 0.25; damageLevelTolerance[1] = 0.75; numDmgEmitterAreas = 1.5;"
      "splashFreqMod = 250; splashVelEpsilon = 0.625; exitSplashSoundVelocity = 2.25;"
      "softSplashSoundVelocity = 1.125; mediumSplashSoundVelocity = 2.125; hardSplashSoundVelocity = 3.25;"
      "waterWakeSound = VdWake; collDamageThresholdVel = 21; collDamageMultiplier = 0.125;");
   ASSERT_NE(sent, nullptr);
   U32 bits = 0;
   const std::vector<U8> bytes = pack(*sent, &bits);
   const auto lines = reference::run("vehicles/vehicleData.py", reference::hex(bytes.data(), bytes.size()) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   const std::string& line = lines[0];
   // Ids are handed out at run time, so the expected text for a reference is built from the live
   // object.
   auto ref = [](const char* field, const char* name) { return std::string(field) + "=" + std::to_string(id(name)); };
   // 0.6 has no exact float form and prints as 0.600000024 with nine digits, while values such as
   // 0.125 come out exactly. The closing bits item checks that the reader consumed as many bits as
   // were packed.
   for (const std::string& item :
        {std::string("bodyRestitution=0.600000024"), ref("softImpactSound", "VdSoft"), ref("hardImpactSound", "VdHard"),
         std::string("maxSteeringAngle=0.5"), std::string("minDrag=16"), std::string("integration=4"),
         std::string("massBox.z=6"), std::string("jetForce=600"), std::string("minJetEnergy=2"),
         std::string("cameraRoll=0"), std::string("numDmgEmitterAreas=1.5"), std::string("hardSplashSoundVelocity=3.25"),
         std::string("exitingWater=none"), ref("waterWakeSound", "VdWake"), ref("dustEmitter", "VdDust"),
         ref("damageEmitter0", "VdSmoke"), std::string("damageEmitter1=none"), ref("damageEmitter2", "VdBubbles"),
         std::string("splashEmitter0=none"), ref("splashEmitter1", "VdFroth"), std::string("damageEmitterOffset0.y=1"),
         std::string("damageEmitterOffset1.z=-3"), std::string("damageLevelTolerance1=0.75"),
         std::string("splashVelEpsilon=0.625"), std::string("collDamageMultiplier=0.125"),
         "bits=" + std::to_string(bits)})
   {
      EXPECT_TRUE(has(line, item)) << item << "\n" << line;
   }

   VehicleData got;
   unpack(got, bytes);
   EXPECT_FLOAT_EQ(got.jetForce, 600.0f);
   EXPECT_EQ(got.integration, 4);
   EXPECT_EQ(got.damageEmitterOffset[1], Point3F(-1.0f, -2.0f, -3.0f));
   EXPECT_FALSE(got.cameraRoll);
   EXPECT_FLOAT_EQ(got.collDamageThresholdVel, 21.0f);
   // This sound is already a pointer after unpack, without preload. It can be compared with the
   // sender's object because both sides share one Sim here.
   EXPECT_EQ(got.waterWakeSound, Sim::findObject("VdWake"));
   // The impact sounds and the emitters wait for preload.
   EXPECT_EQ(got.softImpactSound, nullptr);
   EXPECT_EQ(got.softImpactSoundId, id("VdSoft"));
   EXPECT_EQ(got.dustEmitterId, id("VdDust"));
   EXPECT_EQ(got.damageEmitterId[0], id("VdSmoke"));
   // An unset slot arrives as id 0, and the filled slot after it keeps its own index.
   EXPECT_EQ(got.damageEmitterId[1], 0u);
   EXPECT_EQ(got.damageEmitterId[2], id("VdBubbles"));
   EXPECT_EQ(got.splashEmitterId[1], id("VdFroth"));
   EXPECT_EQ(got.dustEmitter, nullptr);
}

TEST_F(VehicleDataTest, AClientPreloadResolvesTheIdsAndReportsBadEmittersButLoads)
{
   makeReferences();
   VehicleData* sent = make("softImpactSound = VdSoft; dustEmitter = VdDust; damageEmitter[1] = VdFire;"
                            "splashEmitter[0] = VdFroth;");
   ASSERT_NE(sent, nullptr);
   VehicleData got;
   unpack(got, pack(*sent));
   // Ids that name something other than an emitter: the slots stay empty, each with its error.
   got.dustEmitterId = id("VdSoft");
   got.damageEmitterId[2] = id("VdWake");
   got.splashEmitterId[1] = id("VdHard");
   // The capture must exist before preload runs, so that the error lines land in it.
   ConsoleCapture capture;
   String error;
   // Passing false selects the client side, where ids are resolved. The call must still succeed
   // with three bad ids, since a wrong emitter costs only its own slot: damageEmitterList[1] is
   // filled while [2] stays null.
   ASSERT_TRUE(got.preload(false, error)) << error.utf8();
   EXPECT_EQ(got.softImpactSound, Sim::findObject("VdSoft"));
   EXPECT_EQ(got.dustEmitter, nullptr);
   EXPECT_EQ(got.damageEmitterList[1], Sim::findObject("VdFire"));
   EXPECT_EQ(got.damageEmitterList[2], nullptr);
   EXPECT_EQ(got.splashEmitterList[0], Sim::findObject("VdFroth"));
   EXPECT_EQ(got.splashEmitterList[1], nullptr);
   const struct
   {
      const char* field;
      const char* name;
   } bad[] = {{"dustEmitter", "VdSoft"}, {"damageEmitter", "VdWake"}, {"splashEmitter", "VdHard"}};
   for (const auto& b : bad)
   {
      char expected[128];
      // The message gives the id in hexadecimal and the field without its slot number, so damage
      // slot 2 is reported simply as damageEmitter.
      dSprintf(expected, sizeof(expected), "VehicleData::preload Invalid packet, bad datablockId(%s): 0x%x", b.field,
               id(b.name));
      EXPECT_NE(capture.text().find(expected), std::string::npos) << expected << "\n" << capture.text();
   }
}

// A substep count from script or from a packet is held to 0..32: a negative one would run as billions of
// substeps and stall the tick.
TEST_F(VehicleDataTest, IntegrationIsBoundedWhenAddedAndWhenRead)
{
   struct Case
   {
      S32 given, kept;
   };
   // Both limits, 0 and 32, must pass unchanged, their nearest neighbours -1 and 33 move to the
   // closer limit, and the large negative value ends at 0 as well.
   for (const Case c : {Case{4, 4}, Case{32, 32}, Case{0, 0}, Case{33, 32}, Case{-1, 0}, Case{-2000000000, 0}})
   {
      // A new capture for each case keeps an earlier case's warning from counting for this one.
      ConsoleCapture capture;
      VehicleData* data = make("integration = " + std::to_string(c.given) + ";");
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->integration, c.kept) << c.given;
      // Both directions are tested: a changed value must be mentioned on the console, and an
      // accepted one must not be.
      EXPECT_EQ(capture.text().find("integration") != std::string::npos, c.given != c.kept) << capture.text();

      // Writing the member directly undoes the bound applied when the datablock was added, so pack
      // is given the raw value and the reading side is tested by itself. For 33, got must still
      // end with 32.
      data->integration = c.given;
      VehicleData got;
      unpack(got, pack(*data));
      EXPECT_EQ(got.integration, c.kept) << c.given;
      // Every round declares VdCar again, so the old one is removed first and the next case starts
      // from a new datablock.
      data->deleteObject();
   }
}
