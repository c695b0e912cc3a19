// The image and projectile datablocks: their network forms read by an outside decoder
// (weaponDataBlocks.py), the projectile's times kept in 32 ms ticks, the mount transform through a
// "mountPoint" chain, and received image states that do not fit the image's shape refused by preload.
#include "imageFixture.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/projectile.h"
#include "core/stream/bitStream.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace imagefixture;

namespace
{
   // Packs the datablock the way the network would and returns the first line the outside decoder
   // prints for it, so a form is judged by a reader that shares no code with the engine. A failed
   // tool run is recorded by EXPECT and does not stop the test; the caller then goes on with
   // whatever text came back.
   std::string decode(const char* mode, SimDataBlock& data, U32* bitCount = nullptr)
   {
      std::vector<U8> bytes(4096);
      BitStream stream(bytes.data(), S32(bytes.size()));
      data.packData(&stream);
      // Taken before the buffer is cut, this is the exact length in bits, without the padding of
      // the last byte.
      if (bitCount)
         *bitCount = stream.getCurPos();
      // Rounds the bit position up to whole bytes, so 9 bits keep 2 bytes. The decoder gets what
      // was written and not the unused rest of the 4096 bytes.
      bytes.resize((stream.getCurPos() + 7) / 8);
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/weaponDataBlocks.py", mode},
                 reference::hex(bytes.data(), bytes.size()) + "\n");
      EXPECT_EQ(result.exitCode, 0) << result.output;
      // Output without a newline is returned whole, since find then gives npos.
      return result.output.substr(0, result.output.find('\n'));
   }

   // Looks for an item as a whole word of the decoded line. The spaces added at both ends let the
   // first and last words match too, and keep "mass=3" from being found inside "mass=30".
   bool has(const std::string& line, const std::string& item)
   {
      return (" " + line + " ").find(" " + item + " ") != std::string::npos;
   }

   class WeaponDataBlocks : public ImageTest
   {
   };
} // namespace

TEST_F(WeaponDataBlocks, ProjectileTimesAreKeptInTicksWithTheRangeReported)
{
   // Kept from before the datablock is made, so that a failed lookup below can print what the
   // console said about it.
   ConsoleCapture made;
   Con::evaluate("datablock ProjectileData(TickShot) { category = \"test\"; };");
   ProjectileData* data = nullptr;
   ASSERT_TRUE(Sim::findObject("TickShot", data)) << made.text();
   // The defaults are already tick counts: 625 x 32 ms is 20000 ms.
   EXPECT_EQ(data->lifetime, 625);
   EXPECT_EQ(data->fadeDelay, 625);
   EXPECT_EQ(data->armingDelay, 0);
   // One script assignment in milliseconds, the tick count it must leave in the field, the
   // milliseconds script reads back, and whether the range report must appear.
   struct Row
   {
      const char* set;
      S32 ticks;
      const char* reads;
      bool reported;
   };
   // The division by 32 comes before the range check and drops the fraction. 1000 gives 31 and
   // reads back as 992; -5 gives 0, which is in range and so not reported; -64 gives -2, which is
   // reported and held to 0; 200000 gives 6250, held to 4095, which reads as 131040.
   const Row rows[] = {
      {"1000", 31, "992", false}, {"-5", 0, "0", false}, {"-64", 0, "0", true}, {"200000", 4095, "131040", true},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.set);
      // A new capture for each row, so a report from an earlier row cannot satisfy this one.
      ConsoleCapture capture;
      Con::evaluate((std::string("TickShot.lifetime = ") + row.set + ";").c_str());
      EXPECT_EQ(data->lifetime, row.ticks);
      EXPECT_STREQ(Con::evaluate("return TickShot.lifetime;"), row.reads);
      EXPECT_EQ(capture.mentions("ProjectileData::scaleValue(S32 value = "), row.reported) << capture.text();
   }
   ConsoleCapture capture;
   Con::evaluate("TickShot.fadeDelay = -64;");
   // The value in the message is in ticks, not in the milliseconds that were assigned: -64 / 32 is
   // -2.
   EXPECT_TRUE(capture.contains(
      "ProjectileData::scaleValue(S32 value = -2, bool down = 1) - Scaled value must be between 0 and 4095"))
      << capture.text();
   data->armingDelay = 5000; // a count no setter stores: reported and clamped when read
   EXPECT_STREQ(Con::evaluate("return TickShot.armingDelay;"), "131040");
   // Each value lies past one end of its range and is held there without failing the assignment.
   // Elasticity stops at 0.999, just short of 1.
   Con::evaluate("TickShot.velInheritFactor = 3; TickShot.bounceElasticity = 1; TickShot.gravityMod = -1;");
   EXPECT_FLOAT_EQ(data->velInheritFactor, 1.0f);
   EXPECT_FLOAT_EQ(data->bounceElasticity, 0.999f);
   EXPECT_FLOAT_EQ(data->gravityMod, 0.0f);
   Con::evaluate("TickShot.delete();");
}

TEST_F(WeaponDataBlocks, TheProjectileFormReadsBackOutsideAndInTheEngine)
{
   Con::evaluate("datablock ExplosionData(ShotBoom) { category = \"test\"; };"
                 "datablock ProjectileData(FormShot) { lifetime = 1000; armingDelay = 64; explosion = ShotBoom; "
                 "impactForce = 2.5; isBallistic = true; gravityMod = 0.5; bounceFriction = 0.25; };"
                 "datablock ProjectileData(PlainShot) { scale = \"1 2 1\"; };");
   ProjectileData* sent = nullptr;
   ProjectileData* plain = nullptr;
   ASSERT_TRUE(Sim::findObject("FormShot", sent));
   ASSERT_TRUE(Sim::findObject("PlainShot", plain));
   // Ids are handed out when an object registers, so the expected explosion item has to be built
   // at run time.
   const std::string boom = Con::evaluate("return ShotBoom.getId();");
   const std::string line = decode("projectile", *sent);
   // Times travel as ticks: 1000 ms as 31, 64 ms as 2, and the unset fadeDelay as its default 625.
   // The ballistic item holds gravityMod, the default bounceElasticity and bounceFriction. The
   // long decimals are the nearest 32-bit floats to 0.0003 and 0.999.
   const std::string items[] = {"scale=default", "scaleBits=1", "pierceWidthOffset=0.000300000014", "explosion=" + boom, "splash=none",
         "impactForce=2.5", "lifetime=31", "armingDelay=2", "fadeDelay=625", "ballistic=0.5,0.999000013,0.25"};
   for (const std::string& item : items)
      EXPECT_TRUE(has(line, item)) << item << "\n" << line;
   EXPECT_TRUE(has(decode("projectile", *plain), "scale=1,2,1"));
   // PlainShot is not ballistic, so its form carries none of the three bounce and gravity values.
   EXPECT_TRUE(has(decode("projectile", *plain), "ballistic=none"));

   std::vector<U8> bytes(512);
   BitStream out(bytes.data(), S32(bytes.size()));
   sent->packData(&out);
   BitStream in(bytes.data(), S32(bytes.size()));
   ProjectileData received;
   received.unpackData(&in);
   EXPECT_EQ(received.lifetime, 31);
   EXPECT_EQ(received.armingDelay, 2);
   EXPECT_TRUE(received.isBallistic);
   EXPECT_FLOAT_EQ(received.gravityMod, 0.5f);
   EXPECT_EQ(received.explosion, nullptr) << "kept as an id until added";
   // onAdd is called directly, without registering the object, because it is the step that turns
   // the received id into a pointer. Sender and receiver share one process here, so the id leads
   // to the very same explosion.
   EXPECT_TRUE(received.onAdd());
   EXPECT_EQ(received.explosion, sent->explosion);

   // Ids that lead to no matching datablock are reported one by one, yet onAdd still succeeds and
   // the pointer stays null. Code that uses such a reference must therefore expect null.
   ProjectileData stranger;
   stranger.referenceId[ProjectileData::RefSplash] = 1000;
   stranger.referenceId[ProjectileData::RefLightDesc] = 1001;
   ConsoleCapture capture;
   EXPECT_TRUE(stranger.onAdd());
   EXPECT_TRUE(capture.contains("ProjectileData::onAdd: Invalid packet, bad datablockId(splash): 1000"));
   EXPECT_TRUE(capture.contains("ProjectileData::onAdd: Invalid packet, bad datablockid(lightDesc): 1001"));
   EXPECT_EQ(stranger.splash, nullptr);
   String error;
   EXPECT_TRUE(plain->preload(true, error)) << "flies without a shape";
   Con::evaluate("FormShot.delete(); PlainShot.delete(); ShotBoom.delete();");
}

TEST_F(WeaponDataBlocks, TheImageFormSendsWholeStateRecords)
{
   // The order of the sequences matters: "fire" is index 0 and "fire_vis" index 1, the numbers
   // expected below as sequence=0 and sequenceVis=1.
   write("anim.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}], "sequences": [{"name": "fire"}, {"name": "fire_vis"}]})"));
   ShapeBaseImageData* data = makeImage(
      "FormImg",
      "offset = \"0 1 0\"; mass = 3; lightType = \"WeaponFireLight\"; lightColor = \"1 0.5 0 1\"; "
      "lightRadius = 4; lightDuration = 300; maxConcurrentSounds = 2; recoilYawFactor = 1.5;"
      "stateName[0] = \"~{^}\"; stateTransitionOnTriggerDown[0] = \"^{~}\"; stateTransitionOnWet[0] = \"nope\";"
      "stateName[1] = \"^{~}\"; stateFire[1] = true; stateTimeoutValue[1] = 0.25; stateEnergyDrain[1] = 2; "
      "stateSequence[1] = \"fire\"; stateSequenceRandomFlash[1] = true; stateRecoil[1] = \"HeavyRecoil\"; "
      "stateLoadedFlag[1] = \"Empty\"; stateSpinThread[1] = \"FullSpeed\"; stateAllowImageChange[1] = false; "
      "stateTransitionOnTimeout[1] = \"~{^}\";"
      "stateName[3] = \"}~{\";",
      "anim.dts");
   ASSERT_NE(data, nullptr);
   // Characters the string coder has no short codes for keep names in plain bytes for the decoder.
   data->shapeFile = StringTable::insert("~{^}/~^.dts");
   const std::string line = decode("image", *data);
   // Transitions are sent as state indexes, with -1 for those not set. The trigger leads to state
   // 1, while "nope", which names no state, comes out as 0 in wet1. Timeout and drain were left
   // unset and are marked absent.
   const std::string ready = "[state0 name=~{^} to=loaded0:-1,loaded1:-1,ammo0:-1,ammo1:-1,target0:-1,"
                             "target1:-1,wet0:-1,wet1:0,trigger0:-1,trigger1:1,alt0:-1,alt1:-1,timeout:-1 "
                             "timeout=absent flags=10011 drain=absent loaded=0 spin=0 recoil=0 sequence=none "
                             "sequenceVis=none flash=0 ignoreLoaded=0 emitter=none sound=none]";
   // The names given in script arrive as numbers: "Empty" as 2, "FullSpeed" as 4, "HeavyRecoil" as
   // 3. The timeout transition points back to state 0.
   const std::string fire = "[state1 name=^{~} to=loaded0:-1,loaded1:-1,ammo0:-1,ammo1:-1,target0:-1,"
                            "target1:-1,wet0:-1,wet1:-1,trigger0:-1,trigger1:-1,alt0:-1,alt1:-1,timeout:0 "
                            "timeout=0.25 flags=11011 drain=2 loaded=2 spin=4 recoil=3 sequence=0 "
                            "sequenceVis=1 flash=1 ignoreLoaded=0 emitter=none sound=none]";
   EXPECT_NE(line.find(ready), std::string::npos) << line;
   EXPECT_NE(line.find(fire), std::string::npos) << line;
   EXPECT_EQ(line.find("[state2"), std::string::npos) << "a state without a name is not sent";
   EXPECT_NE(line.find("[state3 name=}~{"), std::string::npos);
   // Light color channels are sent in the range 0 to 127 with the fraction dropped, so 0.5 becomes
   // 63.
   for (const char* item : {"shapeFile=~{^}/~^.dts", "eyeOffset=identity", "mass=3", "lightType=4", "lightColor=127,63,0,127",
                            "lightDuration=300", "hasFlashSequences=1", "maxConcurrentSounds=2",
                            "recoilYawFactor=1.5", "offset=0,1,0,0,0,0,0"})
      EXPECT_TRUE(has(line, item)) << item << "\n" << line;

   std::vector<U8> bytes(4096);
   BitStream out(bytes.data(), S32(bytes.size()));
   data->packData(&out);
   BitStream in(bytes.data(), S32(bytes.size()));
   ShapeBaseImageData received;
   received.unpackData(&in);
   EXPECT_TRUE(received.statesLoaded);
   EXPECT_TRUE(received.state[1].allowImageChange) << "never sent: a client keeps true";
   EXPECT_EQ(received.state[1].transition[ShapeBaseImageData::StateData::OnTimeout], 0);
   // The timeout marked absent in the stream reads back as 0.
   EXPECT_FLOAT_EQ(received.state[0].timeoutValue, 0.0f);
   EXPECT_EQ(received.state[1].sequenceVis, 1);
   // The unnamed slot stays empty and later states do not move down, so the indexes held by
   // transitions keep their meaning.
   EXPECT_EQ(received.state[2].name, nullptr);
}

TEST_F(WeaponDataBlocks, ReceivedStatesThatDoNotFitTheShapeFailThePreload)
{
   // This image's shape has no sequences, so even sequence index 0 is out of range in the first
   // row.
   ShapeBaseImageData* data = makeImage("FitImg", "stateName[0] = \"Ready\";");
   struct Row
   {
      const char* name;
      void (*spoil)(ShapeBaseImageData::StateData&);
   };
   // Each row damages one field after the read, as a bad packet could. The recoil of 4 is just one
   // above the 3 that "HeavyRecoil" sends. The last row changes nothing and must pass, which shows
   // that the other failures come from the damage alone.
   const Row rows[] = {
      {"a sequence the shape lacks", [](ShapeBaseImageData::StateData& s) { s.sequence = 0; }},
      {"a flash sequence below -1", [](ShapeBaseImageData::StateData& s) { s.sequenceVis = -7; }},
      {"an emitter node past the nodes", [](ShapeBaseImageData::StateData& s) { s.emitterNode = 99; }},
      {"a loaded flag of 5", [](ShapeBaseImageData::StateData& s) { s.loaded = 5; }},
      {"a spin of 7", [](ShapeBaseImageData::StateData& s) { s.spin = 7; }},
      {"a recoil of 4", [](ShapeBaseImageData::StateData& s) { s.recoil = 4; }},
      {"nothing", [](ShapeBaseImageData::StateData&) {}},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      std::vector<U8> bytes(4096);
      BitStream out(bytes.data(), S32(bytes.size()));
      data->packData(&out);
      BitStream in(bytes.data(), S32(bytes.size()));
      // A new receiver for each row keeps one row's damage out of the next.
      ShapeBaseImageData received;
      received.unpackData(&in);
      // Only state 0 has a name, so this also shows that preload checks states that were never
      // sent.
      row.spoil(received.state[4]);
      String error;
      EXPECT_EQ(received.preload(false, error), std::string(row.name) == "nothing") << error.utf8();
   }
}

TEST_F(WeaponDataBlocks, TheMountTransformUndoesTheMountPointChain)
{
   // The nodes are not rotated, so their positions simply add: (1, 2, 3) + (0.5, 0, -1) puts
   // "mountPoint" at (1.5, 2, 2), the node position given to the script below.
   write("mounted.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}], "nodes": [{"name": "base", "at": [1, 2, 3]},
      {"name": "mountPoint", "parent": "base", "at": [0.5, 0, -1]}]})"));
   // Both images share this offset and differ only in their shape, so any difference between the
   // two results comes from the node chain.
   const char* offset = "offset = \"0.25 -1 2\"; rotation = \"0 0 1 90\";";
   ShapeBaseImageData* chained = makeImage("ChainImg", offset, "mounted.dts");
   ShapeBaseImageData* plain = makeImage("PlainImg", offset);
   const Point3F q(3.0f, -2.0f, 0.5f);
   Point3F viaChain, viaOffset;
   chained->mountTransform.mulP(q, &viaChain);
   plain->mountTransform.mulP(q, &viaOffset);
   // Each input line holds the offset, the rotation as axis and degrees, the node's position and
   // the point q. The second line has the node at the origin, standing for the shape without a
   // "mountPoint".
   const ToolResult result =
      runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/weaponDataBlocks.py", "mount"},
              "0.25 -1 2 0 0 1 90 1.5 2 2 3 -2 0.5\n0.25 -1 2 0 0 1 90 0 0 0 3 -2 0.5\n");
   ASSERT_EQ(result.exitCode, 0);
   char engine[128];
   // The results are compared as text with six decimals, which hides smaller rounding differences
   // but needs the script to print in exactly this layout.
   std::snprintf(engine, sizeof(engine), "%.6f %.6f %.6f\n%.6f %.6f %.6f\n", viaChain.x, viaChain.y, viaChain.z,
                 viaOffset.x, viaOffset.y, viaOffset.z);
   EXPECT_EQ(std::string(engine), result.output);
   EXPECT_EQ(plain->mountTransform, plain->mountOffset) << "without the node the offset is exact";
}
