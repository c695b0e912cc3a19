// Stacks and arrays: children stacked from each edge with the padding between them, hidden ones taking no
// room, a square dynamic stack left alone; dynamic arrays' column and row counts, cell placement and fitted
// size, never endless when cells take no room; control arrays' column widths, "colSizes" never read past
// its end.
#include "../guiTestFixture.h"
#include "gui/controls/guiControlArrayControl.h"
#include "gui/controls/guiDynamicCtrlArrayCtrl.h"
#include "gui/controls/guiStackCtrl.h"

using namespace guitest;

namespace
{
   class StackArrayTest : public GuiTest
   {
   protected:
      /// The bounds of a control's children, ";" between them.
      std::string childBounds(const char* name)
      {
         // Hidden children are listed too, in child order, so the expected strings hold an entry
         // for each child whether or not it was placed. A missing parent gives "".
         std::string out;
         GuiControl* parent = object(name);
         for (U32 i = 0; parent && i < parent->size(); ++i)
            out += (i ? ";" : "") + rectText(static_cast<GuiControl*>(parent->at(i))->getBounds());
         return out;
      }

      /// Children of the given sizes, each "w h [hidden]", as script blocks.
      static std::string children(const std::vector<std::string>& sizes)
      {
         std::string out;
         for (const std::string& s : sizes)
         {
            const bool hidden = s.find("hidden") != std::string::npos;
            // For "5 5 hidden" the text before " h" is "5 5"; without the word, find returns npos
            // and substr keeps the whole string. The zero minExtent lets the parent shrink a child
            // freely.
            out += "new GuiControl() { minExtent = \"0 0\"; extent = \"" + s.substr(0, s.find(" h")) + "\";" +
                   (hidden ? " visible = 0;" : "") + " };";
         }
         return out;
      }
   };
}

TEST_F(StackArrayTest, StacksPlaceTheChildrenFromTheirEdgeWithThePaddingBetween)
{
   // With padding 5 and heights 10, 20 and 30 the tops are 0, 15 and 40 and the stack grows to 70.
   // With the second hidden the third moves up to 15 and the total is 45. From the bottom, heights
   // 10 and 20 make 35: the first sits at 35 - 10 = 25 and the second at 25 - 5 - 20 = 0.
   const struct
   {
      const char* fields;
      // For the Dynamic type this decides the direction: 40 x 20 makes a row and 20 x 30 a column,
      // while 20 x 20 favours neither and the children keep their places and sizes.
      Point2I extent;
      std::vector<std::string> sizes;
      // A child is stretched across the stack unless ChangeChildSizeToFit is 0, so a width of 20
      // becomes 50 in the first case. A hidden child keeps the size and place it came with.
      const char* bounds;
      const char* stack; ///< the stack's extent afterwards
   } cases[] = {
      {"Padding = 5;", {50, 10}, {"20 10", "20 20", "20 30"}, "0 0 50 10;0 15 50 20;0 40 50 30", "50 70"},
      {"Padding = 5;", {50, 10}, {"20 10", "20 20 hidden", "20 30"}, "0 0 50 10;0 0 20 20;0 15 50 30", "50 45"},
      {"Padding = 5; DynamicSize = 0;", {50, 10}, {"20 10", "20 20"}, "0 0 50 10;0 15 50 20", "50 10"},
      {"Padding = 2; ChangeChildSizeToFit = 0; ChangeChildPosition = 0;",
       {50, 10},
       {"20 10", "30 20"},
       "0 0 20 10;0 12 30 20",
       "50 32"},
      {"StackingType = Horizontal; Padding = 4;",
       {10, 30},
       {"10 5", "20 5", "30 5"},
       "0 0 10 30;14 0 20 30;38 0 30 30",
       "68 30"},
      // A row leaves the padding after its last visible child when a hidden one ends the list.
      {"StackingType = Horizontal; Padding = 4;",
       {10, 30},
       {"10 5", "20 5", "30 5 hidden"},
       "0 0 10 30;14 0 20 30;0 0 30 5",
       "38 30"},
      {"StackingType = Dynamic; Padding = 1; DynamicSize = 0;",
       {40, 20},
       {"10 5", "10 5"},
       "0 0 10 20;11 0 10 20",
       "40 20"},
      {"StackingType = Dynamic; Padding = 1; DynamicSize = 0;",
       {20, 30},
       {"10 5", "10 5"},
       "0 0 20 5;0 6 20 5",
       "20 30"},
      {"StackingType = Dynamic; Padding = 1;", {20, 20}, {"10 5", "10 5"}, "0 0 10 5;0 0 10 5", "20 20"},
      {"VertStacking = \"Bottom to Top\"; Padding = 5;", {50, 10}, {"20 10", "20 20"}, "0 25 50 10;0 0 50 20", "50 35"},
      {"VertStacking = \"Bottom to Top\"; Padding = 5; DynamicSize = 0;",
       {50, 100},
       {"20 10", "20 20"},
       "0 90 50 10;0 65 50 20",
       "50 100"},
      {"StackingType = Horizontal; HorizStacking = \"Right to Left\"; DynamicSize = 0;",
       {100, 30},
       {"10 5", "20 5"},
       "90 0 10 30;70 0 20 30",
       "100 30"},
   };
   for (const auto& c : cases)
   {
      // The stack's minExtent is zero so that no minimum hides the size it works out for itself.
      eval("new GuiStackControl(Stack) { minExtent = \"0 0\"; extent = \"" + std::to_string(c.extent.x) + " " +
           std::to_string(c.extent.y) + "\"; " + c.fields + " };");
      // The children join one by one; each restacks.
      for (const std::string& child : c.sizes)
         eval("Stack.add(" + std::string("new GuiControl() { minExtent = \"0 0\"; extent = \"") +
              child.substr(0, child.find(" h")) + "\";" +
              (child.find("hidden") != std::string::npos ? " visible = 0;" : "") + " });");
      EXPECT_EQ(childBounds("Stack"), c.bounds) << c.fields;
      EXPECT_EQ(eval("return Stack.getExtent();"), c.stack) << c.fields;
      // The next case creates Stack anew, and lookups by name must not find this one.
      eval("Stack.delete();");
   }
}

TEST_F(StackArrayTest, AFrozenStackWaitsAndRestacksWhenAskedAChildsNewSizeRestacksIt)
{
   // Both children start 10 wide and are stretched to the stack's 40. Two begins at 10 + 1 = 11,
   // one padding below One.
   eval("new GuiStackControl(Frozen) { minExtent = \"0 0\"; extent = \"40 10\"; Padding = 1;"
        "   new GuiControl(One) { minExtent = \"0 0\"; extent = \"10 10\"; };"
        "   new GuiControl(Two) { minExtent = \"0 0\"; extent = \"10 10\"; }; };");
   EXPECT_EQ(childBounds("Frozen"), "0 0 40 10;0 11 40 10");
   // One grows by 20 and pushes Two from 11 to 31, with no call to updateStack.
   eval("One.setExtent(40, 30);");
   EXPECT_EQ(childBounds("Frozen"), "0 0 40 30;0 31 40 10") << "a child's new size restacks";
   // The new height of 5 is accepted, as it is One's own size, but Two stays at 31 and leaves a
   // gap.
   eval("Frozen.freeze(true); One.setExtent(40, 5);");
   EXPECT_EQ(childBounds("Frozen"), "0 0 40 5;0 31 40 10") << "frozen: nothing moves";
   eval("Frozen.freeze(false);");
   EXPECT_EQ(childBounds("Frozen"), "0 0 40 5;0 31 40 10") << "unfreezing alone restacks nothing";
   eval("Frozen.updateStack();");
   // The gap closes: 5 + 1 = 6. The explicit call was what the stack was waiting for.
   EXPECT_EQ(childBounds("Frozen"), "0 0 40 5;0 6 40 10");
   // Two now comes before One in the child list, so the expected string names Two's bounds first:
   // height 10 at the top, then One at 11.
   eval("Frozen.reorderChild(Two.getId(), One.getId());");
   EXPECT_EQ(childBounds("Frozen"), "0 0 40 10;0 11 40 5") << "a new order restacks";
}

TEST_F(StackArrayTest, DynamicArraysFitAsManyCellsAsTheRoomHoldsAndNeverEndlesslyMany)
{
   // Cells are 64 x 64 unless the fields say otherwise. A width of 200 takes three, so seven
   // children need three rows and the last starts at 128. With a colSpacing of 4 three still fit
   // exactly, 3 * 64 + 2 * 4 = 200, and two rows with a rowSpacing of 2 make the fitted height
   // 130.
   const struct
   {
      const char* fields;
      Point2I extent;
      std::vector<std::string> sizes;
      // Which count follows from the room depends on the filling order. With fillRowFirst = 0 the
      // rows come first: the top padding of 10 leaves 90, which takes three rows of 30, and four
      // children then need two columns. With autoCellSize the cell is the largest width and height
      // found, 50 x 20, so four columns fit.
      const char* counts; ///< "colCount rowCount"
      // A case with two children names the second one twice, since it is also the last.
      const char* bounds; ///< of the first, second and last child
      const char* array;  ///< its extent afterwards
   } cases[] = {
      {"",
       {200, 100},
       {"5 5", "5 5", "5 5", "5 5", "5 5", "5 5", "5 5"},
       "3 3",
       "0 0 64 64;64 0 64 64;0 128 64 64",
       "200 100"},
      {"dynamicSize = 1; rowSpacing = 2; colSpacing = 4;",
       {200, 100},
       {"5 5", "5 5", "5 5", "5 5"},
       "3 2",
       "0 0 64 64;68 0 64 64;0 66 64 64",
       "200 130"},
      {"autoCellSize = 1;",
       {200, 100},
       {"10 20", "50 15", "5 5"},
       "4 1",
       "0 0 50 20;50 0 50 20;100 0 50 20",
       "200 100"},
      {"fillRowFirst = 0; rowSize = 30; padding = \"10 0 5 0\";",
       {200, 100},
       {"5 5", "5 5", "5 5", "5 5"},
       "2 3",
       "5 10 64 30;5 40 64 30;69 10 64 30",
       "200 100"},
      // Cells that take no room: one column for each visible child, not endlessly many.
      {"colSize = 0; colSpacing = 0;",
       {200, 100},
       {"5 5", "5 5 hidden", "5 5"},
       "2 1",
       "0 0 0 64;0 0 5 5;0 0 0 64",
       "200 100"},
      {"fillRowFirst = 0; rowSize = 0; rowSpacing = 0;",
       {200, 100},
       {"5 5", "5 5", "5 5"},
       "1 3",
       "0 0 64 0;0 0 64 0;0 0 64 0",
       "200 100"},
      {"colSize = -10; colSpacing = 2;",
       {200, 100},
       {"5 5", "5 5"},
       "2 1",
       "0 0 -10 64;-8 0 -10 64;-8 0 -10 64",
       "200 100"},
   };
   for (const auto& c : cases)
   {
      eval("new GuiDynamicCtrlArrayControl(Grid) { minExtent = \"0 0\"; extent = \"" + std::to_string(c.extent.x) +
           " " + std::to_string(c.extent.y) + "\"; " + c.fields + children(c.sizes) + " };");
      auto* grid = object<GuiDynamicCtrlArrayControl>("Grid");
      ASSERT_NE(grid, nullptr);
      // The children were made with a minimum of 0, which would hold back the negative cell width
      // of one case. The minimum is lowered first and refresh() then lays the cells out again.
      for (U32 i = 0; i < grid->size(); ++i)
         static_cast<GuiControl*>(grid->at(i))->setMinExtent(Point2I(-100, -100));
      eval("Grid.refresh();");
      EXPECT_EQ(std::to_string(grid->getColCount()) + " " + std::to_string(grid->getRowCount()), c.counts) << c.fields;
      // The reads below need at least two children, so a new case must list two or more.
      const U32 last = grid->size() - 1;
      EXPECT_EQ(rectText(static_cast<GuiControl*>(grid->at(0))->getBounds()) + ";" +
                   rectText(static_cast<GuiControl*>(grid->at(1))->getBounds()) + ";" +
                   rectText(static_cast<GuiControl*>(grid->at(last))->getBounds()),
                c.bounds)
         << c.fields;
      EXPECT_EQ(eval("return Grid.getExtent();"), c.array) << c.fields;
      // The script field must agree with the value the getter gives after the layout.
      EXPECT_EQ(eval("return Grid.colCount;"), std::to_string(grid->getColCount())) << "the fields show the counts";
      eval("Grid.delete();");
   }
}

TEST_F(StackArrayTest, ControlArraysGiveTheRestToTheColumnsWithoutAWidth)
{
   // Widths given in colSizes are taken off first and the rest is shared by the other columns: 300
   // - 100 = 200, or 190 when a colSpacing of 10 is also taken off. Sharing 301 among three gives
   // 100, 100 and 101, so the last column gets the odd pixel. With a billion columns the share of
   // 290 rounds down to 0, and the second child gets no width.
   const struct
   {
      const char* fields;
      S32 width;
      // One child more than there are columns starts a second row, at the row size plus
      // rowSpacing: 30 + 0 = 30 in the first case, 20 + 5 = 25 in the second.
      U32 children;
      const char* bounds;
   } cases[] = {
      {"colCount = 2; colSizes = \"100 -1\"; rowSpacing = 0;", 300, 3, "0 0 100 30;100 0 200 30;0 30 100 30"},
      {"colCount = 2; colSizes = \"100 -1\"; colSpacing = 10; rowSize = 20; rowSpacing = 5;", 300, 4,
       "0 0 100 20;110 0 190 20;0 25 100 20;110 25 190 20"},
      // "colSizes" shorter than "colCount": the columns it does not name share what is left.
      {"colCount = 3; colSizes = \"100\"; rowSpacing = 0;", 300, 4, "0 0 100 30;100 0 100 30;200 0 100 30;0 30 100 30"},
      {"colCount = 3; colSizes = \"\"; rowSpacing = 0;", 301, 3, "0 0 100 30;100 0 100 30;200 0 101 30"},
      {"colCount = 2; colSizes = \"-1 50\"; rowSpacing = 0;", 300, 2, "0 0 250 30;250 0 50 30"},
      {"colCount = 1000000000; colSizes = \"10\"; rowSpacing = 0;", 300, 2, "0 0 10 30;10 0 0 30"},
   };
   for (const auto& c : cases)
   {
      std::string sizes;
      // No extent is given, because the array sets both width and height.
      for (U32 i = 0; i < c.children; ++i)
         sizes += "new GuiControl() { minExtent = \"0 0\"; };";
      eval("new GuiControlArrayControl(Cells) { minExtent = \"0 0\"; extent = \"" + std::to_string(c.width) +
           " 100\"; " + c.fields + sizes + " };");
      EXPECT_EQ(childBounds("Cells"), c.bounds) << c.fields;
      eval("Cells.delete();");
   }
   eval("new GuiControlArrayControl(Empty) { colCount = 0; new GuiControl(); };");
   auto* empty = object<GuiControlArrayControl>("Empty");
   // With no columns there is no cell to put the child in, so the layout reports false.
   EXPECT_FALSE(empty->layoutCells()) << "no columns, nothing placed";
   // The result tells whether the cells were laid out, not whether the control changed size: it is
   // false here although the extent becomes 90 x 90. A caller must not take it as a refused
   // resize.
   EXPECT_FALSE(empty->resize(Point2I(0, 0), Point2I(90, 90)));
   EXPECT_EQ(eval("return Empty.getExtent();"), "90 90") << "the control itself was resized";
}
