// The GUI editor's clipboard files, trash, new controls and the undo manager the scripts fill.
#include "guiEditCtrlTestFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace guitest;

namespace
{
   class EditorClipboardTest : public EditorTest
   {
   protected:
      // Binary mode hands back the bytes exactly as stored. A file that cannot be opened reads as
      // an empty string, so a check that some text is absent needs a second check that other text
      // is present.
      std::string read(const std::string& path)
      {
         std::ifstream in(path, std::ios::binary);
         return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      }
      // Replaces whatever the file held. The stream closes on return, so the text is on disk
      // before a script loads the file.
      void write(const std::string& path, const std::string& text)
      {
         std::ofstream out(path, std::ios::binary);
         out << text;
      }
   };
}

TEST_F(EditorClipboardTest, ASavedContainerAndChildComeBackAsTheSameTree)
{
   add("Box", "Edited", 10, 20, 100, 100, true);
   add("Leaf", "Box", 5, 6, 20, 20);
   const std::string file = host("clips/copy.gui");
   // Leaf is marked as not to be saved and is also selected along with its parent. The file must
   // hold it all the same, and only once, inside Box and not a second time beside it.
   eval("Leaf.canSave = 0; Editor.addSelection(Box.getId()); Editor.addSelection(Leaf.getId());"
        "Editor.saveSelection(\"" + file + "\");");
   EXPECT_FALSE(isObject("guiClipboard")) << "the set is gone once written";
   EXPECT_EQ(value("Leaf.getGroup().getName()"), "Box") << "saving leaves the controls where they are";

   // An outside reader of the nesting: the set, the container once, the child inside it.
   const ToolResult nesting = runTool({pythonPath(), "-c",
                                       "import re,sys\n"
                                       "depth=0\n"
                                       "for line in open(sys.argv[1]):\n"
                                       "  m=re.match(r'\\s*new (\\w+)\\((\\w*)\\)',line)\n"
                                       "  if m: print(depth, m.group(1), m.group(2))\n"
                                       "  depth+=line.count('{')-line.count('}')\n",
                                       file});
   // The script prints the depth before it counts the braces on the line, so each object shows the
   // level it sits in: the set prints 0, and its opening brace then makes Box 1 and Leaf 2.
   ASSERT_EQ(nesting.exitCode, 0) << nesting.output;
   EXPECT_EQ(nesting.output, "0 SimSet guiClipboard\n1 GuiControl Box\n2 GuiTextCtrl Leaf\n");

   // Deleting Box takes Leaf with it and frees both names, so the load can give them back
   // unchanged. With Box still there the pasted copy would be renamed, as the next test shows.
   eval("Box.delete(); Editor.setCurrentAddSet(Edited);");
   takeLog();
   eval("Editor.loadSelection(\"" + file + "\");");
   // Only Box is selected and reported as new. Leaf arrives as its child and gets no callback of
   // its own.
   EXPECT_EQ(takeLog(), "onClearSelected;onSelect Box;onAddNewCtrlSet [Box];onHierarchyChanged;");
   EXPECT_EQ(value("Box.getGroup().getName() SPC Box.getPosition() SPC Box.getCount() SPC Box.getObject(0).getName()"),
             "Edited 10 20 1 Leaf");
   EXPECT_EQ(value("Leaf.getPosition()"), "5 6");
   EXPECT_FALSE(isObject("guiClipboard"));
}

TEST_F(EditorClipboardTest, PastedNamesThatAreTakenAreRenamedAndTheBehaviourComesBack)
{
   add("Box", "Edited", 10, 20, 100, 100, true);
   const std::string file = host("copy.gui");
   // Box stays in place this time, so its name is taken when the file loads. The made-up value in
   // $Con::redefineBehavior shows whether loading puts the caller's setting back and does not
   // leave its own.
   eval("Editor.addSelection(Box.getId()); Editor.saveSelection(\"" + file + "\");"
        "$Con::redefineBehavior = \"oldWay\"; Editor.setCurrentAddSet(Edited); Editor.loadSelection(\"" + file +
        "\");");
   EXPECT_EQ(value("$Con::redefineBehavior"), "oldWay");
   EXPECT_EQ(value("Edited.getCount()"), "2");
   // The pasted control is added after the original, so it is object 1. Its new name is not fixed
   // here, only that there is one and that it differs from Box.
   const std::string pasted = value("Edited.getObject(1).getName()");
   EXPECT_FALSE(pasted.empty());
   EXPECT_NE(pasted, "Box");
   EXPECT_EQ(selection(), pasted);
   EXPECT_EQ(value("Box.getId() != Edited.getObject(1).getId()"), "1") << "the old Box keeps its name";
}

TEST_F(EditorClipboardTest, FilesWithoutAClipboardOrWithoutControlsPasteNothing)
{
   // The first file never makes a guiClipboard, which is an error. The second makes one whose only
   // member is not a control, which pastes nothing.
   const std::string stray = host("stray.cs"), things = host("things.cs");
   write(stray, "new ScriptObject(Stray) {};\n");
   write(things, "new SimSet(guiClipboard) { new ScriptObject(Thing) {}; };\n");
   eval("$Con::redefineBehavior = \"oldWay\";");
   {
      ConsoleCapture capture;
      eval("Editor.loadSelection(\"" + stray + "\");");
      EXPECT_EQ(capture.errors(),
                std::vector<std::string>{"GuiEditCtrl::loadSelection() - could not find 'guiClipboard' in '" + stray + "'"});
   }
   // The setting has to come back on the failing path too, or one bad file would change how later
   // scripts redefine names.
   EXPECT_EQ(value("$Con::redefineBehavior"), "oldWay");
   EXPECT_TRUE(isObject("Stray")) << "what the file made stays";

   takeLog();
   eval("Editor.loadSelection(\"" + things + "\");");
   EXPECT_EQ(selection(), "");
   EXPECT_FALSE(isObject("guiClipboard"));
   // The set is gone but its member is not: a member that cannot be pasted outlives the clipboard.
   EXPECT_TRUE(isObject("Thing"));
   EXPECT_EQ(value("Edited.getCount()"), "0");
   // Both objects outlived their loads, so the test deletes them itself.
   eval("Thing.delete(); Stray.delete();");
}

TEST_F(EditorClipboardTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile)
{
   add("A", "Edited", 0, 0, 10, 10);
   // A plain file stands where the path needs a directory, so opening anything below it has to
   // fail.
   const std::string blocker = host("blocker");
   write(blocker, "not a directory");
   const std::string file = host("keep.gui");
   write(file, "old contents");
   eval("Editor.addSelection(A.getId());");
   {
      ConsoleCapture capture;
      eval("Editor.saveSelection(\"" + blocker + "/clip.gui\");");
      EXPECT_EQ(capture.errors(),
                std::vector<std::string>{"GuiEditCtrl::saveSelection() - could not write '" + blocker + "/clip.gui'"});
   }
   // The temporary set is removed when the write fails as well, so no stale guiClipboard is left
   // for a later load to find.
   EXPECT_FALSE(isObject("guiClipboard"));

   // A good save replaces the old file whole and leaves no sibling behind.
   eval("Editor.saveSelection(\"" + file + "\");");
   // An empty or missing file would pass this check alone, so the next one asks for the new
   // header.
   EXPECT_EQ(read(file).find("old contents"), std::string::npos);
   EXPECT_NE(read(file).find("new SimSet(guiClipboard)"), std::string::npos);
   size_t files = 0;
   // Counts the names that begin with keep.gui, so a leftover such as keep.gui.tmp would make the
   // total 2.
   for (const auto& entry : std::filesystem::directory_iterator(host("")))
      files += entry.path().filename().string().rfind("keep.gui", 0) == 0;
   EXPECT_EQ(files, 1u);

   // An empty selection writes nothing.
   std::filesystem::remove(file);
   // The file was removed just before, so if it exists afterwards the empty save must have written
   // it.
   eval("Editor.clearSelection(); Editor.saveSelection(\"" + file + "\");");
   EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(EditorClipboardTest, NewControlsJoinTheAddSetAndAMoveIsUndoneThroughTheScriptsUndoManager)
{
   add("Box", "Edited", 10, 10, 200, 200, true);
   // The log is emptied after the add set is chosen, so it holds only what addNewCtrl reports.
   eval("Editor.setCurrentAddSet(Box); $log = \"\";"
        "Editor.addNewCtrl(new GuiTextCtrl(Fresh) { profile = Plain; position = \"20 30\"; extent = \"40 20\"; });");
   EXPECT_EQ(takeLog(), "onClearSelected;onSelect Fresh;onAddNewCtrl Fresh;");
   EXPECT_EQ(value("Fresh.getGroup().getName()"), "Box");

   eval(R"(
function Editor::onPreEdit(%this, %set)
{
   %ctrl = %set.getObject(0);
   %a = new UndoScriptAction() { class = EditorMoveUndo; actionName = "move"; ctrl = %ctrl; oldPos = %ctrl.getPosition(); };
   %a.addToManager(%this.getUndoManager());
}
function EditorMoveUndo::undo(%this) { %this.ctrl.setPosition(getWord(%this.oldPos, 0), getWord(%this.oldPos, 1)); }
)");
   EXPECT_EQ(value("Editor.getUndoManager().numLevels"), "100");
   // Fresh lies at 20 30 inside Box at 10 10, so its corner is at 30 40 and the press lands 5
   // pixels inside it. The drag moves by 50 both ways, taking 20 30 to 70 80. onPreEdit runs
   // before the move, so the action stores the old position.
   editDrag(Point2I(35, 45), {Point2I(85, 95)});
   EXPECT_EQ(pos("Fresh"), "70 80");
   EXPECT_EQ(value("Editor.getUndoManager().getUndoCount()"), "1");
   // The manager calls undo on the action, and its class field leads that to EditorMoveUndo::undo,
   // which puts back the stored position.
   eval("Editor.getUndoManager().undo();");
   EXPECT_EQ(pos("Fresh"), "20 30");
}
