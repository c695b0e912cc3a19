// Terrain files: version-7 files the reference wrote load with their samples and names and save back byte
// for byte; bad files give their error and no file; the older layouts convert.
#include "terrainFixture.h"

#include "core/stream/memStream.h"

#include <algorithm>
#include <cstring>

using namespace terrainTest;

namespace
{
   using TerrainFileTest = TerrainTest;

   /// The reference's view of a file, by kind.
   std::map<std::string, std::vector<ReferenceCase>> described(const std::string& path)
   {
      // The result is grouped by kind, so a test picks a kind such as "size" or "sample" and then
      // a case by its position.
      return parseReferenceCases(reference({"describe", path}));
   }
}

// Each size is checked two ways: sums over the raw arrays cover all the samples, and single
// samples go through the x and y accessors. The sums would miss swapped axes in an accessor, and
// the single samples cannot cover a whole file.
TEST_F(TerrainFileTest, ReferenceFilesLoadWithTheirSamplesLayersAndNames)
{
   const std::vector<std::string> names = {"grass", "rock", "dry_sand"};
   // The materials have to be registered before the load, because the loaded layers are matched to
   // them by internal name.
   for (const std::string& name : names)
      material(name.c_str());
   for (U32 size : {2u, 4u, 8u, 256u})
   {
      SCOPED_TRACE(size);
      const std::string file = "sized" + std::to_string(size) + ".ter";
      // writeSeeded returns the mount's name, which load needs. The reference script runs outside
      // the engine and is given the same file by its host path.
      Resource<TerrainFile> terrain = load(writeSeeded(file, size, size * 7, 0.1, names));
      ASSERT_TRUE(terrain.isValid());
      auto expected = described(host(file));
      EXPECT_EQ(terrain->getSize(), U32(expected["size"][0].out[0]));
      EXPECT_EQ(terrain->mLoadedVersion, 7u);
      ASSERT_EQ(terrain->mLayerMaterials.size(), names.size());
      for (U32 i = 0; i < names.size(); ++i)
         EXPECT_STREQ(terrain->mLayerMaterials[i]->getInternalName(), names[i].c_str());
      // A plain sum cannot see two samples that changed places, so the mixes weight each value by
      // its index. Values 5 and 9 at indices 1 and 2 mix to 23, and swapped they mix to 19, while
      // both sum to 14.
      U64 heightSum = 0, heightMix = 0, layerSum = 0, layerMix = 0;
      for (U32 i = 0; i < size * size; ++i)
      {
         heightSum += terrain->mHeights[i];
         // The remainder is taken for each term before adding, so the order of operations must
         // match the reference. Even 65536 terms below 65521 stay under 2^32, which the doubles
         // holding the expected sums represent exactly.
         heightMix += U64(terrain->mHeights[i]) * i % 65521;
         layerSum += terrain->mLayerIndices[i];
         layerMix += U64(terrain->mLayerIndices[i]) * i % 65521;
      }
      const std::vector<double>& sums = expected["bytes"][0].out;
      EXPECT_EQ(heightSum, U64(sums[0]));
      EXPECT_EQ(heightMix, U64(sums[1]));
      EXPECT_EQ(layerSum, U64(sums[2]));
      EXPECT_EQ(layerMix, U64(sums[3]));
      for (const ReferenceCase& sample : expected["sample"])
      {
         const S32 x = S32(sample.in[0]), y = S32(sample.in[1]);
         // The coordinates are streamed into the message because the loop gives no other hint of
         // which sample failed.
         EXPECT_EQ(terrain->getHeight(x, y), U16(sample.out[0])) << x << " " << y;
         EXPECT_EQ(terrain->getLayerIndex(x, y), U8(sample.out[1])) << x << " " << y;
      }
   }
}

TEST_F(TerrainFileTest, SavingWritesTheReferenceWritersBytes)
{
   // The third name is longer than one length byte can tell, so it exercises the longer form of a
   // stored string beside the short one.
   const std::vector<std::string> names = {"grass", "rock", std::string(300, 'q')};
   for (const std::string& name : names)
      material(name.c_str());
   for (U32 size : {2u, 8u, 64u})
   {
      SCOPED_TRACE(size);
      const std::string written = "written" + std::to_string(size) + ".ter";
      Resource<TerrainFile> terrain = load(writeSeeded(written, size, size, 0.2, names));
      ASSERT_TRUE(terrain.isValid());
      // The copy goes to a second name, so the reference's file is still there to compare with.
      const std::string saved = "saved" + std::to_string(size) + ".ter";
      ASSERT_TRUE(terrain->save(game(saved).c_str()));
      const std::string bytes = readHostFile(host(saved));
      EXPECT_EQ(bytes, readHostFile(host(written)));
      // A name takes one length byte and its letters, and from 255 letters on two more bytes for
      // the real length. The three names here take 6, 5 and 303 bytes, 314 together.
      U32 namesLength = 0;
      for (const std::string& name : names)
         namesLength += 1 + U32(name.size()) + (name.size() >= 255 ? 2 : 0);
      // The terms are the version byte, the size, three bytes for each sample (two of height, one
      // of layer), the name count and the names. For size 2 that is 1 + 4 + 12 + 4 + 314 = 335
      // bytes.
      EXPECT_EQ(bytes.size(), 1 + 4 + 3 * size * size + 4 + namesLength);
   }
}

TEST_F(TerrainFileTest, AFileWithoutMaterialsTakesTheWarningMaterialAndSavesItsName)
{
   // The empty list writes a name count of zero, yet the loaded file still has one layer material
   // for its indices to refer to.
   Resource<TerrainFile> terrain = load(writeSeeded("bare.ter", 4, 3, 0.0, {}));
   ASSERT_TRUE(terrain.isValid());
   ASSERT_EQ(terrain->mLayerMaterials.size(), 1u);
   EXPECT_STREQ(terrain->mLayerMaterials[0]->getInternalName(), "warning_material");
   // The pointers are compared, so a second material that merely has the same name would fail
   // here.
   EXPECT_EQ(terrain->mLayerMaterials[0], TerrainMaterial::getFallbackMaterial());
   ASSERT_TRUE(terrain->save(game("bare-saved.ter").c_str()));
   const std::string bytes = readHostFile(host("bare-saved.ter"));
   // The tail is the four-byte count, one length byte and the 16 letters of the name. Saving
   // therefore turns a count of zero into a count of one.
   const std::string tail = bytes.substr(bytes.size() - 4 - 1 - 16);
   // The explicit length of 21 is needed because the literal contains zero bytes, and a string
   // built without a length would stop at the first of them.
   EXPECT_EQ(tail, std::string("\x01\x00\x00\x00\x10warning_material", 21));
}

TEST_F(TerrainFileTest, UnreadableFilesGiveTheirErrorAndNoFile)
{
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* error;
   };
   // Copies the value as it lies in memory, which gives the file's low-byte-first order on a
   // little-endian host.
   auto u32 = [](U32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
   // The rows follow the file's order: version, size, samples, name count, names. Size 3 gets its
   // full 27 sample bytes, so its shape alone is wrong. The square of 2^31 is 2^62, whose low 32
   // bits are zero, so a sample count kept in 32 bits would seem to fit any file. The literal
   // "\x03" is kept apart from "ab" because a and b are hex digits and would join the escape.
   const std::vector<Case> table = {
      {"version 8", std::string("\x08", 1) + u32(2), "file version '8' is newer than engine version '7'"},
      {"size 0", std::string("\x07", 1) + u32(0) + u32(0), "the size 0"},
      {"size 3", std::string("\x07", 1) + u32(3) + std::string(27, '\0') + u32(0), "the size 3"},
      {"more samples than bytes", std::string("\x07", 1) + u32(1024) + std::string(100, '\0'), "the size 1024"},
      {"a huge size", std::string("\x07", 1) + u32(1u << 31) + std::string(40, '\0'), "the size 2147483648"},
      {"names cut short", std::string("\x07", 1) + u32(1) + std::string(3, '\0') + u32(2) + "\x03" "ab",
       "ends inside its material names"},
      {"a count past the end", std::string("\x07", 1) + u32(1) + std::string(3, '\0') + u32(1000000),
       "names 1000000 materials"},
      {"empty", std::string(), "is empty"},
      {"legacy cut short", std::string("\x02", 1) + std::string(1000, 'x'), "ends before its material names"},
   };
   U32 index = 0;
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.what);
      // Each row gets a file name of its own, so no load can meet what an earlier row left under
      // the same name.
      const std::string name = "bad" + std::to_string(index++) + ".ter";
      // The stream is a temporary that closes at the end of the statement, so the bytes are on
      // disk before the load opens the file.
      std::ofstream(host(name), std::ios::binary) << c.bytes;
      // A fresh capture for each row keeps the errors of earlier rows from satisfying this one's
      // search.
      ConsoleCapture capture;
      Resource<TerrainFile> terrain = load(game(name));
      EXPECT_FALSE(terrain.isValid());
      const std::string errors = join(capture.errors(), "\n");
      EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
   }

   ConsoleCapture capture;
   Resource<TerrainFile> missing = load(game("nowhere/missing.ter"));
   EXPECT_FALSE(missing.isValid());
   EXPECT_NE(join(capture.errors()).find("Resource<TerrainFile>::create - could not open '" + game("nowhere/missing.ter") +
                                         "'"),
             std::string::npos);
}

// --- the older layouts --------------------------------------------------------------------------------------

namespace
{
   // One older file to convert. An empty names list does not mean that no layers are expected: the
   // test then expects the warning material alone, which the version 5 row uses.
   struct LegacyCase
   {
      const char* what;
      std::string description; ///< the reference's JSON
      std::vector<std::string> names; ///< the layer materials' internal names after loading
   };
}

TEST_F(TerrainFileTest, OlderLayoutsConvertTheirHeightsAndTheirCoverageIntoLayers)
{
   // Eight names are given for each file, and the empty ones leave no layer behind. "a", "", "b"
   // becomes the two layers a and b, so the layer indices have to be renumbered without the gap.
   // The rows with blocks and strings put data after the coverage that the loader must step over
   // to get to the names.
   const std::vector<LegacyCase> table = {
      {"version 0", R"({"version": 0, "names": ["a", "", "b", "", "", "", "", ""]})", {"a", "b"}},
      {"version 1 takes its slots", R"({"version": 1, "names": ["a", "b", "c", "", "", "", "", ""], "slots": [0, 2, 5]})",
       {"a", "b", "c"}},
      {"version 2", R"({"version": 2, "names": ["a", "b", "c", "d", "", "", "", ""]})", {"a", "b", "c", "d"}},
      {"version 3 skips two blocks", R"({"version": 3, "names": ["a", "b", "", "", "", "", "", ""], "blocks": [17, 300]})",
       {"a", "b"}},
      {"version 5 skips two strings too",
       R"({"version": 5, "names": ["", "", "", "", "", "", "", "a"], "blocks": [0, 9], "strings": [4, 200]})", {}},
      {"version 6", R"({"version": 6, "names": ["a", "b", "c", "d", "e", "f", "g", "h"], "blocks": [1, 1], "strings": [0, 0]})",
       {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"equal coverage gives the lower map", R"({"version": 2, "names": ["a", "b", "c", "", "", "", "", ""], "alphas": "ties"})",
       {"a", "b", "c"}},
      {"no names at all", R"({"version": 6, "names": ["", "", "", "", "", "", "", ""]})", {"warning_material"}},
      {"version 1 without names", R"({"version": 1, "names": ["", "", "", "", "", "", "", ""], "slots": [3, 4]})",
       {"warning_material"}},
   };
   // All eight names are registered up front, so a layer that comes back as the warning material
   // means its name was lost or was not an internal name.
   for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
      material(name);
   U32 index = 0;
   for (const LegacyCase& c : table)
   {
      SCOPED_TRACE(c.what);
      const std::string file = "legacy" + std::to_string(index++) + ".ter";
      // The script reads the description from its input, writes the old file to the host path and
      // prints the heights and layers it expects after conversion.
      auto expected = parseReferenceCases(reference({"legacy", host(file)}, c.description));
      Resource<TerrainFile> terrain = load(game(file));
      ASSERT_TRUE(terrain.isValid());
      EXPECT_EQ(terrain->getSize(), 256u);
      // The loaded version is that of the file on disk and does not become 7 through the
      // conversion.
      EXPECT_NE(terrain->mLoadedVersion, 7u);
      U64 sum = 0;
      for (U16 h : terrain->mHeights)
         sum += h;
      EXPECT_EQ(sum, U64(expected["heights"][0].out[0]));
      const std::vector<double>& layers = expected["layers"][0].out;
      // An assertion rather than an expectation, because the loop below reads all 65536 entries.
      ASSERT_EQ(layers.size(), 65536u);
      // Mismatches are counted instead of expected one by one, so a wrong conversion gives one
      // failure and not thousands.
      U32 wrong = 0;
      for (U32 i = 0; i < 65536; ++i)
         wrong += terrain->mLayerIndices[i] != U8(layers[i]);
      EXPECT_EQ(wrong, 0u);
      std::vector<std::string> names;
      for (TerrainMaterial* m : terrain->mLayerMaterials)
         names.push_back(m->getInternalName());
      if (!c.names.empty())
         EXPECT_EQ(names, c.names);
      else
         EXPECT_EQ(names, std::vector<std::string>{"warning_material"}) << "a name of version 5 is a path, and "
                                                                          "none exists here";
   }
}

TEST_F(TerrainFileTest, OlderLayoutsCutShortFailWithAnError)
{
   // The cut shortens the file so that it ends inside a given part, and the second value is the
   // phrase by which the error names that part.
   const std::vector<std::pair<std::string, const char*>> table = {
      {R"({"version": 2, "names": ["a", "b", "", "", "", "", "", ""], "cut": 200000})", "coverage maps"},
      {R"({"version": 3, "names": ["a", "", "", "", "", "", "", ""], "blocks": [10, 5000], "cut": 262300})",
       "trailing blocks"},
      {R"({"version": 5, "names": ["a", "", "", "", "", "", "", ""], "strings": [10, 50], "cut": 262170})",
       "trailing blocks"},
   };
   U32 index = 0;
   for (const auto& [description, error] : table)
   {
      SCOPED_TRACE(description);
      const std::string file = "cut" + std::to_string(index++) + ".ter";
      // The output is not needed here. The call is made for the file it writes, and the helper
      // still fails the test if the script fails.
      reference({"legacy", host(file)}, description);
      ConsoleCapture capture;
      EXPECT_FALSE(load(game(file)).isValid());
      EXPECT_NE(join(capture.errors()).find(error), std::string::npos) << join(capture.errors());
   }
}

TEST_F(TerrainFileTest, NamesOfVersionsFourAndFiveAreRebasedOnTheFilesDirectory)
{
   // Versions 4 and 5 hold names relative to the terrain file, while version 6 holds internal
   // names. No material called grass is registered, so version 6 ends with the warning material.
   for (U32 version : {4u, 5u, 6u})
   {
      SCOPED_TRACE(version);
      // The file is loaded through a detour such as maps/v4/../old4.ter. The expected name is
      // plain maps/grass, so the ".." has to be resolved before the directory is put in front of
      // the name.
      const std::string file = "maps/v" + std::to_string(version) + "/../old" + std::to_string(version) + ".ter";
      std::filesystem::create_directories(host("maps/v" + std::to_string(version)));
      reference({"legacy", host("maps/old" + std::to_string(version) + ".ter")},
                R"({"version": )" + std::to_string(version) + R"(, "names": ["grass", "", "", "", "", "", "", ""]})");
      // The image beside the terrain file makes "maps/grass" a material of its own.
      std::filesystem::copy_file(std::string(SKELMORE_TEST_SOURCE_DIR) + "/terrain/images/swatch.png",
                                 host("maps/grass.png"), std::filesystem::copy_options::overwrite_existing);
      Resource<TerrainFile> terrain = load(game(file));
      ASSERT_TRUE(terrain.isValid());
      ASSERT_EQ(terrain->mLayerMaterials.size(), 1u);
      const std::string expected = version == 6 ? "warning_material" : game("maps/grass");
      EXPECT_EQ(std::string(terrain->mLayerMaterials[0]->getInternalName()), expected);
   }
}

TEST_F(TerrainFileTest, OldTextureNamesAreTriedUnderTheDefaultGame)
{
   std::filesystem::create_directories(host("starter/data/terrains"));
   std::filesystem::copy_file(std::string(SKELMORE_TEST_SOURCE_DIR) + "/terrain/images/swatch.png",
                              host("starter/data/terrains/sand.png"));
   // The first directory of an old name is replaced by this variable's value, which turns
   // fps/data/terrains/sand into starter/data/terrains/sand. It has to be set before the load.
   Con::setVariable("$defaultGame", "starter");
   reference({"legacy", host("v3.ter")},
             R"({"version": 3, "names": ["fps/data/terrains/sand", "fps/data/terrains/none", "", "", "", "", "", ""]})");
   Resource<TerrainFile> terrain = load(game("v3.ter"));
   ASSERT_TRUE(terrain.isValid());
   // One rewritten name is enough to set the flag, although the second name was found nowhere.
   EXPECT_TRUE(terrain->mPathsRewritten);
   ASSERT_EQ(terrain->mLayerMaterials.size(), 2u);
   EXPECT_STREQ(terrain->mLayerMaterials[0]->getInternalName(), "starter/data/terrains/sand");
   EXPECT_STREQ(terrain->mLayerMaterials[1]->getInternalName(), "warning_material") << "a name found nowhere stays";

   // Version 4 names are relative to the file and are not tried elsewhere.
   reference({"legacy", host("v4.ter")}, R"({"version": 4, "names": ["sand", "", "", "", "", "", "", ""]})");
   Resource<TerrainFile> newer = load(game("v4.ter"));
   ASSERT_TRUE(newer.isValid());
   EXPECT_FALSE(newer->mPathsRewritten);
   // The console variable outlives the fixture, so it is cleared for the tests that follow.
   Con::setVariable("$defaultGame", "");
}

// --- edits -------------------------------------------------------------------------------------------------

TEST_F(TerrainFileTest, ResizingMakesAFlatPowerOfTwoAndRefusesWhatCannotBe)
{
   TerrainFile file;
   // A size is rounded up to a power of two, here from 200 to 256, which is 2^8 and so gives top
   // level 8.
   ASSERT_TRUE(file.resizeTo(200, true));
   EXPECT_EQ(file.getSize(), 256u);
   EXPECT_EQ(file.getTopLevel(), 8u);
   // The store holds one node for each square of each level: 65536 + 16384 + 4096 + 1024 + 256 +
   // 64 + 16 + 4 + 1 = 87381.
   EXPECT_EQ(file.mSquareStore.size(), 87381u);
   EXPECT_TRUE(std::all_of(file.mHeights.begin(), file.mHeights.end(), [](U16 h) { return h == 0x4000; }));
   EXPECT_TRUE(std::all_of(file.mLayerIndices.begin(), file.mLayerIndices.end(), [](U8 l) { return l == 0; }));
   // The root covers the whole file, so on flat ground its lowest and highest agree. The fill
   // value 0x4000 is 16384, and 32 steps to a unit make that 512.
   EXPECT_EQ(TerrainFile::fromFixedHeight(file.getRoot().lowest), 512.0f);
   EXPECT_EQ(TerrainFile::fromFixedHeight(file.getRoot().highest), 512.0f);
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 4; ++x)
         EXPECT_EQ((file.getSquare(0, x, y).flags & HeightRangeNode::RisingDiagonal) != 0, (x + y) % 2 == 0)
            << "a flat file takes the checkerboard diagonals";

   // 4097 is the first size past the largest one and would round up to 8192. A refusal must leave
   // the file at its former 256 and report one error.
   for (U32 size : {0u, 4097u, 100000u, 0xFFFFFFFFu})
   {
      ConsoleCapture capture;
      EXPECT_FALSE(file.resizeTo(size, true)) << size;
      EXPECT_EQ(file.getSize(), 256u);
      EXPECT_EQ(capture.errors().size(), 1u);
   }
   ASSERT_TRUE(file.resizeTo(4096, true));
   EXPECT_EQ(file.getSize(), 4096u);
}

TEST_F(TerrainFileTest, FixedPointHeightsWrapAsTheFileStoresThem)
{
   // A height is multiplied by 32, cut toward zero and reduced modulo 65536. 2049.5 gives 65584,
   // which wraps to 48, and -1 gives -32, which wraps to 65504. -0.03 gives -0.96 and so 0, where
   // rounding down would give 65535. Values that are infinite, not a number or far out of range
   // give 0.
   const std::vector<std::pair<F64, U16>> table = {
      {0.0, 0},          {1.0, 32},          {512.0, 0x4000},   {2047.96875, 65535}, {2048.0, 0},
      {2049.5, 48},      {-1.0, 65504},      {0.03, 0},         {-0.03, 0},          {1e30, 0},
      {-1e30, 0},        {NAN, 0},           {INFINITY, 0},     {-INFINITY, 0},      {123456.7, U16(3950614 & 0xFFFF)},
   };
   for (const auto& [height, fixed] : table)
      EXPECT_EQ(TerrainFile::toFixedHeight(height), fixed) << height;
}

TEST_F(TerrainFileTest, SmoothingMatchesTheReferenceInSinglePrecision)
{
   material("grass");
   // The factors 7 and -1 lie outside the range from 0 to 1, so the handling of such values has to
   // agree with the reference as well.
   for (const auto& [factor, iterations] : std::vector<std::pair<F32, U32>>{{0.5f, 1}, {1.0f, 3}, {0.25f, 2}, {7.0f, 1}, {-1.0f, 2}})
   {
      SCOPED_TRACE(factor);
      const std::string name = "smooth" + std::to_string(iterations) + std::to_string(S32(factor * 100)) + ".ter";
      Resource<TerrainFile> terrain = load(writeSeeded(name, 16, 5, 0.0, {"grass"}));
      ASSERT_TRUE(terrain.isValid());
      // The highest samples sit at a corner, an edge and inside, where the rounding up could pass the range.
      terrain->setHeight(0, 0, 65535);
      terrain->setHeight(5, 0, 65535);
      terrain->setHeight(6, 0, 65535);
      terrain->setHeight(8, 8, 65535);
      terrain->setHeight(9, 8, 65535);
      terrain->setHeight(8, 9, 65535);
      terrain->setHeight(9, 9, 65535);
      // The edits exist in memory alone until this save. Without it the reference would smooth the
      // samples as they were first written.
      ASSERT_TRUE(terrain->save(game(name).c_str()));
      const std::vector<double> expected = cases(reference({"smooth", host(name), std::to_string(factor),
                                                            std::to_string(iterations)}),
                                                 "heights")[0]
                                              .out;
      terrain->smoothHeights(factor, iterations, true);
      ASSERT_EQ(expected.size(), 256u);
      for (U32 i = 0; i < 256; ++i)
         EXPECT_EQ(terrain->mHeights[i], U16(expected[i])) << i;
      // Smoothing must also refresh the squares' height ranges, or the root would still report the
      // highest sample from before.
      EXPECT_EQ(terrain->getRoot().highest, *std::max_element(terrain->mHeights.begin(), terrain->mHeights.end()));
   }
}

TEST_F(TerrainFileTest, FlatFilesTakeTheFirstFreeName)
{
   material("grass");
   struct Case
   {
      const char* given;
      std::vector<std::string> existing;
      std::string chosen; ///< relative to the directory; empty when nothing is saved
   };
   // The rows share one directory and build on each other, so their order matters: files made by
   // one row are still there for the next. The name is cut at its first dot, so demo.mission.mis
   // becomes demo, and both "0" and an empty name fall back to levels/terrain.
   const std::vector<Case> table = {
      {"0", {}, "levels/terrain_0.ter"},
      {"", {"levels/terrain_0.ter", "levels/terrain_1.ter"}, "levels/terrain_2.ter"},
      {"levels/demo.mis", {}, "levels/demo_0.ter"},
      {"levels/demo.mission.mis", {"levels/demo_0.ter"}, "levels/demo_1.ter"},
      {"art/x.mis.bak", {}, "art/x_0.ter"},
   };
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.given);
      for (const std::string& existing : c.existing)
      {
         std::filesystem::create_directories(std::filesystem::path(host(existing)).parent_path());
         // The contents are no terrain file, which is enough because a candidate name is passed
         // over for existing at all.
         std::ofstream(host(existing)) << "taken";
      }
      // The string goes in as the mission's name and comes back as the name of the file that was
      // saved.
      String name(c.given);
      Vector<String> materials;
      materials.push_back(String("grass"));
      EXPECT_TRUE(TerrainFile::createFlatFile(name, 64, materials));
      EXPECT_EQ(std::string(name.utf8()), game(c.chosen));
      Resource<TerrainFile> made = load(name.utf8());
      ASSERT_TRUE(made.isValid());
      EXPECT_EQ(made->getSize(), 64u);
      EXPECT_STREQ(made->mLayerMaterials[0]->getInternalName(), "grass");
      EXPECT_EQ(made->getHeight(10, 10), 0x4000);
   }

   std::filesystem::create_directories(host("levels"));
   // The suffixes 0 to 31 are all taken, and with them the search gives up instead of going on to
   // 32. The name is emptied on failure, so a caller cannot go on with the mission's name by
   // mistake.
   for (U32 i = 0; i < 32; ++i)
      std::ofstream(host("levels/full_" + std::to_string(i) + ".ter")) << "taken";
   String full("levels/full.mis");
   ConsoleCapture capture;
   EXPECT_FALSE(TerrainFile::createFlatFile(full, 64, Vector<String>()));
   EXPECT_TRUE(full.isEmpty());
   EXPECT_EQ(capture.errors().size(), 1u);

   String refused("levels/big.mis");
   // Size 0 is refused by the resize, and the check below makes sure that no file is left behind
   // under the name that was free.
   EXPECT_FALSE(TerrainFile::createFlatFile(refused, 0, Vector<String>()));
   EXPECT_TRUE(refused.isEmpty());
   EXPECT_FALSE(std::filesystem::exists(host("levels/big_0.ter")));
}
