// The COLLADA import road in a directory of its own: the shape resource's hook, the cache beside the
// source (used, refreshed, forced, kept without its source, replaced when corrupt), the one parse of an
// unchanged file, import options from the shape's constructor, kmz archives with their textures, the
// shape offsets against numpy, and the materials script block.
#include "../../console/scriptDirFixture.h"
#include "../shapeTestSupport.h"
#include "console/consoleCapture.h"
#include "core/resourceManager.h"
#include "core/util/zip/zipVolume.h"
#include "materials/materialManager.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/tsShapeConstructor.h"
#include "ts/tsShapeResource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>

namespace
{
   class ColladaImports : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         Con::setBoolVariable("$collada::forceLoadDAE", false);
         ColladaShapeLoader::unloadDocument();
      }
      void TearDown() override
      {
         for (TSShapeConstructor* constructor : constructors)
            constructor->deleteObject();
         Con::setBoolVariable("$collada::forceLoadDAE", false);
         Con::setVariable("InstantGroup", "");
         ColladaShapeLoader::unloadDocument();
         ScriptDirTest::TearDown();
      }

      String path(const std::string& name) const { return String((root() + ":/" + name).c_str()); }
      String full(const std::string& name) const { return Varnok::Path(path(name)).getFullPath(); }

      /// A ship document: node name, material name and texture path ("-" for none).
      void writeShip(const std::string& file, const char* node, const char* material, const char* image = "-")
      {
         write(file, shapetest::python("collada/meshFixtures.py", {"ship", node, material, image}));
      }

      std::unique_ptr<TSShape> import(const std::string& name)
      {
         return std::unique_ptr<TSShape>(importColladaShape(Varnok::Path(path(name))));
      }

      /// Moves a file's modification time by seconds.
      void age(const std::string& name, int seconds)
      {
         const auto file = std::filesystem::path(host(name));
         std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
      }

      TSShapeConstructor* constructorFor(const std::string& name)
      {
         TSShapeConstructor* constructor = new TSShapeConstructor;
         constructor->baseShape = full(name);
         EXPECT_TRUE(constructor->registerObject());
         constructors.push_back(constructor);
         return constructor;
      }

      static size_t count(const ConsoleCapture& capture, const std::string& text)
      {
         size_t n = 0;
         for (const std::string& line : capture.texts())
            n += line == text;
         return n;
      }

      std::vector<TSShapeConstructor*> constructors;
   };
}

TEST_F(ColladaImports, TheCacheIsWrittenThenUsedRefreshedForcedAndReplaced)
{
   writeShip("ship.dae", "ship", "steel1");
   const std::string writing = "Writing cached COLLADA shape to " + std::string(full("ship.dts").utf8());
   const U32 parses = ColladaShapeLoader::parseCount();
   {
      ConsoleCapture capture;
      std::unique_ptr<TSShape> shape(static_cast<TSShape*>(Resource<TSShape>::create(Varnok::Path(path("ship.dae")))));
      ASSERT_TRUE(shape) << capture.text();
      EXPECT_GE(shape->findNode("ship"), 0);
      // "dummy" joins the names never imported.
      EXPECT_LT(shape->findNode("dummy"), 0);
      EXPECT_EQ(count(capture, writing), 1u);
      EXPECT_EQ(ColladaShapeLoader::parseCount(), parses + 1);
      ASSERT_TRUE(std::filesystem::exists(host("ship.dts")));
      // The cache is the shape as the shape writer stores it.
      EXPECT_EQ(shapetest::compareWithFile(*shape, read("ship.dts")), "same");
   }

   // Up to date: read from the cache, the document not even read.
   ColladaShapeLoader::unloadDocument();
   {
      ConsoleCapture capture;
      ASSERT_TRUE(import("ship.dae"));
      EXPECT_EQ(count(capture, writing), 0u);
      EXPECT_EQ(ColladaShapeLoader::parseCount(), parses + 1);
   }

   // A source newer than its cache is imported again.
   age("ship.dae", 10);
   {
      ConsoleCapture capture;
      ASSERT_TRUE(import("ship.dae"));
      EXPECT_EQ(count(capture, writing), 1u);
      EXPECT_EQ(ColladaShapeLoader::parseCount(), parses + 2);
   }

   // Forced: imported every time, from the document already loaded while its file is unchanged.
   Con::setBoolVariable("$collada::forceLoadDAE", true);
   {
      ConsoleCapture capture;
      ASSERT_TRUE(import("ship.dae"));
      ASSERT_TRUE(import("ship.dae"));
      EXPECT_EQ(count(capture, writing), 2u);
      EXPECT_EQ(ColladaShapeLoader::parseCount(), parses + 2);
   }
   Con::setBoolVariable("$collada::forceLoadDAE", false);

   // A corrupt cache warns and the source is imported again.
   write("ship.dts", "not a shape");
   age("ship.dts", 20);
   {
      ConsoleCapture capture;
      ASSERT_TRUE(import("ship.dae"));
      EXPECT_EQ(count(capture, "Failed to load cached COLLADA shape from " + std::string(full("ship.dts").utf8())), 1u);
      EXPECT_EQ(count(capture, writing), 1u);
   }

   // Without its source the cache still loads; without either there is nothing.
   std::filesystem::remove(host("ship.dae"));
   EXPECT_TRUE(import("ship.dae"));
   std::filesystem::remove(host("ship.dts"));
   ConsoleCapture capture;
   EXPECT_FALSE(import("ship.dae"));
   EXPECT_TRUE(capture.texts().empty());
}

TEST_F(ColladaImports, OptionsComeFromTheShapesConstructor)
{
   writeShip("ship.dae", "ship", "steel2");
   // The bounds hold the dummy node's mesh too, since alwaysImport brings it in.
   std::string reference = shapetest::python("collada/meshReference.py", {"offsets"}, read("ship.dae"));
   std::istringstream lines(reference);
   std::string word;
   F32 cx, cy, cz, floor;
   lines >> word >> cx >> cy >> cz >> word >> floor;

   TSShapeConstructor* constructor = constructorFor("ship.dae");
   constructor->importOptions.alwaysImport = "dummy";
   struct Case
   {
      bool center, floor;
      Point3F offset;
   };
   for (const Case& c : {Case{true, false, {cx, cy, cz}}, Case{false, true, {0, 0, floor}},
                         Case{true, true, {cx, cy, floor}}, Case{false, false, {0, 0, 0}}})
   {
      constructor->importOptions.adjustCenter = c.center;
      constructor->importOptions.adjustFloor = c.floor;
      Con::setBoolVariable("$collada::forceLoadDAE", true);
      std::unique_ptr<TSShape> shape = import("ship.dae");
      ASSERT_TRUE(shape);
      // alwaysImport wins over the "dummy" added to neverImport.
      EXPECT_GE(shape->findNode("dummy"), 0);
      const S32 ship = shape->findNode("ship");
      ASSERT_GE(ship, 0);
      const Point3F translation = shape->defaultTranslations[ship];
      EXPECT_NEAR(translation.x, 1.0f + c.offset.x, 1e-5f) << c.center << c.floor;
      EXPECT_NEAR(translation.y, 2.0f + c.offset.y, 1e-5f) << c.center << c.floor;
      EXPECT_NEAR(translation.z, 3.0f + c.offset.z, 1e-5f) << c.center << c.floor;
   }
}

TEST_F(ColladaImports, KmzArchivesMountForTheImportAndCopyTheirTextures)
{
   const std::string document =
      shapetest::python("collada/meshFixtures.py", {"ship", "boatmodel", "steel3", "textures/wall.png"});
   write("models.dae", document);
   shapetest::python("collada/zipFiles.py", {host("ship.kmz"), "models/boatmodel.dae", host("models.dae"),
                                            "models/textures/wall.png", "-"},
                     "wall texture bytes");
   std::filesystem::remove(host("models.dae"));

   ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = import("ship.kmz");
   ASSERT_TRUE(shape) << capture.text();
   EXPECT_GE(shape->findNode("boatmodel"), 0);
   // Unmounted once the import is over.
   EXPECT_TRUE(Varnok::FS::GetFileSystem(Varnok::Path("sketchup_ship:/")).isNull());
   EXPECT_EQ(read("boatmodel_wall.cached.png"), "wall texture bytes");
   EXPECT_TRUE(std::filesystem::exists(host("ship.dts")));
   const std::string script = read("materials.cs");
   EXPECT_NE(script.find("//--- boatmodel.dae MATERIALS BEGIN ---"), std::string::npos);
   EXPECT_NE(script.find(std::string("diffuseMap[0] = \"") + full("boatmodel_wall.cached").utf8() + "\";"),
             std::string::npos)
      << script;

   // An archive without a document reads nothing and stays unmounted.
   shapetest::python("collada/zipFiles.py", {host("empty.kmz"), "readme.txt", "-"}, "nothing here");
   EXPECT_FALSE(import("empty.kmz"));
   EXPECT_TRUE(Varnok::FS::GetFileSystem(Varnok::Path("sketchup_empty:/")).isNull());
}

TEST_F(ColladaImports, TheMaterialsScriptReplacesOnlyItsOwnBlock)
{
   writeShip("ship.dae", "ship", "steel4");
   constructorFor("ship.dae")->importOptions.forceUpdateMaterials = true;
   const std::string boat = "//--- boat.dae MATERIALS BEGIN ---\r\n"
                            "singleton Material(boat_wood) { mapTo = \"wood\"; };\r\n"
                            "//--- boat.dae MATERIALS END ---\r\n";
   write("materials.cs", "// foreign top\r\n" + boat + "\r\n// foreign bottom\r\n$seenGroup = $InstantGroup;\r\n");
   Con::setVariable("InstantGroup", "MyGroup");
   Con::setVariable("$seenGroup", "");
   ASSERT_TRUE(import("ship.dae"));
   const std::string once = read("materials.cs");
   EXPECT_EQ(once.rfind("// foreign top\r\n" + boat + "\r\n// foreign bottom\r\n$seenGroup = $InstantGroup;\r\n"
                        "//--- ship.dae MATERIALS BEGIN ---\r\nsingleton Material(ship_steel4)\r\n",
                        0),
             0u)
      << once;
   EXPECT_NE(once.find("//--- ship.dae MATERIALS END ---\r\n\r\n"), std::string::npos);
   // The script ran with no instant group, which was put back after.
   EXPECT_STREQ(Con::getVariable("$seenGroup"), "-1");
   EXPECT_STREQ(Con::getVariable("InstantGroup"), "MyGroup");

   Con::setBoolVariable("$collada::forceLoadDAE", true);
   ASSERT_TRUE(import("ship.dae"));
   EXPECT_EQ(read("materials.cs"), once);

   // A block whose end line is lost keeps every line after its begin line.
   write("materials.cs", "//--- ship.dae MATERIALS BEGIN ---\r\norphan line\r\n// later line\r\n");
   ASSERT_TRUE(import("ship.dae"));
   const std::string mended = read("materials.cs");
   EXPECT_NE(mended.find("//--- ship.dae MATERIALS END ---\r\n\r\norphan line\r\n// later line\r\n"),
             std::string::npos)
      << mended;
}

TEST_F(ColladaImports, AMappedMaterialWritesNoScriptUnlessForced)
{
   writeShip("ship.dae", "ship", "mapped5");
   MaterialManager::get()->mapMaterial("mapped5", "SomeMaterial");
   ASSERT_TRUE(import("ship.dae"));
   EXPECT_FALSE(std::filesystem::exists(host("materials.cs")));

   constructorFor("ship.dae")->importOptions.forceUpdateMaterials = true;
   Con::setBoolVariable("$collada::forceLoadDAE", true);
   ASSERT_TRUE(import("ship.dae"));
   EXPECT_NE(read("materials.cs").find("mapTo = \"mapped5\";"), std::string::npos);
}
