// The rigid shape datablock: its network form read by an outside reader and read back by the engine, the
// corrections preload makes, the bound on substeps, and the references a client resolves.
#include "dataBlockPacket.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/rigidShape.h"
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

   // Runs against the fixture's script volumes. A test calls makeReferences first if its fields
   // name emitters or sounds, then make, and TearDown removes by name whatever was created.
   class RigidShapeDataTest : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         // Users go before what they use: the crate, then the emitters before their particle and
         // the sound profiles before their description. A name the test did not create is not
         // found and is skipped.
         for (const char* name : {"RsCrate", "RsDust", "RsSplash", "RsTrail", "RsParticle", "RsSoft", "RsHard",
                                  "RsExit", "RsEasy", "RsMedium", "RsBig", "RsWake", "RsOnce"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         // The field test expects an empty last error, so one left here could fail a later test.
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }
      // Builds the datablock through script, so the fields pass through the console's own parsing.
      // A failed lookup records a failure and returns null without stopping the test, which is why
      // callers assert on the result.
      RigidShapeData* make(const std::string& fields)
      {
         Con::evaluate(("datablock RigidShapeData(RsCrate) { " + fields + " };").c_str());
         RigidShapeData* data = nullptr;
         EXPECT_TRUE(Sim::findObject("RsCrate", data));
         return data;
      }
      // Must run before make in tests whose fields use these names, because the script looks them
      // up when the crate datablock is evaluated.
      void makeReferences()
      {
         Con::evaluate("datablock ParticleData(RsParticle) { lifetimeMS = 500; };"
                       "datablock ParticleEmitterData(RsDust) { particles = \"RsParticle\"; };"
                       "datablock ParticleEmitterData(RsSplash) { particles = \"RsParticle\"; };"
                       "datablock ParticleEmitterData(RsTrail) { particles = \"RsParticle\"; };");
         // The description comes before the seven profiles, since each of them names it.
         Con::evaluate("datablock SFXDescription(RsOnce) { is3D = true; };");
         for (const char* name : {"RsSoft", "RsHard", "RsExit", "RsEasy", "RsMedium", "RsBig", "RsWake"})
            Con::evaluate((std::string("datablock SFXProfile(") + name + ") { description = RsOnce; };").c_str());
      }
      // Dereferences the lookup without a check, so the named object must already exist.
      static U32 id(const char* name) { return Sim::findObject(name)->getId(); }
   };
}

TEST_F(RigidShapeDataTest, ConstructorDefaults)
{
   // Neither registered nor preloaded, so the values are the constructor's own, before any
   // correction.
   RigidShapeData data;
   EXPECT_TRUE(data.shadowEnable);
   EXPECT_FLOAT_EQ(data.drag, 0.7f);
   EXPECT_FLOAT_EQ(data.density, 4.0f);
   EXPECT_FLOAT_EQ(data.bodyRestitution, 1.0f);
   EXPECT_FLOAT_EQ(data.bodyFriction, 0.0f);
   EXPECT_EQ(data.integration, 1);
   EXPECT_FLOAT_EQ(data.vertFactor, 0.25f);
   EXPECT_FLOAT_EQ(data.splashFreqMod, 300.0f);
}

TEST_F(RigidShapeDataTest, EverySentFieldReadsBackOutsideAndInTheEngine)
{
   makeReferences();
   // Neighbouring fields get different values, so a swapped pair shows among those compared. The
   // drag force and the vertical factor lie inside their allowed ranges and the substep count is
   // below its bound, so these arrive as written. The mass centre does not: preload has cleared it
   // before packing, hence the zero expected below.
   RigidShapeData* sent = make(
      "bodyRestitution = 0.6; bodyFriction = 0.3; softImpactSound = RsSoft; hardImpactSound = RsHard;"
      "minImpactSpeed = 11; softImpactSpeed = 12; hardImpactSpeed = 13; minRollSpeed = 14; maxDrag = 15; minDrag = 16;"
      "integration = 4; collisionTol = 0.2; contactTol = 0.3; massCenter = \"1 2 3\"; massBox = \"4 5 6\";"
      "cameraRoll = false; cameraLag = 0.5; cameraDecay = 0.75; cameraOffset = 1.5;"
      "triggerDustHeight = 2.5; dustHeight = 1.25; exitSplashSoundVelocity = 2.25; softSplashSoundVelocity = 1.125;"
      "mediumSplashSoundVelocity = 2.125; hardSplashSoundVelocity = 3.25; exitingWater = RsExit;"
      "impactWaterEasy = RsEasy; impactWaterMedium = RsMedium; impactWaterHard = RsBig; waterWakeSound = RsWake;"
      "dustEmitter = RsDust; splashEmitter[1] = RsSplash; splashFreqMod = 250; splashVelEpsilon = 0.625;"
      "dragForce = 0.5; vertFactor = 0.375; normalForce = 31; restorativeForce = 11; rollForce = 2.75;"
      "pitchForce = 2.875; dustTrailEmitter = RsTrail; dustTrailOffset = \"0.5 0.25 0.125\";"
      "triggerTrailHeight = 2.625; dustTrailFreqMod = 16;");
   ASSERT_NE(sent, nullptr);
   // Receives the packet's length in bits, which the outside reader must match after its last
   // field. That also catches a wrong width in a field that is not compared by value.
   U32 bits = 0;
   const std::vector<U8> bytes = pack(*sent, &bits);
   const auto lines = reference::run("rigidShapeData.py", reference::hex(bytes.data(), bytes.size()) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   const std::string& line = lines[0];
   // Ids are handed out at run time, so the expected text for a reference is built from the live
   // object, as the field name, an equals sign and the decimal id.
   auto ref = [](const char* field, const char* name) { return std::string(field) + "=" + std::to_string(id(name)); };
   // The literals are wrapped in std::string because a braced list in a range for needs a single
   // element type. Values such as 0.625 are exact in a float and print unchanged, while 0.6 is not
   // and shows its nearest float, 0.600000024.
   for (const std::string item :
        {std::string("bodyRestitution=0.600000024"), std::string("bodyFriction=0.300000012"),
         ref("softImpactSound", "RsSoft"), ref("hardImpactSound", "RsHard"), std::string("minImpactSpeed=11"),
         std::string("minDrag=16"), std::string("integration=4"), std::string("collisionTol=0.200000003"),
         std::string("massCenter.z=0"), std::string("massBox.x=4"), std::string("cameraRoll=0"),
         std::string("cameraOffset=1.5"), std::string("hardSplashSoundVelocity=3.25"), ref("exitingWater", "RsExit"),
         ref("waterWakeSound", "RsWake"), ref("dustEmitter", "RsDust"), std::string("splashEmitter0=none"),
         ref("splashEmitter1", "RsSplash"), std::string("splashVelEpsilon=0.625"), std::string("pitchForce=2.875"),
         std::string("dustTrailOffset.z=0.125"), std::string("dustTrailFreqMod=16"), ref("dustTrailEmitter", "RsTrail"),
         "bits=" + std::to_string(bits)})
   {
      EXPECT_TRUE(has(line, item)) << item << "\n" << line;
   }

   // Only unpacked and never preloaded, so the checks below can tell references resolved during
   // the read from those still held as ids.
   RigidShapeData got;
   unpack(got, bytes);
   EXPECT_FLOAT_EQ(got.bodyRestitution, 0.6f);
   EXPECT_EQ(got.integration, 4);
   EXPECT_EQ(got.massBox, Point3F(4.0f, 5.0f, 6.0f));
   EXPECT_FALSE(got.cameraRoll);
   EXPECT_FLOAT_EQ(got.dustTrailFreqMod, 16.0f);
   // Water sounds are resolved as they are read; the impact sounds and the emitters wait for preload.
   EXPECT_EQ(got.exitingWater, Sim::findObject("RsExit"));
   EXPECT_EQ(got.impactWaterHard, Sim::findObject("RsBig"));
   EXPECT_EQ(got.waterWakeSound, Sim::findObject("RsWake"));
   // The pointer is null although RsSoft exists in this same process: reading stores just the id.
   EXPECT_EQ(got.softImpactSound, nullptr);
   EXPECT_EQ(got.softImpactSoundId, id("RsSoft"));
   EXPECT_EQ(got.dustEmitterId, id("RsDust"));
   // An emitter slot that was never set travels as no reference and reads back as id 0, the one
   // the outside reader prints as none.
   EXPECT_EQ(got.splashEmitterId[0], 0u);
   EXPECT_EQ(got.splashEmitterId[1], id("RsSplash"));
   EXPECT_EQ(got.dustTrailEmitterId, id("RsTrail"));
   EXPECT_EQ(got.dustEmitter, nullptr);
   EXPECT_TRUE(NetConnection::getLastError()[0] == 0) << NetConnection::getLastError();
}

TEST_F(RigidShapeDataTest, AClientPreloadResolvesTheIdsAndReportsBadEmitters)
{
   makeReferences();
   // hardImpactSound deliberately names an emitter, to show what happens when an id resolves to an
   // object of the wrong type.
   RigidShapeData* sent = make("softImpactSound = RsSoft; hardImpactSound = RsDust; dustEmitter = RsDust;"
                               "splashEmitter[0] = RsSplash; dustTrailEmitter = RsTrail;");
   ASSERT_NE(sent, nullptr);
   RigidShapeData got;
   unpack(got, pack(*sent));
   // An id that names something other than an emitter: the slot stays empty, with the error.
   got.splashEmitterId[1] = id("RsSoft");
   // Starts after the unpack, so the text searched below comes from preload.
   ConsoleCapture capture;
   String error;
   // False selects the client's side. Preload still succeeds with a bad emitter id in the data:
   // the bad slot costs a console message, not the datablock.
   ASSERT_TRUE(got.preload(false, error)) << error.utf8();
   EXPECT_EQ(got.softImpactSound, Sim::findObject("RsSoft"));
   EXPECT_EQ(got.hardImpactSound, nullptr); // not a sound: none, without a message
   EXPECT_EQ(got.dustEmitter, Sim::findObject("RsDust"));
   EXPECT_EQ(got.splashEmitterList[0], Sim::findObject("RsSplash"));
   EXPECT_EQ(got.splashEmitterList[1], nullptr);
   EXPECT_EQ(got.dustTrailEmitter, Sim::findObject("RsTrail"));
   char expected[128];
   dSprintf(expected, sizeof(expected), "RigidShapeData::preload Invalid packet, bad datablockId(splashEmitter): 0x%x",
            id("RsSoft"));
   EXPECT_NE(capture.text().find(expected), std::string::npos) << capture.text();
   // The closing bracket ties the search to the message's field name, so this fails only if the
   // valid dust emitter is reported as well.
   EXPECT_EQ(capture.text().find("dustEmitter)"), std::string::npos) << capture.text();
}

TEST_F(RigidShapeDataTest, PreloadCorrectsDragAndTheMassCentre)
{
   // One set of script fields with the values preload must leave behind and the warnings it must
   // or must not print.
   struct Case
   {
      const char* fields;
      F32 dragForce, vertFactor;
      bool dragWarning, vertWarning;
   };
   // The first row shows that the default drag force is itself corrected to 0.01 with a warning. A
   // given 0.01 warns too, while 0.02 passes silently. The vertical factor is clamped to the
   // nearer end, so 1.5 becomes 1 and -0.2 becomes 0, and exactly 1 is accepted without a message.
   const Case cases[] = {
      {"", 0.01f, 0.25f, true, false},
      {"dragForce = 0.01;", 0.01f, 0.25f, true, false},
      {"dragForce = 0.5; vertFactor = 1.5;", 0.5f, 1.0f, false, true},
      {"dragForce = 0.5; vertFactor = -0.2;", 0.5f, 0.0f, false, true},
      {"dragForce = 0.02; vertFactor = 1;", 0.02f, 1.0f, false, false},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture; // the server preloads a datablock as it is made, and again here
      RigidShapeData* data = make(std::string(c.fields) + " massCenter = \"1 -2 3\";");
      ASSERT_NE(data, nullptr);
      // The preload inside make has already cleared the mass centre, so it is set again to prove
      // that the explicit call below clears it too.
      data->massCenter.set(1.0f, -2.0f, 3.0f);
      String error;
      ASSERT_TRUE(data->preload(true, error)) << error.utf8();
      EXPECT_FLOAT_EQ(data->dragForce, c.dragForce) << c.fields;
      EXPECT_FLOAT_EQ(data->vertFactor, c.vertFactor) << c.fields;
      // Comparing the search result with the expected flag checks both ways: a missing warning
      // fails, and so does an unwanted one.
      EXPECT_EQ(capture.text().find("RigidShapeData::preload: dragForce must be at least 0.01") != std::string::npos,
                c.dragWarning)
         << c.fields << capture.text();
      EXPECT_EQ(capture.text().find("RigidShapeData::preload: vert factor must be [0, 1]") != std::string::npos,
                c.vertWarning)
         << c.fields << capture.text();
      EXPECT_EQ(data->massCenter, Point3F(0.0f, 0.0f, 0.0f));
      // Frees the name RsCrate for the next case.
      data->deleteObject();
   }
}

// A substep count from script or from a packet is held to 0..32: a huge one would stall the tick.
TEST_F(RigidShapeDataTest, IntegrationIsBoundedWhenAddedAndWhenRead)
{
   struct Case
   {
      S32 given, kept;
   };
   // Both ends of the range are kept as they are, 33 and two thousand million fall to 32, and -5
   // rises to 0.
   for (const Case c : {Case{4, 4}, Case{32, 32}, Case{0, 0}, Case{33, 32}, Case{2000000000, 32}, Case{-5, 0}})
   {
      ConsoleCapture capture;
      RigidShapeData* data = make("integration = " + std::to_string(c.given) + ";");
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->integration, c.kept) << c.given;
      // A message naming the field is expected exactly when the value had to change, so 0 and 32
      // must stay silent.
      EXPECT_EQ(capture.text().find("integration") != std::string::npos, c.given != c.kept) << capture.text();

      // The same from the wire: a packet written with the raw count.
      data->integration = c.given;
      // The raw count was put back after the datablock was added, past the first bound, so only
      // the bound applied while reading can hold it here.
      RigidShapeData got;
      unpack(got, pack(*data));
      EXPECT_EQ(got.integration, c.kept) << c.given;
      data->deleteObject();
   }
}
