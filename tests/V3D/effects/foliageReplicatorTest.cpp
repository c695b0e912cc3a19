// Foliage placement on the recording device against foliageModel.py: the seeded billboards over terrain,
// water and a static block, the culling bins and index ranges, each billboard written once, the refused
// culling resolutions, counts and radii that would overflow or never finish, and the fade texture.
#include "foliageTestSupport.h"
#include "../../../fuzz/vegetationTargets.h"
#include "support/fuzzReplay.h"
#include "V3D/effects/replicatorPlacement.h"

#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"

#include <algorithm>
#include <map>

using namespace foliageTest;

namespace
{
   /// Script fields from "Key=Value" tokens (PosX, PosY, PosZ make the position).
   std::string scriptFields(const std::string& tokens)
   {
      // Each token is cut at its first '=', so "SwayOn=1" becomes SwayOn = "1"; in the returned
      // script text. Tokens are split on blanks, so a value cannot hold a space.
      std::istringstream in(tokens);
      std::string out;
      F32 pos[3] = {0, 0, 0};
      for (std::string token; in >> token;)
      {
         const std::string key = token.substr(0, token.find('='));
         const std::string value = token.substr(token.find('=') + 1);
         // rfind at position 0 matches only a prefix. The fourth letter picks the axis ('Y' - 'X'
         // = 1), so a key that starts with Pos must go on with X, Y or Z or the write lands
         // outside pos.
         if (key.rfind("Pos", 0) == 0)
            pos[key[3] - 'X'] = std::stof(value);
         else
            out += key + " = \"" + value + "\"; ";
      }
      // The position is written even when no token names it, which puts the replicator at the
      // origin. "PosX=5.0 PosY=-3.0" ends as "5.000000 -3.000000 0.000000".
      return out + "position = \"" + std::to_string(pos[0]) + " " + std::to_string(pos[1]) + " " +
             std::to_string(pos[2]) + "\";";
   }

   /// The test's area and counts, as server() sets them, for the model.
   const std::string Area = "OuterRadiusX=40 OuterRadiusY=40 CullResolution=10 FoliageCount=40 FoliageRetries=20 ";

   // The values of one line of the model's answer after its leading word. Reading stops at the
   // first token that is not a number.
   std::vector<F32> numbers(const std::string& line)
   {
      std::istringstream in(line.substr(line.find(' ') + 1));
      std::vector<F32> out;
      for (F32 v; in >> v;)
         out.push_back(v);
      return out;
   }
}

// Adds a recording device to the shared fixture, so that the vertex and index buffers the
// replicator fills can be read back as bytes.
class FoliageReplicatorTest : public FoliageTest
{
protected:
   void SetUp() override
   {
      RecordingSession::get().reset();
      // The device has to exist before a test places foliage, because placement creates its
      // buffers. If this assertion fails, SetUp returns here and the test body is skipped, but
      // TearDown still runs, over an empty ground list.
      ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
      FoliageTest::SetUp();
   }
   void TearDown() override
   {
      // The base class deletes the replicators first, while the device that made their buffers is
      // still alive. Destroying the device earlier would leave them holding its resources.
      FoliageTest::TearDown();
      GFXDevice::destroy();
      RecordingSession::get().reset();
   }

   /// The ghost's quads and bins against the model's for the same fields.
   void expectModel(const std::string& tokens)
   {
      SCOPED_TRACE(tokens);
      ConsoleCapture quiet;
      // The same tokens feed both sides: as script fields after the defaults in server(), and as
      // text after Area in the model's request. A token that repeats a default, such as
      // OuterRadiusX=20, therefore has to override it on both sides. Area must change whenever
      // those defaults do.
      ClientFoliage* client = replicated(server(scriptFields(tokens)));
      const std::vector<std::string> lines = model("place " + Area + tokens);
      std::vector<std::string> quadLines, nodeLines, stats;
      // The first word of a line picks its list. Whatever is neither quad nor node goes to stats,
      // of which only the first line is read: depth, potential nodes, used nodes, leaf references
      // and placed count.
      for (const std::string& line : lines)
         (line.rfind("quad", 0) == 0 ? quadLines : line.rfind("node", 0) == 0 ? nodeLines : stats).push_back(line);
      ASSERT_GE(stats.size(), 1u);
      const std::vector<F32> s = numbers(stats[0]);
      ASSERT_EQ(s.size(), 5u);
      EXPECT_EQ(client->getQuadTreeDepth(), U32(s[0]));
      EXPECT_EQ(client->getPotentialNodes(), U32(s[1]));
      // The client's count is one higher than the model's for the same tree.
      EXPECT_EQ(client->getUsedNodes() - 1, U32(s[2]));
      EXPECT_EQ(client->getLeafReferences(), U32(s[3]));
      ASSERT_EQ(client->getPlacedCount(), U32(s[4]));

      // Quads are compared by their place in the buffer, so the client must write them in the
      // model's order as well as with the same values.
      const std::vector<Quad> got = quads(client);
      ASSERT_EQ(got.size(), quadLines.size());
      for (size_t k = 0; k < got.size(); ++k)
      {
         const std::vector<F32> want = numbers(quadLines[k]);
         const Quad& q = got[k];
         // The order here is the order of the numbers on the model's quad line. A field added to
         // one must be added at the same place in the other.
         const F32 have[8] = {q.base.x, q.base.y, q.base.z, q.width, q.height, F32(q.flipped), q.lightPhase,
                              q.swayRatio};
         for (U32 i = 0; i < 8; ++i)
            EXPECT_NEAR(have[i], want[i], 2e-3f) << "quad " << k << " value " << i;
      }
      // The node list is also compared entry by entry, so a change in the order in which bins are
      // created shows up here even if the set of bins stays the same.
      const std::vector<FoliageCullNode*>& nodes = client->getCullNodes();
      ASSERT_EQ(nodes.size(), nodeLines.size());
      for (size_t n = 0; n < nodes.size(); ++n)
      {
         const std::vector<F32> want = numbers(nodeLines[n]);
         const FoliageCullNode& node = *nodes[n];
         // The level and the index range are whole numbers, so the tolerance below is an exact
         // match for them and gives slack only to the box corners.
         const F32 have[9] = {F32(node.level),       node.box.minExtents.x, node.box.minExtents.y,
                              node.box.minExtents.z, node.box.maxExtents.x, node.box.maxExtents.y,
                              node.box.maxExtents.z, F32(node.firstIndex),  F32(node.primitiveCount)};
         for (U32 i = 0; i < 9; ++i)
            EXPECT_NEAR(have[i], want[i], 2e-3f) << "node " << n << " value " << i;
      }
   }
};

TEST_F(FoliageReplicatorTest, PlacementAndBinsMatchTheModel)
{
   // Each string changes only what it names. For the slope case, the strip beyond x = 20 rises by
   // 0.5, so its normal has z = 1 / sqrt(1.25) = 0.894. That is below cos 20 degrees = 0.940, and
   // the strip is refused.
   const char* cases[] = {
      "",
      "SwayOn=1 LightOn=1 MinSwayTime=2.0 MaxSwayTime=4.0",
      "SwayOn=1 SwaySync=1 LightOn=1 LightSync=1",
      "FixSizeToMax=1 MaxHeight=4.0 MaxWidth=2.0",
      "FixSizeToMax=1 FixAspectRatio=0 MaxHeight=4.0 MaxWidth=2.0",
      "FixAspectRatio=0 RandomFlip=0",
      "InnerRadiusX=60 InnerRadiusY=10 Seed=77",              // the inner x radius pins to the outer one
      "AllowedTerrainSlope=20 Seed=5",                         // the sloped strip is too steep
      "AllowOnStatics=0 AllowOnWater=1 OffsetZ=0.5",           // under the water surface to the terrain
      "AllowOnWater=1 AllowWaterSurface=1 Seed=9",             // on the water surface
      "AllowOnTerrain=0 AllowOnWater=1 AllowWaterSurface=1",   // only water and the block
      "PosX=5.0 PosY=-3.0 OuterRadiusX=20 CullResolution=8",   // an elliptical ring off the origin
   };
   for (const char* c : cases)
      expectModel(c);
}

TEST_F(FoliageReplicatorTest, TwoClientsMakeTheSameBillboardsAndOnlyDrawCountsMoveThem)
{
   ConsoleCapture quiet;
   fxFoliageReplicator* plain = server("");
   const std::vector<U8> first = vertexBytes(replicated(plain));
   // Four vertices for each of the 40 billboards. vertexBytes returns an empty vector when it
   // finds no recorded buffer, and two empty vectors would pass the comparison below.
   ASSERT_EQ(first.size(), 40u * 4 * sizeof(FoliageVertex));
   // A second ghost of the same server object must match byte for byte, which covers sizes, flips
   // and phases as well as positions.
   EXPECT_EQ(vertexBytes(replicated(plain)), first);

   // The base points alone, sorted, so that neither the buffer order nor the other vertex values
   // affect the comparison. The floats are compared exactly.
   auto bases = [&](const std::string& fields) {
      std::vector<std::tuple<F32, F32, F32>> out;
      for (const Quad& q : quads(replicated(server(fields))))
         out.emplace_back(q.base.x, q.base.y, q.base.z);
      std::sort(out.begin(), out.end());
      return out;
   };
   const auto reference = bases("");
   // Sway and light draws follow every placement.
   EXPECT_EQ(bases("SwayOn = 1; LightOn = 1; MinSwayTime = 1; SwayMagSide = 2;"), reference);
   // These change how many draws each billboard takes.
   EXPECT_NE(bases("FixSizeToMax = 1;"), reference);
   // A billboard that takes more or fewer draws leaves the next one at another point of the random
   // sequence, so the bases move although the seed is the same.
   EXPECT_NE(bases("FixAspectRatio = 0;"), reference);
   EXPECT_NE(bases("RandomFlip = 0;"), reference);
}

TEST_F(FoliageReplicatorTest, EveryBillboardIsWrittenOnceAndDrawnWithItsFirstLeaf)
{
   ConsoleCapture quiet;
   // Wide billboards on a fine grid straddle many bins.
   ClientFoliage* client = replicated(server("MinHeight = 6; MaxHeight = 9; CullResolution = 8;"));
   ASSERT_EQ(client->getPlacedCount(), 40u);
   // With 40 billboards, more than 40 references mean that at least one lies in several leaves.
   // Without that, the checks below would not exercise writing a shared billboard just once.
   EXPECT_GT(client->getLeafReferences(), 40u);
   U32 primitives = 0, next = 0;
   for (const FoliageCullNode* node : client->getCullNodes())
   {
      // Only the leaves, at level 0, are summed. Adding the levels above them could count the same
      // triangles again.
      if (node->level != 0)
         continue;
      // The leaf ranges must follow one another without gap or overlap. A first leaf with 3
      // billboards has 6 triangles and takes indices 0 to 17, so the next leaf starts at 18.
      EXPECT_EQ(node->firstIndex, next);
      next += node->primitiveCount * 3;
      primitives += node->primitiveCount;
      // The leaf's billboard list is needed only while the buffers are filled and must be empty
      // afterwards.
      EXPECT_TRUE(node->billboards.empty());
   }
   // Two triangles for each of the 40 billboards, although the leaves refer to them more than 40
   // times.
   EXPECT_EQ(primitives, 80u);

   const std::vector<U16> index = indices(client);
   ASSERT_EQ(index.size(), 240u);
   for (U32 k = 0; k < 40; ++k)
   {
      // Two triangles that share the diagonal from corner 0 to corner 2. Billboard 1 gives 4, 5, 6
      // and 6, 7, 4.
      const U16 want[6] = {U16(4 * k), U16(4 * k + 1), U16(4 * k + 2), U16(4 * k + 2), U16(4 * k + 3), U16(4 * k)};
      for (U32 i = 0; i < 6; ++i)
         EXPECT_EQ(index[6 * k + i], want[i]) << k;
   }
   // The corners: top left, bottom left, bottom right, top right.
   const std::vector<U8> bytes = vertexBytes(client);
   FoliageVertex v[4];
   std::memcpy(v, bytes.data(), sizeof(v));
   // The normal carries the corner's offset from the base point instead of a direction. The top
   // right corner holds half the width in x, and the top left holds the full height in z.
   const F32 w = v[3].normal.x * 2.0f, h = v[0].normal.z;
   // Whether the first billboard is flipped depends on the draws, so it is read from one corner
   // and the other three must agree with it. A flip mirrors u and leaves v alone.
   const bool flipped = v[0].texCoord.x == 1.0f;
   const Point3F shape[4] = {{-w / 2, 0, h}, {-w / 2, 0, 0}, {w / 2, 0, 0}, {w / 2, 0, h}};
   const Point2F uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_FLOAT_EQ(v[i].normal.x, shape[i].x) << i;
      EXPECT_FLOAT_EQ(v[i].normal.z, shape[i].z) << i;
      EXPECT_EQ(v[i].texCoord, Point2F(flipped ? 1.0f - uv[i].x : uv[i].x, uv[i].y)) << i;
      // Sway off: the ratio is 0; the top corners still say they may move.
      EXPECT_EQ(v[i].sway, Point2F(0.0f, shape[i].z > 0 ? 1.0f : 0.0f)) << i;
   }
}

TEST_F(FoliageReplicatorTest, CullResolutionMustLieBetweenEightAndTheLargerRadius)
{
   // The values sit on both sides of each limit. The upper limit, 40, is the outer radius that
   // server() sets on both axes.
   struct Case
   {
      S32 resolution;
      bool accepted;
   } cases[] = {{7, false}, {8, true}, {40, true}, {41, false}, {-8, false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.resolution);
      ClientFoliage* client = ghost(server("CullResolution = " + std::to_string(c.resolution) + ";"));
      // Capture begins after the ghost exists, so only the messages of the replication itself are
      // searched.
      ConsoleCapture capture;
      start(client);
      EXPECT_EQ(client->getPlacedCount() > 0, c.accepted);
      const std::vector<std::string> lines = capture.texts();
      const bool refused = std::find(lines.begin(), lines.end(),
                                     "fxFoliageReplicator - Could create Foliage, invalid Culling Resolution!") !=
                           lines.end();
      const bool limit = std::find(lines.begin(), lines.end(),
                                   "fxFoliageReplicator - Culling Resolution *must* be >=8 or <= 40.00!") !=
                         lines.end();
      // A refusal prints both lines and an accepted value prints neither. The texts are compared
      // whole, so rewording a message in the replicator breaks this test.
      EXPECT_EQ(refused, !c.accepted);
      EXPECT_EQ(limit, !c.accepted);
   }
}

TEST_F(FoliageReplicatorTest, StatisticsLinesAndTheMessagesThatStopReplication)
{
   {
      ClientFoliage* client = ghost(server("OuterRadiusX = 128; OuterRadiusY = 64; CullResolution = 64;"
                                           "FoliageCount = 5; UseCulling = 0;"));
      ConsoleCapture capture;
      start(client);
      const std::vector<std::string> lines = capture.texts();
      ASSERT_GE(lines.size(), 3u);
      EXPECT_EQ(lines[0], "fxFoliageReplicator - Culling has been disabled!");
      // A full quadtree of depth 2 has 1 + 4 + 16 = 21 nodes. Only the start of the line is
      // compared, because the used count after it depends on where the billboards fall.
      EXPECT_EQ(lines[1].rfind("fxFoliageReplicator - Lev: 2  PotNodes: 21  Used: ", 0), 0u) << lines[1];
      EXPECT_EQ(lines[2].rfind("fxFoliageReplicator - Approx. ", 0), 0u) << lines[2];
   }
   {
      ClientFoliage* client = ghost(server("FoliageFile = \"\";"));
      ConsoleCapture capture;
      EXPECT_EQ(start(client)->getPlacedCount(), 0u);
      EXPECT_TRUE(capture.texts().empty());
   }
   {
      ClientFoliage* client =
         ghost(server("AllowOnTerrain = 0; AllowOnInteriors = 0; AllowOnStatics = 0; AllowOnWater = 0;"));
      ConsoleCapture capture;
      EXPECT_EQ(start(client)->getPlacedCount(), 0u);
      // Comparing the whole list also proves that no other line is printed, so placement stops at
      // this message.
      EXPECT_EQ(capture.texts(),
                std::vector<std::string>{"fxFoliageReplicator - Could not place Foliage, All alloweds are off!"});
   }
   {
      // Nothing is under a ring far off the ground: every attempt fails, once per billboard.
      ClientFoliage* client = ghost(server("position = \"500 500 0\"; FoliageCount = 3; FoliageRetries = 4;"));
      ConsoleCapture capture;
      EXPECT_EQ(start(client)->getPlacedCount(), 0u);
      const std::vector<std::string> lines = capture.texts();
      // Three billboards give three messages. One per attempt would give at least 3 x 4 = 12.
      EXPECT_EQ(std::count(lines.begin(), lines.end(),
                           "fxFoliageReplicator - Could not find satisfactory position for Foliage!"),
                3);
   }
}

TEST_F(FoliageReplicatorTest, NegativeCountsAndRadiiCountAsZeroAndLargeCountsStopAtSixteenThousand)
{
   // The placed count shows what the replaced value does. With retries at 0 nothing is placed
   // although 40 billboards are asked for, while a radius of 0 on one axis still lets all 40 find
   // a place.
   struct Case
   {
      const char* fields;
      const char* warning;
      U32 placed;
   } cases[] = {
      {"FoliageCount = -1;", "fxFoliageReplicator - FoliageCount -1 is negative; using 0.", 0},
      {"FoliageRetries = -3;", "fxFoliageReplicator - FoliageRetries -3 is negative; using 0.", 0},
      // A negative inner radius is 0: the whole range out to the outer radius.
      {"InnerRadiusX = -5;", "fxFoliageReplicator - InnerRadiusX -5 is negative; using 0.", 40},
      // A negative outer radius leaves the other as the larger one.
      {"OuterRadiusY = -40;", "fxFoliageReplicator - OuterRadiusY -40 is negative; using 0.", 40},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      ClientFoliage* client = ghost(server(c.fields));
      ConsoleCapture capture;
      start(client);
      EXPECT_EQ(client->getPlacedCount(), c.placed);
      const std::vector<std::string> warnings = capture.texts();
      EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end());
   }

   // One attempt per billboard is enough here: a radius of 20 around the origin stays on the flat
   // terrain, clear of the water at x < -25 and the block at y >= 25. The culling resolution
   // equals the larger radius, the highest value accepted.
   ClientFoliage* client = ghost(server("FoliageCount = 20000; FoliageRetries = 1; OuterRadiusX = 20;"
                                        "OuterRadiusY = 20; CullResolution = 20;"));
   ConsoleCapture capture;
   start(client);
   const std::vector<std::string> lines = capture.texts();
   EXPECT_NE(std::find(lines.begin(), lines.end(),
                       "fxFoliageReplicator - FoliageCount 20000 is more than 16384; using 16384."),
             lines.end());
   // 16384 billboards of 4 vertices use 65536 vertices, all that a 16-bit index can reach. One
   // more would start at vertex 65536, which wraps to 0.
   EXPECT_EQ(client->getPlacedCount(), 16384u);
   const std::vector<U16> index = indices(client);
   ASSERT_EQ(index.size(), 16384u * 6);
   // The last billboard starts at vertex 4 x 16383 = 65532. Its indices end in 65535, 65532, so
   // the highest one is next to last.
   EXPECT_EQ(index[index.size() - 2], 65535);
   EXPECT_EQ(*std::max_element(index.begin(), index.end()), 65535);
}

TEST_F(FoliageReplicatorTest, FadeTextureAgainstTheModel)
{
   const char* cases[] = {
      "",
      "ViewDistance=30.0 ViewClosest=4.0 FadeInRegion=5.0 FadeOutRegion=2.0", // alpha would go below 0 near 0
      "FadeInRegion=0.0 FadeOutRegion=0.0",                                    // hard cuts at both ends
      "ViewDistance=20.0 FadeInRegion=0.0",
      "ViewClosest=0.0",
   };
   for (const char* c : cases)
   {
      SCOPED_TRACE(c);
      // The ghost is only registered, not started: the fade texture must not depend on foliage
      // having been placed.
      ClientFoliage* client = ghost(server(scriptFields(c)));
      const GBitmap* bitmap = client->getFadeBitmap();
      ASSERT_NE(bitmap, nullptr);
      ASSERT_EQ(bitmap->getWidth(), 1024u);
      ASSERT_EQ(bitmap->getHeight(), 1u);
      std::vector<U8> red, rest;
      const U32 step = bitmap->getBytesPerPixel();
      // The loop reads three bytes of each texel, so a narrower format has to stop the test here.
      ASSERT_GE(step, 3u);
      for (U32 i = 0; i < 1024; ++i)
      {
         red.push_back(bitmap->getBits()[step * i]);
         // The second and third bytes are joined with OR, so an entry is 0 only when both are 0.
         rest.push_back(bitmap->getBits()[step * i + 1] | bitmap->getBits()[step * i + 2]);
      }
      const std::vector<std::string> answer = model(std::string("fade ") + c);
      ASSERT_EQ(answer.size(), 1u);
      const std::vector<U8> want = reference::unhex(answer[0]);
      ASSERT_EQ(want.size(), 1024u);
      // One step of difference is allowed for rounding between the two calculations. The assertion
      // ends the test at the first wrong texel, which avoids up to 1024 failures for one cause.
      for (U32 i = 0; i < 1024; ++i)
         ASSERT_NEAR(red[i], want[i], 1) << "texel " << i;
      EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), 1024);
   }
}

TEST_F(FoliageReplicatorTest, UpdatesCarryEverySettingAndReplicateOnceStarted)
{
   ConsoleCapture quiet;
   fxFoliageReplicator* from = server("Seed = 42; PlacementColour = \"0.2 0.4 0.6 1\"; AllowedTerrainSlope = 30;"
                                      "HideFoliage = 1; MaxLuminance = 0.9; UseTrueBillboards = 1;");
   ClientFoliage* client = ghost(from);
   EXPECT_EQ(client->getPlacedCount(), 0u); // nothing until replication starts
   EXPECT_EQ(client->mFieldData.seed, 42);
   EXPECT_EQ(client->mFieldData.allowedTerrainSlope, 30);
   EXPECT_TRUE(client->mFieldData.hideFoliage);
   EXPECT_TRUE(client->mFieldData.useTrueBillboards);
   EXPECT_FLOAT_EQ(client->mFieldData.maxLuminance, 0.9f);
   // Colours travel as 8 bits per channel, so the value may come back changed by up to one step of
   // 1/255.
   EXPECT_NEAR(client->mFieldData.placementColour.green, 0.4f, 1.0f / 255.0f);
   // Compares the characters of the name, not the pointers.
   EXPECT_STREQ(client->mFieldData.foliageFile, from->mFieldData.foliageFile);

   // StartFoliageReplication replicates client objects only.
   ConsoleCapture capture;
   Con::evaluate("StartFoliageReplication();");
   EXPECT_TRUE(client->isClientReplicationStarted());
   EXPECT_EQ(client->getPlacedCount(), 40u);
   EXPECT_FALSE(from->isClientReplicationStarted());
   // The count is 1 because this test has made a single ghost. Another one made above would change
   // the message.
   EXPECT_EQ(capture.texts().back(), "fxFoliageReplicator - replicated client foliage for 1 objects");

   // A later update re-creates the foliage from the new fields.
   from->mFieldData.foliageCount = 12;
   // packed() writes with the full replication mask, so the new count travels although the field
   // was set directly and not through script.
   std::vector<U8> bytes = packed(from);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->unpackUpdate(nullptr, &in);
   EXPECT_EQ(client->getPlacedCount(), 12u);
}

TEST(FoliageFuzzReplay, SavedInputsKeepTheirPromises)
{
   // This is a plain TEST, so the target runs without the fixture's device and ground.
   fuzzReplay::replay("foliageupdate", fuzzFoliageUpdateTarget, 4);
}

TEST_F(FoliageReplicatorTest, GhostUpdateAgainstTheOutsideReader)
{
   fxFoliageReplicator* from = server(
      "position = \"1 2 3\"; UseDebugInfo = 1; DebugBoxHeight = 0.5; Seed = -7; FoliageRetries = 9;"
      "InnerRadiusX = 3; InnerRadiusY = 4; MinWidth = 0.25; MaxHeight = 6; FixAspectRatio = 0; FixSizeToMax = 1;"
      "OffsetZ = -1.5; RandomFlip = 0; UseTrueBillboards = 1; UseCulling = 0; CullResolution = 16;"
      "ViewDistance = 70; ViewClosest = 2; FadeInRegion = 3; FadeOutRegion = 4; AlphaCutoff = 0.3;"
      "GroundAlpha = 0.6; SwayOn = 1; SwaySync = 1; SwayMagSide = 0.7; SwayMagFront = 0.8; MinSwayTime = 2;"
      "MaxSwayTime = 9; LightOn = 1; LightSync = 0; MinLuminance = 0.1; MaxLuminance = 0.9; LightTime = 7;"
      "AllowOnTerrain = 0; AllowOnInteriors = 1; AllowOnStatics = 0; AllowOnWater = 1; AllowWaterSurface = 1;"
      "AllowedTerrainSlope = 45; HideFoliage = 1; ShowPlacementArea = 0; PlacementAreaHeight = 12;"
      "PlacementColour = \"1 0 0.5 1\";");
   ASSERT_NE(from, nullptr);
   // The outside reader has no Huffman table: a name that does not compress travels as it is.
   from->mFieldData.foliageFile = StringTable::insert("Q:/ZX}{~.DTS");
   U32 bits = 0;
   std::map<std::string, std::string> got = readByReplicatorWire(from, fxFoliageReplicator::FoliageReplicationMask, "foliage", bits);
   // An empty map means that the reader gave no answer. Stopping here avoids one failure for every
   // field below.
   ASSERT_FALSE(got.empty());

   // Fields that neither the script above nor server() sets, such as MaxWidth 3 and MinHeight 1,
   // are the replicator's own defaults, so changing a default breaks this table. Floats are
   // written with nine digits, which turns 0.3 into 0.300000012. The 0.5 in the colour is 127.5 of
   // 255 and travels as 128. The last entry requires the reader to have used exactly as many bits
   // as packUpdate wrote, which catches a field that one side has and the other lacks.
   const std::map<std::string, std::string> want = {
      {"px", "1"}, {"py", "2"}, {"pz", "3"}, {"UseDebugInfo", "1"}, {"DebugBoxHeight", "0.5"}, {"Seed", "-7"},
      {"FoliageCount", "40"}, {"FoliageRetries", "9"}, {"FoliageFile", "Q:/ZX}{~.DTS"},
      {"InnerRadiusX", "3"}, {"InnerRadiusY", "4"}, {"OuterRadiusX", "40"}, {"OuterRadiusY", "40"},
      {"MinWidth", "0.25"}, {"MaxWidth", "3"}, {"MinHeight", "1"}, {"MaxHeight", "6"}, {"FixAspectRatio", "0"},
      {"FixSizeToMax", "1"}, {"OffsetZ", "-1.5"}, {"RandomFlip", "0"}, {"UseTrueBillboards", "1"},
      {"UseCulling", "0"}, {"CullResolution", "16"}, {"ViewDistance", "70"}, {"ViewClosest", "2"},
      {"FadeInRegion", "3"}, {"FadeOutRegion", "4"}, {"AlphaCutoff", "0.300000012"}, {"GroundAlpha", "0.600000024"},
      {"SwayOn", "1"}, {"SwaySync", "1"}, {"SwayMagSide", "0.699999988"}, {"SwayMagFront", "0.800000012"},
      {"MinSwayTime", "2"}, {"MaxSwayTime", "9"}, {"LightOn", "1"}, {"LightSync", "0"},
      {"MinLuminance", "0.100000001"}, {"MaxLuminance", "0.899999976"}, {"LightTime", "7"},
      {"AllowOnTerrain", "0"}, {"AllowOnInteriors", "1"}, {"AllowOnStatics", "0"}, {"AllowOnWater", "1"},
      {"AllowWaterSurface", "1"}, {"AllowedTerrainSlope", "45"}, {"HideFoliage", "1"}, {"ShowPlacementArea", "0"},
      {"PlacementAreaHeight", "12"}, {"PlacementColour", "255,0,128,255"}, {"bits", std::to_string(bits)},
   };
   // Looking up a missing name with [] yields an empty string, so an absent field fails under its
   // own name instead of throwing.
   for (const auto& [name, value] : want)
      EXPECT_EQ(got[name], value) << name;
}

// The slope limit reaches clients in ghost updates, so any 32-bit value must give a usable surface limit.
TEST(ReplicatorPlacementTest, EverySlopeLimitGivesAFiniteNormalBound)
{
   // The bound is the cosine of the slope: 30 degrees gives 0.8660254 and 90 gives 0. NAN marks
   // the values near the ends of the 32-bit range, for which no particular bound is expected, only
   // a finite one.
   struct Case
   {
      S32 slope;
      F32 minNormalZ;
   } cases[] = {{0, 1.0f}, {30, 0.8660254f}, {90, 0.0f}, {-2147483626, NAN}, {2147483647, NAN}};
   for (const Case& c : cases)
   {
      const F32 bound = ReplicatorPlacement::minNormalZ(c.slope);
      EXPECT_TRUE(std::isfinite(bound)) << c.slope;
      // NaN compares unequal even to itself, so the marker has to be tested with isnan.
      if (!std::isnan(c.minNormalZ))
         EXPECT_NEAR(bound, c.minNormalZ, 1e-6f) << c.slope;
   }
}
