// The relight with the two basic systems registered: interiors and a terrain block lit by the mission's
// directional lights, the cache file it writes read by the independent python reader (PIL decodes the
// images), the lightmaps restored from that file, and interior chunks that do not fit the interior.
#include "lighting/basic/blInteriorChunk.h"
#include "lighting/basic/blInteriorProxy.h"
#include "relightWorld.h"
#include "support/runTool.h"
#include "testTerrain.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
   const char* const Python = "/usr/bin/python3";
   const char* const CacheReference = SKELMORE_TEST_SOURCE_DIR "/lighting/lightingCacheReference.py";

   // Reads the raw bytes unformatted. A file that cannot be opened gives an empty vector, which
   // then fails the comparison with a lightmap.
   std::vector<U8> readBytes(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   // Copies three bytes a texel, so the result stays as it was when a later relight writes to the
   // same bitmap.
   std::vector<U8> bitsOf(const GBitmap* map)
   {
      return std::vector<U8>(map->getBits(), map->getBits() + map->getWidth() * map->getHeight() * 3);
   }

   DetailBuilder lShape(U32 lmHandle)
   {
      DetailBuilder builder(lmHandle, 64, 2.0f, 1);
      builder.addLShape(4.0f, 3.0f, 0.5f, 1.25f);
      return builder;
   }

   DetailBuilder box(U32 lmHandle, const Point3F& lo, const Point3F& hi)
   {
      DetailBuilder builder(lmHandle, 64, 2.0f, 1);
      builder.addBox(lo, hi);
      return builder;
   }

   // Builds the scene most of the tests share and can copy, wipe and compare its lightmaps. The
   // three raw pointers are null until buildWorld is called and do not own the objects.
   class BasicRelightTest : public RelightWorld
   {
   public:
      TestInterior* floor = nullptr;
      TestInterior* hanging = nullptr;
      TestTerrain* terrain = nullptr;

      /// Two interiors (the L-shape's base lightmaps grey), a terrain block, two directional lights and a
      /// point light.
      void buildWorld()
      {
         // The numbers 0x1111, 0x2222 and 0x3333 given to the three objects come back as their
         // chunk CRCs in the cache file, 4369, 8738 and 13107 in decimal. The grey of 40 makes a
         // lightmap differ from the light added to it.
         floor = &addInterior({lShape(1), box(2, Point3F(-0.5f, 0, -0.5f), Point3F(4, 3, 1.25f))}, 1, 0x1111,
                              MatrixF(true), Point3F(1, 1, 1), 40);
         hanging = &addInterior({box(3, Point3F(1.3f, 0.7f, 2.0f), Point3F(2.6f, 2.1f, 2.4f))}, 1, 0x2222);
         terrain = new TestTerrain(8, 1.0f, 8, 0x3333);
         MatrixF at(true);
         at.setPosition(Point3F(-2, -2, -1));
         terrain->setTransform(at);
         addToWorld(terrain);
         addSun(Point3F(0.45f, 0.2f, -1), ColorF(0.6f, 0.5f, 0.4f), ColorF(0.1f, 0.1f, 0.1f));
         addSun(Point3F(-0.3f, 0.1f, -1), ColorF(0.3f, 0.3f, 0.3f), ColorF(0.05f, 0.05f, 0.05f));
         // The point light comes third, so a vector pass made for it by mistake would be announced
         // as light #3.
         manager.addLight(LightInfo::Point);
      }

      /// Every instance lightmap and the terrain's, in a fixed order.
      std::vector<std::vector<U8>> snapshot()
      {
         std::vector<std::vector<U8>> out;
         for (const auto& [key, maps] : lightmaps.maps)
            if (key.second != 0)
               for (const auto& map : maps)
                  out.push_back(bitsOf(map.get()));
         out.push_back(bitsOf(terrain->getLightMap()));
         return out;
      }

      /// The instance lightmaps back to their base, the terrain's to white.
      void forgetLighting()
      {
         for (auto& [key, maps] : lightmaps.maps)
            if (key.second != 0)
               maps = [&]
               {
                  TestLMManager::Maps copies;
                  for (const auto& base : lightmaps.of(key.first, 0))
                     copies.push_back(std::make_unique<GBitmap>(*base));
                  return copies;
               }();
         terrain->resetLightBitmap();
      }

      // Returns what follows the lead in the first line that begins with it, less the last
      // character, which is the closing quote: a line ending in 'a' gives a. An empty string means
      // no such line, so callers check for that before using the name.
      static std::string cacheNameIn(const ConsoleCapture& console, const char* lead)
      {
         for (const std::string& line : console.texts())
            if (line.rfind(lead, 0) == 0)
               return line.substr(strlen(lead), line.size() - strlen(lead) - 1);
         return "";
      }
   };

   TEST_F(BasicRelightTest, TwoLightsOverThreeObjectsWriteACachePythonReads)
   {
      buildWorld();
      // The script function counts its calls, so the test sees both a completion callback that
      // never comes and one that comes twice.
      Con::evaluate("$relightDone = 0; function onRelightDone() { $relightDone++; }");
      ConsoleCapture console;
      ASSERT_TRUE(manager.lightScene("onRelightDone", ""));
      EXPECT_EQ(SceneLighting::getProgress(), 0.0f);
      bool sawHalf = false, sawOne = false;
      // Time moves one step per turn so that progress can be read between steps. The upper limit
      // ends the loop if the relight never finishes.
      for (int i = 0; i < 100000 && SceneLighting::getRelightInProgress(); ++i)
      {
         Sim::advanceTime(1);
         // An exact comparison works here because 0.5 and 1.0 have exact binary forms; with two
         // directional lights 0.5 is the value after the first.
         sawHalf |= SceneLighting::getProgress() == 0.5f;
         sawOne |= SceneLighting::getProgress() == 1.0f;
      }
      EXPECT_TRUE(sawHalf);
      EXPECT_TRUE(sawOne);
      EXPECT_EQ(console.errors(), std::vector<std::string>{});
      EXPECT_EQ(Con::getIntVariable("$relightDone"), 1);
      EXPECT_TRUE(console.contains("    Lighting with light #1 (Ruv vector light)..."));
      EXPECT_TRUE(console.contains("    Lighting with light #2 (Ruv vector light)..."));
      EXPECT_FALSE(console.mentions("light #3")) << "a point light has no vector pass";
      const std::string text = console.text();
      // Counts how often the text occurs in the whole captured output, not just whether it is
      // there.
      auto count = [&](const std::string& line)
      {
         size_t n = 0;
         for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
         return n;
      };
      EXPECT_EQ(count("    = interior lit in 0.000 seconds\n"), 4u) << "two interiors, two lights";
      EXPECT_EQ(count("    = terrain lit in 0.000 seconds\n"), 2u);
      // Three objects, each announced once for each of the two directional lights.
      EXPECT_EQ(count("      Lighting object "), 6u);
      EXPECT_EQ(lightmaps.log.back(), "recreateBase");

      const std::string name = cacheNameIn(console, "Successfully saved mission lighting file: '");
      ASSERT_FALSE(name.empty());
      // The python side works out the file name on its own from the world's path, 0x5eed and the
      // three object CRCs, and must arrive at the same name.
      const ToolResult crcName = runTool({Python, CacheReference, "name", dir / "world", std::to_string(0x5eed),
                                          std::to_string(0x1111), std::to_string(0x2222), std::to_string(0x3333)});
      EXPECT_EQ(crcName.output, name + "\n");

      // The reader lists each chunk and leaves every image's pixels in a file of its own.
      const ToolResult result =
         runTool({Python, "-c",
                  "import sys; sys.path.insert(0, sys.argv[1]); import lightingCacheReference as r\n"
                  "d = r.read_file(open(sys.argv[2], 'rb').read())\n"
                  "print(d['version'], d['trailing'], d['chunks'][0]['crc'])\n"
                  "for c in d['chunks'][1:]:\n"
                  "  images = [c['image']] if c['type'] == 2 else c['images']\n"
                  "  print(c['type'], c['crc'], c.get('blockSize') == c.get('blockMeasured'), c.get('details'),\n"
                  "        c.get('indices'), [(i['width'], i['height'], i['mode']) for i in images])\n"
                  "  for k, i in enumerate(images):\n"
                  "    open('%s/%x_%d.rgb' % (sys.argv[3], c['crc'], k), 'wb').write(bytes(v for p in i['pixels'] for "
                  "v in p))\n",
                  SKELMORE_TEST_SOURCE_DIR "/lighting", name, dir.path()});
      ASSERT_EQ(result.exitCode, 0);
      std::istringstream lines(result.output);
      std::string line;
      std::getline(lines, line);
      // The version is 17 with no bytes left over after the last chunk. The first chunk's CRC is
      // the version combined with 0x5eed by exclusive or, 0x5efc.
      EXPECT_EQ(line, "17 0 " + std::to_string(17u ^ 0x5eed));
      // A set makes the comparison independent of the order in which the chunks were written.
      std::set<std::string> chunks;
      while (std::getline(lines, line))
         chunks.insert(line);
      EXPECT_EQ(chunks, (std::set<std::string>{
                           "1 4369 True [1, 1] [0, 0] [(64, 64, 'RGB'), (64, 64, 'RGB')]",
                           "1 8738 True [1] [0] [(64, 64, 'RGB')]",
                           "2 13107 True None None [(8, 8, 'RGB')]",
                        }));

      // Each interior image is its instance lightmap less the base one; the terrain's is its lightmap.
      for (U32 d = 0; d < 2; ++d)
      {
         std::vector<U8> difference = bitsOf(lightmaps.getBitmap(d + 1, 1, 0));
         const std::vector<U8> base = bitsOf(lightmaps.getBitmap(d + 1, 0, 0));
         for (size_t b = 0; b < difference.size(); ++b)
            difference[b] = U8(difference[b] - base[b]);
         EXPECT_EQ(readBytes(dir / ("1111_" + std::to_string(d) + ".rgb")), difference) << d;
      }
      // The hanging box was added without a base grey, so nothing is subtracted and the stored
      // image equals its lightmap.
      EXPECT_EQ(readBytes(dir / "2222_0.rgb"), bitsOf(lightmaps.getBitmap(3, 1, 0)));
      EXPECT_EQ(readBytes(dir / "3333_0.rgb"), bitsOf(terrain->getLightMap()));
   }

   TEST_F(BasicRelightTest, ASavedCacheRestoresTheLightmapsAndABadOneIsRelit)
   {
      buildWorld();
      ConsoleCapture console;
      ASSERT_TRUE(relight(""));
      const std::string name = cacheNameIn(console, "Successfully saved mission lighting file: '");
      ASSERT_FALSE(name.empty());
      const std::vector<std::vector<U8>> lit = snapshot();

      forgetLighting();
      // Shows that the wipe really changed something; otherwise the equality after loading would
      // prove nothing.
      ASSERT_NE(snapshot(), lit);
      // The capture is emptied so that messages of the first run cannot satisfy the checks on the
      // second.
      console.clear();
      EXPECT_FALSE(relight("")) << "nothing to relight: the cache was loaded";
      // The lead starts with a space because the load message does, unlike the save message above.
      EXPECT_EQ(cacheNameIn(console, " Successfully loaded mission lighting file: '"), name);
      EXPECT_EQ(snapshot(), lit);

      // The same file with the terrain's image of another size: the load fails and the scene is relit.
      const ToolResult rewritten =
         runTool({Python, "-c",
                  "import json, sys; sys.path.insert(0, sys.argv[1]); import lightingCacheReference as r\n"
                  "d = r.read_file(open(sys.argv[2], 'rb').read())\n"
                  "for c in d['chunks']:\n"
                  "  if c['type'] == 2: c['image'] = {'width': 4, 'height': 4}\n"
                  "  for i in c.get('images', []): i.pop('pixels')\n"
                  "open(sys.argv[2], 'wb').write(r.write_file(d))\n",
                  SKELMORE_TEST_SOURCE_DIR "/lighting", name});
      ASSERT_EQ(rewritten.exitCode, 0);
      console.clear();
      EXPECT_TRUE(relight(""));
      EXPECT_FALSE(console.mentions("Successfully loaded"));
      EXPECT_TRUE(console.mentions("Successfully saved"));
      // The interiors' chunks came before the terrain's and were taken: the relight starts from the base
      // lightmaps all the same, and lights them once.
      EXPECT_EQ(snapshot(), lit) << "relit the same";
      // The run before has saved a good file again, so just the forceAlways flag makes this one
      // relight and return true.
      EXPECT_TRUE(relight("forceAlways"));
      EXPECT_EQ(snapshot(), lit) << "and again";
   }

   TEST_F(BasicRelightTest, AnInteriorDeletedDuringTheRelightIsReportedAndSkipped)
   {
      buildWorld();
      ConsoleCapture console;
      ASSERT_TRUE(manager.lightScene("", "forceAlways"));
      // Into the vector pass, then the hanging box goes.
      for (int i = 0; i < 4; ++i)
         Sim::advanceTime(1);
      // The box leaves the container first, is then deleted, and its pointer is taken out of the
      // fixture's list so that no deleted object stays there. From here on hanging must not be
      // used to reach the instance.
      gClientContainer.removeObject(hanging->instance);
      hanging->instance->deleteObject();
      objects.erase(std::find(objects.begin(), objects.end(), hanging->instance));
      for (int i = 0; i < 100000 && SceneLighting::getRelightInProgress(); ++i)
         Sim::advanceTime(1);
      EXPECT_EQ(SceneLighting::getRelightInProgress(), nullptr);

      const std::vector<std::string> errors = console.errors();
      EXPECT_NE(std::find(errors.begin(), errors.end(), "   SceneLighting:: missing sceneobject on light start"),
                errors.end());
      // The others are lit all the same; without the box's chunk no file can be saved.
      size_t interiorsLit = 0;
      // The whole line must match, and each match adds one. One interior is left for two lights,
      // which gives 2 where the full scene gives 4.
      for (const std::string& line : console.texts())
         interiorsLit += line == "    = interior lit in 0.000 seconds";
      EXPECT_EQ(interiorsLit, 2u) << "the L-shape, by each light";
      EXPECT_TRUE(console.contains("    = terrain lit in 0.000 seconds"));
      EXPECT_TRUE(console.contains("SceneLighting::light: unable to persist lighting!"));
   }

   TEST_F(BasicRelightTest, InteriorChunksThatDoNotFitTheInteriorFailAndChangeNothing)
   {
      TestInterior& interior =
         addInterior({lShape(1), box(2, Point3F(-0.5f, 0, -0.5f), Point3F(4, 3, 1.25f))}, 1, 0x1111);
      blInteriorProxy proxy(interior.instance);
      // Builds a chunk by hand: the lightmap count of each detail, the lightmap indices of all
      // details in one list, and one square image for each size given. In a chunk that fits, the
      // counts add up to the number of indices and to the number of images.
      auto chunkOf = [](std::vector<U32> counts, std::vector<U32> indices, std::vector<U32> sizes)
      {
         auto chunk = std::make_unique<blInteriorChunk>();
         chunk->mChunkCRC = 0x1111;
         chunk->detailCounts = counts;
         chunk->indices = indices;
         for (U32 size : sizes)
         {
            chunk->images.push_back(std::make_unique<GBitmap>(size, size));
            chunk->images.back()->fill(ColorI(5, 6, 7));
         }
         return chunk;
      };
      // The case owns its chunk through a unique_ptr and so cannot be copied, which is why the
      // loop goes over the cases by reference.
      struct Case
      {
         const char* name;
         std::unique_ptr<blInteriorChunk> chunk;
         bool loads;
      };
      Case cases[] = {
         {"one image per detail", chunkOf({1, 1}, {0, 0}, {64, 64}), true},
         {"no images", chunkOf({0, 0}, {}, {}), true},
         {"another detail count", chunkOf({1}, {0}, {64}), false},
         {"counts that do not add up", chunkOf({1, 1}, {0}, {64}), false},
         {"fewer images than indices", chunkOf({1, 1}, {0, 0}, {64}), false},
         {"more lightmaps than the detail has", chunkOf({2, 0}, {0, 0}, {64, 64}), false},
         {"an index past the lightmaps", chunkOf({1, 1}, {0, 1}, {64, 64}), false},
         {"an image of another size", chunkOf({1, 1}, {0, 0}, {64, 32}), false},
      };
      for (Case& c : cases)
      {
         const std::vector<U8> before = bitsOf(lightmaps.getBitmap(1, 1, 0));
         EXPECT_EQ(proxy.setPersistInfo(c.chunk.get()), c.loads) << c.name;
         ColorI texel;
         lightmaps.getBitmap(1, 1, 0)->getColor(10, 10, texel);
         // An empty chunk loads successfully but brings nothing to apply, so it is held to the
         // same rule as the failed ones: the lightmap stays as it was.
         if (c.loads && !c.chunk->images.empty())
         {
            // The base lightmaps were given no grey, so base plus difference is the fill colour
            // itself.
            EXPECT_EQ(texel, ColorI(5, 6, 7)) << c.name << ": base plus the difference";
         }
         else
         {
            EXPECT_EQ(bitsOf(lightmaps.getBitmap(1, 1, 0)), before) << c.name;
         }
         // Back to black, so that texels left by a case that loaded cannot pass for the result of
         // the next one.
         lightmaps.getBitmap(1, 1, 0)->fill(ColorI(0, 0, 0));
      }

      // A deleted interior has nothing to save or load.
      gClientContainer.removeObject(interior.instance);
      // The proxy outlives its interior here and has to notice that by itself. The interior was
      // the sole object added, so the fixture's list can simply be cleared.
      interior.instance->deleteObject();
      objects.clear();
      blInteriorChunk chunk;
      EXPECT_FALSE(proxy.getPersistInfo(&chunk));
      // This chunk loaded without trouble in the loop above, so the missing interior is the one
      // reason left for it to fail.
      EXPECT_FALSE(proxy.setPersistInfo(cases[0].chunk.get()));
   }
}
