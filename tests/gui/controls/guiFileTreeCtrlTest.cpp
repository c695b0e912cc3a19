// The file tree over a directory made inside the game directory: the default patterns (scripts shown,
// other files not, directories always), directories read only when expanded, an empty directory losing
// its expand image, "setSelectedPath" through nested directories with "onSelectPath", the root path, new
// patterns and "reload"; the saved path lists of the fuzz target.
#include "treeTestFixture.h"
#include "../../support/fuzzReplay.h"
#include "../../../fuzz/fileTreePathsTarget.h"
#include "gui/controls/guiFileTreeCtrl.h"
#include "platform/platformPaths.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unistd.h>

using namespace guitest;

namespace
{
   class FileTreeTest : public TreeTest
   {
   protected:
      void SetUp() override
      {
         TreeTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         mName = "filetree-" + std::to_string(getpid());
         mDirectory = std::string(Platform::getExecutablePath()) + "/" + mName;
         std::filesystem::remove_all(mDirectory);
         for (const char* directory : {"scripts/sub/deep/deeper", "scripts/empty", "art/shapes"})
            std::filesystem::create_directories(mDirectory + "/" + directory);
         for (const char* file : {"top.cs", "top.txt", "scripts/main.cs", "scripts/notes.txt", "scripts/sub/x.gui",
                                  "art/readme.cs", "art/shapes/rock.dts"})
            std::ofstream(mDirectory + "/" + file) << "x";
         eval("function Tree::onSelectPath(%this, %p) { $log = $log @ \"path \" @ %p @ \";\"; }");
      }
      void TearDown() override
      {
         if (!mDirectory.empty())
            std::filesystem::remove_all(mDirectory);
         TreeTest::TearDown();
      }

      GuiFileTreeCtrl* files(const std::string& root)
      {
         return tree<GuiFileTreeCtrl>("rootPath = \"" + root + "\";", "GuiFileTreeCtrl", "dynamic");
      }

      /// The visible rows as a set (listing order is the file system's).
      static std::set<std::string> rowSet(GuiTreeViewCtrl* t)
      {
         std::set<std::string> out;
         for (GuiTreeViewCtrl::Item* item : t->getVisibleItems())
            out.insert(std::string(size_t(item->tabLevel), '.') + item->text);
         return out;
      }
      static GuiTreeViewCtrl::Item* itemByValue(GuiTreeViewCtrl* t, const std::string& value)
      {
         for (GuiTreeViewCtrl::Item* item : t->getVisibleItems())
            if (item->value && value == item->value)
               return item;
         return nullptr;
      }
      /// A click on the expand image of the row showing the path.
      void toggle(GuiTreeViewCtrl* t, const std::string& value)
      {
         GuiTreeViewCtrl::Item* item = itemByValue(t, value);
         ASSERT_NE(item, nullptr) << value;
         clickRow(t->getRowOf(item), item->tabLevel * 16 + 8);
      }

      std::string mName, mDirectory;
   };
}

TEST_F(FileTreeTest, ScriptsAndDirectoriesShowAndDirectoriesAreReadWhenExpanded)
{
   GuiFileTreeCtrl* t = files(mName);
   ASSERT_NE(t, nullptr);
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"art", "scripts", "top.cs"}));
   GuiTreeViewCtrl::Item* scripts = itemByValue(t, "scripts");
   ASSERT_NE(scripts, nullptr);
   // Not read yet: no child items, but shown as a parent.
   EXPECT_EQ(scripts->child, nullptr);
   EXPECT_TRUE(scripts->hasChildren());
   EXPECT_EQ(scripts->normalImage, 2);
   EXPECT_EQ(scripts->expandedImage, 1);
   EXPECT_EQ(itemByValue(t, "top.cs")->normalImage, 3);

   toggle(t, "scripts");
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"art", "scripts", ".main.cs", ".sub", ".empty", "top.cs"}));
   EXPECT_EQ(itemByValue(t, "scripts/main.cs")->normalImage, 3);
   EXPECT_EQ(itemByValue(t, "scripts/sub")->normalImage, 2);
   EXPECT_EQ(itemByValue(t, "art")->child, nullptr);
   // Collapsing and expanding again reads nothing twice.
   toggle(t, "scripts");
   toggle(t, "scripts");
   EXPECT_EQ(t->getVisibleItems().size(), 6u);
   EXPECT_EQ(takeLog().find("path"), std::string::npos);

   // An empty directory shows an expand image until it has been read.
   GuiTreeViewCtrl::Item* empty = itemByValue(t, "scripts/empty");
   ASSERT_NE(empty, nullptr);
   EXPECT_TRUE(empty->hasChildren());
   toggle(t, "scripts/empty");
   EXPECT_FALSE(itemByValue(t, "scripts/empty")->hasChildren());
   EXPECT_EQ(t->getVisibleItems().size(), 6u);
}

TEST_F(FileTreeTest, SettingTheSelectedPathExpandsEveryLevelAboveIt)
{
   GuiFileTreeCtrl* t = files(mName);
   ASSERT_NE(t, nullptr);
   EXPECT_EQ(eval("return Tree.setSelectedPath(\"scripts/sub/deep\");"), "0");
   // The single selection is cleared twice on the way (once by the path, once by the selection).
   EXPECT_EQ(takeLog(), "clear;clear;path scripts/sub/deep;");
   EXPECT_EQ(eval("return Tree.getSelectedPath();"), "scripts/sub/deep");
   // Every level above is read whole; the selected directory is open too.
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"art", "scripts", ".main.cs", ".sub", "..x.gui", "..deep", "...deeper",
                                                ".empty", "top.cs"}));
   ASSERT_EQ(t->getSelectedItems().size(), 1u);
   EXPECT_EQ(std::string(t->getSelectedItems()[0]->value), "scripts/sub/deep");
   // A file by its path, in any letter case.
   EXPECT_EQ(eval("return Tree.setSelectedPath(\"SCRIPTS/main.cs\");"), "0");
   EXPECT_EQ(takeLog(), "clear;clear;path scripts/main.cs;");
   EXPECT_EQ(t->getSelectedItems().size(), 1u);
   // A path that is not there selects nothing.
   EXPECT_EQ(eval("return Tree.setSelectedPath(\"scripts/none\");"), "0");
   EXPECT_EQ(takeLog(), "");
}

TEST_F(FileTreeTest, TheRootPathPatternsAndReloadChooseWhatIsListed)
{
   GuiFileTreeCtrl* t = files(mName + "/art");
   ASSERT_NE(t, nullptr);
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"shapes", "readme.cs"}));
   toggle(t, "shapes");
   // rock.dts matches no default pattern: the directory turns out empty.
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"shapes", "readme.cs"}));
   EXPECT_FALSE(itemByValue(t, "shapes")->hasChildren());

   eval("Tree.fileFilter = \"*.dts  *.txt\";");
   EXPECT_EQ(t->getFilters().size(), 1u);
   eval("Tree.fileFilter = \"*.dts *.txt\"; Tree.reload();");
   frame();
   ASSERT_EQ(t->getFilters().size(), 2u);
   EXPECT_EQ(eval("return Tree.fileFilter;"), "*.dts *.txt");
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"shapes"}));
   toggle(t, "shapes");
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"shapes", ".rock.dts"}));

   std::ofstream(mDirectory + "/art/new.txt") << "x";
   eval("Tree.reload();");
   frame();
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"shapes", "new.txt"}));
   // An empty filter shows every file.
   eval("Tree.fileFilter = \"\"; Tree.reload();");
   frame();
   EXPECT_EQ(rowSet(t), (std::set<std::string>{"shapes", "new.txt", "readme.cs"}));
}

TEST_F(FileTreeTest, FuzzReplayPaths)
{
   fuzzReplay::replay("filetreepaths", fuzzFileTreePathsTarget, 4);
   eval("FuzzFileTree.delete();");
}
