// Frame sets: even columns and rows, children placed in the grid (padding, parking beyond it or with no
// column at all), the console's offsets and their errors, auto-balance on a resize, border drags held by
// the frames' minimum sizes, an unmovable frame turning a corner drag into a one-border drag, the resize
// cursors, and the dividers read back by pixel.
#include "panelTestFixture.h"
#include "gui/controls/guiFrameSetCtrl.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

using namespace guitest;

namespace
{
   class FrameSetTest : public PanelTest
   {
   protected:
      /// A frame set (fields as script) holding count plain children F0, F1 ...
      GuiFrameSetCtrl* frames(const std::string& fields, S32 count)
      {
         std::string children;
         for (S32 i = 0; i < count; ++i)
            children += "new GuiControl(F" + std::to_string(i) + ") { profile = Plain; minExtent = \"0 0\"; };";
         eval("new GuiFrameSetCtrl(Frames) { profile = Plain; position = \"20 10\"; extent = \"300 200\"; " + fields +
              children + "}; Content.add(Frames);");
         frame();
         return object<GuiFrameSetCtrl>("Frames");
      }
      static std::string bounds(S32 count)
      {
         std::string out;
         for (S32 i = 0; i < count; ++i)
            out += (i ? ";" : "") + rectText(object(("F" + std::to_string(i)).c_str())->getBounds());
         return out;
      }
      std::string offsets() { return eval("return Frames.columns;") + "|" + eval("return Frames.rows;"); }
      S32 cursorTop() { return window()->getCursorController()->getTop()->shapeId; }
   };

   class FrameSetPixelTest : public FrameSetTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };
}

TEST_F(FrameSetTest, ColumnsAndRowsSpreadEvenlyAndTheChildrenFillTheGridRowByRow)
{
   GuiFrameSetCtrl* f = frames("", 5);
   ASSERT_NE(f, nullptr);
   eval("Frames.addColumn();");
   EXPECT_EQ(offsets(), "0 152|0");
   eval("Frames.addRow();");
   EXPECT_EQ(offsets(), "0 152|0 102");
   EXPECT_EQ(bounds(5), "0 0 148 98;152 0 148 98;0 102 148 98;152 102 148 98;300 200 64 64");

   eval("Frames.framePadding(1, 1, 2, 3, 4);");
   eval("Frames.updateSizes();");
   EXPECT_EQ(rectText(object("F1")->getBounds()), "155 1 141 95");

   EXPECT_EQ(eval("return Frames.getColumnCount() SPC Frames.getRowCount();"), "2 2");
   eval("Frames.removeColumn(); Frames.removeColumn();");
   EXPECT_EQ(eval("return Frames.getColumnCount();"), "0");
   // With no column there is no frame: every child is parked.
   EXPECT_EQ(bounds(5), "300 200 64 64;300 200 64 64;300 200 64 64;300 200 64 64;300 200 64 64");
   ConsoleCapture console;
   eval("Frames.removeColumn();");
   EXPECT_EQ(console.errors(), std::vector<std::string>{"No columns exist to remove"});
   eval("Frames.addColumn();");
   EXPECT_EQ(rectText(object("F0")->getBounds()), "0 0 300 98");
}

TEST_F(FrameSetTest, TheConsoleOffsetsCheckTheirIndexAndOrder)
{
   GuiFrameSetCtrl* f = frames("columns = \"0 100 200\";", 3);
   ASSERT_NE(f, nullptr);
   const struct
   {
      const char* call;
      const char* result;
      const char* error;
      const char* columns;
   } cases[] = {
      {"return Frames.getColumnOffset(1);", "100", nullptr, "0 100 200"},
      {"return Frames.getColumnOffset(3);", "0", "Column index out of range", "0 100 200"},
      {"return Frames.getRowOffset(-1);", "0", "Row index out of range", "0 100 200"},
      {"Frames.setColumnOffset(1, 80);", "", nullptr, "0 80 200"},
      {"Frames.setColumnOffset(2, 70);", "", "Invalid column offset", "0 80 200"},
      {"Frames.setColumnOffset(1, 250);", "", "Invalid column offset", "0 80 200"},
      {"Frames.setColumnOffset(5, 250);", "", "Column index out of range", "0 80 200"},
      {"Frames.setRowOffset(0, 5);", "", nullptr, "0 80 200"},
   };
   for (const auto& c : cases)
   {
      ConsoleCapture console;
      EXPECT_EQ(eval(c.call), c.result) << c.call;
      EXPECT_EQ(console.errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.call;
      EXPECT_EQ(eval("return Frames.columns;"), c.columns) << c.call;
   }
   EXPECT_EQ(eval("return Frames.rows;"), "5");
   EXPECT_EQ(rectText(object("F1")->getBounds()), "80 5 116 195");
}

TEST_F(FrameSetTest, AResizeRebalancesUnlessAutoBalanceScalesTheOffsets)
{
   GuiFrameSetCtrl* f = frames("columns = \"0 60 200\"; rows = \"0 50\";", 0);
   ASSERT_NE(f, nullptr);
   f->resize(f->getPosition(), Point2I(600, 400));
   EXPECT_EQ(offsets(), "0 201 402|0 202");
   eval("Frames.delete();");

   f = frames("columns = \"0 60 200\"; rows = \"0 50\"; autoBalance = 1;", 0);
   ASSERT_NE(f, nullptr);
   f->resize(f->getPosition(), Point2I(600, 400));
   EXPECT_EQ(offsets(), "0 120 400|0 100");
}

TEST_F(FrameSetTest, ABorderDragStopsAtTheFramesMinimumSizes)
{
   GuiFrameSetCtrl* f = frames("columns = \"0 152\";", 2);
   ASSERT_NE(f, nullptr);
   eval("Frames.frameMinExtent(0, 60, 10); Frames.frameMinExtent(1, 100, -5);");
   const Point2I border = f->localToGlobalCoord(Point2I(150, 100));
   drag(border, {border - Point2I(40, 0), border - Point2I(200, 0)});
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "64");
   EXPECT_EQ(object("F0")->getWidth(), 60);

   const Point2I moved = f->localToGlobalCoord(Point2I(62, 100));
   drag(moved, {moved + Point2I(300, 0)});
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "200");
   EXPECT_EQ(object("F1")->getWidth(), 100);
   EXPECT_EQ(f->getHitRegion(), GuiFrameSetCtrl::NONE);

   // With the borders switched off nothing is grabbed.
   eval("Frames.borderMovable = alwaysOff;");
   const Point2I again = f->localToGlobalCoord(Point2I(198, 100));
   drag(again, {again - Point2I(50, 0)});
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "200");
}

TEST_F(FrameSetTest, AnUnmovableFrameTurnsACornerDragIntoAOneBorderDrag)
{
   GuiFrameSetCtrl* f = frames("columns = \"0 100 200\"; rows = \"0 70 140\";", 9);
   ASSERT_NE(f, nullptr);
   const Point2I corner = f->localToGlobalCoord(Point2I(98, 68));
   drag(corner, {corner + Point2I(10, 10)});
   EXPECT_EQ(offsets(), "0 110 200|0 80 140");

   // Frame 6 (column 0, row 2) lies beside the first column border but not beside the first row border:
   // a drag at their corner moves the row border only, and the column border alone does not move.
   eval("Frames.frameMovable(6, alwaysOff);");
   const Point2I corner2 = f->localToGlobalCoord(Point2I(108, 78));
   drag(corner2, {corner2 + Point2I(-20, -20)});
   EXPECT_EQ(offsets(), "0 110 200|0 60 140");
   const Point2I column = f->localToGlobalCoord(Point2I(108, 20));
   drag(column, {column + Point2I(30, 0)});
   EXPECT_EQ(offsets(), "0 110 200|0 60 140");

   // An unknown label changes nothing; without one the frame's borders move again.
   eval("Frames.frameMovable(6, \"never\");");
   drag(column, {column + Point2I(30, 0)});
   EXPECT_EQ(offsets(), "0 110 200|0 60 140");
   eval("Frames.frameMovable(6);");
   drag(column, {column + Point2I(30, 0)});
   EXPECT_EQ(offsets(), "0 140 200|0 60 140");
}

TEST_F(FrameSetTest, TheCursorShowsWhichBordersLieUnderIt)
{
   GuiFrameSetCtrl* f = frames("columns = \"0 150\"; rows = \"0 100\";", 0);
   ASSERT_NE(f, nullptr);
   const struct
   {
      Point2I at;
      S32 shape;
   } cases[] = {{{148, 20}, 3}, {{30, 97}, 4}, {{147, 96}, 5}, {{60, 60}, -1}, {{146, 50}, 3}};
   for (const auto& c : cases)
   {
      const Point2I at = f->localToGlobalCoord(c.at);
      moveTo(at.x, at.y);
      frame();
      EXPECT_EQ(canvas()->getCursorShape(), c.shape) << c.at.x << "," << c.at.y;
      if (c.shape != -1)
         EXPECT_EQ(cursorTop(), c.shape);
   }
}

TEST_F(FrameSetPixelTest, TheDividersAreDrawnInTheBorderColourShortenedByTheFudgeFactor)
{
   GuiFrameSetCtrl* f =
      frames("columns = \"0 150\"; rows = \"0 100\"; borderColor = \"200 30 60 255\"; fudgeFactor = 5;", 0);
   ASSERT_NE(f, nullptr);
   // Canvas points: the set is at (20, 10). Column border x 166-169, row border y 106-109.
   EXPECT_EQ(probe({{166, 50},
                    {169, 50},
                    {170, 50},
                    {165, 50},
                    {167, 14},
                    {167, 15},
                    {167, 204},
                    {167, 205},
                    {50, 106},
                    {50, 109},
                    {50, 110},
                    {24, 107},
                    {25, 107}}),
             "c81e3c c81e3c 000000 000000 000000 c81e3c c81e3c 000000 c81e3c c81e3c 000000 000000 c81e3c");
   eval("Frames.borderEnable = alwaysOff;");
   EXPECT_EQ(probe({{166, 50}, {50, 106}}), "000000 000000");

   // Without a colour of its own the dividers are opaque black; on white they show.
   eval("new GuiControlProfile(White : Plain) { opaque = 1; fillColor = \"255 255 255 255\"; };"
        "new GuiFrameSetCtrl(Unset) { profile = White; position = \"350 10\"; extent = \"100 100\"; columns = \"0 "
        "50\"; };"
        "Content.add(Unset);");
   EXPECT_EQ(probe({{350 + 47, 50}, {350 + 52, 50}}), "000000 ffffff");
}
