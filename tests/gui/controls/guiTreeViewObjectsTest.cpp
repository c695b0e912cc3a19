// Tree view object mode over real groups and sets: the set opened (the root group for a name of no set),
// the hidden root, children made when a group is expanded, display texts, selection by an object id deep
// in collapsed groups, single selection, deleting the selection with "onDeleteObject", items of deleted
// objects and of a deleted set (whose members are not the tree's to delete), the selection callbacks, and
// the tree emptied and refilled by its wake.
#include "treeTestFixture.h"
#include "console/objects/sim.h"

using namespace guitest;

namespace
{
   class TreeObjectsTest : public TreeTest
   {
   protected:
      std::string id(const std::string& name) { return eval("return " + name + ".getId();"); }

      void TearDown() override
      {
         eval("if (isObject(Scene)) Scene.delete(); if (isObject(Outside)) Outside.delete();");
         TreeTest::TearDown();
      }

      /// Scene { Rock (named), a member with only an internal name, a member with neither, Props { Crate,
      /// Barrel } }.
      void makeScene()
      {
         eval("new SimGroup(Scene) { new ScriptObject(Rock); new ScriptObject() { internalName = \"inner\"; };"
              "   new ScriptObject(); new SimGroup(Props) { new ScriptObject(Crate); new ScriptObject(Barrel); }; };");
      }
   };
}

TEST_F(TreeObjectsTest, OpeningANameOfNoSetOpensTheRootGroup)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("new ScriptObject(NotASet);");
   for (const char* name : {"NoSuchObject", "NotASet"})
   {
      eval(std::string("Tree.open(") + name + ");");
      ASSERT_NE(t->getRootItem(), nullptr) << name;
      EXPECT_EQ(t->getRootItem()->object.getObject(), Sim::findObjectById(SimObjectId(RootGroupId))) << name;
      EXPECT_EQ(t->getItemCount(), 1) << name;
   }
   EXPECT_EQ(eval("return Tree.getItemValue(1);"), "-1");
   eval("NotASet.delete();");
}

TEST_F(TreeObjectsTest, AGroupGetsItsChildItemsWhenExpandedInSetOrderWithTheirDisplayTexts)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   makeScene();
   eval("Tree.open(Scene); Tree.buildVisibleTree();");
   EXPECT_EQ(t->getItemCount(), 1);
   EXPECT_EQ(rows(t), id("Scene") + ": SimGroup - Scene");
   EXPECT_EQ(eval("return Tree.isParentItem(1) SPC Tree.getChild(1);"), "1 0");

   eval("Tree.expandItem(1); Tree.buildVisibleTree();");
   const std::string inner = eval("return Scene.getObject(1).getId();");
   const std::string plain = eval("return Scene.getObject(2).getId();");
   EXPECT_EQ(rows(t), id("Scene") + ": SimGroup - Scene|." + id("Rock") + ": ScriptObject - Rock|." + inner +
                         ": ScriptObject [inner]|." + plain + ": ScriptObject|." + id("Props") +
                         ": SimGroup - Props");
   // Props is collapsed: its members have no items yet; a forced build makes them.
   EXPECT_EQ(t->getItemCount(), 5);
   eval("Tree.buildVisibleTree(true);");
   EXPECT_EQ(t->getItemCount(), 7);
   // Building again makes no second item for a member.
   eval("Tree.buildVisibleTree(true); Tree.buildVisibleTree(false);");
   EXPECT_EQ(t->getItemCount(), 7);
   EXPECT_EQ(rows(t).substr(rows(t).rfind('|') + 1), "." + id("Props") + ": SimGroup - Props");

   // A member added later gets its item at the next build, after the others.
   eval("Scene.add(new ScriptObject(Late));");
   eval("Tree.buildVisibleTree();");
   EXPECT_EQ(rows(t).substr(rows(t).rfind('|') + 1), "." + id("Late") + ": ScriptObject - Late");
}

TEST_F(TreeObjectsTest, WithoutTheRootItsChildrenSitAtLevelZeroAndNameFieldsChooseTheText)
{
   makeScene();
   GuiTreeViewCtrl* t = tree("showRoot = 0; internalNamesOnly = 1;");
   ASSERT_NE(t, nullptr);
   eval("Tree.open(Scene); Tree.buildVisibleTree();");
   // The hidden root is descended into although collapsed.
   EXPECT_EQ(rows(t), "|inner||");
   EXPECT_EQ(t->getVisibleItems().size(), 4u);
   EXPECT_EQ(t->getVisibleItems()[3]->tabLevel, 0);
   eval("Tree.internalNamesOnly = 0; Tree.objectNamesOnly = 1; Tree.open(Scene); Tree.buildVisibleTree();");
   EXPECT_EQ(rows(t), "Rock|||Props");
   eval("Tree.expandItem(5); Tree.buildVisibleTree();");
   EXPECT_EQ(rows(t), "Rock|||Props|.Crate|.Barrel");
}

TEST_F(TreeObjectsTest, SelectingAnObjectInCollapsedGroupsExpandsThemAndScrollsToIt)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("new SimGroup(Scene) { new SimGroup(Filler); new SimGroup(Deep); };"
        "for (%i = 0; %i < 30; %i++) Deep.add(new ScriptObject(\"Row\" @ %i));");
   eval("Tree.open(Scene); Tree.buildVisibleTree();");
   auto* scroll = object<GuiScrollCtrl>("Scroller");
   ASSERT_NE(scroll, nullptr);
   EXPECT_EQ(scroll->getScrollOffset().y, 0);
   EXPECT_EQ(eval("return Tree.scrollVisibleByObjectId(Row29.getId());"), "1");
   // Scene, Filler, Deep and thirty rows: the last row (32) ends at 660, at the bottom of the view.
   const S32 view = scroll->getContentExtent().y;
   EXPECT_EQ(t->getVisibleItems().size(), 33u);
   EXPECT_EQ(scroll->getScrollOffset().y, 660 - view);
   EXPECT_EQ(eval("return Tree.scrollVisibleByObjectId(Outside);"), "0");

   eval("Tree.open(Scene); Tree.buildVisibleTree();");
   scroll->setScrollPosition(0, 0);
   eval("Tree.addSelection(Row20.getId());");
   EXPECT_EQ(takeLog(), "select " + id("Row20") + ";inspect " + id("Row20") + ";add " + id("Row20") + ";");
   ASSERT_EQ(t->getSelectedItems().size(), 1u);
   EXPECT_EQ(t->getSelectedItems()[0]->object.getObject(), Sim::findObject("Row20"));
   EXPECT_EQ(t->getRowOf(t->getSelectedItems()[0]), 23);
   EXPECT_EQ(scroll->getScrollOffset().y, 24 * 20 - view);
   EXPECT_EQ(eval("return Tree.getSelectedObject() SPC Tree.getSelectedItemList();"),
             id("Row20") + " " + std::to_string(t->getSelectedItems()[0]->id) + " ");
}

TEST_F(TreeObjectsTest, WithoutMultipleSelectionsASecondSelectionReplacesTheFirst)
{
   makeScene();
   GuiTreeViewCtrl* t = tree("MultipleSelections = 0;");
   ASSERT_NE(t, nullptr);
   eval("Tree.open(Scene); Tree.expandItem(1); Tree.buildVisibleTree();");
   eval("Tree.addSelection(2);");
   EXPECT_EQ(takeLog(), "clear;select " + id("Rock") + ";inspect " + id("Rock") + ";add " + id("Rock") + ";");
   eval("Tree.addSelection(5);");
   // Props has members: it is selected but not inspected.
   EXPECT_EQ(takeLog(), "remove " + id("Rock") + ";clear;select " + id("Props") + ";add " + id("Props") + ";");
   ASSERT_EQ(t->getSelectedItems().size(), 1u);
   EXPECT_EQ(t->getSelectedItems()[0]->id, 5);
   EXPECT_FALSE(t->getItem(2)->isSelected());
   // The same item again changes nothing.
   eval("Tree.addSelection(5);");
   EXPECT_EQ(takeLog(), "");
}

TEST_F(TreeObjectsTest, SelectionCallbacksNameItemsOrObjects)
{
   makeScene();
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("Tree.open(Scene); Tree.expandItem(1); Tree.buildVisibleTree(); %s = Tree.insertItem(1, \"note\", \"v\");"
        "Tree.buildVisibleTree();");
   const struct
   {
      std::string call;
      std::string log;
   } cases[] = {
      {"Tree.selectItem(6);", "select 6;inspect 6;select 6;inspect 6;"},
      {"Tree.selectItem(6, false);", "unselect 6;"},
      {"Tree.selectItem(" + id("Rock") + ");",
       "select " + id("Rock") + ";inspect " + id("Rock") + ";add " + id("Rock") + ";select " + id("Rock") +
          ";inspect " + id("Rock") + ";"},
      {"Tree.selectItem(" + id("Rock") + ", false);", "unselect " + id("Rock") + ";"},
      {"Tree.addSelection(2); Tree.removeSelection(2);",
       "select " + id("Rock") + ";inspect " + id("Rock") + ";add " + id("Rock") + ";remove " + id("Rock") + ";"},
      {"Tree.addSelection(2); Tree.clearSelection();",
       "select " + id("Rock") + ";inspect " + id("Rock") + ";add " + id("Rock") + ";remove " + id("Rock") + ";clear;"},
   };
   for (const auto& c : cases)
   {
      eval(c.call);
      EXPECT_EQ(takeLog(), c.log) << c.call;
   }
   EXPECT_TRUE(t->getSelectedIds().empty());
   // A deselected object item does not come back at the next build.
   eval("Tree.selectItem(" + id("Rock") + "); Tree.selectItem(" + id("Rock") + ", false); Tree.buildVisibleTree();");
   EXPECT_TRUE(t->getSelectedItems().empty());
   EXPECT_EQ(eval("return Tree.getSelectedItemList();"), "");
   EXPECT_EQ(eval("return Tree.selectItem(987654);"), "0");
}

TEST_F(TreeObjectsTest, DeletingTheSelectionDeletesObjectsButOnlyDeselectsRootItems)
{
   makeScene();
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("function Tree::onDeleteObject(%this, %obj) { $log = $log @ \"ask \" @ %obj.getName() @ \";\";"
        "   return %obj.getName() $= \"Crate\"; }");
   eval("Tree.open(Scene); Tree.expandItem(1); Tree.buildVisibleTree(); Tree.expandItem(5); Tree.buildVisibleTree();");
   eval("Tree.addSelection(1); Tree.addSelection(2); Tree.addSelection(6); Tree.addSelection(7);");
   takeLog();
   const std::string barrel = id("Barrel"), crate = id("Crate"), rock = id("Rock"), scene = id("Scene");
   eval("Tree.deleteSelection();");
   EXPECT_EQ(takeLog(), "deleting;unselect " + barrel + ";ask Barrel;unselect " + crate + ";ask Crate;unselect " + rock +
                           ";ask Rock;unselect " + scene + ";deleted;");
   EXPECT_EQ(eval("return isObject(Scene) SPC isObject(Rock) SPC isObject(Crate) SPC isObject(Barrel);"), "1 0 1 0");
   // Crate's item went although its object was kept; still a member, it is shown again by the next build.
   EXPECT_EQ(t->getItemCount(), 4);
   eval("Tree.buildVisibleTree();");
   EXPECT_EQ(t->getItemCount(), 5);
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount() SPC Tree.getSelectedItem();"), "0 0");

   // With no selected rows, the ids left in the lasting selection name the objects to delete.
   eval("new ScriptObject(Outside); Tree.clearSelection(); Tree.selectItem(Outside.getId());");
   eval("Tree.deleteSelection();");
   EXPECT_EQ(eval("return isObject(Outside);"), "1");
}

TEST_F(TreeObjectsTest, ItemsOfDeletedObjectsGoAtTheNextBuildAndADeletedSetsMembersLive)
{
   makeScene();
   eval("new SimGroup(Outside) { new ScriptObject(Kept1); new ScriptObject(Kept2); };"
        "new SimSet(Shown); Shown.add(Kept1); Shown.add(Kept2); Scene.add(Shown);");
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("Tree.open(Scene); Tree.expandItem(1); Tree.buildVisibleTree(); Scene.setIsExpanded(true);"
        "Props.setIsExpanded(true); Shown.setIsExpanded(true); Tree.buildVisibleTree();");
   EXPECT_EQ(t->getItemCount(), 10);
   const std::string rock = id("Rock");
   eval("Rock.delete(); Tree.buildVisibleTree();");
   EXPECT_EQ(t->getItemCount(), 9);
   EXPECT_EQ(eval("return Tree.findItemByObjectId(" + rock + ");"), "-1");
   // The set's item and its members' items go; the members are not the tree's and stay.
   eval("Shown.delete(); Tree.buildVisibleTree();");
   EXPECT_EQ(t->getItemCount(), 6);
   EXPECT_EQ(eval("return isObject(Kept1) SPC isObject(Kept2) SPC Outside.getCount();"), "1 1 2");
   // A removed item with children deletes their objects (script removal is deliberate).
   eval("Tree.removeItem(Tree.findItemByObjectId(Props.getId()));");
   EXPECT_EQ(eval("return isObject(Props) SPC isObject(Crate);"), "0 0");
}

TEST_F(TreeObjectsTest, LockAndHideSetTheSelectedObjectsState)
{
   makeScene();
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("Tree.open(Scene); Tree.expandItem(1); Tree.buildVisibleTree(); Tree.addSelection(2);");
   eval("Tree.lockSelection(); Tree.hideSelection();");
   SimObject* rock = Sim::findObject("Rock");
   ASSERT_NE(rock, nullptr);
   EXPECT_TRUE(rock->isLocked());
   EXPECT_TRUE(rock->isHidden());
   eval("Tree.lockSelection(false); Tree.hideSelection(0);");
   EXPECT_FALSE(rock->isLocked());
   EXPECT_FALSE(rock->isHidden());
}

TEST_F(TreeObjectsTest, ScrollingOutsideAScrollControlFailsWithItsMessage)
{
   eval(treeCallbacks());
   eval("new GuiTreeViewCtrl(Tree) { profile = TreeProfile; }; Content.add(Tree);");
   frame();
   eval("Tree.insertItem(0, \"a\", \"\"); %b = Tree.insertItem(1, \"b\", \"\");");
   ConsoleCapture console;
   eval("Tree.scrollVisible(2);");
   EXPECT_EQ(console.errors(),
             std::vector<std::string>{"GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!"});
   // The ancestors were expanded all the same.
   eval("Tree.buildVisibleTree();");
   EXPECT_EQ(rows(object<GuiTreeViewCtrl>("Tree")), "a|.b");
   eval("Tree.delete();");
}

TEST_F(TreeObjectsTest, WakingEmptiesTheTreeAndAsksTheScriptToFillIt)
{
   eval("function Tree::onWake(%this) { $log = $log @ \"wake \" @ %this.getItemCount() @ \";\";"
        "   %this.insertItem(0, \"filled\", \"\"); }"
        "function Tree::onDefineIcons(%this) { $log = $log @ \"icons \" @ %this.getItemCount() @ \";\"; }");
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("Tree.insertItem(0, \"extra\", \"\");");
   eval("Scroller.remove(Tree); Scroller.add(Tree);");
   EXPECT_EQ(takeLog(), "wake 0;icons 1;");
   frame();
   EXPECT_EQ(rows(t), "filled");
   // Kept items survive a sleep when the tree is not emptied.
   eval("Tree.destroyTreeOnSleep = 0; Scroller.remove(Tree); Scroller.add(Tree);");
   EXPECT_EQ(takeLog(), "wake 1;");
   frame();
   EXPECT_EQ(rows(t), "filled|filled");
}
