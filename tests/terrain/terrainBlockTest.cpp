// Terrain blocks on the server: the point queries against numpy, the fields and their setters, layer
// materials, saving, the resave question and the script functions that find terrain under a point.
#include "terrainFixture.h"

#include "console/consoleInternal.h"
#include "platform/nativeDialogs/msgBox.h"
#include "platformWin32/winModalStandIn.h"
#include "sceneGraph/sceneGraph.h"

#include <cmath>

using namespace terrainTest;

namespace
{
   class TerrainBlockTest : public TerrainTest
   {
   protected:
      void SetUp() override
      {
         TerrainTest::SetUp();
         SceneGraph::createGameSceneGraphs();
         ModalStandIn::reset();
      }
      void TearDown() override
      {
         // The blocks go first, while the scene graphs they were registered with still stand. The
         // rest of the teardown undoes SetUp in reverse order.
         deleteBlocks();
         ModalStandIn::reset();
         SceneGraph::destroyGameSceneGraphs();
         TerrainTest::TearDown();
      }

      TerrainBlock* block(const std::string& file, const char* squareSize = "1", bool tile = false,
                          const Point3F& position = Point3F(0, 0, 0))
      {
         return makeBlock(file, squareSize, tile, position);
      }
   };

   // The tolerance is absolute up to a magnitude of 1 and relative to b above it: at 1e-4 an
   // expected 0.5 may be off by 0.0001, an expected 512 by 0.0512. A NaN in a makes the comparison
   // false, so it counts as not near.
   bool near(F32 a, F64 b, F64 tolerance = 1e-4)
   {
      return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
   }
}

// The reference answers the same points for the same file, spacing and tiling. In its output,
// column 0 says whether the point is on the terrain, 1 whether it is in a hole, 2 is the height, 3
// to 5 the normal as computed, 6 to 8 the normal at unit length and 9 the layer.
TEST_F(TerrainBlockTest, PointQueriesFollowTheSquaresTrianglesTiledOrNot)
{
   const std::string file = writeSeeded("points.ter", 16, 77, 0.2, {"a", "b", "c"});
   struct Setup
   {
      const char* squareSize;
      bool tile;
   };
   for (const Setup& setup : {Setup{"1", false}, Setup{"2.5", false}, Setup{"1", true}, Setup{"0.5", true}})
   {
      SCOPED_TRACE(std::string(setup.squareSize) + (setup.tile ? " tiled" : ""));
      TerrainBlock* terrain = block(file, setup.squareSize, setup.tile);
      // The reference gets the file by its host path, and the spacing as the same text the block
      // got, so both sides parse one value. A change to a setup therefore reaches both at once.
      const auto points = cases(reference({"points", host("points.ter"), setup.squareSize, setup.tile ? "1" : "0",
                                           "3", "400"}),
                                "point");
      ASSERT_EQ(points.size(), 400u);
      U32 outside = 0, holes = 0, negative = 0;
      for (const ReferenceCase& c : points)
      {
         // The coordinates are narrowed to F32 before the query, while the reference's answers are
         // compared in double. The tolerance of near() has to cover that rounding.
         const Point2F at(F32(c.in[0]), F32(c.in[1]));
         SCOPED_TRACE(::testing::Message() << at.x << " " << at.y);
         negative += at.x < 0 || at.y < 0;
         F32 height = -1;
         Point3F normal, raw, unit;
         U8 layer = 0;
         // Outside an untiled terrain the four queries must refuse, even getNormal with its last
         // argument false. Holes are a separate matter: there that argument decides.
         if (c.out[0] == 0)
         {
            ++outside;
            EXPECT_FALSE(terrain->getHeight(at, &height));
            EXPECT_FALSE(terrain->getNormal(at, &normal, true, false));
            EXPECT_FALSE(terrain->sampleNormalAndHeight(at, &normal, &height));
            EXPECT_FALSE(terrain->sampleSurface(at, &normal, &height, &layer));
            continue;
         }
         // A hole lies within the terrain, so a query that skips holes returns false there, while
         // one that does not skip them still finds a normal from the surrounding samples.
         const bool hole = c.out[1] != 0;
         holes += hole;
         EXPECT_EQ(terrain->getHeight(at, &height), !hole);
         EXPECT_EQ(terrain->getNormal(at, &unit, true, true), !hole);
         EXPECT_EQ(terrain->sampleNormalAndHeight(at, &raw, &height, false), !hole);
         EXPECT_EQ(terrain->sampleSurface(at, &unit, &height, &layer), !hole);
         // Without skipping holes the normal is there all the same.
         ASSERT_TRUE(terrain->getNormal(at, &raw, false, false));
         EXPECT_TRUE(near(raw.x, c.out[3]) && near(raw.y, c.out[4]) && near(raw.z, c.out[5]))
            << raw.x << " " << raw.y << " " << raw.z;
         // The third argument of getNormal asks for unit length. The raw normal above is compared
         // with its own columns, so a mix-up of the two forms shows up wherever the ground is not
         // level.
         ASSERT_TRUE(terrain->getNormal(at, &unit, true, false));
         EXPECT_TRUE(near(unit.x, c.out[6], 1e-5) && near(unit.y, c.out[7], 1e-5) && near(unit.z, c.out[8], 1e-5));
         // Height and layer are compared only off the holes, since the queries that deliver them
         // have just been required to return false in one.
         if (hole)
            continue;
         // The query runs again because unit has been overwritten since, and ASSERT_TRUE stops the
         // test before values that were never written could be compared.
         ASSERT_TRUE(terrain->sampleSurface(at, &unit, &height, &layer));
         EXPECT_TRUE(near(height, c.out[2])) << height << " against " << c.out[2];
         EXPECT_EQ(layer, U8(c.out[9]));
         ASSERT_TRUE(terrain->sampleNormalAndHeight(at, &raw, &height, false));
         EXPECT_TRUE(near(raw.z, c.out[5]));
      }
      // The counters prove that the random points reached the branches above. Without them a set
      // of points with no hole, or with none off the terrain, would pass while testing less than
      // it seems to.
      EXPECT_GT(holes, 0u);
      // A tiled terrain has no outside, so that count must be zero. More than 50 of the 400 points
      // must have a negative coordinate, because wrapping below zero is where a plain integer
      // remainder would give a negative sample index.
      if (setup.tile)
      {
         EXPECT_EQ(outside, 0u);
         EXPECT_GT(negative, 50u);
      }
      else
         EXPECT_GT(outside, 0u);
   }
}

TEST_F(TerrainBlockTest, AFlatTerrainFacesStraightUpAndNonsenseIsOutside)
{
   String name("flat.mis");
   Vector<String> names;
   names.push_back(String("grass"));
   material("grass");
   // The file has to exist before the block is made over it. The same String is read again
   // afterwards, so after this call it must name the file that was written.
   ASSERT_TRUE(TerrainFile::createFlatFile(name, 32, names));
   TerrainBlock* terrain = block(name.utf8(), "4", true);
   Point3F normal;
   F32 height = 0;
   // With 32 samples at 4 units the terrain repeats after 128 units: y = -21.2 falls on 106.8 of
   // the first tile, and the x = -1000.5 below on 23.5. The comparisons are exact because level
   // ground leaves nothing to round.
   ASSERT_TRUE(terrain->getNormal(Point2F(13.7f, -21.2f), &normal));
   EXPECT_EQ(normal, Point3F(0, 0, 1));
   ASSERT_TRUE(terrain->getHeight(Point2F(-1000.5f, 7.0f), &height));
   EXPECT_EQ(height, 512.0f);
   // Tiling does not rescue a coordinate that cannot become a sample index. Even the mildest, 9e9,
   // gives 2.25e9 after division by the square size of 4, more than the 2147483647 a signed 32-bit
   // integer holds. Both axes are tried, one in each query.
   for (F32 bad : {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 9e9f})
   {
      EXPECT_FALSE(terrain->getHeight(Point2F(bad, 1.0f), &height)) << bad;
      EXPECT_FALSE(terrain->getNormal(Point2F(1.0f, bad), &normal)) << bad;
   }
}

// The rows of the table run on one block in order, and each starts from the values the rows before
// it left. Moving or removing a row changes what later rows should expect.
TEST_F(TerrainBlockTest, TheFieldsTakeTheirValuesAndMarkTheirBits)
{
   TerrainBlock* terrain = block(writeSeeded("fields.ter", 8, 1, 0.0, {}));
   // Masking first means that these four bits must all be set, while other bits of the type mask
   // are left open.
   EXPECT_EQ(terrain->getTypeMask() & (StaticObjectType | TerrainObjectType | StaticRenderedObjectType | (1u << 28)),
             StaticObjectType | TerrainObjectType | StaticRenderedObjectType | (1u << 28));
   EXPECT_TRUE(terrain->isGhostable());
   EXPECT_TRUE(terrain->isGhostAlways());
   EXPECT_EQ(terrain->getDataFileName(), String(game("fields.ter").c_str()));

   struct Case
   {
      const char* field;
      const char* value;
      U32 bits;          ///< marked by the change
      const char* after; ///< the field as script reads it
      U32 errors;
   };
   const U32 spacing = TerrainBlock::SpacingBit | TerrainBlock::ReshapeBit;
   // A spacing within a tiny distance of the present one counts as unchanged: 2.5000005 marks
   // nothing and reads back as 2.5, while 2.502 is taken. Zero, negative and non-finite spacings
   // are refused with one error each and the old value stays. A base texture size is instead
   // brought into range without an error, 5000 to 2048 and -3 to 0, and 700 shows that it need not
   // be a power of two.
   const std::vector<Case> table = {
      {"squareSize", "2.5", spacing, "2.5", 0},
      {"squareSize", "2.5000005", 0, "2.5", 0},
      {"squareSize", "2.502", spacing, "2.502", 0},
      {"squareSize", "0", 0, "2.502", 1},
      {"squareSize", "-4", 0, "2.502", 1},
      {"squareSize", "nan", 0, "2.502", 1},
      {"squareSize", "inf", 0, "2.502", 1},
      {"baseTexSize", "5000", TerrainBlock::BaseTexResBit, "2048", 0},
      {"baseTexSize", "2048", 0, "2048", 0},
      {"baseTexSize", "-3", TerrainBlock::BaseTexResBit, "0", 0},
      {"baseTexSize", "0", 0, "0", 0},
      {"baseTexSize", "700", TerrainBlock::BaseTexResBit, "700", 0},
      {"screenError", "9", 0, "9", 0},
      {"tile", "1", 0, "1", 0},
   };
   for (const Case& c : table)
   {
      SCOPED_TRACE(std::string(c.field) + " = " + c.value);
      // With the mask cleared before each assignment, getDirtyMask() shows just what that one
      // assignment marked. The fresh capture does the same for the errors.
      terrain->clearMaskBits(~0u);
      ConsoleCapture capture;
      terrain->setDataField(StringTable::insert(c.field), nullptr, c.value);
      EXPECT_EQ(terrain->getDirtyMask(), c.bits);
      EXPECT_STREQ(terrain->getDataField(StringTable::insert(c.field), nullptr), c.after);
      EXPECT_EQ(capture.errors().size(), c.errors);
   }
   // The last spacing accepted was 2.502, so eight samples span 20.016 units. The refused rows
   // that came after it must not have touched the box.
   EXPECT_EQ(terrain->getDataBox().maxExtents.x, 8 * 2.502f) << "the box follows the spacing";

   // A terrain keeps unit scale whatever it is given; its size comes from the sample count and the
   // square size.
   terrain->setScale(Point3F(3, 4, 5));
   EXPECT_EQ(terrain->getScale(), Point3F(1, 1, 1));
   terrain->clearMaskBits(~0u);
   // Assigning screenError marked no bit in the table above. Applying the changes of an inspector
   // does mark one, which is how an edited value gets its bit.
   terrain->inspectPostApply();
   EXPECT_TRUE(terrain->getDirtyMask() & TerrainBlock::ScreenErrorBit);
}

TEST_F(TerrainBlockTest, ATerrainFileThatDoesNotLoadKeepsTheOneBound)
{
   TerrainBlock* terrain = block(writeSeeded("kept.ter", 8, 2, 0.0, {}));
   // The pointer is kept so that the failed load can be shown to leave the very same file object
   // bound, not an equal one loaded again.
   TerrainFile* bound = terrain->getFile();
   ConsoleCapture capture;
   terrain->clearMaskBits(~0u);
   terrain->setDataField(StringTable::insert("terrainFile"), nullptr, game("absent.ter").c_str());
   EXPECT_EQ(terrain->getFile(), bound);
   EXPECT_EQ(terrain->getDataFileName(), String(game("kept.ter").c_str()));
   // A failed load must mark nothing: a marked bit would announce a new file although the old one
   // is still in use.
   EXPECT_EQ(terrain->getDirtyMask(), 0u);
   EXPECT_FALSE(capture.errors().empty());
   F32 height;
   EXPECT_TRUE(terrain->getHeight(Point2F(1, 1), &height));

   // Rebinding to another file that loads marks the file and the shape.
   terrain->setDataField(StringTable::insert("terrainFile"), nullptr, writeSeeded("other.ter", 4, 3, 0.0, {}).c_str());
   EXPECT_EQ(terrain->getFileGridSize(), 4u);
   EXPECT_EQ(terrain->getDirtyMask(), TerrainBlock::DataFileBit | TerrainBlock::ReshapeBit);

   // This block is never registered and has no file, so these calls must check for one before
   // using it. getNormal is even given a null pointer for its result and has to return false
   // before writing through it.
   TerrainBlock empty;
   EXPECT_FALSE(empty.getHeight(Point2F(0, 0), &height)) << "a block without a file answers nothing";
   EXPECT_FALSE(empty.getNormal(Point2F(0, 0), nullptr));
   EXPECT_FALSE(empty.saveDataFile("x.ter"));
   EXPECT_EQ(empty.layerMaterialCount(), 0u);
}

TEST_F(TerrainBlockTest, LayerMaterialsAndTheirDirtyFlags)
{
   material("grass");
   material("rock");
   TerrainBlock* terrain = block(writeSeeded("layers.ter", 8, 4, 0.0, {"grass", "rock"}));
   EXPECT_EQ(terrain->layerMaterialCount(), 2u);
   EXPECT_STREQ(terrain->layerMaterialName(1), "rock");
   // Index 2 equals the layer count and is the first one past the end. Asking for a layer that
   // does not exist gives null, both for the name and for the material.
   EXPECT_EQ(terrain->layerMaterialName(2), nullptr);
   EXPECT_EQ(terrain->getLayerMaterial(7), nullptr);
   EXPECT_FALSE(terrain->areMaterialsDirty());
   EXPECT_FALSE(terrain->isLayerIndexTexDirty());

   terrain->appendLayerMaterial("grass", 2);
   EXPECT_EQ(terrain->layerMaterialCount(), 2u) << "inserting at a position adds nothing";
   EXPECT_TRUE(terrain->areMaterialsDirty());
   EXPECT_TRUE(terrain->isLayerIndexTexDirty());

   // An index of -1 appends. A name that resolves to no material is not refused: the layer is
   // added under the fallback material, so the count grows to 3 and the hit material list grows
   // with it.
   terrain->appendLayerMaterial("nothing_of_the_name", -1);
   ASSERT_EQ(terrain->layerMaterialCount(), 3u);
   EXPECT_STREQ(terrain->layerMaterialName(2), "warning_material");
   EXPECT_EQ(terrain->getFile()->mHitMaterialList.size(), 3u);

   terrain->replaceLayerMaterial(0, "rock");
   EXPECT_STREQ(terrain->layerMaterialName(0), "rock");
   // Index 9 lies beyond the three layers, and replacing there must neither add a layer nor fail.
   terrain->replaceLayerMaterial(9, "grass");
   EXPECT_EQ(terrain->layerMaterialCount(), 3u);
   // Layer 2 is the fallback material, whose diffuse map is core/art/warnMat.png. The hit material
   // takes the bare file name, without folder and extension, hence warnMat.
   EXPECT_EQ(String(terrain->getFile()->mHitMaterialList.getMaterialName(2).utf8()), String("warnMat"))
      << "hit materials are named after the diffuse texture";
}

TEST_F(TerrainBlockTest, MaterialsAreFoundOrMadeAndJoinTheirSet)
{
   // The capture is open from the first lookup on, so falling back is also shown to be free of
   // errors. An empty name, a null name and a name with neither material nor image all give one
   // shared object, compared by pointer.
   ConsoleCapture capture;
   TerrainMaterial* warning = TerrainMaterial::lookupOrMake("");
   EXPECT_EQ(TerrainMaterial::lookupOrMake(nullptr), warning);
   EXPECT_EQ(TerrainMaterial::getFallbackMaterial(), warning);
   EXPECT_STREQ(warning->getInternalName(), "warning_material");
   EXPECT_EQ(warning->getDiffuseMap(), String("core/art/warnMat.png"));
   EXPECT_EQ(warning->getDetailMap(), String("core/art/warnMat.png"));
   EXPECT_EQ(warning->getDiffuseSize(), 500.0f);
   EXPECT_EQ(warning->getDetailSize(), 5.0f);
   EXPECT_EQ(TerrainMaterial::lookupOrMake("no/such/image"), warning);
   EXPECT_TRUE(capture.errors().empty());

   std::filesystem::create_directories(host("art"));
   // The image is moss.png but is asked for as art/moss. A name that matches no material yet does
   // match an image gets a new material, with that name as both its internal name and its diffuse
   // map.
   std::filesystem::copy_file(std::string(SKELMORE_TEST_SOURCE_DIR) + "/terrain/images/swatch.png", host("art/moss.png"));
   TerrainMaterial* moss = TerrainMaterial::lookupOrMake("art/moss");
   ASSERT_NE(moss, warning);
   EXPECT_STREQ(moss->getInternalName(), "art/moss");
   EXPECT_EQ(moss->getDiffuseMap(), String("art/moss"));
   EXPECT_EQ(moss->getGroup(), Sim::getRootGroup());
   // The second lookup must find the material the first one made. A new object per lookup would
   // fill the set with duplicates.
   EXPECT_EQ(TerrainMaterial::lookupOrMake("art/moss"), moss);

   SimSet* set = Sim::getTerrainMaterialSet();
   // The size is taken after the lookups above, because the material made for moss is in the set
   // as well. The difference of 3 then belongs to the three script objects alone.
   const U32 before = set->size();
   ConsoleCapture warnings;
   Con::evaluate("new TerrainMaterial(FirstSand) { internalName = \"sand\"; diffuseSize = 250; };");
   Con::evaluate("new TerrainMaterial(SecondSand) { internalName = \"sand\"; };");
   Con::evaluate("new TerrainMaterial(Nameless);");
   EXPECT_EQ(set->size(), before + 3) << "every material joins the set";
   const std::vector<std::string> texts = warnings.texts();
   EXPECT_NE(std::find(texts.begin(), texts.end(),
                       "TerrainMaterial::onAdd() - Internal name collision; 'sand' already exists!"),
             texts.end());
   EXPECT_NE(std::find(texts.begin(), texts.end(), "TerrainMaterial::onAdd() - No internal name set!"), texts.end());
   // After a collision the name still leads to the material that took it first. The second one and
   // the nameless one exist and are in the set, but were only warned about.
   EXPECT_EQ(TerrainMaterial::lookupOrMake("sand"), Sim::findObject("FirstSand"));
   EXPECT_STREQ(Con::evaluate("return FirstSand.diffuseSize;"), "250");
}

TEST_F(TerrainBlockTest, SavingAddsTheExtensionWhereTheNameLacksIt)
{
   TerrainBlock* terrain = block(writeSeeded("tosave.ter", 4, 6, 0.0, {}));
   // Only an extension of the last path part counts, in any case. The dot in dir.v2 belongs to a
   // folder, so name still gets .ter, and two.ter.x ends in .x, so it gets another .ter. The row
   // for plain must stay first, since the others are compared with the file it writes.
   const std::vector<std::pair<std::string, std::string>> table = {
      {"plain", "plain.ter"},
      {"kept.ter", "kept.ter"},
      {"upper.TER", "upper.TER"},
      {"mixed.TeRrain", "mixed.TeRrain"}, // the last extension starts with ".ter"
      {"old.bak", "old.bak.ter"},
      {"dir.v2/name", "dir.v2/name.ter"},
      {"two.ter.x", "two.ter.x.ter"},
   };
   std::filesystem::create_directories(host("dir.v2"));
   for (const auto& [given, written] : table)
   {
      SCOPED_TRACE(given);
      EXPECT_TRUE(terrain->saveDataFile(given.c_str()));
      const std::string bytes = readHostFile(host(written));
      // The sum is 74 bytes: the version byte, 4 bytes for the size, 3 for each of the 16 samples,
      // 4 for the number of materials, and 17 for the sixteen letters of warning_material with one
      // byte in front.
      EXPECT_EQ(bytes.size(), 1 + 4 + 3 * 16 + 4 + 17u) << "the warning material's name is saved";
      EXPECT_EQ(bytes, readHostFile(host("plain.ter")));
   }
   ConsoleCapture capture;
   // A single name of 260 characters is longer than the 255 that Windows file systems such as NTFS
   // take, so the file cannot be opened. The save must return false and report it once.
   EXPECT_FALSE(terrain->saveDataFile(std::string(260, 'n').c_str()));
   EXPECT_EQ(capture.errors().size(), 1u);
   EXPECT_STREQ(Con::evaluate(("return " + std::to_string(terrain->getId()) + ".save(\"viaScript\");").c_str()), "1");
   EXPECT_TRUE(std::filesystem::exists(host("viaScript.ter")));
}

TEST_F(TerrainBlockTest, AnOldFileAsksToBeUpdatedAndCallsForAResave)
{
   // The old file names its material x/data/grass, while the image lies under starter/data, the
   // folder of $defaultGame. Image and variable must both be in place before a block loads the
   // file.
   std::filesystem::create_directories(host("starter/data"));
   std::filesystem::copy_file(std::string(SKELMORE_TEST_SOURCE_DIR) + "/terrain/images/swatch.png",
                              host("starter/data/grass.png"));
   Con::setVariable("$defaultGame", "starter");
   for (bool ok : {false, true})
   {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      // Each answer gets a file of its own, so the OK turn starts from an old file that the Cancel
      // turn has not touched or loaded.
      const std::string name = ok ? "old-ok.ter" : "old-cancel.ter";
      reference({"legacy", host(name)}, R"({"version": 2, "names": ["x/data/grass", "", "", "", "", "", "", ""]})");
      const std::string before = readHostFile(host(name));
      // The question comes up while the block is being made, so the answer has to be queued
      // beforehand. The Cancel turn queues nothing, and the unchanged bytes show that this does
      // not count as consent.
      if (ok)
         ModalStandIn::queueButton(ModalStandIn::Answer::Ok);
      ConsoleCapture capture;
      TerrainBlock* terrain = block(game(name));
      const std::vector<ModalStandIn::Request> asked = ModalStandIn::getRequests();
      ASSERT_FALSE(asked.empty());
      EXPECT_EQ(asked.back().title, "Update Terrain File");
      EXPECT_EQ(asked.back().message,
                "You appear to have a Terrain file in an older format. Do you want Varnok to update it?");
      EXPECT_EQ(asked.back().buttons, S32(MBOkCancel));
      EXPECT_EQ(asked.back().icon, S32(MIQuestion));
      const std::string after = readHostFile(host(name));
      if (ok)
      {
         EXPECT_EQ(after[0], 7) << "OK saves the file as version 7";
         EXPECT_FALSE(terrain->getFile()->mPathsRewritten);
      }
      else
      {
         EXPECT_EQ(after, before) << "Cancel leaves the file alone";
         EXPECT_TRUE(terrain->getFile()->mPathsRewritten);
      }
      const std::vector<std::string> errors = capture.errors();
      // The request to resave is a banner of seven error lines, with the same row of stars first
      // and last and the text in the middle. It is printed whether the user agreed or not.
      ASSERT_EQ(errors.size(), 7u);
      EXPECT_EQ(errors[0], " *********************************************************");
      EXPECT_EQ(errors[3], " PLEASE RESAVE THE TERRAIN FILE FOR THIS MISSION!  THANKS!");
      EXPECT_EQ(errors[6], errors[0]);
   }
   Con::setVariable("$defaultGame", "");

   ConsoleCapture quiet;
   block(writeSeeded("current.ter", 4, 1, 0.0, {}));
   EXPECT_TRUE(quiet.errors().empty()) << "a current file asks nothing";
}

TEST_F(TerrainBlockTest, ABlockWithoutAFileMakesAFlatOneBesideTheMission)
{
   // Without a file the block takes its name from the running mission: levels/lonely.mis becomes
   // levels/lonely_0.ter. The variable must be set before registerObject(), which makes the file,
   // and it is emptied at the end so that later tests see no mission.
   Con::setVariable("$Client::MissionFile", "levels/lonely.mis");
   TerrainBlock* terrain = new TerrainBlock;
   ASSERT_TRUE(terrain->registerObject());
   madeBlocks.push_back(terrain);
   EXPECT_EQ(terrain->getDataFileName(), String(game("levels/lonely_0.ter").c_str()));
   EXPECT_EQ(terrain->getFileGridSize(), 256u);
   EXPECT_STREQ(terrain->layerMaterialName(0), "warning_material");
   Con::setVariable("$Client::MissionFile", "");
}

// --- finding terrain under a point --------------------------------------------------------------------------

TEST_F(TerrainBlockTest, TheNearerOfTwoStackedBlocksIsTheOneBelow)
{
   String name("stack.mis");
   material("grass");
   Vector<String> names;
   names.push_back(String("grass"));
   ASSERT_TRUE(TerrainFile::createFlatFile(name, 32, names)); // flat at 512
   // Both blocks share one file whose ground is at 512, so their surfaces lie at -88 and 412 in
   // the world. A point at z = 1000 is above both and gets the nearer, high; z = 0 gets low; z =
   // -200 is under both.
   TerrainBlock* low = block(name.utf8(), "2", false, Point3F(100, 200, -600));
   TerrainBlock* high = block(name.utf8(), "2", false, Point3F(100, 200, -100));

   EXPECT_EQ(findTerrainBelowPoint(Point3F(130, 230, 1000)), high);
   EXPECT_EQ(findTerrainBelowPoint(Point3F(130, 230, 0)), low) << "between the two";
   EXPECT_EQ(findTerrainBelowPoint(Point3F(130, 230, -200)), nullptr);
   EXPECT_EQ(findTerrainBelowPoint(Point3F(50, 230, 1000)), nullptr) << "beside both";

   struct Call
   {
      std::string script;
      std::string result;
   };
   const std::string highId = std::to_string(high->getId()), lowId = std::to_string(low->getId());
   // The heights are measured in the block's own space: 512 comes back for high, whose surface is
   // at 412 in the world, and for low alike. The point x = 30 is 70 units beside the blocks and
   // gives 0. Too few arguments also give 0, and so does a NaN.
   const std::vector<Call> table = {
      {"getTerrainHeight(\"130 230\")", "512"},
      {"getTerrainHeight(130, 230)", "512"},
      {"getTerrainHeight(\"30 230\")", "0"},
      {"getTerrainHeightBelowPosition(\"130 230 0\")", "512"},
      {"getTerrainHeightBelowPosition(130, 230, 0)", "512"},
      {"getTerrainHeightBelowPosition(130, 230)", "0"},
      {"getTerrainUnderWorldPoint(\"130 230 1000\")", highId},
      {"getTerrainUnderWorldPoint(130, 230, 0)", lowId},
      {"getTerrainUnderWorldPoint(130, 230)", "0"},
      {"getTerrainUnderWorldPoint(\"nan 230 0\")", "0"},
   };
   for (const Call& call : table)
   {
      SCOPED_TRACE(call.script);
      ConsoleCapture capture;
      EXPECT_EQ(std::string(Con::evaluate(("return " + call.script + ";").c_str())), call.result);
      const bool badCount = call.script == "getTerrainHeightBelowPosition(130, 230)" ||
                            call.script == "getTerrainUnderWorldPoint(130, 230)";
      const std::vector<std::string> texts = capture.texts();
      // The message starts with the name of the function called, cut from the script text at its
      // first bracket. It ends in a line break that belongs to the text compared.
      const std::string message = call.script.substr(0, call.script.find('(')) +
                                  "(Point3F): Invalid argument count! Valid arguments are either \"x y z\" or x,y,z\n";
      // The comparison works both ways: the two calls with a wrong count must print the message,
      // and the others, the NaN among them, must not.
      EXPECT_EQ(std::find(texts.begin(), texts.end(), message) != texts.end(), badCount) << join(texts, "|");
   }

   // A client block found under the point answers no height.
   high->markAsGhost(1);
   EXPECT_STREQ(Con::evaluate("return getTerrainHeight(130, 230);"), "0");
}

TEST_F(TerrainBlockTest, TheScriptFunctionsCarryTheirUsage)
{
   // A null space means the global functions. A missing namespace, entry or usage gives an empty
   // string, so the comparison fails with a readable difference and not with a crash.
   auto usage = [](const char* space, const char* name) -> std::string {
      Namespace* ns = space ? Namespace::find(StringTable::insert(space)) : Namespace::global();
      Namespace::Entry* entry = ns ? ns->lookup(StringTable::insert(name)) : nullptr;
      return entry && entry->mUsage ? entry->mUsage : "";
   };
   // These texts are compared character for character, including places where a tag follows a
   // sentence without a line break, so tidying a usage string in the engine means changing it here
   // too.
   EXPECT_EQ(usage(nullptr, "getTerrainHeight"),
             "(Point2 pos) - gets the terrain height at the specified position.@param pos The world space point, minus "
             "the z (height) value\n Can be formatted as either (\"x y\") or (x,y)\n@return Returns the terrain "
             "height at the given point as an F32 value.\n");
   EXPECT_EQ(usage(nullptr, "getTerrainHeightBelowPosition"),
             "(Point3F pos) - gets the terrain height at the specified position.@param pos The world space point. "
             "Can be formatted as either (\"x y z\") or (x,y,z)\n@note This function is useful if you simply want "
             "to grab the terrain height underneath an object.\n@return Returns the terrain height at the given "
             "point as an F32 value.\n");
   EXPECT_EQ(usage(nullptr, "getTerrainUnderWorldPoint"),
             "(Point3F x/y/z) Gets the terrain block that is located under the given world point.\n@param x/y/z The "
             "world coordinates (floating point values) you wish to query at. These can be formatted as either a "
             "string (\"x y z\") or separately as (x, y, z)\n@return Returns the ID of the requested terrain block "
             "(0 if not found).\n\n");
   EXPECT_EQ(usage("TerrainBlock", "save"),
             "(string fileName) - saves the terrain block's terrain file to the specified file name.");
   EXPECT_EQ(usage("TerrainBlock", "createNew"),
             "TerrainBlock.create( String terrainName, U32 resolution, String materialName, bool genNoise )\n");
   EXPECT_EQ(usage("TerrainBlock", "import"),
             "( String terrainName, String heightMap, F32 metersPerPixel, F32 heightScale, String materials, String "
             "opacityLayers )\n");
   EXPECT_EQ(usage("TerrainBlock", "exportHeightMap"),
             "(string filename, [string format]) - export the terrain block's heightmap to a bitmap file (default: "
             "png)");
   EXPECT_EQ(usage("TerrainBlock", "exportLayerMaps"),
             "(string filePrefix, [string format]) - export the terrain block's layer maps to bitmap files "
             "(default: png)");
}
