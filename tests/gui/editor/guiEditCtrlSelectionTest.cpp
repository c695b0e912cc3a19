// The GUI editor's selection and add set, nudges on the grid, the grid preferences, alignment and
// spacing, z-order, and the delete keys with the trash.
#include "guiEditCtrlTestFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace guitest;

namespace
{
   // These tests drive the editor mostly through script, then compare the selection, the add set,
   // control positions and the callback log with exact expected values. The log gathers callbacks
   // until takeLog() reads and empties it, so each log check covers just the steps since the
   // previous one. Several tests walk a table with one selection that stays in place, which is why
   // each row first puts the controls back at their starting positions. The deletion test goes
   // through real clicks and key presses instead, since the delete keys need key focus.
   class EditorSelectionTest : public EditorTest
   {
   };
}

TEST_F(EditorSelectionTest, TheFirstSelectedControlNamesTheAddSetAndTheCallbacksSayWhichCame)
{
   add("Box", "Edited", 10, 10, 100, 100, true);
   add("Leaf", "Box", 5, 5, 20, 20);
   add("Other", "Edited", 200, 10, 30, 30);

   // The selection is empty here, so Box counts as the first selected control and logs onSelect;
   // Other joins a selection that already exists and logs onAddSelected.
   value("Editor.addSelection(Box.getId())");
   EXPECT_EQ(addSet(), "Box") << "a container becomes the add set";
   value("Editor.addSelection(Other.getId())");
   EXPECT_EQ(takeLog(), "onSelect Box;onAddSelected Other;");
   EXPECT_EQ(addSet(), "Box") << "only the first selected control sets it";

   // Clearing first makes Leaf a first selection again, hence onSelect rather than onAddSelected.
   // Leaf is a text control and cannot hold children, so the add set is its parent.
   eval("Editor.clearSelection(); Editor.addSelection(Leaf.getId());");
   EXPECT_EQ(addSet(), "Box") << "a plain control makes its parent the add set";
   EXPECT_EQ(takeLog(), "onClearSelected;onSelect Leaf;");

   // By id only: a name selects nothing; the content control is never selected.
   eval("Editor.addSelection(Other); Editor.addSelection(Edited.getId());");
   EXPECT_EQ(selection(), "Leaf");
   value("Editor.removeSelection(Leaf.getId())");
   // The log was emptied before the two refused additions, so this exact match also shows that
   // they raised no callback.
   EXPECT_EQ(takeLog(), "onRemoveSelected Leaf;");

   // Selecting the content control makes it the add set.
   eval("Editor.select(Edited);");
   EXPECT_EQ(selection(), "");
   EXPECT_EQ(addSet(), "Edited");

   // selectAll() takes the children of the add set only: Leaf lies in Box, while Other, a child of
   // Edited, stays unselected.
   eval("Editor.setCurrentAddSet(Box); Editor.selectAll();");
   EXPECT_EQ(selection(), "Leaf");
   {
      // The inner block ends the capture before the later checks. The bad name must be reported
      // and must leave Box as the add set.
      ConsoleCapture capture;
      eval("Editor.setCurrentAddSet(NoSuchControl);");
      EXPECT_TRUE(capture.contains("setCurrentAddSet(): Invalid control: NoSuchControl")) << capture.text();
   }
   EXPECT_EQ(addSet(), "Box");
   EXPECT_EQ(value("Editor.getSelected().getCount()"), "1");
   // The bounds are in canvas coordinates: Box at 10 plus Leaf at 5 inside it gives 15, with
   // Leaf's own 20 × 20 extent.
   EXPECT_EQ(value("Editor.getSelectionGlobalBounds()"), "15 15 20 20");

   // A selected control that script deletes leaves the selection.
   eval("Leaf.delete();");
   EXPECT_EQ(selection(), "");
   EXPECT_EQ(value("Editor.getSelectionGlobalBounds()"), "0 0 0 0");
}

TEST_F(EditorSelectionTest, AChildMovesOnlyWithItsSelectedParent)
{
   add("Box", "Edited", 10, 10, 100, 100, true);
   add("Leaf", "Box", 5, 5, 20, 20);
   add("Locked", "Edited", 200, 10, 30, 30);
   eval("Locked.locked = true; Editor.addSelection(Box.getId()); Editor.addSelection(Leaf.getId());"
        "Editor.addSelection(Locked.getId()); $log = \"\"; Editor.moveSelection(3, 4);");
   // Positions are relative to the parent. Box goes from 10 10 to 13 14 and carries Leaf along on
   // screen, so Leaf's own position must stay 5 5; moving it as well would shift it twice, to 8 9.
   EXPECT_EQ(pos("Box"), "13 14");
   EXPECT_EQ(pos("Leaf"), "5 5");
   EXPECT_EQ(pos("Locked"), "200 10");
   // Both nudge callbacks receive the whole selection, including the child and the locked control
   // that did not move themselves.
   EXPECT_EQ(takeLog(), "onPreSelectionNudged [Box,Leaf,Locked];onPostSelectionNudged [Box,Leaf,Locked];")
      << "no onSelectionMoved with more than one selected";

   // Saving writes only the parent, with the child inside it.
   eval("Editor.saveSelection(\"" + host("clip.gui") + "\");");
   std::ifstream in(host("clip.gui"));
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // Each saved object opens one brace. A fifth would mean that Leaf had been written a second
   // time, on its own beside Box.
   EXPECT_EQ(std::count(text.begin(), text.end(), '{'), 4) << text; // the set, Box, Leaf, Locked
   EXPECT_LT(text.find("(Box)"), text.find("(Leaf)")) << text;
   EXPECT_LT(text.find("(Leaf)"), text.find("(Locked)")) << text;
}

TEST_F(EditorSelectionTest, NudgesLandOnTheNextGridLineInTheirDirection)
{
   add("A", "Edited", 13, 13, 20, 20);
   struct Case
   {
      // The sign of dx picks the direction and the grid sets where the control lands: from 13 on a
      // grid of 8, +1 goes to 16 and -1 to 8. From 16, already on a line, +1 goes on to 24. A dx
      // of 0 leaves 13 alone although it is off the grid, and a grid of 0 or below gives a plain
      // addition, 13 + 1 = 14.
      S32 grid, x, dx, expectX;
   };
   const Case cases[] = {
      {8, 13, 1, 16}, {8, 13, -1, 8}, {8, 16, 1, 24}, {8, 16, -1, 8}, {8, 13, 0, 13},
      {0, 13, 1, 14}, {8, -3, -1, -8}, {8, -3, 1, 0}, {-8, 13, 1, 14},
      {0, 13, 2147483647, 2147483647}, {8, -13, -2147483647 - 1, -2147483647 - 1}, // held in range, not wrapped
   };
   value("Editor.addSelection(A.getId())");
   for (const Case& c : cases)
   {
      // The position is set anew for each row because the nudge before it moved the same, still
      // selected control.
      eval("A.setPosition(" + std::to_string(c.x) + ", 13); Editor.setSnapToGrid(" + std::to_string(c.grid) +
           "); Editor.moveSelection(" + std::to_string(c.dx) + ", 0);");
      // y stays at 13, off the grid of 8, in every row: an axis that is not nudged is not pulled
      // onto a line.
      EXPECT_EQ(pos("A"), std::to_string(c.expectX) + " 13") << "grid " << c.grid << " x " << c.x << " by " << c.dx;
   }
   // Drops the callbacks gathered by the selection and by all the rows above.
   takeLog();
   eval("Editor.moveSelection(0, 1);");
   // With exactly one control selected, onSelectionMoved follows the two set callbacks and
   // receives the control itself, not a set.
   EXPECT_EQ(takeLog(), "onPreSelectionNudged [A];onPostSelectionNudged [A];onSelectionMoved A;");
}

TEST_F(EditorSelectionTest, GridSizesAndThePreferencesReadOnWake)
{
   // Pairs of requested and resulting size. Positive sizes below 3 are raised to 3, 5 is kept as
   // it is, and zero or a negative size means no grid.
   const std::pair<S32, S32> sizes[] = {{2, 3}, {1, 3}, {0, 0}, {5, 5}, {-4, 0}};
   for (const auto& s : sizes)
   {
      eval("Editor.setSnapToGrid(" + std::to_string(s.first) + ");");
      EXPECT_EQ(editor()->getGridSize(), Point2I(s.second, s.second)) << s.first;
   }

   // Waking reads both preferences and writes them back, so they exist afterwards.
   eval("Content.remove(Editor); $pref::GuiEditor::snap2grid = \"\"; $pref::GuiEditor::snap2gridsize = \"\";"
        "Content.add(Editor);");
   // With both preferences empty the grid is off, yet the size is written back as 8, ready for
   // when snapping is switched on.
   EXPECT_EQ(editor()->getGridSize(), Point2I(0, 0));
   EXPECT_EQ(value("$pref::GuiEditor::snap2grid"), "0");
   EXPECT_EQ(value("$pref::GuiEditor::snap2gridsize"), "8");
   EXPECT_EQ(gGuiEditCtrl, editor());
   EXPECT_TRUE(gGuiEditing);

   // Taking the editor off the canvas must clear both globals, or they would still name an editor
   // that is no longer awake.
   eval("Content.remove(Editor);");
   EXPECT_EQ(gGuiEditCtrl, nullptr);
   EXPECT_FALSE(gGuiEditing);
   eval("$pref::GuiEditor::snap2grid = 1; $pref::GuiEditor::snap2gridsize = 2; Content.add(Editor);");
   // The preference passes through the same lower limit as setSnapToGrid(): 2 becomes 3.
   EXPECT_EQ(editor()->getGridSize(), Point2I(3, 3));
   eval("Content.remove(Editor); $pref::GuiEditor::snap2gridsize = -6; Content.add(Editor);");
   EXPECT_EQ(editor()->getGridSize(), Point2I(0, 0)) << "a negative size is no grid";
}

TEST_F(EditorSelectionTest, JustifyAlignsAndSpacesThroughTheModeTable)
{
   // Three controls spanning 100 pixels both ways, whose sizes add up to 40.
   add("A", "Edited", 10, 50, 10, 10);
   add("B", "Edited", 90, 10, 20, 20);
   add("C", "Edited", 40, 100, 10, 10);
   struct Case
   {
      // Modes 0, 1 and 2 align left edges, horizontal centres and right edges; 3, 7 and 4 do the
      // same for tops, vertical centres and bottoms. Modes 5 and 6 space the controls vertically
      // and horizontally, and the values outside 0 to 7 change nothing.
      S32 mode;
      const char *a, *b, *c;
   };
   // The selection spans 10 to 110 on both axes. Mode 1 centres on 60, so A, 10 wide, goes to 55
   // and B, 20 wide, to 50. Spacing shares the free 100 - 40 = 60 pixels over two gaps of 30, in
   // order of position: in mode 6 A ends at 20, C goes to 50 and ends at 60, and B stays at 90.
   const Case cases[] = {
      {0, "10 50", "10 10", "10 100"},  {1, "55 50", "50 10", "55 100"}, {2, "100 50", "90 10", "100 100"},
      {3, "10 10", "90 10", "40 10"},   {4, "10 100", "90 90", "40 100"}, {7, "10 55", "90 50", "40 55"},
      {5, "10 60", "90 10", "40 100"},  {6, "10 50", "90 10", "50 100"},  {8, "10 50", "90 10", "40 100"},
      {-1, "10 50", "90 10", "40 100"},
   };
   eval("Editor.addSelection(A.getId()); Editor.addSelection(B.getId()); Editor.addSelection(C.getId());");
   for (const Case& c : cases)
   {
      eval("A.setPosition(10, 50); B.setPosition(90, 10); C.setPosition(40, 100); Editor.justify(" +
           std::to_string(c.mode) + ");");
      EXPECT_EQ(pos("A") + " / " + pos("B") + " / " + pos("C"),
                std::string(c.a) + " / " + c.b + " / " + c.c)
         << "mode " << c.mode;
   }
   // Spacing keeps the running place of a locked control.
   eval("A.setPosition(10, 50); B.setPosition(90, 10); C.setPosition(40, 100); C.locked = true; Editor.justify(6);");
   // C stays at 40, but the count goes on as if it stood at its computed 50: 50 + 10 + 30 = 90 for
   // B. Counting from its real place would put B at 80.
   EXPECT_EQ(pos("A") + " / " + pos("B") + " / " + pos("C"), "10 50 / 90 10 / 40 100");

   // One selected control: nothing.
   eval("C.locked = false; Editor.clearSelection(); Editor.addSelection(B.getId()); Editor.justify(0);");
   EXPECT_EQ(pos("B"), "90 10");
}

TEST_F(EditorSelectionTest, ZOrderMovesTheOneSelectedControlWithinTheAddSet)
{
   add("A", "Edited", 0, 0, 10, 10);
   add("B", "Edited", 0, 0, 10, 10);
   add("C", "Edited", 0, 0, 10, 10);
   // Reads the children of Edited by index. The front is the last index and the back is index 0,
   // as the moves below show.
   auto order = [this] { return value("Edited.getObject(0).getName() SPC Edited.getObject(1).getName() SPC "
                                      "Edited.getObject(2).getName()"); };
   eval("Editor.addSelection(A.getId()); Editor.bringToFront();");
   EXPECT_EQ(order(), "B C A");
   eval("Editor.pushToBack();");
   EXPECT_EQ(order(), "A B C");
   // select() replaces the selection, so C alone is moved; with A still selected the call would do
   // nothing.
   eval("Editor.select(C); Editor.pushToBack();");
   EXPECT_EQ(order(), "C A B");
   eval("Editor.addSelection(B.getId()); Editor.bringToFront();");
   EXPECT_EQ(order(), "C A B") << "two selected: nothing";
}

TEST_F(EditorSelectionTest, DeleteAndBackspaceTrashTheSelectionUnlessCtrlIsHeld)
{
   add("A", "Edited", 0, 0, 10, 10);
   add("B", "Edited", 20, 0, 10, 10);
   // A real click both selects A and gives the editor key focus, without which the key presses
   // below would not reach it.
   editClick(Point2I(5, 5));
   ASSERT_EQ(selection(), "A");
   ASSERT_TRUE(editor()->isFirstResponder());
   takeLog();

   key(EngineKey::Delete, InputAction::Make, InputModifier::LeftCtrl);
   EXPECT_EQ(selection(), "A");
   EXPECT_EQ(takeLog(), "");

   key(EngineKey::Delete);
   EXPECT_EQ(selection(), "");
   // onTrashSelection comes first, while the set still names A; the selection is cleared only
   // afterwards.
   EXPECT_EQ(takeLog(), "onTrashSelection [A];onClearSelected;onHierarchyChanged;onDelete;");
   // Trashing moves the control into another group and does not delete it, so A can still be
   // looked up by name and put back later.
   EXPECT_EQ(value("A.getGroup() == Editor.getTrash()"), "1");

   editClick(Point2I(25, 5));
   key(EngineKey::Backspace);
   EXPECT_EQ(value("B.getGroup() == Editor.getTrash()"), "1");

   // Undoing a deletion moves the control back out of the trash.
   eval("Edited.add(A);");
   // The one control left in the trash is B.
   EXPECT_EQ(value("A.getGroup().getName() SPC Editor.getTrash().getCount()"), "Edited 1");
}
