// The creator tree: ids and case-insensitive groups, refusals under items, clear, the visible rows that
// collapsed groups hide, mouse expansion and selection, and the file name rule.
#include "../controls/panelTestFixture.h"
#include "gui/editor/creatorTree.h"

using namespace guitest;

namespace
{
   // Puts a CreatorTree named Creator into the panel's Content. The tests change it through script
   // calls and mouse clicks, then read it back through script results and the C++ accessors.
   class CreatorTreeTest : public PanelTest
   {
   protected:
      void SetUp() override
      {
         PanelTest::SetUp();
         // A skip or a fatal failure in the base SetUp returns only from that function, so it is
         // checked again here before any script uses the panel.
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new CreatorTree(Creator) { profile = Plain; position = \"10 20\"; extent = \"200 200\"; };"
              "Content.add(Creator);");
         ASSERT_NE(tree(), nullptr);
      }
      CreatorTree* tree() { return object<CreatorTree>("Creator"); }
      // The result comes back as console text, so the tests compare ids and booleans with strings
      // such as "-1" and "1".
      std::string call(const std::string& expression) { return eval("return Creator." + expression + ";"); }
      /// A click (count clicks) on a visible row, x pixels into it.
      void clickRow(S32 row, S32 x, U32 clicks = 1)
      {
         // The point is 5 pixels below the row's top edge. The row is not checked against the
         // visible ones, so a test can also click below the last row.
         const Point2I at = tree()->localToGlobalCoord(Point2I(x, row * CreatorTree::RowHeight + 5));
         for (U32 i = 0; i < clicks; ++i)
         {
            moveTo(at.x, at.y);
            click();
         }
      }
      // Joins the names of the visible nodes with single spaces, in display order, so one string
      // checks both which rows show and their order.
      std::string rows()
      {
         std::string out;
         for (const CreatorTree::Node* node : tree()->getVisible())
            out += (out.empty() ? "" : " ") + std::string(node->name);
         return out;
      }
   };
}

TEST_F(CreatorTreeTest, GroupsAndItemsGetIdsAndGroupsAreFoundIgnoringCase)
{
   // Id 0 is the root, which is there from the start, and new nodes are numbered from 1. Adding
   // "shapes" finds "Shapes" and returns its id 1, so the next node made gets 2.
   EXPECT_EQ(call("addGroup(0, \"Shapes\", \"unused\")"), "1");
   EXPECT_EQ(call("addGroup(0, \"shapes\", \"\")"), "1");
   EXPECT_EQ(call("addItem(1, \"Crate\", \"crate.dts\")"), "2");
   EXPECT_EQ(call("addGroup(1, \"Rocks\", \"\")"), "3");
   // The lookup compares the names of the parent's children whatever their kind. Node 2 stays an
   // item, which is why adding under it fails on the next line.
   EXPECT_EQ(call("addGroup(1, \"crate\", \"\")"), "2") << "a child item of that name is found too";
   EXPECT_EQ(call("addItem(2, \"Inside\", \"x\")"), "-1") << "not under an item";
   EXPECT_EQ(call("addGroup(99, \"Nowhere\", \"\")"), "-1");

   EXPECT_EQ(call("getParent(0)"), "-1");
   EXPECT_EQ(call("getParent(2)"), "1");
   EXPECT_EQ(call("getName(0)"), "");
   EXPECT_EQ(call("getName(2)") + " " + call("getValue(2)"), "Crate crate.dts");
   EXPECT_EQ(call("getName(42)"), "");
   // Three answers joined: 1 for the group, 0 for the item and 0 for an id that does not exist.
   EXPECT_EQ(call("isGroup(1)") + call("isGroup(2)") + call("isGroup(42)"), "100");

   eval("Creator.clear();");
   EXPECT_EQ(call("getName(1)"), "");
   // Clearing starts the ids again at 1 and keeps root 0 usable as a parent. The grid then has one
   // column and one row.
   EXPECT_EQ(call("addGroup(0, \"Again\", \"\")"), "1");
   EXPECT_EQ(tree()->getGridSize(), Point2I(1, 1));
}

TEST_F(CreatorTreeTest, CollapsedGroupsHideTheirItemsUntilExpandedByTheMouse)
{
   // The ids become Shapes 1, Crate 2, Barrel 3 and Lights 4; the selection checks below rely on
   // them.
   eval("%g = Creator.addGroup(0, \"Shapes\", \"\"); Creator.addItem(%g, \"Crate\", \"c\");"
        "Creator.addItem(%g, \"Barrel\", \"b\"); Creator.addGroup(0, \"Lights\", \"\");");
   frame();
   EXPECT_EQ(rows(), "Shapes Lights") << "a new group is collapsed";
   EXPECT_EQ(call("getSelected()"), "-1");

   // The box right of the indent expands; a click left of the indent of a deeper row does nothing.
   clickRow(0, 5);
   EXPECT_EQ(rows(), "Shapes Crate Barrel Lights");
   EXPECT_EQ(call("getSelected()"), "1");
   EXPECT_EQ(tree()->getGridSize(), Point2I(1, 4));
   // Row 2 is Barrel, one level deeper than Shapes, so x 3 falls left of its indent and Shapes
   // stays selected.
   clickRow(2, 3);
   EXPECT_EQ(call("getSelected()"), "1") << "left of Barrel's indent";
   clickRow(2, 40);
   EXPECT_EQ(call("getSelected()") + " " + call("getValue(Creator.getSelected())"), "3 b");

   // Adding rebuilds the rows and drops the selection.
   eval("Creator.addItem(1, \"Lamp\", \"l\");");
   EXPECT_EQ(call("getSelected()"), "-1");

   // A double click on the name toggles too; collapsing hides the items again.
   clickRow(0, 40, 2);
   // Shapes was still expanded after Lamp was added, so this toggle collapses it; had adding
   // collapsed the group, the double click would have opened it.
   EXPECT_EQ(rows(), "Shapes Lights");
   clickRow(5, 40);
   EXPECT_EQ(rows(), "Shapes Lights") << "below the rows nothing happens";
}

TEST_F(CreatorTreeTest, FileNamesMatchTheWorldsFirstLetterAndTheType)
{
   struct Case
   {
      const char *world, *type, *file;
      bool match;
   };
   // A file matches when it starts with the world's first letter followed by the type, ignoring
   // case: "mission" and "Terrain" give "mterrain". The bare prefix is enough, but "mterrai" is
   // one letter short. An empty type leaves just "m" to match, and an empty world does not match.
   const Case cases[] = {
      {"mission", "Terrain", "mterrainFoo", true}, {"mission", "Terrain", "MTERRAINx", true},
      {"mission", "Terrain", "mterrain", true},    {"mission", "Terrain", "mterrai", false}, {"mission", "Terrain", "xterrainFoo", false},
      {"mission", "Terrain", "mshapeFoo", false},  {"mission", "", "m", true},
      {"mission", "", "", false},                  {"", "Terrain", "mterrainFoo", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call(std::string("fileNameMatch(\"") + c.world + "\", \"" + c.type + "\", \"" + c.file + "\")"),
                c.match ? "1" : "0")
         << c.world << " " << c.type << " " << c.file;
}
