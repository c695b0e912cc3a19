// The reflector datablock: its fields from script, its network form read and written by an independent
// bit reader and writer, the texture sizes a client accepts, and the fuzz target's saved inputs.
#include "../../../fuzz/reflectorDescTarget.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/reflectorDesc.h"
#include "support/fuzzReplay.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/sceneGraph/reflection/reflectionReference.py";

   std::string hexOf(const U8* bytes, U32 count)
   {
      std::string hex;
      // Room for two digits and the terminating null.
      char two[3];
      for (U32 i = 0; i < count; ++i)
      {
         std::snprintf(two, sizeof(two), "%02x", bytes[i]);
         hex += two;
      }
      return hex;
   }

   // Reverses hexOf. The loop needs a full pair of digits, so a single trailing character, such as
   // a newline, is ignored.
   std::vector<U8> bytesOf(const std::string& hex)
   {
      std::vector<U8> bytes;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
         bytes.push_back(U8(std::stoi(hex.substr(i, 2), nullptr, 16)));
      return bytes;
   }
}

TEST(ReflectorDescTest, ScriptsSetEveryFieldByName)
{
   Con::evaluate("datablock ReflectorDesc(TestReflectorDesc) { texSize = 512; nearDist = 0.5; farDist = 300; "
                 "objectTypeMask = 4096; detailAdjust = 0.75; priority = 2; maxRateMs = 33; "
                 "useOcclusionQuery = false; };");
   ReflectorDesc* desc = nullptr;
   // Both the lookup and the pointer are checked, since the lines below dereference it.
   ASSERT_TRUE(Sim::findObject("TestReflectorDesc", desc) && desc);
   EXPECT_EQ(desc->texSize, 512);
   EXPECT_FLOAT_EQ(desc->nearDist, 0.5f);
   EXPECT_FLOAT_EQ(desc->farDist, 300.0f);
   EXPECT_EQ(desc->objectTypeMask, 4096);
   EXPECT_FLOAT_EQ(desc->detailAdjust, 0.75f);
   EXPECT_FLOAT_EQ(desc->priority, 2.0f);
   EXPECT_EQ(desc->maxRateMs, 33);
   EXPECT_FALSE(desc->useOcclusionQuery);
   desc->deleteObject();

   // Built directly, without the console. These defaults differ from the values the script set
   // above, so a field the script failed to set would have been noticed.
   const ReflectorDesc defaults;
   EXPECT_EQ(defaults.texSize, 256);
   EXPECT_EQ(defaults.objectTypeMask, -1);
   EXPECT_EQ(defaults.maxRateMs, 15);
   EXPECT_TRUE(defaults.useOcclusionQuery);
}

TEST(ReflectorDescTest, ThePacketHoldsEachFieldIn32BitsInFieldOrderAndTheFlagLast)
{
   struct Case
   {
      S32 texSize;
      F32 nearDist, farDist;
      S32 mask;
      F32 detail, priority;
      S32 rate;
      bool occlusion;
   };
   // The rows cover negative, zero and large integers and both flag values. Their texture sizes
   // all lie within 1 to 4096, so the limit on reading leaves them unchanged.
   const Case cases[] = {
      {256, 0.1f, 1000.0f, -1, 1.0f, 1.0f, 15, true},
      {1024, 0.5f, 250.25f, 0x14001000, 0.125f, 3.5f, 0, false},
      {12, 2.0f, 8.0f, 0, -1.0f, 0.0f, -40, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "texSize " << c.texSize);
      ReflectorDesc out;
      out.texSize = c.texSize;
      out.nearDist = c.nearDist;
      out.farDist = c.farDist;
      out.objectTypeMask = c.mask;
      out.detailAdjust = c.detail;
      out.priority = c.priority;
      out.maxRateMs = c.rate;
      out.useOcclusionQuery = c.occlusion;
      U8 buffer[64] = {};
      BitStream writer(buffer, sizeof(buffer));
      out.packData(&writer);
      ASSERT_FALSE(writer.hasError());
      // This position counts bits: seven fields of 32 and one flag make 225. The byte position
      // passed to hexOf rounds that up to 29.
      EXPECT_EQ(writer.getCurPos(), 7u * 32u + 1u);
      const ToolResult read = runTool({"/usr/bin/python3", Reference, "bits", hexOf(buffer, writer.getPosition())});
      ASSERT_EQ(read.exitCode, 0);
      char expected[256];
      // Nine significant digits are enough to tell any two floats apart, so comparing text is as
      // strict as comparing values; 0.1f prints as 0.100000001.
      std::snprintf(expected, sizeof(expected), "%d %.9g %.9g %d %.9g %.9g %d %d\n", c.texSize, c.nearDist,
                    c.farDist, c.mask, c.detail, c.priority, c.rate, int(c.occlusion));
      EXPECT_EQ(read.output, expected);

      ReflectorDesc in;
      // The floats are compared exactly below because their 32 bits should come back untouched.
      BitStream reader(buffer, sizeof(buffer));
      in.unpackData(&reader);
      EXPECT_EQ(in.texSize, c.texSize);
      EXPECT_EQ(in.nearDist, c.nearDist);
      EXPECT_EQ(in.farDist, c.farDist);
      EXPECT_EQ(in.objectTypeMask, c.mask);
      EXPECT_EQ(in.detailAdjust, c.detail);
      EXPECT_EQ(in.priority, c.priority);
      EXPECT_EQ(in.maxRateMs, c.rate);
      EXPECT_EQ(in.useOcclusionQuery, c.occlusion);
   }
}

TEST(ReflectorDescTest, AClientKeepsTheServersTextureSizeWithinWhatADeviceCanMake)
{
   // Sizes above 4096 become 4096, and zero or negative ones become 12. A size of 1 is kept, so 12
   // replaces unusable values and is not a lower limit.
   const struct
   {
      const char* sent;
      S32 kept;
   } cases[] = {
      {"256", 256}, {"4096", 4096}, {"4097", 4096}, {"2147483647", 4096}, {"1", 1},
      {"0", 12},    {"-1", 12},     {"-256", 12},   {"-2147483648", 12},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.sent);
      // The script writes the packet, so the sizes reach unpackData without passing through
      // packData.
      const ToolResult written =
         runTool({"/usr/bin/python3", Reference, "pack", c.sent, "0.1", "1000", "-1", "1", "1", "15", "1"});
      ASSERT_EQ(written.exitCode, 0);
      std::vector<U8> packet = bytesOf(written.output);
      ASSERT_EQ(packet.size(), 29u);
      // The flag is the first bit of the 29th byte. The spare zero byte keeps a reader that
      // fetches one byte ahead inside the vector.
      packet.push_back(0);
      BitStream reader(packet.data(), S32(packet.size()));
      ReflectorDesc desc;
      desc.unpackData(&reader);
      EXPECT_EQ(desc.texSize, c.kept);
      EXPECT_FLOAT_EQ(desc.farDist, 1000.0f) << "the fields after the size are read as sent";
      EXPECT_TRUE(desc.useOcclusionQuery);
   }
}

TEST(FuzzReplay, ReflectorDatablocks)
{
   // The test states no expectation itself; whatever is checked happens inside replay and the
   // target.
   fuzzReplay::replay("reflectordesc", fuzzReflectorDescTarget, 6);
}
