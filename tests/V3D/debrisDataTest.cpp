// The debris datablock: its network form read by an outside reader and written by an outside writer, the
// corrections made when it is added, the received ids it resolves, and the client's shape preload.
#include "boxShapes.h"
#include "pythonReference.h"

#include "../../fuzz/debrisDataTarget.h"
#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/debris.h"
#include "V3D/decal/decalData.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
   // Lets packData write into a fixed 1024-byte buffer, then cuts the buffer to the bytes the
   // stream reached. bits gets the exact length, which the byte count alone can't give.
   std::vector<U8> pack(DebrisData& data, U32* bits = nullptr)
   {
      std::vector<U8> bytes(1024);
      BitStream stream(bytes.data(), S32(bytes.size()));
      data.packData(&stream);
      if (bits)
         *bits = stream.getCurPos();
      // The stream position counts bits, so it is rounded up to whole bytes: 17 bits give (17 + 7)
      // / 8 = 3 bytes, 16 give 2.
      bytes.resize((stream.getCurPos() + 7) / 8);
      return bytes;
   }

   // The script gets the packet as one line of hex and answers with space-separated name=value
   // words. When it prints nothing the result is an empty string, so the checks on it fail instead
   // of indexing an empty list.
   std::string decoded(const std::vector<U8>& bytes)
   {
      const auto lines = reference::run("debrisData.py", reference::hex(bytes.data(), bytes.size()) + "\n");
      return lines.empty() ? std::string() : lines[0];
   }

   /// The bytes the outside writer makes for the fields.
   std::vector<U8> written(const std::string& json)
   {
      // The packet comes from a separate Python process and not from packData, so a mistake made
      // alike in packData and unpackData still shows.
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/debrisData.py", "write", json});
      EXPECT_EQ(result.exitCode, 0) << json;
      std::string hex = result.output;
      // Line ends are not hex digits, so they are cut off before unhex gets the text.
      while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
         hex.pop_back();
      return reference::unhex(hex);
   }

   // bytes is taken by value because the padding below changes it; the caller's packet keeps its
   // length.
   void unpack(DebrisData& data, std::vector<U8> bytes)
   {
      bytes.resize(bytes.size() + 8);
      BitStream stream(bytes.data(), S32(bytes.size()));
      // Must be declared before unpackData and live until it returns, so that the whole read
      // counts as server data.
      GameFramework::ServerDataScope reading;
      data.unpackData(&stream);
   }

   // Both strings are padded with spaces so that only whole words match: bits=12 is not found in a
   // line that holds bits=128, and the first and last words need no special case.
   bool has(const std::string& line, const std::string& item)
   {
      return (" " + line + " ").find(" " + item + " ") != std::string::npos;
   }

   class DebrisDataTest : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         // The tests share these fixed names, so none may stay behind for the next one. Each is
         // checked with isObject because the tests make different sets of them, some none at all.
         Con::evaluate("if (isObject(DdParticle)) DdParticle.delete(); if (isObject(DdSmoke)) DdSmoke.delete();"
                       "if (isObject(DdSparks)) DdSparks.delete(); if (isObject(DdBoom)) DdBoom.delete();"
                       "if (isObject(DdScorch)) DdScorch.delete(); if (isObject(DdBits)) DdBits.delete();");
         // The last error is shared by the whole process, so a packet marked invalid in one test
         // would still show in the next.
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }
      // A failed lookup is recorded under the object's name but does not end the test, so a caller
      // that can't go on without the object has to check the pointer itself.
      template <class T>
      T* find(const char* name)
      {
         T* object = nullptr;
         EXPECT_TRUE(Sim::findObject(name, object)) << name;
         return object;
      }
      void makeEffects()
      {
         // Holds the console output so that a datablock that fails to appear is reported with what
         // the console said about it. DdParticle is declared first because both emitters name it.
         ConsoleCapture capture;
         Con::evaluate("datablock ParticleData(DdParticle) { lifetimeMS = 500; };"
                       "datablock ParticleEmitterData(DdSmoke) { particles = \"DdParticle\"; };"
                       "datablock ParticleEmitterData(DdSparks) { particles = \"DdParticle\"; };"
                       "datablock ExplosionData(DdBoom) { category = \"fx\"; };"
                       "datablock DecalData(DdScorch) { size = 2; };");
         ASSERT_TRUE(Sim::findObject("DdSmoke") && Sim::findObject("DdSparks") && Sim::findObject("DdBoom") &&
                     Sim::findObject("DdScorch"))
            << capture.text();
      }
   };
}

// One packet is read twice: by the Python script, which checks the layout, and by unpackData. The
// effects travel as ids and turn into pointers only in onAdd.
TEST_F(DebrisDataTest, EverySentFieldReadsBackOutsideAndInTheEngine)
{
   makeEffects();
   // fade and ignoreWater are set false while the other switches are true, so the packet carries
   // flags of both values.
   Con::evaluate("datablock DebrisData(DdBits) { texture = \"~{}^\"; shapeFile = \"~{^}/~^.dts\"; render2D = true;"
                 "emitters[0] = DdSmoke; emitters[1] = DdSparks; explosion = DdBoom; decal = DdScorch;"
                 "elasticity = 0.45; friction = 0.35; numBounces = 5; bounceVariance = 2; minSpinSpeed = 12.5;"
                 "maxSpinSpeed = 90.25; gravModifier = 0.5; terminalVelocity = 20; velocity = 7; velocityVariance = 1.5;"
                 "lifetime = 4.5; lifetimeVariance = 0.75; useRadiusMass = true; baseRadius = 0.8;"
                 "explodeOnMaxBounce = true; staticOnMaxBounce = true; snapOnMaxBounce = true; fade = false;"
                 "ignoreWater = false; };");
   DebrisData* sent = find<DebrisData>("DdBits");
   ASSERT_NE(sent, nullptr);
   U32 bits = 0;
   const std::vector<U8> bytes = pack(*sent, &bits);
   const std::string line = decoded(bytes);
   // 0.45, 0.35 and 0.8 have no exact 32-bit form, so nine digits of the nearest float are
   // expected, 0.449999988 for 0.45. Values such as 90.25 and 0.75 are exact and print as written.
   for (const std::string item :
        {"elasticity=0.449999988", "friction=0.349999994", "numBounces=5", "bounceVariance=2", "minSpinSpeed=12.5",
         "maxSpinSpeed=90.25", "render2D=1", "explodeOnMaxBounce=1", "staticOnMaxBounce=1", "snapOnMaxBounce=1",
         "lifetime=4.5", "lifetimeVariance=0.75", "velocity=7", "velocityVariance=1.5", "fade=0", "useRadiusMass=1",
         "baseRadius=0.800000012", "gravModifier=0.5", "terminalVelocity=20", "ignoreWater=0", "texture=~{}^",
         "shapeFile=~{^}/~^.dts"})
      EXPECT_TRUE(has(line, item)) << item << " in " << line;
   // Ids are handed out at run time, so the expected words are built from the live objects.
   EXPECT_TRUE(has(line, "emitter0=" + std::to_string(find<SimObject>("DdSmoke")->getId()))) << line;
   EXPECT_TRUE(has(line, "emitter1=" + std::to_string(find<SimObject>("DdSparks")->getId()))) << line;
   EXPECT_TRUE(has(line, "explosion=" + std::to_string(find<SimObject>("DdBoom")->getId()))) << line;
   EXPECT_TRUE(has(line, "decal=" + std::to_string(find<SimObject>("DdScorch")->getId()))) << line;
   // The reader's bit count has to equal the stream position after packData, so a field missed or
   // read too many at the end shows even when all the values above agree.
   EXPECT_TRUE(has(line, "bits=" + std::to_string(bits))) << line;

   DebrisData received;
   unpack(received, bytes);
   // Compared with the sender's own value, so the float has to arrive unchanged and not just close
   // to 0.45.
   EXPECT_EQ(received.elasticity, sent->elasticity);
   EXPECT_EQ(received.friction, sent->friction);
   EXPECT_EQ(received.numBounces, 5);
   EXPECT_EQ(received.bounceVariance, 2);
   EXPECT_EQ(received.maxSpinSpeed, 90.25f);
   EXPECT_EQ(received.terminalVelocity, 20.0f);
   EXPECT_EQ(received.lifetimeVariance, 0.75f);
   EXPECT_EQ(received.baseRadius, sent->baseRadius);
   EXPECT_TRUE(received.render2D && received.explodeOnMaxBounce && received.staticOnMaxBounce &&
               received.snapOnMaxBounce && received.useRadiusMass);
   EXPECT_FALSE(received.fade || received.ignoreWater);
   EXPECT_STREQ(received.texture, "~{}^");
   EXPECT_STREQ(received.shapeFile, "~{^}/~^.dts");
   EXPECT_EQ(received.emitterList[0], nullptr) << "ids are resolved when the datablock is added";
   // onAdd is called directly, without registering the datablock. The ids resolve because the
   // sender's effects still live in this same process.
   EXPECT_TRUE(received.onAdd());
   EXPECT_EQ(received.emitterList[0], find<ParticleEmitterData>("DdSmoke"));
   EXPECT_EQ(received.emitterList[1], find<ParticleEmitterData>("DdSparks"));
   EXPECT_EQ(received.explosion, find<ExplosionData>("DdBoom"));
   EXPECT_EQ(received.decal, find<DecalData>("DdScorch"));
}

TEST_F(DebrisDataTest, APacketFromTheOutsideWriterIsReadFieldForField)
{
   DebrisData received;
   unpack(received, written(R"({"elasticity": 0.6, "numBounces": 7, "bounceVariance": 3, "lifetime": 9.5,
                                "fade": 0, "ignoreWater": 0, "gravModifier": 2, "shapeFile": "a/b.dts"})"));
   EXPECT_EQ(received.elasticity, 0.6f);
   EXPECT_EQ(received.numBounces, 7);
   EXPECT_EQ(received.bounceVariance, 3);
   EXPECT_EQ(received.lifetime, 9.5f);
   EXPECT_EQ(received.gravModifier, 2.0f);
   EXPECT_FALSE(received.fade);
   EXPECT_FALSE(received.ignoreWater);
   EXPECT_STREQ(received.shapeFile, "a/b.dts");
   // The JSON names no effects, and their ids arrive as 0.
   EXPECT_EQ(received.emitterIDList[0], 0);
   EXPECT_EQ(received.decalId, 0);
}

TEST_F(DebrisDataTest, OutOfRangeValuesAreCorrectedWithAWarningEach)
{
   // Each row declares a datablock with the script text in fields, then reads one field back as
   // script text and compares it with value.
   struct Case
   {
      const char* fields;
      const char* warning; ///< nullptr: none expected
      const char* field;
      const char* value;
   };
   // Rows at a limit show which side it belongs to: numBounces 10000 stays but 20000 becomes 3,
   // friction -10 stays but 11 becomes 0.2, and a variance equal to its lifetime or velocity
   // stays. A bad minSpinSpeed becomes one less than maxSpinSpeed, 10 - 1 = 9. Too large a
   // lifetimeVariance or bounceVariance drops to 0, whereas velocityVariance 3 over velocity 2 is
   // lowered to 2.
   const Case cases[] = {
      {"minSpinSpeed = 50; maxSpinSpeed = 10;", "minSpinSpeed invalid", "minSpinSpeed", "9"},
      {"minSpinSpeed = -20000; maxSpinSpeed = 10;", "minSpinSpeed invalid", "minSpinSpeed", "9"},
      {"maxSpinSpeed = 20000;", "maxSpinSpeed invalid", "maxSpinSpeed", "0"},
      {"numBounces = 20000;", "numBounces invalid", "numBounces", "3"},
      {"numBounces = -1;", "numBounces invalid", "numBounces", "3"},
      {"numBounces = 10000;", nullptr, "numBounces", "10000"},
      {"numBounces = 3; bounceVariance = 4;", "bounceVariance invalid", "bounceVariance", "0"},
      {"numBounces = 3; bounceVariance = -1;", "bounceVariance invalid", "bounceVariance", "0"},
      {"lifetime = 2; lifetimeVariance = 2.5;", "lifetimeVariance invalid", "lifetimeVariance", "0"},
      {"lifetime = 2; lifetimeVariance = -0.5;", "lifetimeVariance invalid", "lifetimeVariance", "0"},
      {"lifetime = 2; lifetimeVariance = 2;", nullptr, "lifetimeVariance", "2"},
      {"lifetime = 1001;", "lifetime invalid", "lifetime", "3"},
      {"lifetime = -1;", "lifetime invalid", "lifetime", "3"},
      {"friction = 11;", "friction invalid", "friction", "0.2"},
      {"friction = -10;", nullptr, "friction", "-10"},
      {"elasticity = -10.5;", "elasticity invalid", "elasticity", "0.2"},
      {"velocity = 2; velocityVariance = 3;", "velocityVariance invalid", "velocityVariance", "2"},
      {"velocity = 2; velocityVariance = 2;", nullptr, "velocityVariance", "2"},
   };
   for (const Case& c : cases)
   {
      // A new capture for each row keeps warnings of earlier rows out of the count.
      ConsoleCapture capture;
      Con::evaluate((std::string("datablock DebrisData(DdBits) {") + c.fields + "};").c_str());
      DebrisData* data = find<DebrisData>("DdBits");
      ASSERT_NE(data, nullptr) << c.fields;
      EXPECT_EQ(std::string(data->getDataField(StringTable::insert(c.field), nullptr)), c.value) << c.fields;
      const std::vector<std::string> warnings = capture.warnings();
      if (c.warning)
      {
         // Exactly one warning: correcting one field must not leave another out of range and set
         // off a second.
         EXPECT_EQ(warnings.size(), 1u) << c.fields;
         EXPECT_TRUE(capture.contains(std::string("DebrisData(DdBits)::onAdd: ") + c.warning)) << c.fields;
      }
      else
         EXPECT_TRUE(warnings.empty()) << c.fields << ": " << (warnings.empty() ? "" : warnings[0]);
      // Every row declares the same name, so the datablock is removed before the next row and no
      // field value carries over.
      data->deleteObject();
   }
}

TEST_F(DebrisDataTest, ReceivedIdsThatNameNoFittingDatablockArePrintedAndLeftEmpty)
{
   makeEffects();
   const SimObjectId boom = find<SimObject>("DdBoom")->getId();
   DebrisData received;
   // The ids are put straight into the fields that unpackData fills, so onAdd is tested without a
   // packet.
   received.emitterIDList[0] = 1000;
   received.emitterIDList[1] = S32(boom); // not an emitter
   received.explosionId = 1001;
   received.decalId = 1002;
   ConsoleCapture capture;
   // A bad id is not fatal: onAdd still succeeds and only the pointer stays empty.
   EXPECT_TRUE(received.onAdd());
   char wrongClass[96];
   // Emitter ids are printed in hex and the other two in decimal, so 1000 shows as 0x3e8 but 1001
   // as 1001. The id of DdBoom is known only at run time, hence the built text.
   dSprintf(wrongClass, sizeof(wrongClass), "DebrisData::onAdd: Invalid packet, bad datablockId(emitter): 0x%x", boom);
   EXPECT_TRUE(capture.contains("DebrisData::onAdd: Invalid packet, bad datablockId(emitter): 0x3e8")) << capture.text();
   EXPECT_TRUE(capture.contains(wrongClass)) << capture.text();
   EXPECT_TRUE(capture.contains("DebrisData::onAdd: Invalid packet, bad datablockId(explosion): 1001"));
   EXPECT_TRUE(capture.contains("DebrisData::onAdd: Invalid packet, bad datablockId(decal): 1002"));
   EXPECT_EQ(received.emitterList[0], nullptr);
   EXPECT_EQ(received.emitterList[1], nullptr);
   EXPECT_EQ(received.explosion, nullptr);
   EXPECT_EQ(received.decal, nullptr);
}

TEST_F(DebrisDataTest, NumbersThatAreNotNumbersFromAServerFallBackAndMarkThePacket)
{
   DebrisData received;
   // Cleared first, so the text checked at the end can only come from this packet.
   NetConnection::clearLastError();
   unpack(received, written(R"({"lifetime": "nan", "velocity": "inf", "gravModifier": "-inf", "friction": 0.5})"));
   // Each bad number falls back to a value of its own, 3, 0 or 1, while the finite friction in the
   // same packet is kept.
   EXPECT_EQ(received.lifetime, 3.0f);
   EXPECT_EQ(received.velocity, 0.0f);
   EXPECT_EQ(received.gravModifier, 1.0f);
   EXPECT_EQ(received.friction, 0.5f);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet. (debris value not finite)");
}

TEST_F(DebrisDataTest, AClientLoadsTheShapeAndFailsWithTheTextWhenItDoesNotLoad)
{
   write("rock.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}]})"));
   DebrisData loads;
   loads.shapeFile = StringTable::insert((root() + ":/rock.dts").c_str());
   String error;
   // The first argument tells preload whether it runs on a server. The same object is then
   // preloaded as a client, so the two calls differ in that alone.
   EXPECT_TRUE(loads.preload(true, error));
   EXPECT_FALSE(loads.shape.isValid()) << "servers do not load the shape";
   EXPECT_TRUE(loads.preload(false, error)) << error.utf8();
   EXPECT_TRUE(loads.shape.isValid());

   DebrisData missing;
   missing.shapeFile = StringTable::insert("nowhere/rock.dts");
   // The server call succeeds even for a file that doesn't exist; only the client call fails and
   // fills error.
   EXPECT_TRUE(missing.preload(true, error));
   EXPECT_FALSE(missing.preload(false, error));
   EXPECT_STREQ(error.utf8(), "DebrisData::load: Couldn't load shape \"nowhere/rock.dts\"");

   DebrisData none;
   EXPECT_TRUE(none.preload(false, error)) << "no shape is no error";
}

// A plain TEST, so neither the script directory nor the clean-up of DebrisDataTest surrounds it.
TEST(FuzzReplay, DebrisDatablocks)
{
   fuzzReplay::replay("debrisdata", fuzzDebrisDataTarget, 4);
}
