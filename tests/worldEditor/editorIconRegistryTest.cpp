// The editor icon registry: icons from a folder by class name with look-ups up the class hierarchy and the
// default icon, the overwrite rules of add, case-insensitive names, the errors of bad names and objects,
// and clear. The images are PNGs written by PIL.
#include "editorTestFixture.h"
#include "worldEditor/editorIconRegistry.h"

using namespace editortest;

namespace
{
   // Runs the registry on a fresh icon folder per test. A test writes its PNG files first, then
   // loads or adds them by script, and compares the file names that the look-ups give back.
   class EditorIconRegistryTest : public EditorTest
   {
   protected:
      void SetUp() override
      {
         EditorTest::SetUp();
         // A fatal failure in the base set-up only leaves that function, so it has to be checked
         // here before going on.
         if (HasFatalFailure())
            return;
         icons = host("icons") + "/";
         std::filesystem::create_directories(icons);
      }
      void TearDown() override
      {
         // The registry is shared by the whole process, so its icons would reach the next test. It
         // is emptied first because the base TearDown destroys the graphics device the images were
         // loaded with.
         EditorIconRegistry::get().clear();
         EditorTest::TearDown();
      }

      /// A small PNG of one colour, written by PIL.
      void writeImage(const std::string& path, const char* colour)
      {
         // Path and colour travel as arguments, not inside the Python text, so they need no
         // quoting there.
         const ToolResult made =
            runTool({guitest::pythonPath(), "-c",
                     "import sys\nfrom PIL import Image\nImage.new('RGBA', (4, 4), sys.argv[2]).save(sys.argv[1])",
                     path, colour});
         ASSERT_EQ(made.exitCode, 0) << made.output;
      }

      std::string byClass(const char* name) { return eval(std::string("EditorIconRegistry::findIconByClassName(\"") + name + "\");"); }
      static bool endsWith(const std::string& text, const std::string& tail)
      {
         // Only the end of the path is compared, so the folder in front does not matter. The size
         // check comes first because the unsigned subtraction would wrap for a text shorter than
         // the tail.
         return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
      }

      std::string icons;
   };
}

TEST_F(EditorIconRegistryTest, AFolderGivesEachClassItsNearestAncestorsIconElseTheDefault)
{
   writeImage(icons + "default.png", "#808080");
   writeImage(icons + "SceneObject.png", "#ff0000");
   eval("EditorIconRegistry::loadFromPath(\"" + icons + "\");");

   // TerrainBlock has no image of its own and takes that of its ancestor SceneObject. SimObject
   // lies above SceneObject, so the search upwards never meets that icon and ends at the default.
   EXPECT_TRUE(endsWith(byClass("TerrainBlock"), "SceneObject.png")) << byClass("TerrainBlock");
   EXPECT_TRUE(endsWith(byClass("sceneobject"), "SceneObject.png")) << "names match in any case";
   EXPECT_TRUE(endsWith(byClass("SimObject"), "default.png")) << byClass("SimObject");

   eval("new SimObject(Plain); new ScriptObject(Scripted);");
   EXPECT_TRUE(endsWith(eval("EditorIconRegistry::findIconBySimObject(Plain);"), "default.png"));
   auto* terrainLike = new BoxObject(Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)), MatrixF(true));
   ASSERT_TRUE(terrainLike->registerObject());
   // BoxObject has no console class of its own and so counts as a SceneObject. Comparing pointers
   // shows that both look-ups give the same texture, not just the same file name.
   EXPECT_EQ(EditorIconRegistry::findIconForObject(terrainLike).getPointer(),
             EditorIconRegistry::get().findIcon("SceneObject").getPointer());
   EXPECT_EQ(EditorIconRegistry::findIconForObject(nullptr).getPointer(),
             EditorIconRegistry::get().findIcon("SimObject").getPointer());
   terrainLike->deleteObject();
   eval("Plain.delete(); Scripted.delete();");
}

TEST_F(EditorIconRegistryTest, AddKeepsOrReplacesIconsByTheOverwriteRule)
{
   writeImage(icons + "first.png", "#ff0000");
   writeImage(icons + "second.png", "#00ff00");
   // The image is named without its extension, and the look-up then reports first.png.
   eval("EditorIconRegistry::add(Marker, \"" + icons + "first\");");
   EXPECT_TRUE(endsWith(byClass("Marker"), "first.png"));

   eval("EditorIconRegistry::add(Marker, \"" + icons + "second\", false);");
   EXPECT_TRUE(endsWith(byClass("Marker"), "first.png")) << "overwrite false keeps the first icon";
   eval("EditorIconRegistry::add(Marker, \"" + icons + "missing\", true);");
   EXPECT_TRUE(endsWith(byClass("Marker"), "first.png")) << "an image that does not load changes nothing";
   // The lower-case name replaces the entry made as Marker, and the text "TRUE" counts as true
   // just as the 0 further down counts as false.
   eval("EditorIconRegistry::add(marker, \"" + icons + "second\", \"TRUE\");");
   EXPECT_TRUE(endsWith(byClass("Marker"), "second.png"));
   eval("EditorIconRegistry::add(Marker, \"" + icons + "first\", 0);");
   EXPECT_TRUE(endsWith(byClass("Marker"), "second.png"));
   eval("EditorIconRegistry::add(Marker, \"" + icons + "first\");");
   EXPECT_TRUE(endsWith(byClass("Marker"), "first.png")) << "overwrite is on when left out";
}

TEST_F(EditorIconRegistryTest, BadNamesAndObjectsAreReported)
{
   writeImage(icons + "default.png", "#808080");
   {
      ConsoleCapture capture;
      // Nothing is loaded yet, so there is no default to fall back on and the answer is empty.
      EXPECT_EQ(byClass("NoSuchClass"), "");
      EXPECT_TRUE(capture.contains(
         "EditorIconRegistry::findIcon, passed className NoSuchClass was not an AbstractClassRep!"));
   }
   eval("EditorIconRegistry::loadFromPath(\"" + icons + "\");");
   EXPECT_TRUE(endsWith(byClass("NoSuchClass"), "default.png")) << "the default icon stands in";

   ConsoleCapture capture;
   // The default icon is loaded by now, yet an id without an object still gives an empty answer.
   EXPECT_EQ(eval("EditorIconRegistry::findIconBySimObject(987654);"), "");
   EXPECT_TRUE(capture.contains("EditorIconRegistry::findIcon, parameter 987654 was not a SimObject!"));
}

TEST_F(EditorIconRegistryTest, ClearEmptiesEveryLookUp)
{
   writeImage(icons + "default.png", "#808080");
   writeImage(icons + "SimObject.png", "#ff0000");
   eval("EditorIconRegistry::loadFromPath(\"" + icons + "\"); EditorIconRegistry::clear();");
   // SimObject had its own icon, TerrainBlock would have inherited it, and the default would have
   // served both, so empty answers show that all of these are gone.
   EXPECT_EQ(byClass("SimObject"), "");
   EXPECT_EQ(byClass("TerrainBlock"), "");
   EXPECT_TRUE(EditorIconRegistry::findIconForObject(nullptr).isNull());
}
