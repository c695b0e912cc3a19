// The shape datablock's network form, read back by the engine and by an outside reader.
#include "pythonReference.h"

#include "../../fuzz/shapeBaseDataTarget.h"
#include "../console/consoleCapture.h"
#include "V3D/debris.h"
#include "V3D/effects/explosion.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "support/fuzzReplay.h"
#include "core/stream/bitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // The result of one pack: the stream's bytes together with its exact length in bits. The 512
   // bytes are only room to write into, and pack() trims them to what was used.
   struct Packed
   {
      std::vector<U8> bytes = std::vector<U8>(512);
      // Kept beside the bytes because the last byte may be only partly filled, so the byte count
      // alone cannot show that a reader stopped in the right place.
      U32 bits = 0;
   };

   // Takes the datablock by non-const reference because packing can change it: the default field
   // of view is clamped in place, as a test below checks.
   Packed pack(ShapeBaseData& data)
   {
      Packed out;
      BitStream stream(out.bytes.data(), S32(out.bytes.size()));
      data.packData(&stream);
      out.bits = stream.getCurPos();
      // Rounds up to whole bytes so a partly used last byte is kept: 16 bits give 2 bytes, 17 bits
      // give 3.
      out.bytes.resize((out.bits + 7) / 8);
      return out;
   }

   // Hands the bytes to the Python reader as a single line of hex and takes its first line of
   // output. If nothing comes back the result is an empty string, so the has() checks fail with a
   // message instead of indexing an empty vector.
   std::string decoded(const Packed& packed)
   {
      const std::vector<std::string> lines =
         reference::run("shapeBaseData.py", reference::hex(packed.bytes.data(), packed.bytes.size()) + "\n");
      return lines.empty() ? std::string() : lines[0];
   }

   // Matches a whole space-separated item, never part of one. The padding lets the first and last
   // items match too, and keeps "mass=9" from being found in "mass=90". An item that ends in "="
   // matches only an empty value.
   bool has(const std::string& line, const std::string& item)
   {
      return (" " + line + " ").find(" " + item + " ") != std::string::npos;
   }
} // namespace

TEST(ShapeBaseData, OptionalFloatsCostOneBitAtTheirDefault)
{
   ShapeBaseData plain;
   const Packed base = pack(plain);
   const std::string line = decoded(base);
   for (const char* name : {"mass", "drag", "density", "maxEnergy", "cameraMaxDist", "cameraMinDist",
                            "cameraDefaultFov", "cameraMinFov", "cameraMaxFov"})
      EXPECT_TRUE(has(line, std::string(name) + "=default")) << name << ": " << line;
   // The outside reader must arrive at the same length as the engine's stream; a difference means
   // the two disagree about the layout even if the values look right.
   EXPECT_TRUE(has(line, "bits=" + std::to_string(base.bits))) << line;

   ShapeBaseData nearer;
   // 0.25 is exact in binary, so the reader's text for it can be compared literally.
   nearer.cameraMinDist = 0.25f;
   const Packed changed = pack(nearer);
   // The flag bit is present in both packs, so leaving the default adds just the 32 bits of the
   // float itself.
   EXPECT_EQ(changed.bits, base.bits + 32);
   EXPECT_TRUE(has(decoded(changed), "cameraMinDist=0.25"));
}

// The clamp is written back to the datablock, not just to the stream, so both are checked. It runs
// again on a later pack of the same object, which the second half relies on.
TEST(ShapeBaseData, TheDefaultFovIsClampedIntoItsLimitsWhenFirstPacked)
{
   ShapeBaseData data;
   data.cameraDefaultFov = 150.0f;
   const Packed packed = pack(data);
   EXPECT_EQ(data.cameraDefaultFov, 120.0f);
   EXPECT_TRUE(has(decoded(packed), "cameraDefaultFov=120")) << decoded(packed);

   // Now the lower limit: 10 is below the new minimum of 30 and is raised to it. The packed bytes
   // are dropped because only the change to the datablock matters here.
   data.cameraMinFov = 30.0f;
   data.cameraDefaultFov = 10.0f;
   pack(data);
   EXPECT_EQ(data.cameraDefaultFov, 30.0f);
}

TEST(ShapeBaseData, EverySentFieldComesBackAndUnsentOnesKeepTheirDefaults)
{
   ShapeBaseData sent;
   sent.computeCRC = true;
   // The top bit is set, so reading this as a signed number would show. The outside reader prints
   // it in decimal, 3735928559.
   sent.shapeCRC = 0xDEADBEEFu;
   sent.shadowEnable = true;
   sent.shadowSize = 64;
   sent.shadowMaxVisibleDistance = 40.5f;
   sent.shadowProjectionDistance = 7.0f;
   sent.shadowSphereAdjust = 0.5f;
   // Names of rare characters go uncoded, so the outside reader can read them; coded ones come back
   // through the round trip below.
   sent.shapeFile = StringTable::insert("QZ|X");
   // The fractions used in these fields (0.25, 0.5, 40.5) are exact in binary, so they survive the
   // trip unchanged and can be compared with plain equality.
   sent.mass = 9.0f;
   sent.drag = 0.25f;
   sent.density = 2.0f;
   sent.maxEnergy = 60.0f;
   sent.cameraMaxDist = 4.0f;
   sent.cameraMinDist = 0.5f;
   sent.cameraDefaultFov = 70.0f;
   sent.cameraMinFov = 10.0f;
   sent.cameraMaxFov = 100.0f;
   sent.debrisShapeName = StringTable::insert("ZQ~");
   sent.observeThroughObject = true;
   sent.isInvincible = false;
   sent.renderWhenDestroyed = false;
   sent.inheritEnergyFromMount = true;
   sent.firstPersonOnly = true;
   sent.useEyePoint = true;
   sent.cubeReflectorDesc = "ShinyReflector";
   // Kept on the server.
   sent.maxDamage = 50.0f;
   sent.disabledLevel = 30.0f;
   sent.destroyedLevel = 45.0f;
   sent.repairRate = 0.5f;
   sent.aiAvoidThis = true;

   const Packed packed = pack(sent);
   const std::string line = decoded(packed);
   // "reserved=" asks for an empty value, and the two "none" items follow from no debris or
   // explosion being set above.
   for (const char* item :
        {"computeCRC=1", "crc=3735928559", "shadowEnable=1", "shadowSize=64", "shadowMaxVisibleDistance=40.5",
         "shapeFile=QZ|X", "reserved=", "mass=9", "drag=0.25", "cameraDefaultFov=70",
         "cameraMaxFov=100", "debrisShapeName=ZQ~", "observeThroughObject=1", "debris=none",
         "isInvincible=0", "renderWhenDestroyed=0", "explosion=none", "inheritEnergyFromMount=1",
         "useEyePoint=1", "cubeReflectorDesc=ShinyReflector"})
      EXPECT_TRUE(has(line, item)) << item << ": " << line;
   EXPECT_TRUE(has(line, "bits=" + std::to_string(packed.bits))) << line;

   // A fresh object, so any value that differs from the defaults must have come out of the stream.
   ShapeBaseData received;
   BitStream in(const_cast<U8*>(packed.bytes.data()), S32(packed.bytes.size()));
   received.unpackData(&in);
   // Reading has to stop on the very bit where writing stopped, or whatever follows in the same
   // stream would be read from the wrong place.
   EXPECT_EQ(in.getCurPos(), packed.bits);
   EXPECT_TRUE(received.isReceived());
   EXPECT_TRUE(received.computeCRC);
   EXPECT_EQ(received.shapeCRC, 0xDEADBEEFu);
   EXPECT_TRUE(received.shadowEnable);
   EXPECT_EQ(received.shadowSize, 64);
   EXPECT_EQ(received.shadowMaxVisibleDistance, 40.5f);
   EXPECT_EQ(received.shadowProjectionDistance, 7.0f);
   EXPECT_EQ(received.shadowSphereAdjust, 0.5f);
   EXPECT_STREQ(received.shapeFile, "QZ|X");
   EXPECT_EQ(received.mass, 9.0f);
   EXPECT_EQ(received.drag, 0.25f);
   EXPECT_EQ(received.density, 2.0f);
   EXPECT_EQ(received.maxEnergy, 60.0f);
   EXPECT_EQ(received.cameraMaxDist, 4.0f);
   EXPECT_EQ(received.cameraMinDist, 0.5f);
   EXPECT_EQ(received.cameraDefaultFov, 70.0f);
   EXPECT_EQ(received.cameraMinFov, 10.0f);
   EXPECT_EQ(received.cameraMaxFov, 100.0f);
   EXPECT_STREQ(received.debrisShapeName, "ZQ~");
   EXPECT_TRUE(received.observeThroughObject);
   EXPECT_FALSE(received.isInvincible);
   EXPECT_FALSE(received.renderWhenDestroyed);
   EXPECT_TRUE(received.inheritEnergyFromMount);
   EXPECT_TRUE(received.firstPersonOnly);
   EXPECT_TRUE(received.useEyePoint);
   EXPECT_EQ(received.cubeReflectorDesc, String("ShinyReflector"));
   // An id of zero is how a missing datablock arrives, matching the reader's "none".
   EXPECT_EQ(received.debrisId, 0u);
   EXPECT_EQ(received.explosionId, 0u);

   // Compared with a new object instead of literal numbers, so the check holds if a default
   // changes. A maxDamage of 50 here would mean a server value had been sent.
   const ShapeBaseData defaults;
   EXPECT_EQ(received.maxDamage, defaults.maxDamage);
   EXPECT_EQ(received.disabledLevel, defaults.disabledLevel);
   EXPECT_EQ(received.destroyedLevel, defaults.destroyedLevel);
   EXPECT_EQ(received.repairRate, defaults.repairRate);
   EXPECT_FALSE(received.aiAvoidThis);
}

TEST(ShapeBaseData, AClearedOptionalFlagStoresTheDefault)
{
   // A client datablock that held other values takes the defaults that the flags stand for.
   ShapeBaseData plain;
   const Packed packed = pack(plain);
   ShapeBaseData received;
   // If unpacking merely skipped a field whose flag is clear, this 5 and the 3 below would
   // survive; they have to be overwritten with 1 and 0.2.
   received.mass = 5.0f;
   received.cameraMinDist = 3.0f;
   BitStream in(const_cast<U8*>(packed.bytes.data()), S32(packed.bytes.size()));
   received.unpackData(&in);
   EXPECT_EQ(received.mass, 1.0f);
   EXPECT_EQ(received.cameraMinDist, 0.2f);
}

// Ordinary path names are coded in the stream, so only the engine's own round trip is checked
// here, not the outside reader.
TEST(ShapeBaseData, CodedShapeNamesComeBack)
{
   ShapeBaseData sent;
   sent.shapeFile = StringTable::insert("art/shapes/items/healthpatch.dts");
   sent.debrisShapeName = StringTable::insert("art/shapes/items/healthpatch_debris.dts");
   const Packed packed = pack(sent);
   ShapeBaseData received;
   BitStream in(const_cast<U8*>(packed.bytes.data()), S32(packed.bytes.size()));
   received.unpackData(&in);
   EXPECT_EQ(in.getCurPos(), packed.bits);
   EXPECT_STREQ(received.shapeFile, sent.shapeFile);
   EXPECT_STREQ(received.debrisShapeName, sent.debrisShapeName);
}

TEST(ShapeBaseData, DestructionDatablocksGoByTheirIds)
{
   ConsoleCapture capture;
   // The explosions and debris are declared before the shape so that their names already resolve
   // when its fields are set.
   Con::evaluate("datablock ExplosionData(SbBoom) { category = \"x\"; };"
                 "datablock ExplosionData(SbFizz) { category = \"x\"; };"
                 "datablock DebrisData(SbBits) { category = \"x\"; };"
                 "datablock ShapeBaseData(SbShape) { explosion = SbBoom; underwaterExplosion = SbFizz;"
                 " debris = SbBits; };");
   ShapeBaseData* data = nullptr;
   ExplosionData* boom = nullptr;
   ExplosionData* fizz = nullptr;
   DebrisData* bits = nullptr;
   ASSERT_TRUE(Sim::findObject("SbShape", data) && Sim::findObject("SbBoom", boom) &&
               Sim::findObject("SbFizz", fizz) && Sim::findObject("SbBits", bits))
      << capture.text();
   EXPECT_EQ(data->explosion, boom);
   EXPECT_EQ(data->debris, bits);

   const Packed packed = pack(*data);
   const std::string line = decoded(packed);
   EXPECT_TRUE(has(line, "explosion=" + std::to_string(boom->getId()))) << line;
   EXPECT_TRUE(has(line, "underwaterExplosion=" + std::to_string(fizz->getId()))) << line;
   EXPECT_TRUE(has(line, "debris=" + std::to_string(bits->getId()))) << line;

   // The receiving object gets ids only; turning them into pointers is a separate, later step.
   ShapeBaseData received;
   BitStream in(const_cast<U8*>(packed.bytes.data()), S32(packed.bytes.size()));
   received.unpackData(&in);
   EXPECT_EQ(received.explosionId, boom->getId());
   EXPECT_EQ(received.underwaterExplosionId, fizz->getId());
   EXPECT_EQ(received.debrisId, bits->getId());
   EXPECT_EQ(received.explosion, nullptr) << "resolved by the preload";
   // Object names are global to the simulation, so these are removed before another test can meet
   // them.
   Con::evaluate("SbShape.delete(); SbBoom.delete(); SbFizz.delete(); SbBits.delete();");
}

TEST(ShapeBaseData, ABadExplosionIdIsReportedAndThePreloadGoesOn)
{
   ShapeBaseData received;
   // None of these ids belongs to a suitable datablock. The messages print them in hex: 1000 is
   // 0x3e8, 1001 is 0x3e9 and 1002 is 0x3ea.
   received.explosionId = 1000;
   received.underwaterExplosionId = 1001;
   received.debrisId = 1002;
   ConsoleCapture capture;
   String error;
   // Unresolved ids do not make the preload fail: it still returns true, and the pointer stays
   // null.
   EXPECT_TRUE(received.preload(false, error)) << error.utf8();
   EXPECT_NE(capture.text().find("ShapeBaseData::preload: Invalid packet, bad datablockId(explosion): 0x3e8"),
             std::string::npos)
      << capture.text();
   EXPECT_NE(capture.text().find("bad datablockId(underwaterExplosion): 0x3e9"), std::string::npos);
   EXPECT_EQ(capture.text().find("0x3ea"), std::string::npos) << "a missing debris datablock is not reported";
   EXPECT_EQ(received.explosion, nullptr);
}

// Runs the fuzz target through the replay helper, so it is exercised along with the ordinary
// tests.
TEST(FuzzReplay, ShapeDatablocks)
{
   fuzzReplay::replay("shapebasedata", fuzzShapeBaseDataTarget, 4);
}
