// Terrain lightmaps baked by a relight with the basic systems: a plane height field and a box that
// shadows it, against terrainLightmapReference.py's texel walk (ray casts, the in-place blur in the same
// order, the bytes); the blur alone on random values; the ray-hit colour lookup; the cache chunk checks.
#include "lighting/basic/blTerrainChunk.h"
#include "lighting/basic/blTerrainProxy.h"
#include "math/mRandom.h"
#include "relightWorld.h"
#include "support/runTool.h"
#include "testTerrain.h"

#include <sstream>

namespace
{
   // The script has two modes, named by its argument. "light" reads a JSON scene from standard
   // input and prints a word, a size and the lightmap bytes. "blur" reads a size and one value per
   // texel, and prints the blurred values.
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/basic/terrainLightmapReference.py";

   // Reads from the stream's current position until an extraction fails, so the caller must first
   // take any leading words. A non-numeric word ends the list early, which the caller's size check
   // then catches.
   std::vector<int> readNumbers(std::istringstream& in)
   {
      std::vector<int> out;
      int value;
      while (in >> value)
         out.push_back(value);
      return out;
   }

   class TerrainLightingTest : public RelightWorld
   {
   public:
      TestTerrain* addTerrain(U32 grid, F32 square, U32 size, const Point3F& position)
      {
         auto* terrain = new TestTerrain(grid, square, size, 0x7e77a1);
         MatrixF at(true);
         at.setPosition(position);
         terrain->setTransform(at);
         addToWorld(terrain);
         return terrain;
      }
      TestBlocker* addBlocker(const Box3F& box)
      {
         auto* blocker = new TestBlocker(box);
         addToWorld(blocker);
         return blocker;
      }
   };

   TEST_F(TerrainLightingTest, LightmapsEqualThePythonWalk)
   {
      struct Case
      {
         const char* name;
         F32 slopeX, slopeY;
         std::vector<Point3F> lights;
         std::vector<Box3F> boxes;
      };
      // The first two cases have boxes and must show shadow. The last has none, so both lights
      // reach the whole terrain and every byte must be 255.
      const Case cases[] = {
         {"flat, one light, a box",
          0.0f,
          0.0f,
          {Point3F(0.5f, 0.3f, -1.0f)},
          {Box3F(3.8f, 6.45f, 1.1f, 5.2f, 11.35f, 3.6f)}},
         {"sloped, two lights, two boxes",
          0.05f,
          -0.03f,
          {Point3F(0.5f, 0.3f, -1.0f), Point3F(-0.4f, 0.1f, -1.0f)},
          {Box3F(3.8f, 6.45f, 1.1f, 5.2f, 11.35f, 3.6f), Box3F(9.15f, 1.3f, 0.7f, 10.05f, 3.45f, 2.2f)}},
         {"two lights, nothing in the way", 0.0f, 0.0f, {Point3F(0.5f, 0.3f, -1.0f), Point3F(-0.4f, 0.1f, -1.0f)}, {}},
      };
      const Point3F position(-1.5f, 2.25f, 0.5f);
      for (const Case& c : cases)
      {
         SCOPED_TRACE(c.name);
         TestTerrain* terrain = addTerrain(16, 1.0f, 32, position);
         // The slopes must be set before relight() bakes the lightmap, and the scene text below
         // must carry the same values.
         terrain->slopeX = c.slopeX;
         terrain->slopeY = c.slopeY;
         std::ostringstream scene;
         // Nine significant digits carry a 32-bit float through text unchanged. The stream's
         // default of six could move a ray slightly and flip a texel at a shadow's edge.
         scene.precision(9);
         // Grid, square and size are written out here and must stay equal to the addTerrain
         // arguments above. They give a block 16 units wide with 32 texels, so one texel spans
         // half a unit.
         scene << "{\"grid\": 16, \"square\": 1.0, \"size\": 32, \"position\": [" << position.x << ", " << position.y
               << ", " << position.z << "], \"base\": 0, \"slopeX\": " << c.slopeX << ", \"slopeY\": " << c.slopeY
               << ", \"lights\": [";
         for (size_t i = 0; i < c.lights.size(); ++i)
         {
            LightInfo* sun = addSun(c.lights[i], ColorF(1, 1, 1), ColorF(0, 0, 0));
            // The direction is read back from the light, so the script traces with exactly the
            // vector the engine uses rather than the case's input.
            const Point3F d = sun->getDirection();
            scene << (i ? ", " : "") << "[" << d.x << ", " << d.y << ", " << d.z << "]";
         }
         scene << "], \"boxes\": [";
         for (size_t i = 0; i < c.boxes.size(); ++i)
         {
            addBlocker(c.boxes[i]);
            const Box3F& b = c.boxes[i];
            scene << (i ? ", " : "") << "[" << b.minExtents.x << ", " << b.minExtents.y << ", " << b.minExtents.z
                  << ", " << b.maxExtents.x << ", " << b.maxExtents.y << ", " << b.maxExtents.z << "]";
         }
         scene << "]}";

         ConsoleCapture console;
         ASSERT_TRUE(relight());
         EXPECT_EQ(console.errors(), std::vector<std::string>{});
         // The text includes the elapsed time, so it matches only while relight reports a duration
         // that prints as 0.000.
         EXPECT_TRUE(console.contains("    = terrain lit in 0.000 seconds"));
         EXPECT_EQ(terrain->textureReleases, c.lights.size()) << "the lightmap is made anew for each light";

         const ToolResult result = runTool({"/usr/bin/python3", Reference, "light"}, scene.str());
         ASSERT_EQ(result.exitCode, 0);
         std::istringstream words(result.output);
         std::string kind;
         int size = 0;
         // Taking the word and the size leaves the stream at the first texel byte for readNumbers.
         words >> kind >> size;
         const std::vector<int> expected = readNumbers(words);
         const GBitmap* lightmap = terrain->getLightMap();
         ASSERT_NE(lightmap, nullptr);
         ASSERT_EQ(lightmap->getWidth(), 32u);
         ASSERT_EQ(expected.size(), 32u * 32u * 3u);
         int off = 0, shadowed = 0;
         for (size_t b = 0; b < expected.size(); ++b)
         {
            // A difference of one is allowed for rounding: 200 against 201 passes, 200 against 202
            // counts. The cast to int keeps the subtraction signed.
            off += std::abs(int(lightmap->getBits()[b]) - expected[b]) > 1;
            // This counts channel bytes, not texels. A grey texel adds three, so the threshold of
            // 30 below means more than ten such texels.
            shadowed += expected[b] < 255;
         }
         EXPECT_EQ(off, 0);
         if (c.boxes.empty())
         {
            EXPECT_EQ(shadowed, 0) << "two lights that reach a texel make 2.0, written as 255";
         }
         else
         {
            EXPECT_GT(shadowed, 30) << "the boxes shadow the terrain";
         }
         // Every case adds its own terrain, suns and boxes to the same fixture. Left in place,
         // they would light and shadow the next case, which the script knows nothing about.
         resetWorld();
      }
   }

   TEST_F(TerrainLightingTest, TheBlurWalksRowByRowOverAlreadyBlurredNeighboursAndKeepsTheBorder)
   {
      const U32 size = 6;
      // The fixed seed gives the same values on each run, so a failing texel can be reproduced.
      MRandomLCG random(41);
      std::vector<ColorF> buffer(size * size);
      std::ostringstream input;
      input.precision(9);
      input << size;
      for (ColorF& c : buffer)
      {
         const F32 v = random.randF() * 2.0f;
         // Only red is sent to the script. Green starts as half of red, and since a weighted mean
         // keeps that ratio, the last check can test green against red at index 7, the interior
         // texel in row 1, column 1. Blue can go below zero, as v reaches 2.
         c = ColorF(v, v * 0.5f, 1.0f - v, v);
         input << " " << v;
      }
      // The blur overwrites its input, so the border check needs a copy taken beforehand.
      const std::vector<ColorF> before = buffer;
      blTerrainProxy::blurInPlace(buffer, size);

      const ToolResult result = runTool({"/usr/bin/python3", Reference, "blur"}, input.str());
      ASSERT_EQ(result.exitCode, 0);
      std::istringstream words(result.output);
      for (U32 i = 0; i < size * size; ++i)
      {
         F32 expected = 0.0f;
         words >> expected;
         EXPECT_NEAR(buffer[i].red, expected, 1e-5f) << i;
         const U32 r = i / size, c = i % size;
         if (r == 0 || c == 0 || r == size - 1 || c == size - 1)
         {
            EXPECT_EQ(buffer[i], before[i]) << "border " << i;
         }
      }
      // Every channel goes through the same weights.
      EXPECT_NEAR(buffer[7].green, 0.0f + buffer[7].red * 0.5f, 1e-5f);
   }

   TEST_F(TerrainLightingTest, TwoLightsThatReachATexelAddUpToTwoAndWriteWhite)
   {
      TestTerrain* terrain = addTerrain(16, 1.0f, 8, Point3F(0, 0, 0));
      // Texels are 2 units apart, so texel (5, 5) is at (10, 10), inside the box's 9.1 to 10.9
      // footprint. Towards the slanted light, a ray from the ground at z = 0 moves 0.6 back in x
      // per unit of height. It meets the box's underside at x = 9.4 and is blocked too.
      addBlocker(Box3F(9.1f, 9.1f, 1.0f, 10.9f, 10.9f, 2.0f));
      LightInfo* overhead = addSun(Point3F(0, 0, -1), ColorF(1, 1, 1), ColorF(0, 0, 0));
      LightInfo* slanted = addSun(Point3F(0.6f, 0, -1), ColorF(1, 1, 1), ColorF(0, 0, 0));
      LightInfo* point = addSun(Point3F(0, 0, -1), ColorF(1, 1, 1), ColorF(0, 0, 0));
      point->type = LightInfo::Point;

      // The proxy is driven by hand here instead of through relight(): start once, then preLight,
      // then one light() call per light. Each call adds to the same colour buffer, which is how
      // two lights reach 2.0.
      blTerrainProxy proxy(terrain);
      proxy.processLightingStart();
      EXPECT_FALSE(proxy.preLight(point));
      ASSERT_TRUE(proxy.preLight(overhead));
      proxy.light(overhead);
      proxy.light(slanted);
      proxy.light(point); // not a directional light: nothing
      // Texel (1, 1) at (2, 2): both lights reach it, and its neighbourhood too.
      EXPECT_FLOAT_EQ(proxy.getColorBuffer()[1 * 8 + 1].red, 2.0f);
      ColorI texel;
      // The float buffer holds 2.0, but a lightmap byte cannot, so the written value is clamped to
      // 255.
      ASSERT_TRUE(terrain->getLightMap()->getColor(1, 1, texel));
      EXPECT_EQ(texel, ColorI(255, 255, 255));
      // Texel (5, 5) at (10, 10) lies under the box for both lights: only the blur brings light to it.
      EXPECT_LT(proxy.getColorBuffer()[5 * 8 + 5].red, 1.5f);
   }

   TEST_F(TerrainLightingTest, TheColourAtARayHitIsTwiceTheLightmapSample)
   {
      TestTerrain* terrain = addTerrain(16, 2.0f, 8, Point3F(100.0f, 50.0f, 0.0f));
      RayInfo hit;
      hit.object = terrain;
      ColorF color;
      EXPECT_FALSE(blTerrainSystem::get()->getColorFromRayInfo(hit, color)) << "no lightmap yet";

      auto* lightmap = new GBitmap(8, 8);
      // Red follows x and green follows y, so swapped axes would give a different sample. The
      // largest value is 7 * 30 = 210, which fits a byte.
      for (U32 y = 0; y < 8; ++y)
         for (U32 x = 0; x < 8; ++x)
            lightmap->setColor(x, y, ColorI(U8(x * 30), U8(y * 30), 60));
      terrain->adoptLightBitmap(lightmap);

      // The block is 32 units wide: a hit 8 units in is a quarter across, as is one a block and a
      // quarter in (the lightmap repeats).
      for (F32 offset : {8.0f, 40.0f})
      {
         // The terrain's position has to be subtracted first. In x, 8 / 32 = 0.25 and 40 / 32 =
         // 1.25, which wraps to 0.25; in y, 24 / 32 = 0.75. Using the world x of 108 directly
         // would wrap to 0.375.
         hit.point = Point3F(100.0f + offset, 50.0f + 24.0f, 3.0f);
         ASSERT_TRUE(blTerrainSystem::get()->getColorFromRayInfo(hit, color));
         const ColorF sample = lightmap->sampleTexel(0.25f, 0.75f);
         EXPECT_EQ(color, ColorF(sample.red * 2, sample.green * 2, sample.blue * 2, 2.0f)) << offset;
      }
      TestBlocker other(Box3F(0, 0, 0, 1, 1, 1));
      // The hit point stays as it was, so the refusal can only come from the object not being a
      // terrain.
      hit.object = &other;
      EXPECT_FALSE(blTerrainSystem::get()->getColorFromRayInfo(hit, color));
   }

   TEST_F(TerrainLightingTest, ACachedLightmapMustMatchTheBlocksLightmap)
   {
      TestTerrain* terrain = addTerrain(16, 1.0f, 8, Point3F(0, 0, 0));
      blTerrainProxy proxy(terrain);
      blTerrainChunk chunk;
      chunk.mChunkCRC = 77;
      chunk.lightmap = std::make_unique<GBitmap>(8, 8);
      chunk.lightmap->fill(ColorI(10, 20, 30));
      EXPECT_FALSE(proxy.setPersistInfo(&chunk)) << "the block has no lightmap to replace";
      EXPECT_FALSE(proxy.getPersistInfo(&chunk));

      // This gives the block a white lightmap, so from here on a chunk is judged by its own size
      // and format.
      terrain->resetLightBitmap();
      struct Case
      {
         U32 width, height;
         GFXFormat format;
         bool loads;
      };
      // Only the first entry matches the block. The others differ in both dimensions, in height
      // alone and in format alone, so each check is exercised separately.
      const Case cases[] = {{8, 8, GFXFormatR8G8B8, true},
                            {16, 16, GFXFormatR8G8B8, false},
                            {8, 4, GFXFormatR8G8B8, false},
                            {8, 8, GFXFormatR8G8B8A8, false}};
      for (const Case& c : cases)
      {
         chunk.lightmap = std::make_unique<GBitmap>(c.width, c.height, false, c.format);
         chunk.lightmap->fill(ColorI(10, 20, 30));
         // Without this reset, the colour loaded by the first case would still be there, and a
         // refused chunk would seem to have been copied.
         terrain->resetLightBitmap();
         EXPECT_EQ(proxy.setPersistInfo(&chunk), c.loads) << c.width << "x" << c.height;
         // The checksum is expected after a refusal as well, so it does not show whether the
         // lightmap was loaded.
         EXPECT_EQ(proxy.getCRC(), 77u);
         ColorI texel;
         ASSERT_TRUE(terrain->getLightMap()->getColor(3, 3, texel));
         EXPECT_EQ(texel, c.loads ? ColorI(10, 20, 30) : ColorI(255, 255, 255));
      }
      EXPECT_NE(terrain->getLightMap(), chunk.lightmap.get()) << "the block keeps a copy";

      blTerrainChunk saved;
      // The saved chunk starts empty. getPersistInfo has to supply both the checksum and a bitmap,
      // whose 8 * 8 * 3 = 192 bytes must equal the block's.
      ASSERT_TRUE(proxy.getPersistInfo(&saved));
      EXPECT_EQ(saved.mChunkCRC, 77u);
      ASSERT_NE(saved.lightmap, nullptr);
      EXPECT_EQ(std::memcmp(saved.lightmap->getBits(), terrain->getLightMap()->getBits(), 8 * 8 * 3), 0);
   }
}
