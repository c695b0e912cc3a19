// The explosion datablock: its packet read by an outside reader written from the wire table, what a client
// makes of it, the corrections made when it is added (in their order, with their warnings), the received
// ids it cannot resolve, the shape preload and the light validators.
#include "particleTestSupport.h"

#include "../../../fuzz/explosionDataTarget.h"
#include "../../console/scriptDirFixture.h"
#include "../boxShapes.h"
#include "V3D/debris.h"
#include "V3D/effects/explosion.h"
#include "V3D/gameFrameworkHooks.h"
#include "support/fuzzReplay.h"

#include <string>
#include <vector>

using namespace particleTest;

namespace
{
   constexpr const char* Wire = "effects/effectWire.py";

   // An empty answer from the reader becomes an empty set of fields, so that a following lookup
   // fails instead of reading past the list.
   Fields readExplosion(ExplosionData& data)
   {
      const std::vector<Fields> answers = readWire({{"explosion", packed(data)}}, Wire);
      return answers.empty() ? Fields() : answers[0];
   }

   /// What a client builds from the datablock's packet (before its own onAdd).
   void receive(ExplosionData& sent, ExplosionData& into)
   {
      // The scope is held during the unpacking and ends on return, so an onAdd called later by a
      // test runs outside it.
      GameFramework::ServerDataScope reading;
      unpackInto(packed(sent), into);
   }

   class ExplosionDataTest : public ParticleTest
   {
   protected:
      ExplosionData* make(const std::string& name, const std::string& body)
      {
         return declare<ExplosionData>("ExplosionData", name, body);
      }
   };
}

TEST_F(ExplosionDataTest, DefaultsSendTwoKeysAndNoScale)
{
   ExplosionData* data = make("EdPlain", "");
   ASSERT_NE(data, nullptr);
   const Fields wire = readExplosion(*data);
   // A scale of exactly 1 on the three axes is sent as this flag alone, without components.
   EXPECT_EQ(wire.at("scaleFlag"), "0");
   EXPECT_EQ(wire.count("scalex"), 0u);
   // Keys are sent up to and including the first whose time is 1 or more. The default times[1] is
   // 1, so keys 0 and 1 travel.
   EXPECT_EQ(wire.at("keys"), "2");
   EXPECT_EQ(number(wire, "time0"), 0.0);
   EXPECT_EQ(number(wire, "time1"), 1.0);
   // Sizes travel in hundredths and the play speed in twentieths, so 1.0 is 100 here and 20 below.
   EXPECT_EQ(wire.at("size0x"), "100");
   EXPECT_EQ(wire.at("playSpeed"), "20");
   EXPECT_EQ(wire.at("lifetimeMS"), "31") << "1000 ms in 32 ms steps";
   EXPECT_EQ(wire.at("debris"), "none");
   EXPECT_EQ(wire.at("sub0"), "none");
   EXPECT_FLOAT_EQ(F32(number(wire, "lightNormalOffset")), 0.1f);

   ExplosionData received;
   receive(*data, received);
   EXPECT_EQ(received.explosionScale, Point3F(1, 1, 1));
   // The 31 steps come back as 31 * 32 = 992; the remaining 8 of the 1000 ms are lost on the way.
   EXPECT_EQ(received.lifetimeMS, 992);
   EXPECT_EQ(received.playSpeed, 1.0f);
   EXPECT_EQ(received.debrisVelocity, 2.0f);
   EXPECT_EQ(received.camShakeFreq, Point3F(10, 10, 10));
   EXPECT_EQ(received.camShakeDuration, 1.5f);
}

TEST_F(ExplosionDataTest, PacketCasesAgainstTheOutsideReader)
{
   // Lists just the fields a body is meant to change. The values are compared as the text the
   // reader prints, so a fraction has to be written with the same digits.
   struct Case
   {
      const char* body;
      std::vector<std::pair<const char*, const char*>> wire;
   };
   // Values are cut down, not rounded: 100 ms is 3 steps of 32, 40 is 1 and 999 is 31; a velocity
   // of 3.75 in tenths is 37, and an angle of 10.9 is 10. A scale of 1.001 differs from 1 and so
   // sets the flag, yet its components still come out as 100.
   const Case cases[] = {
      {"times[1] = 0.3; times[2] = 0.6; times[3] = 0.9;", {{"keys", "4"}}},
      {"times[1] = 0.5; times[2] = 1.5;", {{"keys", "3"}}},
      {"delayMS = 100; delayVariance = 40; lifetimeVariance = 999;",
       {{"delayMS", "3"}, {"delayVariance", "1"}, {"lifetimeMS", "31"}, {"lifetimeVariance", "31"}}},
      {"explosionScale = \"1 1 1.001\";", {{"scaleFlag", "1"}, {"scalex", "100"}, {"scaley", "100"}, {"scalez", "100"}}},
      {"explosionScale = \"2.5 0.5 1\";", {{"scaleFlag", "1"}, {"scalex", "250"}, {"scaley", "50"}, {"scalez", "100"}}},
      {"playSpeed = 0.3; debrisVelocity = 3.75; debrisVelocityVariance = 12.34;",
       {{"playSpeed", "6"}, {"debrisVelocity", "37"}, {"debrisVelocityVariance", "123"}}},
      {"debrisThetaMin = 10.9; debrisThetaMax = 170; debrisPhiMin = 20; debrisPhiMax = 300; debrisNum = 7;"
       "debrisNumVariance = 3;",
       {{"thetaMin", "10"}, {"thetaMax", "170"}, {"phiMin", "20"}, {"phiMax", "300"}, {"debrisNum", "7"},
        {"debrisNumVariance", "3"}}},
      {"particleDensity = 300; faceViewer = true; shakeCamera = true; camShakeRadius = 7.5;",
       {{"particleDensity", "300"}, {"faceViewer", "1"}, {"shakeCamera", "1"}, {"shakeRadius", "7.5"}}},
      {"lightStartRadius = 10; lightEndRadius = 5; lightStartBrightness = 2; lightStartColor = \"1 0.5 0 0.25\";",
       {{"lightStartRadius", "9.96078396"}, {"lightEndRadius", "4.94117641"}, {"lightStartBrightness", "1.96078432"},
        {"lightStartr", "1"}, {"lightStartg", "0.496062994"}, {"lightStartb", "0"}}},
   };
   // The light radii and brightnesses run from 0 to 20 in 255 steps: 10 is 127.5, cut to 127,
   // which reads back as 127 * 20 / 255 = 9.96. Colours use 127 steps, so 0.5 becomes 63 / 127 =
   // 0.496.
   for (const Case& c : cases)
   {
      ExplosionData* data = make("EdCase", c.body);
      ASSERT_NE(data, nullptr) << c.body;
      const Fields wire = readExplosion(*data);
      // A field that is absent is compared as "(missing)", so the failure names it and the
      // remaining fields are still checked.
      for (const auto& [name, value] : c.wire)
         EXPECT_EQ(wire.count(name) ? wire.at(name) : "(missing)", value) << name << " for " << c.body;
      // Deleted so that the next case can declare the same name again.
      data->deleteObject();
   }
}

TEST_F(ExplosionDataTest, AClientReadsBackRoundedTimesScalesAndIds)
{
   // Declared first, because EdSent refers to it by name in two of its slots.
   ExplosionData* other = make("EdOther", "");
   ExplosionData* data = make("EdSent", "delayMS = 100; lifetimeMS = 31; explosionScale = \"1 1 1.001\";"
                                        "times[1] = 0.3; times[2] = 0.6; times[3] = 0.9; sizes[3] = \"2 3 4\";"
                                        "subExplosion[0] = EdOther; subExplosion[3] = EdOther;"
                                        "lightStartColor = \"0.5 0.25 1 0.3\"; lightEndColor = \"0 0 0 0\";");
   ASSERT_NE(data, nullptr);
   ASSERT_NE(other, nullptr);
   // The smallest accepted lifetime is 1, so 31 stays as it is here. On the wire it is less than
   // one 32 ms step and arrives as 0, which the client's own check then raises to 1.
   EXPECT_EQ(data->lifetimeMS, 31) << "31 passes the server's checks";

   const Fields wire = readExplosion(*data);
   EXPECT_EQ(wire.at("sub0"), std::to_string(other->getId()));
   EXPECT_EQ(wire.at("sub3"), std::to_string(other->getId()));
   EXPECT_EQ(wire.at("sub1"), "none");

   ExplosionData received;
   receive(*data, received);
   EXPECT_EQ(received.delayMS, 96);
   EXPECT_EQ(received.lifetimeMS, 0);
   // 1.001 arrives as 100 hundredths, which is exactly 1 again.
   EXPECT_EQ(received.explosionScale, Point3F(1, 1, 1));
   // Unpacking stores just the ids. The pointers in explosionList are filled by onAdd, so they are
   // checked after that call.
   EXPECT_EQ(received.subExplosionIds[0], other->getId());
   EXPECT_EQ(received.subExplosionIds[3], other->getId());
   EXPECT_EQ(received.subExplosionIds[1], 0u);
   EXPECT_EQ(received.sizes[3], Point3F(2, 3, 4));
   // Times are sent in 255 steps, so a time may come back up to one step off. The colour check
   // below allows one step of 1/127 in the same way.
   EXPECT_NEAR(received.times[1], 0.3f, 1.0f / 255.0f);
   EXPECT_EQ(received.lightStartColor.alpha, 1.0f) << "alpha is not sent";
   EXPECT_EQ(received.lightEndColor.alpha, 1.0f);
   EXPECT_NEAR(received.lightStartColor.green, 0.25f, 1.0f / 127.0f);

   // The client runs the checks again on what arrived.
   ConsoleCapture capture;
   // Called directly on an object that was not registered, which is why the name in the warning is
   // empty.
   EXPECT_TRUE(received.onAdd());
   EXPECT_EQ(received.lifetimeMS, 1);
   EXPECT_TRUE(capture.contains("ExplosionData() lifetimeMS < 1")) << capture.text();
   EXPECT_EQ(received.explosionList[0], other);
   EXPECT_EQ(received.explosionList[3], other);
}

TEST_F(ExplosionDataTest, KeysThatAreNotSentKeepTheirDefaultsOnTheClient)
{
   // times[1] is left at its default of 1, which ends the key list there, so the values given to
   // key 2 have no effect on the packet.
   ExplosionData* data = make("EdKeys", "sizes[1] = \"2 2 2\"; sizes[2] = \"5 5 5\"; times[2] = 0.5;");
   ASSERT_NE(data, nullptr);
   ExplosionData received;
   // A marker that is neither the default nor the sent value, so it shows that unpacking leaves
   // this key untouched.
   received.sizes[2].set(9, 9, 9);
   receive(*data, received);
   EXPECT_EQ(received.sizes[1], Point3F(2, 2, 2));
   EXPECT_EQ(received.sizes[2], Point3F(9, 9, 9)) << "only keys 0 and 1 travel";
   EXPECT_EQ(received.times[2], 1.0f);
}

TEST_F(ExplosionDataTest, ChecksRunInTheirOrderWithOneWarningEach)
{
   // Opened before the declaration, since the checks run and warn while the datablock is being
   // added.
   ConsoleCapture capture;
   ExplosionData* data = make(
      "EdBad", "explosionScale = \"0.001 2 0\"; debrisThetaMin = -5; debrisThetaMax = 200; debrisPhiMin = -1;"
               "debrisPhiMax = 400; debrisNum = 2000; debrisNumVariance = 1001; debrisVelocity = 0;"
               "debrisVelocityVariance = 5000; playSpeed = 0.01; lifetimeMS = 0; lifetimeVariance = 5;"
               "delayMS = -3; delayVariance = 7; offset = -1;");
   ASSERT_NE(data, nullptr);
   // The order is part of the result, because a later check uses what an earlier one corrected.
   // lifetimeMS goes from 0 to 1 first, then its variance of 5 is over 1 and becomes 1; delayMS
   // goes from -3 to 0, and its variance of 7 follows to 0.
   const std::vector<std::string> expected = {
      "ExplosionData(EdBad)::onAdd: ExplosionScale components must be >= 0.01",
      "ExplosionData(EdBad) debrisThetaMin < 0.0",
      "ExplosionData(EdBad) debrisThetaMax > 180.0",
      "ExplosionData(EdBad) debrisPhiMin < 0.0",
      "ExplosionData(EdBad) debrisPhiMax > 360.0",
      "ExplosionData(EdBad) debrisNum > 1000",
      "ExplosionData(EdBad) debrisNumVariance > 1000",
      "ExplosionData(EdBad) debrisVelocity < 0.1",
      "ExplosionData(EdBad) debrisVelocityVariance > 1000",
      "ExplosionData(EdBad) playSpeed < 0.05",
      "ExplosionData(EdBad) lifetimeMS < 1",
      "ExplosionData(EdBad) lifetimeVariance > lifetimeMS",
      "ExplosionData(EdBad) delayMS < 0",
      "ExplosionData(EdBad) delayVariance > delayMS",
      "ExplosionData(EdBad) offset < 0.0",
   };
   EXPECT_EQ(capture.warnings(), expected);
   // Just the components below 0.01 are raised and the 2 stays. Two of them are bad, but the scale
   // gives one warning for the whole vector.
   EXPECT_EQ(data->explosionScale, Point3F(0.01f, 2, 0.01f));
   EXPECT_EQ(data->debrisThetaMin, 0.0f);
   EXPECT_EQ(data->debrisThetaMax, 180.0f);
   EXPECT_EQ(data->debrisPhiMax, 360.0f);
   EXPECT_EQ(data->debrisNum, 1000);
   EXPECT_EQ(data->debrisVelocity, 0.1f);
   EXPECT_EQ(data->debrisVelocityVariance, 1000.0f);
   EXPECT_EQ(data->playSpeed, 0.05f);
   EXPECT_EQ(data->lifetimeMS, 1);
   EXPECT_EQ(data->lifetimeVariance, 1);
   EXPECT_EQ(data->delayMS, 0);
   EXPECT_EQ(data->delayVariance, 0);
   EXPECT_EQ(data->offset, 0.0f);
}

TEST_F(ExplosionDataTest, ThetaAndPhiOrderIsFixedAfterTheirLimits)
{
   struct Case
   {
      const char* body;
      F32 min, max;
      std::vector<std::string> warnings;
   };
   // The limits are applied before the order is compared. With 190 and 200 the maximum drops to
   // 180, then the minimum is above it and drops to 180 too, so there are two warnings. With 120
   // and 200 the limit alone is enough. With 50 and 40 the minimum comes down to the maximum; the
   // two are not swapped.
   const Case cases[] = {
      {"debrisThetaMin = 120; debrisThetaMax = 200;", 120, 180, {"ExplosionData(EdTheta) debrisThetaMax > 180.0"}},
      {"debrisThetaMin = 190; debrisThetaMax = 200;", 180, 180,
       {"ExplosionData(EdTheta) debrisThetaMax > 180.0", "ExplosionData(EdTheta) debrisThetaMin > debrisThetaMax"}},
      {"debrisThetaMin = 50; debrisThetaMax = 40;", 40, 40, {"ExplosionData(EdTheta) debrisThetaMin > debrisThetaMax"}},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      ExplosionData* data = make("EdTheta", c.body);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->debrisThetaMin, c.min) << c.body;
      EXPECT_EQ(data->debrisThetaMax, c.max) << c.body;
      EXPECT_EQ(capture.warnings(), c.warnings) << c.body;
      data->deleteObject();
   }
   ConsoleCapture capture;
   ExplosionData* phi = make("EdPhi", "debrisPhiMin = 370; debrisPhiMax = 380;");
   ASSERT_NE(phi, nullptr);
   EXPECT_EQ(phi->debrisPhiMin, 360.0f);
   EXPECT_EQ(phi->debrisPhiMax, 360.0f);
   // The same two steps as for theta: the maximum drops from 380 to 360, then the minimum of 370
   // is above it and follows.
   EXPECT_EQ(capture.warnings().size(), 2u);
}

TEST_F(ExplosionDataTest, UnresolvedIdsAreErrorsInHexAroundTheChecks)
{
   // A datablock as it would stand after unpacking, with ids for which no datablock exists.
   ExplosionData received;
   received.soundProfileId = 0x3F0;
   received.particleEmitterId = 0x3F1;
   received.debrisId = 0x3F2;
   received.emitterIds[2] = 0x3F3;
   received.subExplosionIds[4] = 0x3F4;
   // Adds one ordinary warning, so that the expected list shows where the checks run: after the
   // sound and main emitter lookups, before those of debris, trailing emitters and sub-explosions.
   received.lifetimeMS = 0;
   ConsoleCapture capture;
   // Unresolved ids are reported but do not stop the datablock from being added; the pointers they
   // stand for stay null.
   EXPECT_TRUE(received.onAdd());
   const std::vector<std::string> expected = {
      "Error, unable to load sound profile for explosion datablock",
      "Error, unable to load particle emitter for explosion datablock",
      "ExplosionData() lifetimeMS < 1",
      "ExplosionData::onAdd: Invalid packet, bad datablockId(debris): 0x3f2",
      "ExplosionData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x3f3",
      "ExplosionData::onAdd: Invalid packet, bad datablockId(explosion): 0x3f4",
   };
   EXPECT_EQ(capture.texts(), expected);
   // Five of the six messages are errors; the one about lifetimeMS is a warning.
   EXPECT_EQ(capture.errors().size(), 5u);
   EXPECT_EQ(received.debris, nullptr);
   EXPECT_EQ(received.explosionList[4], nullptr);
}

TEST_F(ExplosionDataTest, TheLightValidatorsClampToTheirRange)
{
   ConsoleCapture capture;
   // One value below the range, one above it and a second one below are moved to the nearer limit,
   // each with its own message. The 3 is inside and has to stay without one.
   ExplosionData* data = make("EdLight", "lightStartRadius = -1; lightEndRadius = 25; lightStartBrightness = -2;"
                                         "lightEndBrightness = 3;");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->lightStartRadius, 0.0f);
   EXPECT_EQ(data->lightEndRadius, 20.0f);
   EXPECT_EQ(data->lightStartBrightness, 0.0f);
   EXPECT_EQ(data->lightEndBrightness, 3.0f);
   for (const char* field : {"lightStartRadius", "lightEndRadius", "lightStartBrightness"})
      EXPECT_TRUE(capture.mentions(std::string("invalid value for ") + field + ": Must be between 0 and 20"))
         << field << "\n" << capture.text();
   EXPECT_FALSE(capture.mentions("lightEndBrightness")) << "3 is in range";
}

// Deletes the datablock a failed case may have left behind before the script directory is torn
// down. The isObject test is needed because the last case is refused and leaves nothing to delete.
class ExplosionDataShapeTest : public ScriptDirTest
{
protected:
   void TearDown() override
   {
      Con::evaluate("if (isObject(EdShape)) EdShape.delete();");
      ScriptDirTest::TearDown();
   }
};

TEST_F(ExplosionDataShapeTest, PreloadFindsTheAmbientSequenceOrFailsWithTheShapeName)
{
   // "ambient" is put second on purpose: the expected index of 1 could not come from simply taking
   // the first sequence.
   write("boom.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}], "objects": ["ball"],
      "sequences": [{"name": "spin", "duration": 1.0}, {"name": "ambient", "duration": 2.0}]})"));
   write("plain.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}], "objects": ["ball"]})"));

   struct Case
   {
      std::string file;
      bool loads;
      S32 animation;
   };
   // An animation of -1 means no ambient sequence, which is accepted, as is an empty shape name.
   // Only a named shape that cannot be loaded makes preload fail.
   const Case cases[] = {{root() + ":/boom.dts", true, 1}, {root() + ":/plain.dts", true, -1},
                         {"", true, -1}, {root() + ":/missing.dts", false, -1}};
   for (const Case& c : cases)
   {
      ConsoleCapture quiet;
      Con::evaluate(("datablock ExplosionData(EdShape) { explosionShape = \"" + c.file + "\"; };").c_str());
      ExplosionData* data = nullptr;
      if (!c.loads)
      {
         // The server preloads a declared datablock: one whose shape does not load is refused.
         const std::string text = "ExplosionData: Couldn't load shape \"" + c.file + "\"";
         EXPECT_FALSE(Sim::findObject("EdShape", data));
         EXPECT_TRUE(quiet.mentions(text)) << quiet.text();
         // The refused datablock can no longer be found by name, so an undeclared one with the
         // same shape is preloaded directly to read the error text.
         ExplosionData loose;
         loose.explosionShape = StringTable::insert(c.file.c_str());
         String error;
         EXPECT_FALSE(loose.preload(false, error));
         EXPECT_EQ(std::string(error.utf8()), text);
         continue;
      }
      ASSERT_TRUE(Sim::findObject("EdShape", data)) << quiet.text();
      // Preloading the same datablock again, for the server and then for the client, has to give
      // the same answer, so the call must stand being repeated.
      for (bool server : {true, false})
      {
         String error;
         EXPECT_EQ(data->preload(server, error), c.loads) << c.file;
         EXPECT_EQ(data->explosionAnimation, c.animation) << c.file;
         // The shape resource is valid exactly when a file was named, which tells an empty name
         // from a loaded shape.
         EXPECT_EQ(data->shape.isValid(), !c.file.empty()) << c.file;
      }
      data->deleteObject();
   }
}

TEST(FuzzReplay, ExplosionDatablocks)
{
   fuzzReplay::replay("explosiondata", fuzzExplosionDataTarget, 2);
}
