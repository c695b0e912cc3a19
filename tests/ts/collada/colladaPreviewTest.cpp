// The import preview (enumColladaForImport) on documents of meshFixtures.py: the tree of scene, materials
// and clips, the fields left on the tree, and the cases that leave the tree alone.
#include "../../console/scriptDirFixture.h"
#include "../shapeTestSupport.h"
#include "console/consoleCapture.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "ts/collada/colladaShapeLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
   // Runs the script function enumColladaForImport on documents written to a temporary script
   // directory and reads back what it left on a real GuiTreeViewCtrl. A test writes a file, calls
   // enumerate(), then compares lines() for the tree's items and field() for the totals stored on
   // the control. The tree is registered under a name because the script function finds it by
   // name. The loader's document is dropped before and after a test, so none sees a file parsed
   // for another.
   class ColladaPreview : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         ColladaShapeLoader::unloadDocument();
         // The tree control needs these profiles when it is registered, so they come first. They
         // are created only if absent because they outlive the test that made them.
         Con::evaluate("if (!isObject(GuiDefaultProfile)) new GuiControlProfile(GuiDefaultProfile);"
                       "if (!isObject(GuiTooltipProfile)) new GuiControlProfile(GuiTooltipProfile);");
         ConsoleCapture capture;
         tree = new GuiTreeViewCtrl;
         ASSERT_TRUE(tree->registerObjectNamed("PreviewTree")) << capture.text();
      }
      void TearDown() override
      {
         // A registered object has to go through deleteObject, which also takes its name out of
         // the console; the next test registers the same name again.
         tree->deleteObject();
         ColladaShapeLoader::unloadDocument();
         ScriptDirTest::TearDown();
      }

      std::string full(const std::string& name) const
      {
         // Turns a name under the test's mounted root into the full path on disk.
         return Varnok::Path(String((root() + ":/" + name).c_str())).getFullPath().utf8();
      }

      bool enumerate(const std::string& file, const char* control = "PreviewTree")
      {
         const std::string call = "enumColladaForImport(\"" + full(file) + "\", \"" + control + "\");";
         // Script results arrive as text, so true is "1"; an empty result counts as false.
         return std::string(Con::evaluate(call.c_str())) == "1";
      }

      /// The tree as lines: depth-indented "text = value".
      std::vector<std::string> lines(S32 parent = 0, const std::string& indent = "") const
      {
         std::vector<std::string> out;
         // Parent 0 stands for the top level, whose first item comes from getRootItem. Deeper
         // levels start at the item's first child and follow the next links.
         const GuiTreeViewCtrl::Item* first = parent == 0 ? tree->getRootItem() : tree->getItem(parent)->child;
         for (const GuiTreeViewCtrl::Item* item = first; item; item = item->next)
         {
            // Text and value may be null, and a std::string must not be built from a null pointer,
            // so both fall back to empty. That is why a heading prints as "Shape = ".
            out.push_back(indent + std::string(item->text ? item->text : "") + " = " +
                          std::string(item->value ? item->value : ""));
            for (const std::string& below : lines(item->id, indent + "  "))
               out.push_back(below);
         }
         return out;
      }

      std::string field(const char* name) const { return tree->getDataField(StringTable::insert(name), nullptr); }

      GuiTreeViewCtrl* tree = nullptr;
   };
}

TEST_F(ColladaPreview, TheTreeListsTheSceneMaterialsAndClips)
{
   write("full.dae", shapetest::python("collada/meshFixtures.py", {"preview", "full"}));
   // Left over from before the import; the exact comparison below shows that a successful call
   // clears the tree first.
   tree->insertItem(0, "old item", "x");
   ConsoleCapture capture;
   ASSERT_TRUE(enumerate("full.dae")) << capture.text();
   const std::vector<std::string> expected = {
      "Shape = ",
      // A node's meshes and lights come before its nodes; the library node's instance of its own
      // ancestor is refused.
      "  Top = node", "    Top = mesh", "    Top = light", "    child = node", "    libnode = node",
      "  second = node",
      "Materials = ", "  Steel = Steel", "  m2 = m2",
      "Animations = ", "  ambient = animation",
   };
   EXPECT_EQ(lines(), expected);
   // Top, child, libnode and second; the refused instance inside libnode is not counted.
   EXPECT_EQ(field("_nodeCount"), "4");
   EXPECT_EQ(field("_meshCount"), "1");
   EXPECT_EQ(field("_polygonCount"), "17");
   EXPECT_EQ(field("_materialCount"), "2");
   EXPECT_EQ(field("_lightCount"), "1");
   EXPECT_EQ(field("_animCount"), "1");
   EXPECT_EQ(field("_unit"), "0.0254");
   EXPECT_EQ(field("_upAxis"), "Y_AXIS");
   bool refused = false;
   for (const std::string& line : capture.texts())
      refused = refused || line.find("Node \"libnode\" instances itself or one of its parents") != std::string::npos;
   EXPECT_TRUE(refused);

   write("bare.dae", shapetest::python("collada/meshFixtures.py", {"preview", "bare"}));
   ASSERT_TRUE(enumerate("bare.dae"));
   // The same tree held 0.0254 and Y_AXIS from the first import, so a second one overwrites the
   // fields even where the document differs.
   EXPECT_EQ(field("_unit"), "1");
   EXPECT_EQ(field("_upAxis"), "Z_AXIS");

   write("clips.dae", shapetest::python("collada/meshFixtures.py", {"preview", "clips"}));
   ASSERT_TRUE(enumerate("clips.dae"));
   // Only the end of the tree matters here: this document lists its clips by name instead of one
   // ambient entry.
   const std::vector<std::string> tail = {"Animations = ", "  walk = animation", "  Run = animation"};
   const std::vector<std::string> all = lines();
   EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()), tail);
   EXPECT_EQ(field("_animCount"), "2");
}

TEST_F(ColladaPreview, ACachedShapeAMissingControlOrAnUnreadableFileLeaveTheTree)
{
   write("full.dae", shapetest::python("collada/meshFixtures.py", {"preview", "full"}));
   write("full.dts", "a cache");
   // Makes the cache clearly newer than its source; two files written back to back could carry the
   // same time. Its content is no real shape, but the preview turns away without needing it.
   std::filesystem::last_write_time(host("full.dts"),
                                    std::filesystem::last_write_time(host("full.dae")) + std::chrono::seconds(5));
   // A marker that would vanish if a failing call cleared the tree.
   tree->insertItem(0, "kept", "");
   EXPECT_FALSE(enumerate("full.dae"));
   EXPECT_EQ(lines(), std::vector<std::string>{"kept = "});

   ConsoleCapture capture;
   EXPECT_FALSE(enumerate("full.dae", "NoSuchTree"));
   // The cached shape is still in place, yet the missing control is what gets reported, so the
   // control is looked up before the cache can end the call.
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"enumColladaScene::Could not find GuiTreeViewCtrl 'NoSuchTree'"});

   // Cut off inside its first tag and with no cache beside it, so the call gets as far as parsing.
   // The tree must not be cleared until that has succeeded.
   write("broken.dae", "<COLLADA");
   EXPECT_FALSE(enumerate("broken.dae"));
   EXPECT_EQ(lines(), std::vector<std::string>{"kept = "});
}
