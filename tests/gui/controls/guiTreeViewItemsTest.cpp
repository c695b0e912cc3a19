// Tree view items through the script methods: ids from 1 with the last freed id reused first (and no
// wrap past 32,767 items), root order, removal, expansion up the ancestors, natural-order sorts with
// parents first, the text to the root, and the messages of bad ids and of accessors used on the wrong
// kind of item.
#include "treeTestFixture.h"

using namespace guitest;

namespace
{
   // Builds trees through script calls on the control named Tree and compares the returned
   // strings, the visible rows and the captured console errors with literals. The scripts address
   // items by id, and ids follow the order of insertion, so adding or moving an insertion shifts
   // the numbers that later calls and expected strings use. Changes to items or their expansion
   // reach rows(t) through Tree.buildVisibleTree(), which the scripts call before the rows are
   // compared. Several calls joined with SPC give one string, so each position in an expected
   // literal answers one call, from left to right.
   class TreeItemsTest : public TreeTest
   {
   };
}

TEST_F(TreeItemsTest, IdsStartAtOneAndTheMostRecentlyFreedIdIsGivenOutFirst)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   // Three root items, then "d" as a child of item 1.
   EXPECT_EQ(eval("return Tree.insertItem(0, \"a\", \"\") SPC Tree.insertItem(0, \"b\", \"\") SPC "
                  "Tree.insertItem(0, \"c\", \"\") SPC Tree.insertItem(1, \"d\", \"\");"),
             "1 2 3 4");
   // Both link directions are read: 1 is the first root, 2 follows 1, 3 follows 2, 2 precedes 3,
   // and 4 and 1 are each other's child and parent.
   EXPECT_EQ(eval("return Tree.getFirstRootItem() SPC Tree.getNextSibling(1) SPC Tree.getNextSibling(2) SPC "
                  "Tree.getPrevSibling(3) SPC Tree.getChild(1) SPC Tree.getParent(4);"),
             "1 2 3 2 4 1");
   // Item 2 is freed before item 3; the next insertions depend on that order. "a" and its child
   // "d" remain, hence the count of 2.
   EXPECT_EQ(eval("return Tree.removeItem(2) SPC Tree.removeItem(3) SPC Tree.getItemCount();"), "1 1 2");
   // The freed ids come back as a stack: 3, then 2. With none left, the next unused number is 5,
   // since 4 still belongs to "d".
   EXPECT_EQ(eval("return Tree.insertItem(0, \"e\", \"\") SPC Tree.insertItem(0, \"f\", \"\") SPC "
                  "Tree.insertItem(0, \"g\", \"\");"),
             "3 2 5");
   // Removing an item takes its children; their ids come back too.
   EXPECT_EQ(eval("return Tree.removeItem(1) SPC Tree.getItemCount() SPC Tree.getFirstRootItem();"), "1 3 3");
   // An id that no item has answers 0 and removes nothing; the count of 3 from the line before is
   // not touched.
   EXPECT_EQ(eval("return Tree.removeItem(77);"), "0");
   // Id 0 stands for the whole tree here, so this succeeds and leaves no items and no first root.
   EXPECT_EQ(eval("return Tree.removeItem(0) SPC Tree.getItemCount() SPC Tree.getFirstRootItem();"), "1 0 0");
   // After the tree is emptied the numbering starts over at 1, whatever ids were freed before.
   EXPECT_EQ(eval("return Tree.insertItem(0, \"again\", \"\");"), "1");
}

TEST_F(TreeItemsTest, IdsPast32767StayTheirOwn)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   // A chain, each item the child of the one before, so that each insertion finds its place at once.
   S32 last = 0;
   // 33000 lies past 32767, the largest signed 16-bit value, so an id or link kept in 16 bits
   // would show up as a wrong number.
   for (S32 i = 1; i <= 33000; ++i)
   {
      const std::string text = "i" + std::to_string(i);
      // The returned id is the parent of the next item; the first pass uses 0 and so makes the
      // root.
      last = t->insertItem(last, text.c_str(), "");
      // An assertion rather than an expectation, because a wrong id would become the parent of the
      // next insertion and spoil the rest of the chain.
      ASSERT_EQ(last, i);
   }
   // Each text carries the number of its item, so an id that resolves to another item gives a
   // different string. The child of 32767 tests the link that crosses the limit.
   EXPECT_EQ(eval("return Tree.getItemText(32768) SPC Tree.getItemText(33000) SPC Tree.getParent(33000) SPC "
                  "Tree.getChild(32767);"),
             "i32768 i33000 32999 32768");
   EXPECT_EQ(eval("return Tree.getTextToRoot(3, \"/\");"), "i1/i2/i3");
   EXPECT_EQ(eval("return Tree.getItemCount();"), "33000");
   eval("Tree.clear();");
}

TEST_F(TreeItemsTest, ExpandingADeepItemExpandsItsAncestorsAndCollapsingTouchesOnlyThatItem)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   // A chain a(1), b(2), c(3), d(4), with e(5) beside "a" at the root.
   eval("Tree.insertItem(0, \"a\", \"\"); Tree.insertItem(1, \"b\", \"\"); Tree.insertItem(2, \"c\", \"\");"
        "Tree.insertItem(3, \"d\", \"\"); Tree.insertItem(0, \"e\", \"\"); Tree.buildVisibleTree();");
   // Nothing has been expanded yet, so just the two roots show.
   EXPECT_EQ(rows(t), "a|e");
   ConsoleCapture console;
   // "d" has no children, yet expanding it succeeds; what changes the rows is that a, b and c are
   // opened on the way up.
   EXPECT_EQ(eval("return Tree.expandItem(4);"), "1");
   eval("Tree.buildVisibleTree();");
   EXPECT_EQ(rows(t), "a|.b|..c|...d|e");
   EXPECT_EQ(eval("return Tree.expandItem(2, false);"), "1");
   eval("Tree.buildVisibleTree();");
   // "c" and "d" vanish because "b" above them is closed; "a" stays open and still shows "b".
   EXPECT_EQ(rows(t), "a|.b|e");
   // c kept its own state.
   EXPECT_EQ(eval("return Tree.expandItem(2);"), "1");
   eval("Tree.buildVisibleTree();");
   EXPECT_EQ(rows(t), "a|.b|..c|...d|e");
   // Has to come before the next call, which writes an error to the same capture.
   EXPECT_TRUE(console.errors().empty());
   EXPECT_EQ(eval("return Tree.expandItem(9);"), "0");
   EXPECT_EQ(console.errors(), std::vector<std::string>{"GuiTreeViewCtrl::setItemExpanded: invalid item id!"});
   // A forced build shows every item, expanded or not.
   eval("Tree.expandItem(1, false); Tree.buildVisibleTree(true);");
   // "a" was just collapsed, so an ordinary build would give "a|e".
   EXPECT_EQ(rows(t), "a|.b|..c|...d|e");
}

TEST_F(TreeItemsTest, SortingPutsParentsFirstInNaturalOrder)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   // The rows show what the arguments do. The second sorts children as well: "z" and "y" keep
   // their insertion order unless it is true. The third puts items with children first, as b9 and
   // item10 before "B". The fourth, when false, ignores case, so "a" comes before "B". Digits
   // compare as numbers: item2, item9, item10.
   const struct
   {
      const char* call;
      const char* rows;
   } cases[] = {
      {"Tree.sort(0, false, true);", "b9|.z|.y|item10|B|a|item2|item9"},
      {"Tree.sort();", "B|a|b9|.z|.y|item2|item9|item10"},
      {"Tree.sort(0, false, false, false);", "a|B|b9|.z|.y|item2|item9|item10"},
      {"Tree.sort(0, true, true);", "b9|.y|.z|item10|B|a|item2|item9"},
   };
   for (const auto& c : cases)
   {
      // Rebuilt for each case, since a sort changes the order the next one would start from. "k"
      // makes item10 a parent, but item10 stays collapsed, so "k" is in no expected row.
      eval("Tree.clear(); Tree.insertItem(0, \"item9\", \"\"); Tree.insertItem(0, \"a\", \"\");"
           "%p = Tree.insertItem(0, \"b9\", \"\"); Tree.insertItem(%p, \"z\", \"\"); Tree.insertItem(%p, \"y\", \"\");"
           "Tree.insertItem(0, \"item10\", \"\"); Tree.insertItem(0, \"B\", \"\"); Tree.insertItem(0, \"item2\", \"\");"
           "Tree.insertItem(Tree.findItemByName(\"item10\"), \"k\", \"\"); Tree.expandItem(%p);");
      eval(c.call);
      eval("Tree.buildVisibleTree();");
      // The list is relinked both ways: walking back from the last root gives the same order.
      GuiTreeViewCtrl::Item* last = t->getRootItem();
      while (last && last->next)
         last = last->next;
      std::string back, forward;
      // Each text is put in front, so the backward walk yields a string in forward order. A broken
      // previous link would end the walk early and leave it shorter than the forward one.
      for (GuiTreeViewCtrl::Item* walk = last; walk; walk = walk->previous)
         back = std::string(walk->text) + (back.empty() ? "" : "|") + back;
      for (GuiTreeViewCtrl::Item* walk = t->getRootItem(); walk; walk = walk->next)
         forward += (forward.empty() ? "" : "|") + std::string(walk->text);
      EXPECT_EQ(rows(t), c.rows) << c.call;
      EXPECT_EQ(back, forward) << c.call;
   }
   ConsoleCapture console;
   // 0 sorts from the root list; any other number must be the id of an item.
   eval("Tree.sort(99);");
   EXPECT_EQ(console.errors(), std::vector<std::string>{"GuiTreeViewCtrl::sort - no item '99' in tree"});
}

TEST_F(TreeItemsTest, TheTextToTheRootJoinsTheAncestorsWithTheDelimiter)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("Tree.insertItem(0, \"art\", \"\"); Tree.insertItem(1, \"shapes\", \"\"); Tree.insertItem(2, \"rock.dts\", \"\");");
   EXPECT_EQ(eval("return Tree.getTextToRoot(3, \"/\");"), "art/shapes/rock.dts");
   // The delimiter may be longer than one character and goes only between texts.
   EXPECT_EQ(eval("return Tree.getTextToRoot(3, \" :: \");"), "art :: shapes :: rock.dts");
   EXPECT_EQ(eval("return Tree.getTextToRoot(1, \"/\");"), "art");
   // An ancestor's text is cut at 127 characters, the whole at 1023.
   const std::string longText(200, 'x');
   eval("Tree.editItem(1, \"" + longText + "\", \"\");");
   // Of the 200 characters of item 1, 127 are left; the shorter texts after it are whole.
   EXPECT_EQ(eval("return Tree.getTextToRoot(3, \"/\");"), std::string(127, 'x') + "/shapes/rock.dts");
   eval("Tree.editItem(3, \"" + std::string(1100, 'y') + "\", \"\");");
   // The start item is not cut at 127: the ancestors and delimiters take 127 + 8 = 135 characters,
   // and 1100 more would make 1235, which the overall limit brings to 1023. Cut like an ancestor,
   // it would give 262.
   EXPECT_EQ(eval("return strlen(Tree.getTextToRoot(3, \"/\"));"), "1023");

   // An object item met on the way up gives its display text; one started from is refused.
   eval("new SimGroup(TextGroup);");
   // The id is assigned at run time and is part of the display text, so the expected string is
   // built from it.
   const std::string groupId = eval("return TextGroup.getId();");
   // Opening replaces the earlier items: the group becomes item 1 and "inside" gets id 2.
   eval("Tree.open(TextGroup); Tree.insertItem(1, \"inside\", \"\");");
   EXPECT_EQ(eval("return Tree.getTextToRoot(2, \"/\");"), groupId + ": SimGroup - TextGroup/inside");
   ConsoleCapture console;
   EXPECT_EQ(eval("return Tree.getTextToRoot(1, \"/\");"), "");
   EXPECT_EQ(eval("return Tree.getTextToRoot(1);"), "");
   EXPECT_EQ(eval("return Tree.getTextToRoot(50, \"/\");"), "");
   // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
   // several macro arguments.
   EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                  "GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items",
                                  "GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!",
                                  "GuiTreeViewCtrl::getTextToRoot: invalid start item id!"}));
   eval("TextGroup.delete();");
}

TEST_F(TreeItemsTest, BadIdsAndTheWrongKindOfItemAnswerEmptyWithTheirMessages)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   {
      // The tree is still empty here, so id 0 is refused with a message; the first case of the
      // table asks the same once there are items and gets 1. An empty selection list gives no
      // message.
      ConsoleCapture console;
      EXPECT_EQ(eval("return Tree.isParentItem(0);"), "0");
      EXPECT_EQ(eval("return Tree.getSelectedItemList();"), "");
      EXPECT_EQ(console.errors(), std::vector<std::string>{"GuiTreeViewCtrl::isParentItem - invalid item id '0'"});
   }
   // Item 1 shows the group, item 2 is a script item below it.
   eval("new SimGroup(KindGroup) { new ScriptObject(KindMember); };");
   const std::string groupId = eval("return KindGroup.getId();");
   eval("Tree.open(KindGroup); Tree.insertItem(1, \"script\", \"val\");");
   // The cases share one tree, so a refused edit must leave it alone: later cases still look for
   // "script". Searches report the items they pass: findItemByName is refused the text of item 1
   // before it reaches item 2, while findChildItemByName(1, ...) starts below item 1, stays silent
   // and ignores case. With parent 0 it looks at the root list only and does not find "script".
   const struct
   {
      std::string call;
      std::string result;
      // Compared as a whole and in order, so an empty list demands that the call logs no error.
      std::vector<std::string> errors;
   } cases[] = {
      {"return Tree.isParentItem(0);", "1", {}},
      {"return Tree.isParentItem(1) SPC Tree.isParentItem(2);", "1 0", {}},
      {"return Tree.isParentItem(9);", "0", {"GuiTreeViewCtrl::isParentItem - invalid item id '9'"}},
      {"return Tree.insertItem(99, \"x\");", "0", {"GuiTreeViewCtrl::insertItem: invalid parent id!"}},
      {"return Tree.insertItem(-1, \"x\");", "0", {"GuiTreeViewCtrl::insertItem: invalid parent id!"}},
      {"return Tree.getItemText(1);", "", {"Tried to get the text for item 1, which is InspectorData!"}},
      {"return Tree.getItemText(2) SPC Tree.getItemValue(2);", "script val", {}},
      {"return Tree.getItemValue(1);", groupId, {}},
      {"return Tree.getItemText(7);", "", {"GuiTreeViewCtrl::getItemText: invalid item id!"}},
      {"return Tree.getItemValue(7);", "", {"GuiTreeViewCtrl::getItemValue: invalid item id!"}},
      {"return Tree.editItem(1, \"a\", \"b\");",
       "0",
       {"GuiTreeViewCtrl::editItem: item 1 is inspector data and may not be modified!"}},
      {"return Tree.editItem(7, \"a\", \"b\");", "0", {"GuiTreeViewCtrl::editItem: invalid item id: 7!"}},
      {"Tree.setItemImages(1, 4, 5);",
       "",
       {"Tried to set normal image 4 for item 1, which is InspectorData!",
        "Tried to set expanded image 5 for item 1, which is InspectorData!"}},
      {"Tree.setItemImages(7, 4, 5);", "", {"GuiTreeViewCtrl::setItemImages() - invalid item id '7'"}},
      {"Tree.setItemTooltip(7, \"tip\");", "", {"GuiTreeViewCtrl::setTooltip() - invalid item id '7'"}},
      {"return Tree.markItem(7);", "0", {"GuiTreeViewCtrl::markItem: invalid item id: 7!"}},
      {"return Tree.markItem(1);", "1", {}},
      {"return Tree.findItemByName(\"script\");", "2", {"Tried to get the text for item 1, which is InspectorData!"}},
      {"return Tree.findItemByName(\"SCRIPT\");", "0", {"Tried to get the text for item 1, which is InspectorData!"}},
      {"return Tree.findChildItemByName(1, \"SCRIPT\");", "2", {}},
      {"return Tree.findChildItemByName(0, \"script\");",
       "0",
       {"Tried to get the text for item 1, which is InspectorData!"}},
      {"return Tree.findChildItemByName(8, \"a\");", "0", {"GuiTreeViewCtrl.findChildItemByName - invalid parent ID '8'"}},
      {"return Tree.findItemByObjectId(KindGroup.getId());", "1", {}},
      {"return Tree.findItemByObjectId(12345678);",
       "-1",
       {"Tried to get the object for item 2, which is not InspectorData!"}},
      {"return Tree.getChild(9);", "0", {"GuiTreeViewCtrl::getChild: invalid item id!"}},
      {"return Tree.getParent(9);", "0", {"GuiTreeViewCtrl::getParent: invalid item id!"}},
      {"return Tree.getNextSibling(9);", "0", {"GuiTreeViewCtrl::getNextSibling: invalid item id!"}},
      {"return Tree.getPrevSibling(9);", "0", {"GuiTreeViewCtrl::getPrevSibling: invalid item id!"}},
      {"Tree.moveItemUp(9);", "", {"GuiTreeViewCtrl::moveItemUp: invalid item id!"}},
      {"Tree.moveItemDown(9);", "", {"GuiTreeViewCtrl::moveItemDown: invalid item id!"}},
      {"Tree.moveItemDown(2);", "", {"GuiTreeViewCtrl::moveItemDown: no next sibling?"}},
      {"Tree.moveItemUp(2);", "", {"GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!"}},
      {"return Tree.getSelectedObject() SPC Tree.getSelectedItem();", "-1 0", {}},
   };
   for (const auto& c : cases)
   {
      // A new capture for each case, so that messages do not add up across cases.
      ConsoleCapture console;
      EXPECT_EQ(eval(c.call), c.result) << c.call;
      EXPECT_EQ(console.errors(), c.errors) << c.call;
   }
   // The item accessors themselves: a refused read answers empty, a refused write changes nothing.
   GuiTreeViewCtrl::Item* object = t->getItem(1);
   GuiTreeViewCtrl::Item* script = t->getItem(2);
   ASSERT_TRUE(object && script);
   ConsoleCapture console;
   // The item's own accessor refuses, although getItemValue(1) in the table answers with the
   // object's id.
   EXPECT_EQ(object->getValue(), nullptr);
   EXPECT_EQ(object->getNormalImage(), 0);
   EXPECT_EQ(object->getExpandedImage(), 0);
   EXPECT_EQ(script->getObject(), nullptr);
   // Hands the script item a real object, so that a write that went through would be seen below.
   script->setObject(object->object);
   object->setText(StringTable::insert("x", true));
   object->setValue(StringTable::insert("y", true));
   // Reads the field itself: getObject() answers null for a script item in any case and would add
   // another message to the list checked next.
   EXPECT_EQ(script->object.getObject(), nullptr);
   EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                  "Tried to get the value for item 1, which is InspectorData!",
                                  "Tried to get the normal image for item 1, which is InspectorData!",
                                  "Tried to get the expanded image for item 1, which is InspectorData!",
                                  "Tried to get the object for item 2, which is not InspectorData!",
                                  "Tried to set the object for item 2, which is not InspectorData!",
                                  "Tried to set text for item 1, which is InspectorData!",
                                  "Tried to set value for item 1, which is InspectorData!"}));
   // Still the group's id, so the refused setValue left no trace.
   EXPECT_EQ(eval("return Tree.getItemValue(1);"), groupId);
   eval("KindGroup.delete();");
}
