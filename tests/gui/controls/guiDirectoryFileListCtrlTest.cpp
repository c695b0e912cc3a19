// The directory file list over a directory made inside the game directory: the tab-separated patterns,
// an empty filter, subdirectories left out, a missing directory, the trailing "/" and the selected names.
#include "listTestFixture.h"
#include "gui/controls/guiDirectoryFileListCtrl.h"
#include "platform/platformPaths.h"

#include <fstream>
#include <set>
#include <unistd.h>

using namespace guitest;

namespace
{
   // Works on real files in a directory of its own, recreated for each test.
   class DirectoryListTest : public ListTest
   {
   protected:
      void SetUp() override
      {
         // The base fixture may skip or fail; returning then leaves mDirectory empty, which
         // TearDown checks before deleting.
         ListTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         // The process id keeps test processes running side by side out of each other's directory.
         mName = "dirlist-" + std::to_string(getpid());
         mDirectory = std::string(Platform::getExecutablePath()) + "/" + mName;
         std::filesystem::remove_all(mDirectory);
         // A directory whose name matches "*.png": the filter alone would let it through, so its
         // absence from the list proves that directories are left out. The call creates the parent
         // as well.
         std::filesystem::create_directories(mDirectory + "/sub.png");
         // D.PNG tests that patterns ignore case, and e.jpeg that "*.jpg" does not reach the
         // longer extension.
         for (const char* file : {"a.png", "b.jpg", "c.txt", "D.PNG", "e.jpeg"})
            std::ofstream(mDirectory + "/" + file) << "x";
      }
      void TearDown() override
      {
         if (!mDirectory.empty())
            std::filesystem::remove_all(mDirectory);
         ListTest::TearDown();
      }

      /// The list's items as a set.
      std::set<std::string> items(GuiListBoxCtrl* list)
      {
         // A set, so that the tests do not depend on the order in which the directory is read.
         std::set<std::string> names;
         for (S32 i = 0; i < list->getItemCount(); ++i)
            names.insert(list->getItem(i)->itemText);
         return names;
      }

      std::string mName, mDirectory;
   };
}

TEST_F(DirectoryListTest, PatternsPickTheFilesAndSubdirectoriesAreNeverListed)
{
   auto* list = inScroll<GuiDirectoryFileListCtrl>(RectI(10, 10, 300, 300),
                                                   "new GuiDirectoryFileListCtrl(Files) { profile = ListPlain; }");
   ASSERT_NE(list, nullptr);
   // The C++ escape puts a real tab between the two patterns in the script string.
   EXPECT_EQ(eval("return Files.setPath(\"" + mName + "/\", \"*.png\t*.jpg\");"), "1");
   EXPECT_EQ(std::string(list->getFilePath()), mName);
   EXPECT_EQ(items(list), (std::set<std::string>{"a.png", "b.jpg", "D.PNG"}));
   EXPECT_EQ(eval("return Files.getSelectedFiles();"), "");

   eval("Files.setSelected(Files.findItemText(\"b.jpg\")); Files.setSelected(Files.findItemText(\"a.png\"));");
   // b.jpg is selected first on purpose: the names come back in list order, not selection order,
   // and getSelectedFile gives the first of them. The list order itself is not assumed, hence the
   // comparison.
   const bool aFirst = list->findItemText("a.png") < list->findItemText("b.jpg");
   EXPECT_EQ(eval("return Files.getSelectedFiles();"), aFirst ? "a.png b.jpg" : "b.jpg a.png");
   EXPECT_EQ(eval("return Files.getSelectedFile();"), aFirst ? "a.png" : "b.jpg");

   eval("Files.setFilter(\"\");");
   EXPECT_EQ(items(list), (std::set<std::string>{"a.png", "b.jpg", "c.txt", "D.PNG", "e.jpeg"}));
   // Assigning the field refilters the list without a reload call.
   eval("Files.fileFilter = \"*.jpeg\";");
   EXPECT_EQ(items(list), (std::set<std::string>{"e.jpeg"}));
   // The temporary stream closes at the end of this statement, so the file is on disk before the
   // reload.
   std::ofstream(mDirectory + "/f.jpeg") << "x";
   eval("Files.reload();");
   EXPECT_EQ(items(list), (std::set<std::string>{"e.jpeg", "f.jpeg"}));
}

TEST_F(DirectoryListTest, AMissingDirectoryListsNothingAndStillSucceeds)
{
   auto* list = inScroll<GuiDirectoryFileListCtrl>(
      RectI(10, 10, 300, 300), "new GuiDirectoryFileListCtrl(Files) { profile = ListPlain; filePath = \"" + mName +
                                  "\"; fileFilter = \"*.txt\"; }");
   ASSERT_NE(list, nullptr);
   // The fields given at creation are enough to fill the list, without setPath.
   EXPECT_EQ(items(list), (std::set<std::string>{"c.txt"}));
   EXPECT_EQ(eval("return Files.setPath(\"" + mName + "/nowhere\");"), "1");
   EXPECT_EQ(list->getItemCount(), 0);
   // setPath without a second argument keeps the "*.txt" filter, so the one item expected below is
   // c.txt.
   eval("$dbl = 0; function Files::onDoubleClick(%this) { $dbl++; } Files.setPath(\"" + mName + "\");");
   ASSERT_EQ(list->getItemCount(), 1);
   // One double click on the selected file: the list box's callback and the file list's own.
   list->onMouseDown(at(list->localToGlobalCoord(Point2I(5, 5))));
   // The second argument is the click count; the plain press before it has already selected the
   // row.
   list->onMouseDown(at(list->localToGlobalCoord(Point2I(5, 5)), 2));
   EXPECT_EQ(Con::getIntVariable("$dbl"), 2);
}
