// Tree view input through the canvas: Ctrl and Shift clicks with their callbacks, the expand image,
// double clicks, right-button callbacks, drags onto, above and below a group row with the objects moved
// between the SimGroups, refused drops, the Alt-key moves and "moveItemUp"/"moveItemDown" with the sets'
// order, and key navigation.
#include "treeTestFixture.h"

using namespace guitest;

namespace
{
   class TreeInputTest : public TreeTest
   {
   protected:
      void TearDown() override
      {
         eval("if (isObject(Scene)) Scene.delete();");
         TreeTest::TearDown();
      }

      std::string id(const std::string& name) { return eval("return " + name + ".getId();"); }

      /// Scene (not shown) { Stone, Props { Crate, Barrel }, Rock, Pebble }, opened with Props expanded or not.
      GuiTreeViewCtrl* scene(bool propsExpanded, const std::string& fields = "")
      {
         eval("if (isObject(Scene)) Scene.delete();"
              "new SimGroup(Scene) { new ScriptObject(Stone); new SimGroup(Props) { new ScriptObject(Crate);"
              "   new ScriptObject(Barrel); }; new ScriptObject(Rock); new ScriptObject(Pebble); };");
         if (propsExpanded)
            eval("Props.setIsExpanded(true);");
         GuiTreeViewCtrl* t = object<GuiTreeViewCtrl>("Tree");
         if (!t)
            t = tree("showRoot = 0; objectNamesOnly = 1; " + fields);
         eval("Tree.clearSelection(); Tree.open(Scene); Tree.buildVisibleTree();");
         frame();
         takeLog();
         return t;
      }

      bool keyDown(GuiTreeViewCtrl* t, U32 code, U8 modifier = 0) { return t->onKeyDown(keyEvent(code, modifier)); }

      std::string selectedText(GuiTreeViewCtrl* t)
      {
         std::string out;
         for (GuiTreeViewCtrl::Item* item : t->getSelectedItems())
            out += (out.empty() ? "" : " ") + item->getDisplayText();
         return out;
      }
   };
}

TEST_F(TreeInputTest, CtrlClicksToggleAndShiftClicksAddTheRowsBetween)
{
   eval("new SimGroup(Scene);"
        "for (%i = 0; %i < 7; %i++) Scene.add(new ScriptObject(\"R\" @ %i));");
   GuiTreeViewCtrl* t = tree("showRoot = 0; objectNamesOnly = 1;");
   ASSERT_NE(t, nullptr);
   eval("Tree.open(Scene); Tree.buildVisibleTree();");
   frame();
   takeLog();
   clickRow(2);
   EXPECT_EQ(takeLog(), "clear;select " + id("R2") + ";inspect " + id("R2") + ";add " + id("R2") + ";");
   clickRow(5, 24, InputModifier::LeftShift);
   EXPECT_EQ(takeLog(), "begin;add " + id("R3") + ";add " + id("R4") + ";add " + id("R5") + ";end;");
   EXPECT_EQ(t->getSelectedItems().size(), 4u);
   for (S32 row = 0; row < 7; ++row)
      EXPECT_EQ(t->getVisibleItems()[size_t(row)]->isSelected(), row >= 2 && row <= 5) << row;

   // Ctrl on a selected object item deselects it; on another, adds it.
   clickRow(4, 24, InputModifier::LeftCtrl);
   EXPECT_EQ(takeLog(), "remove " + id("R4") + ";");
   EXPECT_FALSE(t->getVisibleItems()[4]->isSelected());
   clickRow(0, 24, InputModifier::RightCtrl);
   EXPECT_EQ(takeLog(), "add " + id("R0") + ";");
   EXPECT_EQ(t->getSelectedItems().size(), 4u);

   // Upwards: from the clicked row to the one before the first selected.
   clickRow(6);
   takeLog();
   clickRow(3, 24, InputModifier::LeftShift);
   EXPECT_EQ(takeLog(), "begin;add " + id("R3") + ";add " + id("R4") + ";add " + id("R5") + ";end;");
   // A plain click starts again.
   clickRow(1);
   EXPECT_EQ(t->getSelectedItems().size(), 1u);
}

TEST_F(TreeInputTest, TheExpandImageTogglesAGroupAndADoubleClickOnTheTextRunsTheAltCommand)
{
   GuiTreeViewCtrl* t = scene(false, "altCommand = \"$log = $log @ \\\"alt;\\\";\";");
   ASSERT_NE(t, nullptr);
   EXPECT_EQ(rows(t), "Stone|Props|Rock|Pebble");
   // The expand image of row 1: expanding makes the group's items; selecting is not part of it.
   clickRow(1, 8);
   EXPECT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|Rock|Pebble");
   EXPECT_TRUE(t->getSelectedItems().empty());
   EXPECT_EQ(takeLog(), "");
   clickRow(1, 8);
   EXPECT_EQ(rows(t), "Stone|Props|Rock|Pebble");

   advanceVirtual(1000);
   moveTo(rowPoint(2, 30).x, rowPoint(2, 30).y);
   click();
   click();
   frame();
   // The second click of the two clears and selects again (a plain click always does), then runs the command.
   const std::string selectRock = "clear;select " + id("Rock") + ";inspect " + id("Rock") + ";add " + id("Rock") + ";";
   EXPECT_EQ(takeLog(), selectRock + "remove " + id("Rock") + ";" + selectRock + "alt;");
   // fullRowSelect: a click anywhere on a parent's row toggles it.
   eval("Tree.fullRowSelect = 1;");
   clickRow(1, 30);
   EXPECT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|Rock|Pebble");
}

TEST_F(TreeInputTest, RightButtonCallbacksNameTheItemThePointAndTheObject)
{
   GuiTreeViewCtrl* t = scene(false);
   ASSERT_NE(t, nullptr);
   eval("function Tree::onRightMouseDown(%this, %i, %p, %o) { $log = $log @ \"down \" @ %i @ \"/\" @ %p @ \"/\" @ %o @ \";\"; }"
        "function Tree::onRightMouseUp(%this, %i, %p, %o) { $log = $log @ \"up \" @ %i @ \"/\" @ %p @ \"/\" @ %o @ \";\"; }");
   const Point2I at = rowPoint(2, 30);
   moveTo(at.x, at.y);
   press(1);
   release(1);
   const std::string item = std::to_string(t->getVisibleItems()[2]->id);
   const std::string point = std::to_string(at.x) + " " + std::to_string(at.y);
   EXPECT_EQ(takeLog(), "down " + item + "/" + point + "/" + id("Rock") + ";clear;select " + id("Rock") + ";inspect " +
                           id("Rock") + ";add " + id("Rock") + ";up " + item + "/" + point + "/" + id("Rock") + ";");
   // Released beside the text: the selection is cleared.
   const Point2I beside = rowPoint(2, 8);
   moveTo(beside.x, beside.y);
   press(1);
   release(1);
   EXPECT_EQ(takeLog().substr(0, 5), "down ");
   EXPECT_TRUE(t->getSelectedItems().empty());
}

TEST_F(TreeInputTest, ADragNearAGroupRowsMiddleDropsIntoItElseAboveOrBelow)
{
   // Rows: 0 Stone, 1 Props, 2 Rock, 3 Pebble; Pebble is dragged to Props' row, dy from its middle.
   const struct
   {
      S32 dy;
      const char* scene;
      const char* props;
      const char* rows;
   } cases[] = {
      {0, "Stone Props Rock", "Pebble Crate Barrel", "Stone|Props|.Pebble|.Crate|.Barrel|Rock"},
      {-4, "Stone Props Rock", "Pebble Crate Barrel", "Stone|Props|.Pebble|.Crate|.Barrel|Rock"},
      {4, "Stone Props Rock", "Pebble Crate Barrel", "Stone|Props|.Pebble|.Crate|.Barrel|Rock"},
      {-5, "Stone Pebble Props Rock", "Crate Barrel", "Stone|Pebble|Props|Rock"},
      {5, "Stone Props Pebble Rock", "Crate Barrel", "Stone|Props|Pebble|Rock"},
   };
   for (const auto& c : cases)
   {
      GuiTreeViewCtrl* t = scene(false);
      ASSERT_NE(t, nullptr);
      dragTo(rowPoint(3, 30), rowPoint(1, 30, kRow / 2 + c.dy));
      EXPECT_EQ(members("Scene"), c.scene) << c.dy;
      EXPECT_EQ(members("Props"), c.props) << c.dy;
      EXPECT_EQ(rows(t), c.rows) << c.dy;
      EXPECT_EQ(takeLog(), "clear;select " + id("Pebble") + ";inspect " + id("Pebble") + ";add " + id("Pebble") +
                              ";dropped;")
         << c.dy;
      EXPECT_EQ(eval("return Pebble.getGroup().getName();"), std::string(c.props).find("Pebble") == 0 ? "Props" : "Scene");
   }
}

TEST_F(TreeInputTest, DropsOntoTheFirstRowOrIntoADraggedItemsOwnSubtreeAreRefused)
{
   GuiTreeViewCtrl* t = scene(true);
   ASSERT_NE(t, nullptr);
   ASSERT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|Rock|Pebble");
   // Over the first visible row: nothing.
   dragTo(rowPoint(5, 30), rowPoint(0, 30));
   EXPECT_EQ(members("Scene"), "Stone Props Rock Pebble");
   // Props dragged onto its own child.
   dragTo(rowPoint(1, 30), rowPoint(3, 30));
   EXPECT_EQ(members("Scene"), "Stone Props Rock Pebble");
   EXPECT_EQ(members("Props"), "Crate Barrel");
   EXPECT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|Rock|Pebble");
   EXPECT_EQ(t->getDragMidPoint(), GuiTreeViewCtrl::DropOnto);
   EXPECT_EQ(takeLog().find("dropped"), std::string::npos);
   // Onto an item without children while that is not allowed: into the item's parent when it has one.
   eval("Tree.DragToItemAllowed = 0;");
   dragTo(rowPoint(5, 30), rowPoint(3, 30));
   EXPECT_EQ(members("Props"), "Pebble Crate Barrel");
   // Not editable: nothing moves.
   eval("Tree.open(Scene, false); Tree.buildVisibleTree();");
   frame();
   dragTo(rowPoint(5, 30), rowPoint(1, 30));
   EXPECT_EQ(members("Scene"), "Stone Props Rock");
}

TEST_F(TreeInputTest, ADropAboveAnItemPutsTheDraggedItemJustBeforeIt)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   // Opening makes the tree editable; it is then filled by script.
   eval("Tree.open(\"\"); Tree.clear(); Tree.insertItem(0, \"a\", \"\"); Tree.insertItem(0, \"b\", \"\");"
        "%p = Tree.insertItem(0, \"p\", \"\"); Tree.insertItem(%p, \"c\", \"\"); Tree.insertItem(%p, \"d\", \"\");"
        "Tree.expandItem(%p); Tree.buildVisibleTree();");
   frame();
   ASSERT_EQ(rows(t), "a|b|p|.c|.d");
   // "d" above "b": between "a" and "b" at the root. (A child's text starts further right.)
   dragTo(rowPoint(4, 38), rowPoint(1, 24, 2));
   EXPECT_EQ(rows(t), "a|d|b|p|.c");
   EXPECT_EQ(eval("return Tree.getParent(5) SPC Tree.getPrevSibling(5) SPC Tree.getNextSibling(5);"), "0 1 2");
   // "a" above "c", the first child: the first child of "p".
   dragTo(rowPoint(0), rowPoint(4, 38, 2));
   EXPECT_EQ(rows(t), "d|b|p|.a|.c");
   EXPECT_EQ(eval("return Tree.getParent(1) SPC Tree.getChild(3) SPC Tree.getPrevSibling(4);"), "3 1 1");
}

TEST_F(TreeInputTest, AltKeysMoveTheSelectedItemAndItsObject)
{
   const struct
   {
      const char* select;
      U32 key;
      bool handled;
      const char* rows;
      const char* scene;
      const char* props;
   } cases[] = {
      {"Crate", EngineKey::Left, true, "Stone|Props|.Barrel|Crate|Rock|Pebble", "Stone Props Crate Rock Pebble", "Barrel"},
      {"Rock", EngineKey::Left, true, "Stone|Props|.Crate|.Barrel|Rock|Pebble", "Stone Props Rock Pebble", "Crate Barrel"},
      {"Rock", EngineKey::Right, true, "Stone|Props|.Crate|.Barrel|.Rock|Pebble", "Stone Props Pebble",
       "Crate Barrel Rock"},
      {"Crate", EngineKey::Right, true, "Stone|Props|.Crate|.Barrel|Rock|Pebble", "Stone Props Rock Pebble",
       "Crate Barrel"},
      {"Barrel", EngineKey::Up, true, "Stone|Props|.Barrel|.Crate|Rock|Pebble", "Stone Props Rock Pebble",
       "Crate Barrel"},
      {"Crate", EngineKey::Down, true, "Stone|Props|.Barrel|.Crate|Rock|Pebble", "Stone Props Rock Pebble",
       "Crate Barrel"},
   };
   for (const auto& c : cases)
   {
      GuiTreeViewCtrl* t = scene(true);
      ASSERT_NE(t, nullptr);
      eval(std::string("Tree.addSelection(") + c.select + ".getId());");
      EXPECT_EQ(keyDown(t, c.key, InputModifier::LeftAlt), c.handled) << c.select << " " << c.key;
      EXPECT_EQ(rows(t), c.rows) << c.select << " " << c.key;
      EXPECT_EQ(members("Scene"), c.scene) << c.select << " " << c.key;
      EXPECT_EQ(members("Props"), c.props) << c.select << " " << c.key;
      EXPECT_EQ(selectedText(t), c.select);
   }
}

TEST_F(TreeInputTest, MovingItemsUpAndDownReordersTheSetOnlyGoingDown)
{
   GuiTreeViewCtrl* t = scene(true);
   ASSERT_NE(t, nullptr);
   eval("Tree.moveItemDown(Tree.findItemByObjectId(Crate.getId())); Tree.buildVisibleTree();");
   EXPECT_EQ(rows(t), "Stone|Props|.Barrel|.Crate|Rock|Pebble");
   EXPECT_EQ(members("Props"), "Barrel Crate");
   eval("Tree.moveItemUp(Tree.findItemByObjectId(Crate.getId())); Tree.buildVisibleTree();");
   EXPECT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|Rock|Pebble");
   EXPECT_EQ(members("Props"), "Barrel Crate");
   // Root-level items have no parent to move up in.
   ConsoleCapture console;
   eval("Tree.moveItemUp(1);");
   EXPECT_EQ(console.errors(), std::vector<std::string>{"GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!"});
   // The last of a list has no next sibling; the first one of the root list moves down.
   eval("Tree.moveItemDown(Tree.findItemByObjectId(Pebble.getId())); Tree.moveItemDown(Tree.findItemByObjectId(Stone.getId()));"
        "Tree.buildVisibleTree();");
   EXPECT_EQ(console.errors().back(), "GuiTreeViewCtrl::moveItemDown: no next sibling?");
   EXPECT_EQ(rows(t), "Props|.Crate|.Barrel|Stone|Rock|Pebble");
   EXPECT_EQ(members("Scene"), "Props Stone Rock Pebble");
}

TEST_F(TreeInputTest, KeysMoveTheSelectionThroughTheVisibleRows)
{
   GuiTreeViewCtrl* t = tree("altCommand = \"$log = $log @ \\\"alt;\\\";\";");
   ASSERT_NE(t, nullptr);
   const struct
   {
      const char* from;
      U32 key;
      bool handled;
      const char* to;
      const char* rows;
   } cases[] = {
      {"a", EngineKey::Down, true, "b", "a|.b|.c|..d|e"},
      {"b", EngineKey::Down, true, "c", "a|.b|.c|..d|e"},
      {"d", EngineKey::Down, true, "e", "a|.b|.c|..d|e"},
      {"e", EngineKey::Down, false, "e", "a|.b|.c|..d|e"},
      {"b", EngineKey::Up, true, "a", "a|.b|.c|..d|e"},
      {"e", EngineKey::Up, true, "d", "a|.b|.c|..d|e"},
      {"a", EngineKey::Up, false, "a", "a|.b|.c|..d|e"},
      {"c", EngineKey::Left, true, "c", "a|.b|.c|e"},
      {"b", EngineKey::Left, true, "a", "a|.b|.c|..d|e"},
      {"e", EngineKey::Left, false, "e", "a|.b|.c|..d|e"},
      {"b", EngineKey::Right, false, "b", "a|.b|.c|..d|e"},
      {"c", EngineKey::Right, true, "d", "a|.b|.c|..d|e"},
      {"e", EngineKey::Return, true, "e", "a|.b|.c|..d|e"},
   };
   for (const auto& c : cases)
   {
      // The lasting selection outlives the items: emptied first.
      eval("Tree.clearSelection(); Tree.clear(); Tree.insertItem(0, \"a\", \"\"); Tree.insertItem(1, \"b\", \"\"); Tree.insertItem(1, \"c\", \"\");"
           "Tree.insertItem(3, \"d\", \"\"); Tree.insertItem(0, \"e\", \"\"); Tree.expandItem(4); Tree.buildVisibleTree();");
      eval(std::string("Tree.addSelection(Tree.findItemByName(\"") + c.from + "\"));");
      takeLog();
      EXPECT_EQ(keyDown(t, c.key), c.handled) << c.from << " " << c.key;
      eval("Tree.buildVisibleTree();");
      EXPECT_EQ(selectedText(t), c.to) << c.from << " " << c.key;
      EXPECT_EQ(rows(t), c.rows) << c.from << " " << c.key;
      if (c.key == EngineKey::Return)
         EXPECT_EQ(takeLog(), "alt;");
   }
   // A collapsed parent expands with "right"; an expanded one collapses with "left".
   eval("Tree.expandItem(3, false); Tree.buildVisibleTree(); Tree.clearSelection(); Tree.addSelection(3);");
   EXPECT_TRUE(keyDown(t, EngineKey::Right));
   EXPECT_EQ(rows(t), "a|.b|.c|..d|e");
   eval("Tree.clearSelection(); Tree.addSelection(1);");
   EXPECT_TRUE(keyDown(t, EngineKey::Left));
   EXPECT_EQ(rows(t), "a|e");
   // With two rows selected only the plain keys work.
   eval("Tree.addSelection(5);");
   EXPECT_FALSE(keyDown(t, EngineKey::Down));
}

TEST_F(TreeInputTest, AScriptFolderTakesTheObjectsBelowItToItsNewGroup)
{
   GuiTreeViewCtrl* t = scene(true);
   ASSERT_NE(t, nullptr);
   // A script item under the scene's own item (the hidden root), after Pebble; Pebble dropped into it.
   eval("%folder = Tree.insertItem(Tree.getFirstRootItem(), \"folder\", \"\"); Tree.buildVisibleTree();");
   frame();
   ASSERT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|Rock|Pebble|folder");
   dragTo(rowPoint(5), rowPoint(6, 40));
   ASSERT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|Rock|folder|.Pebble");
   EXPECT_EQ(members("Scene"), "Stone Props Rock Pebble");
   // Moved up above Rock, then indented into Props: Pebble goes with it into Props.
   eval("Tree.clearSelection(); Tree.addSelection(Tree.findItemByName(\"folder\"));");
   EXPECT_TRUE(keyDown(t, EngineKey::Up, InputModifier::LeftAlt));
   EXPECT_TRUE(keyDown(t, EngineKey::Right, InputModifier::LeftAlt));
   EXPECT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|.folder|..Pebble|Rock");
   EXPECT_EQ(members("Scene"), "Stone Props Rock");
   EXPECT_EQ(members("Props"), "Crate Barrel Pebble");
   // Outdented again: back to the scene.
   EXPECT_TRUE(keyDown(t, EngineKey::Left, InputModifier::LeftAlt));
   EXPECT_EQ(rows(t), "Stone|Props|.Crate|.Barrel|folder|.Pebble|Rock");
   EXPECT_EQ(members("Scene"), "Stone Props Rock Pebble");
   EXPECT_EQ(members("Props"), "Crate Barrel");
}
