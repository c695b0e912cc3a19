// Terrain images in and out: heights exported as 16-bit grey and layers as 8-bit masks (read back by PIL),
// terrains imported from PIL-made height and opacity images, and new terrains made beside the mission.
#include "terrainFixture.h"

#include "console/consoleInternal.h"
#include "console/objects/simSet.h"
#include "sceneGraph/sceneGraph.h"
#include "util/noise2d.h"

#include <cstring>

using namespace terrainTest;

namespace
{
   // Adds to the terrain fixture what blocks need in a running mission: the game scene graphs and
   // a registered MissionGroup, where new blocks are expected to land.
   class TerrainImportTest : public TerrainTest
   {
   protected:
      void SetUp() override
      {
         // The base goes first, because the scene graphs and the simulation objects below build on
         // what it sets up.
         TerrainTest::SetUp();
         SceneGraph::createGameSceneGraphs();
         mission = new SimGroup;
         ASSERT_TRUE(mission->registerObjectNamed("MissionGroup"));
         Sim::getRootGroup()->addObject(mission);
      }
      void TearDown() override
      {
         // Undoes SetUp in reverse: the blocks go while their group and the scene graphs still
         // exist, then the group, then the graphs, and the base last.
         deleteBlocks();
         mission->deleteObject();
         // The test of new terrains sets this variable, and its value must not carry over to
         // another test.
         Con::setVariable("$Client::MissionFile", "");
         SceneGraph::destroyGameSceneGraphs();
         TerrainTest::TearDown();
      }

      // The internal name is what terrain files and import lists use to refer to a material, so
      // tests register their materials before loading or importing.
      TerrainMaterial* material(const char* name)
      {
         TerrainMaterial* made = new TerrainMaterial;
         made->setInternalName(name);
         EXPECT_TRUE(made->registerObject());
         return made;
      }

      // The block joins the mission group like one placed in a level. Without a name it can only
      // be reached by pointer or id.
      TerrainBlock* block(const std::string& file, const char* name = nullptr)
      {
         TerrainBlock* made = makeBlock(file, "1", false, Point3F(0, 0, 0), name);
         mission->addObject(made);
         return made;
      }

      // The result is the console's string form, so a successful command compares equal to "1" or
      // to an object id.
      std::string script(const std::string& code) { return Con::evaluate(("return " + code + ";").c_str()); }

      /// Calls a static command of TerrainBlock with the arguments as they are (tabs and line breaks too).
      std::string command(const char* name, std::vector<std::string> args)
      {
         // The command name takes the first slot, as the console expects. The other pointers
         // borrow from args, which is held by value and outlives the call.
         std::vector<const char*> argv = {name};
         for (const std::string& arg : args)
            argv.push_back(arg.c_str());
         Namespace* space = Namespace::find(StringTable::insert("TerrainBlock"));
         Namespace::Entry* entry = space ? space->lookup(StringTable::insert(name)) : nullptr;
         // ASSERT_NE can't be used in a function that returns a value, so the failure is recorded
         // here and the next line still guards the null entry.
         EXPECT_NE(entry, nullptr);
         return entry ? entry->execute(S32(argv.size()), argv.data(), nullptr) : "";
      }

      SimGroup* mission = nullptr;
   };

   // Gives the outputs of the first record of that kind, or an empty vector when the tool printed
   // none. Callers check the size or compare the whole vector, so a missing record shows up as a
   // failure.
   std::vector<double> values(const std::string& output, const char* kind)
   {
      const auto found = cases(output, kind);
      return found.empty() ? std::vector<double>() : found[0].out;
   }
}

TEST_F(TerrainImportTest, TheHeightsExportAsSixteenBitGreyScaledToTheHighest)
{
   TerrainBlock* terrain = block(writeSeeded("export.ter", 64, 31, 0.1, {}));
   // The square size changes only the dimensions in the message, 64 x 2 = 128, while the image
   // keeps one pixel per sample.
   terrain->setDataField(StringTable::insert("squareSize"), nullptr, "2");
   ConsoleCapture capture;
   EXPECT_EQ(script(std::to_string(terrain->getId()) + ".exportHeightMap(\"heights.png\")"), "1");
   // The tool opens both the image and the terrain file, so the pixels are checked against the
   // stored samples and not against the exporter's own figures.
   const std::vector<double> image = values(reference({"checkheightpng", host("heights.png"), host("export.ter")}), "image");
   ASSERT_EQ(image.size(), 4u);
   EXPECT_EQ(image[0], 16) << "a 16-bit grey PNG";
   EXPECT_EQ(image[1], 64);
   EXPECT_EQ(image[2], 64);
   EXPECT_EQ(image[3], 0) << "pixels that differ from trunc(65535 s / max)";
   const U16 highest = *std::max_element(terrain->getFile()->mHeights.begin(), terrain->getFile()->mHeights.end());
   // Samples are stored in 1/32 units and the division drops the fraction, so the message shows
   // whole units.
   const std::string line = "Saved heightmap with dimensions 128 x 128 x " + std::to_string(highest / 32) + ".";
   EXPECT_EQ(capture.texts().back(), line);

   // The example of a file whose highest sample is 50 units.
   std::vector<U32> heights(256 * 256, 0);
   // 1600 / 32 = 50 units is the highest sample and maps to 65535. The 800 beside it maps to
   // trunc(65535 * 800 / 1600) = 32767, which would be 32768 if the exporter rounded.
   heights[0] = 1600;
   heights[1] = 800;
   writeRaw("fifty.ter", 256, heights, std::vector<U32>(256 * 256, 0));
   TerrainBlock* fifty = block(game("fifty.ter"));
   // A second capture, so that the last text checked belongs to this export.
   ConsoleCapture again;
   ASSERT_TRUE(fifty->exportHeightMap(game("fifty.png").c_str(), "png"));
   EXPECT_EQ(again.texts().back(), "Saved heightmap with dimensions 256 x 256 x 50.");
   EXPECT_EQ(values(reference({"checkheightpng", host("fifty.png"), host("fifty.ter")}), "image"),
             (std::vector<double>{16, 256, 256, 0}));
}

// Covers the two ways a height export fails, an unknown format and a path that can't be opened,
// and then the same open failure for layer maps.
TEST_F(TerrainImportTest, AFailedExportSaysWhyAndKeepsTheOldFile)
{
   TerrainBlock* terrain = block(writeSeeded("fail.ter", 8, 1, 0.0, {}));
   std::ofstream(host("keep.png")) << "old contents";
   // A regular file where the path needs a directory makes opening fail on any system and under
   // any user rights.
   std::ofstream(host("plainfile")) << "x";
   struct Case
   {
      std::string path, format, error;
   };
   const std::vector<Case> table = {
      {game("keep.png"), "xyz", "TerrainBlock::exportHeightMap() - Error writing xyz: " + game("keep.png") + " !"},
      {game("plainfile/under.png"), "png",
       "TerrainBlock::exportHeightMap() - Error opening file for writing: " + game("plainfile/under.png") + " !"},
   };
   for (const Case& c : table)
   {
      ConsoleCapture capture;
      EXPECT_FALSE(terrain->exportHeightMap(c.path.c_str(), c.format.c_str()));
      // Looks through all captured errors, since other code may log its own message around the
      // expected one.
      EXPECT_NE(std::find(capture.errors().begin(), capture.errors().end(), c.error), capture.errors().end())
         << join(capture.errors(), "\n");
   }
   // The unknown format was given the path of this file, so its contents show that the failed
   // write didn't truncate or replace it.
   EXPECT_EQ(readHostFile(host("keep.png")), "old contents");
   ConsoleCapture capture;
   EXPECT_FALSE(terrain->exportLayerMaps(game("plainfile/t").c_str(), "png"));
   // The terrain was written without materials, so the name of layer 0 comes out as
   // warning_material. File names are the prefix, the layer index, the material and the extension.
   EXPECT_EQ(capture.errors().front(), "TerrainBlock::exportLayerMaps() - Error opening file for writing: " +
                                          game("plainfile/t") + "_0_warning_material.png !");
}

TEST_F(TerrainImportTest, EachLayerExportsAsAnEightBitMask)
{
   material("grass");
   material("rock");
   TerrainBlock* terrain = block(writeSeeded("layers.ter", 32, 8, 0.2, {"grass", "rock"}));
   EXPECT_EQ(script(std::to_string(terrain->getId()) + ".exportLayerMaps(\"t\")"), "1");
   // The tool needs the layer index to know which samples should be white, and the index must
   // agree with the number in the file name.
   for (const auto& [file, layer] : std::vector<std::pair<std::string, const char*>>{{"t_0_grass.png", "0"},
                                                                                     {"t_1_rock.png", "1"}})
   {
      SCOPED_TRACE(file);
      const std::vector<double> mask = values(reference({"checkmaskpng", host(file), host("layers.ter"), layer}), "mask");
      EXPECT_EQ(mask, (std::vector<double>{8, 32, 32, 0}))
         << "8-bit grey; no pixel differs from 255 on the layer, 0 elsewhere and on holes";
   }
   // Two materials must give two files. One layer too many, without a material name, would be
   // called t_2_.png.
   EXPECT_FALSE(std::filesystem::exists(host("t_2_.png")));
}

// --- import ------------------------------------------------------------------------------------------------

TEST_F(TerrainImportTest, ImportTakesHeightsAndTheStrongestOpacityPerPixel)
{
   // The import lists below name these, so they have to exist before the first case runs.
   for (const char* name : {"m0", "m1", "m2", "m3"})
      material(name);
   const U32 n = 128;
   // The tool writes the image and also returns the stored heights an import should produce at the
   // given scale. The scales 300 and 150.5 must therefore stay equal to those in the table's rows.
   const std::vector<double> heights16 = values(reference({"heightpng", host("h16.png"), "16", "128", "5", "300"}), "heights");
   const std::vector<double> heights8 = values(reference({"heightpng", host("h8.png"), "8", "128", "6", "150.5"}), "heights");
   ASSERT_EQ(heights16.size(), n * n);

   // One import, described twice: as the script arguments and as the JSON from which the tool
   // works out the expected layers. The two must list the same maps and channels in the same
   // order.
   struct Case
   {
      const char* what;
      const char* target;  ///< the block's name
      bool existing;       ///< import into a block that exists
      const char* heightMap;
      const std::vector<double>* heights;
      const char* scale;
      std::string opacity; ///< lines of file and channel
      std::string choices; ///< the same for the reference (JSON)
      std::string materials;
   };
   // Beyond what they are named for, the rows also vary the form of the input: a lower-case
   // channel letter, opacity files given by bare name, and material lists split by tabs, line
   // breaks or both.
   const std::vector<Case> table = {
      {"into an existing block", "Existing", true, "h16.png", &heights16, "300",
       "grey.png\tR\ncolor.png\tG\ncolor.png\ta", R"([["grey", "R"], ["color", "G"], ["color", "a"]])", "m0\tm1\tm2"},
      {"every channel, a later map winning ties", "Channels", true, "h8.png", &heights8, "150.5",
       "color.png\tR\ncolor.png\tG\ncolor.png\tB\ncolor.png\tA",
       R"([["color", "R"], ["color", "G"], ["color", "B"], ["color", "A"]])", "m0\nm1\nm2\tm3"},
      {"an unknown channel is 255 everywhere", "Unknown", true, "h16.png", &heights16, "300",
       "color.png\tR\ncolor.png\tQ\ncolor.png\tB", R"([["color", "R"], ["color", "Q"], ["color", "B"]])", "m0\tm1\tm2"},
      {"into a new block", "Hills", false, "h16.png", &heights16, "300", "grey.png\tR\ncolor.png\tB",
       R"([["grey", "R"], ["color", "B"]])", "m3\tm1"},
   };
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.what);
      // This call also draws the opacity images into the test directory, so it has to run before
      // the import reads them.
      const std::vector<double> layers = values(reference({"opacitypngs", dir.path(), "128", "9"}, c.choices), "layers");
      ASSERT_EQ(layers.size(), n * n);
      // The existing file is 32 samples wide and the images 128, so the import has to resize the
      // terrain and not just fill it.
      TerrainBlock* existing = c.existing ? block(writeSeeded(std::string(c.target) + ".ter", 32, 1, 0.0, {}), c.target)
                                          : nullptr;
      // The arguments are the block's name, the height map, metres per pixel, the height scale,
      // the opacity lines and the materials. The command answers with the id of the block it
      // filled or made.
      const std::string id = command("import", {c.target, game(c.heightMap), "1.5", c.scale, c.opacity, c.materials});
      TerrainBlock* imported = dynamic_cast<TerrainBlock*>(Sim::findObject(c.target));
      ASSERT_NE(imported, nullptr);
      EXPECT_EQ(id, std::to_string(imported->getId()));
      if (existing)
      {
         // The import must fill the block it found under that name and not replace it with
         // another.
         EXPECT_EQ(imported, existing);
         EXPECT_EQ(imported->getDataFileName(), String(game(std::string(c.target) + ".ter").c_str()))
            << "the block keeps its file";
      }
      else
      {
         // A new block gets a file named after it in the levels directory, already written when
         // the command returns.
         EXPECT_EQ(imported->getDataFileName(), String(game("levels/Hills.ter").c_str()));
         EXPECT_TRUE(std::filesystem::exists(host("levels/Hills.ter")));
         EXPECT_TRUE(imported->isProperlyAdded());
         EXPECT_EQ(imported->getGroup(), mission);
      }
      TerrainFile* file = imported->getFile();
      ASSERT_EQ(file->getSize(), n);
      EXPECT_EQ(imported->getSquareSize(), 1.5f);
      U32 wrongHeights = 0, wrongLayers = 0;
      for (U32 i = 0; i < n * n; ++i)
      {
         // Adds 1 for each differing sample. Both sides are in the same row order, and the tool's
         // numbers are cut to the stored types before the comparison.
         wrongHeights += file->mHeights[i] != U16((*c.heights)[i]);
         wrongLayers += file->mLayerIndices[i] != U8(layers[i]);
      }
      EXPECT_EQ(wrongHeights, 0u);
      EXPECT_EQ(wrongLayers, 0u);
      // The root is read after the import, so this fails if the heights were replaced without
      // rebuilding the grid.
      EXPECT_EQ(file->getRoot().highest, *std::max_element(file->mHeights.begin(), file->mHeights.end()));
      std::vector<std::string> names;
      for (TerrainMaterial* m : file->mLayerMaterials)
         names.push_back(m->getInternalName());
      // Either separator is allowed between materials, so both become spaces to match the joined
      // names. The comparison also proves the order, which the layer indices depend on.
      std::string listed = c.materials;
      std::replace(listed.begin(), listed.end(), '\t', ' ');
      std::replace(listed.begin(), listed.end(), '\n', ' ');
      EXPECT_EQ(join(names), listed);
   }
}

// Every row goes against the same target, so a change left by one failure would also show in the
// rows after it.
TEST_F(TerrainImportTest, AFailedImportSaysWhyAndChangesNothing)
{
   material("m0");
   material("m1");
   reference({"heightpng", host("h16.png"), "16", "128", "5", "300"});
   // Called only for the images it draws; with no choices there are no layers to expect.
   reference({"opacitypngs", dir.path(), "128", "9"}, "[]");
   reference({"heightpng", host("small.png"), "8", "64", "1", "10"});
   std::filesystem::create_directories(host("smaller"));
   reference({"opacitypngs", host("smaller"), "64", "9"}, "[]");
   const std::string heightsFile = writeSeeded("Target.ter", 32, 3, 0.0, {});
   // Odd sizes that PIL makes.
   reference({"heightpng", host("odd.png"), "8", "100", "1", "10"});
   // Both sides are powers of two and in the allowed range, so only the check for a square image
   // can refuse it.
   std::string wide = "from PIL import Image; Image.new('L', (256, 128)).save('" + host("wide.png") + "')";
   ASSERT_EQ(runTool({Python, "-c", wide}).exitCode, 0);
   TerrainBlock* target = block(heightsFile, "Target");
   // A copy, because the comparison in each row needs the heights from before the first import.
   const std::vector<U16> before(target->getFile()->mHeights.begin(), target->getFile()->mHeights.end());

   struct Case
   {
      const char* what;
      // The error is searched for as part of the output, so a row may give just the telling words,
      // such as the line number or the missing file.
      std::string name, heightMap, metres, opacity, materials, error;
   };
   const std::string h = game("h16.png");
   // Each row spoils one input and keeps the rest usable, so the expected message belongs to that
   // input. The image of 100 pixels is also below the minimum of 128, which fixes the order: the
   // power of two is checked before the range.
   const std::vector<Case> table = {
      {"no height map", "Target", game("none.png"), "1", "grey.png\tR", "m0", "Heightmap failed to load!"},
      {"not a power of two", "Target", game("odd.png"), "1", "grey.png\tR", "m0",
       "Height map must be square and power of two in size!"},
      {"not square", "Target", game("wide.png"), "1", "grey.png\tR", "m0", "Height map must be square and power of two in size!"},
      {"too small", "Target", game("small.png"), "1", "grey.png\tR", "m0", "Height map must be between 128 and 4096 in size!"},
      {"an opacity map of another size", "Target", h, "1", "grey.png\tR\n" + game("smaller/grey.png") + "\tR", "m0\tm1",
       "The opacity map '" + game("smaller/grey.png") + "' doesn't match height map size!"},
      {"more materials than maps", "Target", h, "1", "grey.png\tR\ncolor.png\tG", "m0\tm1\tm0",
       "Number of Materials and Layer maps must be equal."},
      {"a line without a channel", "Target", h, "1", "grey.png\tR\ncolor.png", "m0\tm1", "opacity line 2"},
      {"a line without a file", "Target", h, "1", "\tR\ngrey.png\tG", "m0\tm1", "opacity line 1"},
      {"an opacity file that is not there", "Target", h, "1", "grey.png\tR\nmissing.png\tG", "m0\tm1", "missing.png"},
      {"no spacing", "Target", h, "0", "grey.png\tR", "m0", "metres per pixel"},
      {"a spacing that is not a number", "Target", h, "nan", "grey.png\tR", "m0", "metres per pixel"},
      {"a new block with a missing map", "Fresh", h, "1", "grey.png\tR\nmissing.png\tG", "m0\tm1", "missing.png"},
   };
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.what);
      ConsoleCapture capture;
      // A failed command answers "0", which no object has as its id.
      EXPECT_EQ(command("import", {c.name, c.heightMap, c.metres, "100", c.opacity, c.materials}), "0");
      const std::string errors = join(capture.errors(), "\n");
      EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
      // Size, spacing and heights together show that nothing was applied before the failure was
      // noticed, even when the bad input was the last one to be read.
      EXPECT_EQ(target->getFile()->getSize(), 32u);
      EXPECT_EQ(target->getSquareSize(), 1.0f);
      EXPECT_TRUE(std::equal(before.begin(), before.end(), target->getFile()->mHeights.begin()));
      // For the row that names a new block, neither a half-made object nor its directory may
      // remain. In the other rows this simply holds as well.
      EXPECT_EQ(Sim::findObject("Fresh"), nullptr);
      EXPECT_FALSE(std::filesystem::exists(host("levels")));
   }
}

TEST_F(TerrainImportTest, ABlockWithoutAFileThatCannotSaveOneImportsNothing)
{
   // With a regular file of that name in the way, the directory can't be created, so a new block
   // has nowhere to save its terrain.
   std::ofstream(host("levels")) << "a file where the directory would be";
   reference({"heightpng", host("h.png"), "16", "128", "5", "300"});
   Resource<GBitmap> image = ResourceManager::get().load(Varnok::Path(game("h.png").c_str()));
   ASSERT_TRUE(image.isValid());
   // Never registered and given no file, so the import would have to create one itself.
   TerrainBlock fresh;
   Vector<U8> layers;
   // One entry per pixel of the 128 x 128 image, 16384 in all, so the sizes agree and the first
   // import gets as far as the file.
   layers.setSize(128 * 128);
   dMemset(layers.address(), 0, layers.size());
   Vector<String> materials;
   ConsoleCapture capture;
   EXPECT_FALSE(fresh.import(*image, 300, 1, layers, materials));
   EXPECT_EQ(fresh.getFile(), nullptr);
   EXPECT_NE(join(capture.errors()).find("terrain"), std::string::npos);
   // 100 entries can't cover 16384 pixels, so this call must be refused for the size alone.
   layers.setSize(100);
   EXPECT_FALSE(fresh.import(*image, 300, 1, layers, materials)) << "a layer map of another size";
}

// --- new terrains -------------------------------------------------------------------------------------------

TEST_F(TerrainImportTest, ANewTerrainIsFlatOrShapedByTheSeededNoise)
{
   // The file names of new terrains are built from the mission's name, here demo.
   Con::setVariable("$Client::MissionFile", "levels/demo.mis");
   material("grass");
   // The raw noise comes from the engine's own generator with a fixed seed, and the tool only
   // shapes it into heights. The test thus checks the shaping and the settings, not the noise
   // function itself.
   Noise2D noise;
   noise.setSeed(134208587);
   Vector<F32> grid;
   noise.fBm(grid, 64, 4, 1.0f, 3.0f);
   // The floats are passed as raw bytes with an explicit length, 64 * 64 * 4 = 16384, because zero
   // bytes among them would end a C string early.
   const std::string bytes(reinterpret_cast<const char*>(grid.address()), 64 * 64 * 4);
   const std::string shaped = reference({"noiseheights"}, bytes);
   const std::vector<double> expected = values(shaped, "heights");
   const std::vector<double> range = values(shaped, "range");
   ASSERT_EQ(expected.size(), 64u * 64u);
   // The shaped noise should span 30 to 330 units. The tolerance allows for float rounding.
   EXPECT_NEAR(range[0], 30.0, 1e-3);
   EXPECT_NEAR(range[1], 330.0, 1e-3);

   struct Case
   {
      const char* flag;
      bool noise;
   };
   // The flag is read as a script boolean: the word true in any case, or a number other than zero.
   // Text that is neither counts as false and gives flat ground.
   const std::vector<Case> table = {{"TRUE", true}, {"1", true}, {"0.5", true}, {"false", false}, {"0", false}, {"abc", false}};
   U32 index = 0;
   for (const Case& c : table)
   {
      SCOPED_TRACE(c.flag);
      const std::string name = "Made" + std::to_string(index);
      const std::string id = script("TerrainBlock::createNew(\"" + name + "\", \"64\", \"grass\", \"" + c.flag + "\")");
      TerrainBlock* made = dynamic_cast<TerrainBlock*>(Sim::findObject(name.c_str()));
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(id, std::to_string(made->getId()));
      EXPECT_EQ(made->getGroup(), mission);
      // The number is the next free one: files made by earlier rows stay on disk, so the rows give
      // demo_0 to demo_5.
      EXPECT_EQ(made->getDataFileName(), String(game("art/terrains/demo_" + std::to_string(index) + ".ter").c_str()));
      EXPECT_TRUE(std::filesystem::exists(host("art/terrains/demo_" + std::to_string(index) + ".ter")));
      EXPECT_STREQ(made->layerMaterialName(0), "grass");
      TerrainFile* file = made->getFile();
      ASSERT_EQ(file->getSize(), 64u);
      U32 wrong = 0;
      for (U32 i = 0; i < 64 * 64; ++i)
         wrong += file->mHeights[i] != (c.noise ? U16(expected[i]) : U16(0x4000));
      EXPECT_EQ(wrong, 0u);
      const U16 highest = *std::max_element(file->mHeights.begin(), file->mHeights.end());
      EXPECT_EQ(file->getRoot().highest, highest) << "the grid follows the noise";
      ++index;
   }

   // Zero, a size above the limit of 4096 and a negative number, which must not turn into a huge
   // unsigned size.
   for (const char* resolution : {"0", "5000", "-64"})
   {
      SCOPED_TRACE(resolution);
      ConsoleCapture capture;
      EXPECT_EQ(script(std::string("TerrainBlock::createNew(\"Refused\", \"") + resolution + "\", \"grass\", \"0\")"), "0");
      EXPECT_EQ(Sim::findObject("Refused"), nullptr);
      // Exactly one message per refusal, so the command has to stop at the size and not run into
      // follow-on errors.
      EXPECT_EQ(capture.errors().size(), 1u);
      // After the loop above, index is 6, the number the next terrain would have taken, so a file
      // written before the refusal would be found here.
      EXPECT_FALSE(std::filesystem::exists(host("art/terrains/demo_" + std::to_string(index) + ".ter")));
   }
}
