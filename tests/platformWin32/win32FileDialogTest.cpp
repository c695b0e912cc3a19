// File and folder dialogs: their fields and flags, the scripted choice taken into fileName or files and
// fileCount, the working directory kept, and a cancel that changes nothing.
#include "console/console.h"
#include "core/fsTestSupport.h"
#include "platform/nativeDialogs/fileDialog.h"
#include "platform/platformFileIO.h"
#include "console/objects/sim.h"
#include "platformWin32/winModalStandIn.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   // The tests drive one script object named dlg through the console. The temporary directory
   // holds three images at its top, one with a blank in its name, and a level file one folder
   // down, so the answers can name files, folders and a required file that really exist.
   class FileDialogTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ModalStandIn::reset();
         fstest::writeHostFile(dir / "a.png", "a");
         fstest::writeHostFile(dir / "b.png", "b");
         fstest::writeHostFile(dir / "c d.png", "c");
         fstest::writeHostFile(dir / "sub/level.mis", "m");
      }
      void TearDown() override
      {
         // A failed ASSERT ends a test early, so the object is deleted here and not at the end of
         // each test. The isObject guard covers a test that has no dlg left.
         Con::evaluate("if (isObject(dlg)) dlg.delete();");
         ModalStandIn::reset();
         // The setting is a console variable shared by the whole run. Left at "ok", it would make
         // a later Execute with nothing queued accept instead of cancel.
         Con::setVariable("$pref::Platform::modalAnswer", "");
      }

      std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }
      // Builds a statement such as "return dlg.fileCount;", so each value comes back as text and
      // is compared with "3" or "true", not with a number or bool.
      std::string field(const char* name) { return eval(std::string("return dlg.") + name + ";"); }
      // Execute's bool arrives as the text "1"; any other result counts as false.
      bool execute() { return eval("return dlg.Execute();") == "1"; }

      fstest::TempDir dir;
   };
}

TEST_F(FileDialogTest, EachClassStartsWithItsOwnFlags)
{
   // flagFields lists field names separated by single blanks, and values holds the expected texts
   // in the same order.
   const struct
   {
      const char* className;
      const char* flagFields;
      const char* values;
   } cases[] = {
      {"FileDialog", "changePath", "false"},
      {"OpenFileDialog", "changePath MustExist MultipleFiles", "false true false"},
      {"SaveFileDialog", "changePath OverwritePrompt", "false true"},
      {"OpenFolderDialog", "changePath MustExist MultipleFiles", "false false false"},
   };
   for (const auto& c : cases)
   {
      eval(std::string("new ") + c.className + "(dlg);");
      std::string values;
      // Takes one name per pass. For "changePath OverwritePrompt" the blank is at 10, so
      // changePath is read and OverwritePrompt is left; then no blank is found, substr takes the
      // whole rest and names becomes empty, which ends the loop.
      for (std::string names = c.flagFields; !names.empty();)
      {
         const size_t blank = names.find(' ');
         values += (values.empty() ? "" : " ") + field(names.substr(0, blank).c_str());
         names = blank == std::string::npos ? "" : names.substr(blank + 1);
      }
      EXPECT_EQ(values, c.values) << c.className;
      EXPECT_EQ(field("defaultPath"), Platform::getCurrentDirectory()) << c.className;
      // The next class reuses the name dlg, so this object has to go first.
      eval("dlg.delete();");
   }
   eval("new OpenFileDialog(dlg); dlg.MultipleFiles = \"TRUE\"; dlg.MustExist = 0;");
   EXPECT_EQ(field("MultipleFiles"), "true");
   EXPECT_EQ(field("MustExist"), "false");
   // The whole style word is compared: setting MultipleFiles must add its bit, and clearing
   // MustExist must remove the one this class starts with.
   EXPECT_EQ(static_cast<FileDialog*>(Sim::findObject("dlg"))->getData().mStyle,
             FileDialogData::FDS_OPEN | FileDialogData::FDS_MULTIPLEFILES);
}

TEST_F(FileDialogTest, DefaultPathKeepsItsValueForAMissingDirectory)
{
   eval("new OpenFileDialog(dlg);");
   // The trailing '/' is dropped when the value is stored, so "<dir>/sub/" reads back as
   // "<dir>/sub".
   eval("dlg.defaultPath = \"" + dir.path() + "/sub/\";");
   EXPECT_EQ(field("defaultPath"), dir / "sub");
   eval("dlg.defaultPath = \"" + dir.path() + "/missing\";");
   EXPECT_EQ(field("defaultPath"), dir / "sub");
   eval("dlg.defaultPath = \"" + dir.path() + "/a.png\";"); // a file is no directory
   EXPECT_EQ(field("defaultPath"), dir / "sub");
   eval("dlg.defaultPath = \"\";");
   EXPECT_EQ(field("defaultPath"), "");
   eval("dlg.fileName = \"chosen.png\";"); // the result is the dialog's to write
   EXPECT_EQ(field("fileName"), "");
}

TEST_F(FileDialogTest, AMultipleSelectionGivesFullPathsOfEveryFile)
{
   eval("new OpenFileDialog(dlg) { MultipleFiles = true; filters = \"Image Files|*.png;*.jpg|All Files|*.*\"; "
        "title = \"Pick images\"; };");
   // An answer of several files gives the directory first and bare names after it; the dialog
   // joins them, so entry 1 becomes files0. "c d.png" shows that a blank does not split a name.
   ModalStandIn::queueFiles({dir.path(), "a.png", "b.png", "c d.png"});
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileCount"), "3");
   EXPECT_EQ(field("files0"), dir / "a.png");
   EXPECT_EQ(field("files1"), dir / "b.png");
   EXPECT_EQ(field("files2"), dir / "c d.png");
   EXPECT_EQ(field("fileName"), "");

   const auto requests = ModalStandIn::getRequests();
   ASSERT_EQ(requests.size(), 1u);
   EXPECT_EQ(requests[0].kind, ModalStandIn::Kind::OpenFileDialog);
   EXPECT_EQ(requests[0].title, "Pick images");
   EXPECT_EQ(requests[0].filters, "Image Files|*.png;*.jpg|All Files|*.*");
   EXPECT_EQ(requests[0].flags, U32(FileDialogData::FDS_OPEN | FileDialogData::FDS_MUSTEXIST |
                                    FileDialogData::FDS_MULTIPLEFILES));

   // A single file comes as one full path with no directory entry before it. fileCount drops from
   // 3 to 1, so the earlier selection no longer counts.
   ModalStandIn::queueFiles({dir / "b.png"}); // one file of a multiple selection
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("files0"), dir / "b.png");
   EXPECT_EQ(field("fileCount"), "1");
}

TEST_F(FileDialogTest, ALongSelectionLosesNoFile)
{
   // Each name has 50 or 51 characters, 2030 for all 40 before the directory is added, so a short
   // fixed buffer for the answer would cut the list.
   std::vector<std::string> answer = {dir.path()};
   for (int i = 0; i < 40; ++i)
   {
      const std::string name = "a_rather_long_file_name_for_a_texture_number_" + std::to_string(i) + ".png";
      fstest::writeHostFile(dir / name, "x");
      answer.push_back(name);
   }
   eval("new OpenFileDialog(dlg) { MultipleFiles = true; };");
   ModalStandIn::queueFiles(answer);
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileCount"), "40");
   // Entry 0 of the answer is the directory, so its last entry, name 39, belongs in files39.
   EXPECT_EQ(field("files39"), dir / answer.back());
}

TEST_F(FileDialogTest, ASingleFileGoesToFileNameAndTheWorkingDirectoryStays)
{
   const std::string before = Platform::getCurrentDirectory();
   // changePath is on and the chosen file lies in another folder, so a dialog that left the
   // working directory changed would fail the comparison below.
   eval("new OpenFileDialog(dlg) { changePath = true; };");
   ModalStandIn::queueFiles({dir / "sub/level.mis"});
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileName"), dir / "sub/level.mis");
   EXPECT_EQ(std::string(Platform::getCurrentDirectory()), before);

   eval("dlg.defaultPath = \"" + dir.path() + "\";"); // a relative answer counts from the default path
   ModalStandIn::queueFiles({"b.png"});
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileName"), dir / "b.png");
}

TEST_F(FileDialogTest, ACancelReturnsFalseAndChangesNoField)
{
   eval("new OpenFileDialog(dlg);");
   // A successful choice comes first, so that fileName holds a value which a cancel could wrongly
   // overwrite.
   ModalStandIn::queueFiles({dir / "a.png"});
   ASSERT_TRUE(execute());
   ModalStandIn::queueCancel();
   EXPECT_FALSE(execute());
   EXPECT_FALSE(execute()); // the setting's default answer cancels too
   EXPECT_EQ(field("fileName"), dir / "a.png");

   // MustExist is on from the start for this class, so a missing file makes Execute return false
   // just as a cancel does.
   ModalStandIn::queueFiles({dir / "missing.png"}); // a file that must exist but does not
   EXPECT_FALSE(execute());
   EXPECT_EQ(field("fileName"), dir / "a.png");
}

TEST_F(FileDialogTest, FolderModeNeedsADirectoryHoldingTheRequiredFile)
{
   // The required file is looked for directly in the chosen folder: the top directory is refused
   // although its sub folder holds level.mis.
   eval("new OpenFolderDialog(dlg) { fileMustExist = \"level.mis\"; };");
   ModalStandIn::queueFiles({dir.path()});
   EXPECT_FALSE(execute()); // no level.mis there
   ModalStandIn::queueFiles({dir / "a.png"});
   EXPECT_FALSE(execute()); // not a folder
   ModalStandIn::queueFiles({dir / "sub"});
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileName"), dir / "sub");

   eval("dlg.fileMustExist = \"\"; dlg.defaultPath = \"" + dir.path() + "\";");
   // With nothing queued the setting answers, and the folder shown is defaultPath. The top
   // directory refused earlier is now accepted, as level.mis is no longer required.
   Con::setVariable("$pref::Platform::modalAnswer", "ok"); // accepts the folder shown
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileName"), dir.path());
}

TEST_F(FileDialogTest, SavingOverAnExistingFileAsksFirst)
{
   eval("new SaveFileDialog(dlg) { title = \"Save level\"; };");
   ModalStandIn::queueFiles({dir / "a.png"});
   // One Execute uses two queued answers here, the file for the dialog and then the button for the
   // overwrite question. No makes Execute return false.
   ModalStandIn::queueButton(ModalStandIn::Answer::No);
   EXPECT_FALSE(execute());
   ModalStandIn::queueFiles({dir / "a.png"});
   ModalStandIn::queueButton(ModalStandIn::Answer::Yes);
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileName"), dir / "a.png");
   const auto requests = ModalStandIn::getRequests();
   // Two runs of a dialog followed by a question make four requests, so the even ones are dialogs
   // and the odd ones message boxes. The question carries the dialog's own title.
   ASSERT_EQ(requests.size(), 4u);
   EXPECT_EQ(requests[0].kind, ModalStandIn::Kind::SaveFileDialog);
   EXPECT_EQ(requests[1].kind, ModalStandIn::Kind::MessageBox);
   EXPECT_EQ(requests[1].title, "Save level");

   ModalStandIn::queueFiles({dir / "new.png"}); // a new file needs no question
   ASSERT_TRUE(execute());
   EXPECT_EQ(field("fileName"), dir / "new.png");
   // Only the dialog itself is added to the four earlier requests; a question would have made it
   // six.
   EXPECT_EQ(ModalStandIn::getRequests().size(), 5u);
}
