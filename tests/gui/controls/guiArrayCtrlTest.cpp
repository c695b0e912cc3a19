// The cell grid: points to cells with header strips (clicks left of or above them do nothing), selection
// at and past the grid's edge, the double click's AltCommand, the keys and their page size, and the cells
// the renderer visits for an update rectangle against python's reading of the rules, with the column
// headers held at the scroll parent's top.
#include "listTestFixture.h"
#include "gui/controls/guiArrayCtrl.h"
#include "platform/event.h"

#include <sstream>
#include <vector>

using namespace guitest;

namespace
{
   /// A grid that records the cells and headers it is asked to paint.
   class RecordingGrid : public GuiArrayCtrl
   {
   public:
      // Appends the cell as "x,y" to a space-separated list in the order the grid visits it. The
      // order matters, because the whole string is later compared with one line from python.
      void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override
      {
         VARNOK_UNUSED(offset);
         VARNOK_UNUSED(selected);
         VARNOK_UNUSED(mouseOver);
         cells += (cells.empty() ? "" : " ") + std::to_string(cell.x) + "," + std::to_string(cell.y);
      }
      // Keeps one entry per call, so the size of headerTops also tells how often the headers were
      // painted.
      void onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim) override
      {
         VARNOK_UNUSED(offset);
         VARNOK_UNUSED(headerDim);
         headerTops.push_back(parentOffset.y);
      }
      // Only stores the cell size. Call setSize afterwards, since that is where the extent is
      // brought in line with the cells.
      void setCells(Point2I cellSize) { mCellSize = cellSize; }
      std::string cells;
      std::vector<S32> headerTops;
   };

   class GridTest : public ListTest
   {
   protected:
      // Puts a scripted grid named Grid into a scroll control at the given rectangle and makes its
      // onSelect write "sel column row;" to the log, which takeLog then reads.
      GuiArrayCtrl* grid(const RectI& at = RectI(100, 50, 300, 200))
      {
         GuiArrayCtrl* g = inScroll<GuiArrayCtrl>(at, "new GuiArrayCtrl(Grid) { profile = ListPlain; }");
         eval("function Grid::onSelect(%this, %c, %r) { $log = $log @ \"sel \" @ %c @ \" \" @ %r @ \";\"; }");
         return g;
      }
   };
}

TEST_F(GridTest, PointsFindCellsPastTheHeaderStripsAndNothingLeftOfOrAboveThem)
{
   GuiArrayCtrl* g = grid();
   ASSERT_NE(g, nullptr);
   // The strips push cell 0 0 to local point (20, 10), so a cell is found from (x - 20) / 80 and
   // (y - 10) / 30.
   g->setHeaderDim(Point2I(20, 10));
   g->setSize(Point2I(3, 4)); // cells 80 x 30
   const Point2I origin = g->localToGlobalCoord(Point2I(0, 0));
   // The points sit on both sides of the cell borders. (99, 39) is 79 and 29 past the strips,
   // still cell 0 0, while (100, 40) is 80 and 30 past them, cell 1 1. (259, 129) is the last
   // pixel of the last cell; x = 260 would be column 3 and y = 130 row 4, both outside a 3 x 4
   // grid.
   const struct
   {
      Point2I local;
      const char* selected; // "" when the press selects nothing
   } cases[] = {
      {{20, 10}, "sel 0 0;"},   {{99, 39}, "sel 0 0;"},  {{100, 40}, "sel 1 1;"}, {{259, 129}, "sel 2 3;"},
      {{19, 50}, ""},           {{50, 9}, ""},           {{0, 0}, ""},            {{260, 50}, ""},
      {{50, 130}, ""},
   };
   for (const auto& c : cases)
   {
      // Starts each case with nothing selected, so a cell left from the case before cannot pass
      // for the result of this press.
      g->setSelectedCell(Point2I(-1, -1));
      takeLog();
      g->onMouseDown(at(origin + c.local));
      EXPECT_EQ(takeLog(), c.selected) << c.local.x << " " << c.local.y;
      if (!*c.selected)
      {
         EXPECT_EQ(g->getSelectedCell(), Point2I(-1, -1));
      }
   }
   // The command is set as well, to show that a right press does not run it: the log expected
   // below holds the callback's text and no "right;". The callback gets the column, the row and
   // the global point.
   eval("Grid.command = \"$log = $log @ \\\"right;\\\";\";"
        "function Grid::onRightMouseDown(%this, %c, %r, %p) { $log = $log @ %c @ \"/\" @ %r @ \"/\" @ %p; }");
   g->onRightMouseDown(at(origin + Point2I(19, 50)));
   EXPECT_EQ(takeLog(), "");
   g->onRightMouseDown(at(origin + Point2I(110, 45)));
   EXPECT_EQ(takeLog(), "1/1/" + std::to_string(origin.x + 110) + " " + std::to_string(origin.y + 45));
}

TEST_F(GridTest, SelectingAtTheGridSizeClearsWithoutACallback)
{
   GuiArrayCtrl* g = grid();
   ASSERT_NE(g, nullptr);
   g->setSize(Point2I(3, 4));
   // Cell 2 3 is the last valid one in a 3 x 4 grid, as indices run from 0.
   EXPECT_TRUE(g->setSelectedCell(Point2I(2, 3)));
   EXPECT_EQ(takeLog(), "sel 2 3;");
   // One cell is a column too far, one a row too far and one negative. Each time cell 1 1 is
   // selected first, so that the clearing can be seen, and its own callback is dropped from the
   // log.
   for (const Point2I cell : {Point2I(3, 0), Point2I(0, 4), Point2I(-1, 0)})
   {
      g->setSelectedCell(Point2I(1, 1));
      takeLog();
      EXPECT_FALSE(g->setSelectedCell(cell));
      EXPECT_EQ(g->getSelectedCell(), Point2I(-1, -1));
      EXPECT_EQ(takeLog(), "");
   }
   // The grid's extent follows its size.
   EXPECT_EQ(g->getExtent(), Point2I(240, 120));
}

TEST_F(GridTest, ADoubleClickOnTheSelectedCellRunsAltCommandOnce)
{
   GuiArrayCtrl* g = grid();
   ASSERT_NE(g, nullptr);
   g->setSize(Point2I(3, 4));
   eval("Grid.altCommand = \"$alt++;\"; $alt = 0;");
   const Point2I origin = g->localToGlobalCoord(Point2I(0, 0));
   // The first press selects cell 0 0. The second carries a click count of 2 and finds that cell
   // already selected, which is what lets AltCommand run.
   g->onMouseDown(at(origin + Point2I(5, 5)));
   g->onMouseDown(at(origin + Point2I(5, 5), 2));
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
   // A double click that lands on another cell moves the selection and runs nothing.
   g->onMouseDown(at(origin + Point2I(85, 35), 2));
   EXPECT_EQ(Con::getIntVariable("$alt"), 1);
   EXPECT_EQ(g->getSelectedCell(), Point2I(1, 1));
}

TEST_F(GridTest, KeysMoveTheSelectionAndPageByTheParentsHeight)
{
   // The scroll parent is only 100 high here, because the page size comes from its height and not
   // from the grid's.
   GuiArrayCtrl* g = grid(RectI(100, 50, 300, 100));
   ASSERT_NE(g, nullptr);
   g->setSize(Point2I(2, 10));
   // The steps build on each other: every key starts from the cell the previous one left. Right at
   // the last column stays there but still reports a selection, and End goes from 1 2 to 0 9, so
   // it returns to the first column too.
   const struct
   {
      U32 key;
      const char* log;
   } steps[] = {
      {EngineKey::Down, "sel 0 0;"},     // nothing selected: 0 0
      {EngineKey::PageDown, "sel 0 2;"}, // 100 / 30 - 1 = 2 rows
      {EngineKey::Right, "sel 1 2;"},   {EngineKey::Right, "sel 1 2;"}, {EngineKey::End, "sel 0 9;"},
      {EngineKey::Down, "sel 0 9;"},     // the last row stays, and is selected again
      {EngineKey::PageUp, "sel 0 7;"},  {EngineKey::Home, "sel 0 0;"}, {EngineKey::Up, "sel 0 0;"},
   };
   for (const auto& s : steps)
   {
      // The key counts as handled even when the selection has nowhere to go, as with Up in the
      // first row.
      EXPECT_TRUE(g->onKeyDown(keyEvent(s.key)));
      EXPECT_EQ(takeLog(), s.log) << s.key;
   }
   // A parent lower than two cells pages by one row.
   object("Scroller")->setExtent(Point2I(300, 50));
   // 50 / 30 - 1 gives 0 rows, which would leave the key without effect, so the page is raised to
   // one row: 0 0 becomes 0 1.
   g->onKeyDown(keyEvent(EngineKey::PageDown));
   EXPECT_EQ(takeLog(), "sel 0 1;");
   // Other keys are not the grid's.
   EXPECT_FALSE(g->onKeyDown(keyEvent(EngineKey::A)));
}

TEST_F(GridTest, OnlyTheCellsTheUpdateRectangleShowsAreDrawnWithHeadersAtTheParentsTop)
{
   // The recording class exists only in C++, so the object is created and registered here, before
   // script and the scroll control deal with it.
   auto* g = new RecordingGrid;
   ASSERT_TRUE(g->registerObject());
   eval("new GuiScrollCtrl(Scroller) { profile = ListPlain; hScrollBar = alwaysOff; vScrollBar = alwaysOff;"
        "   position = \"60 40\"; extent = \"200 150\"; }; Content.add(Scroller);");
   auto* scroll = object<GuiScrollCtrl>("Scroller");
   ASSERT_NE(scroll, nullptr);
   scroll->addObject(g);
   // The fourth and fifth cases differ only in the update's width. Scrolled by 10, the 30-pixel
   // row header strip ends near x = 80: an update from 61 that is 40 wide reaches past it into
   // cells, one that is 7 wide does not.
   const struct
   {
      Point2I header, cell, size, scrollTo;
      RectI update;
   } cases[] = {
      {{0, 0}, {80, 30}, {5, 30}, {0, 0}, {60, 40, 200, 150}},
      {{0, 20}, {50, 20}, {6, 40}, {0, 95}, {60, 40, 200, 150}},
      {{25, 20}, {40, 18}, {8, 50}, {30, 200}, {100, 70, 61, 40}},
      {{30, 0}, {33, 17}, {9, 9}, {10, 13}, {61, 41, 40, 170}},
      {{30, 0}, {33, 17}, {9, 9}, {10, 13}, {61, 41, 7, 170}}, // only the row headers: no cell
      {{0, 16}, {60, 25}, {3, 12}, {0, 40}, {60, 40, 200, 10}},
   };
   std::string input;
   std::vector<std::string> drawn;
   for (const auto& c : cases)
   {
      // Header and cell size come before setSize, and scrolling comes last, so that the scroll
      // position is applied to a grid that already has this case's extent.
      g->setHeaderDim(c.header);
      g->setCells(c.cell);
      g->setSize(c.size);
      scroll->setScrollPosition(c.scrollTo.x, c.scrollTo.y);
      g->cells.clear();
      g->headerTops.clear();
      // The offsets are read back after scrolling instead of being worked out from scrollTo, so
      // python gets the position the scroll control really took.
      const Point2I offset = g->localToGlobalCoord(Point2I(0, 0));
      const Point2I parent = scroll->localToGlobalCoord(Point2I(0, 0));
      g->onRender(offset, c.update);
      // A case without cells is written as "-", which keeps it apart from a missing line in
      // python's answer.
      drawn.push_back(g->cells.empty() ? "-" : g->cells);
      // Headers are due only when the update begins above the strip's lower edge. In the second
      // case 40 < 40 + 20 holds; in the third the update starts at 70, below 60, and no header
      // call may come.
      if (c.header.y > 0 && c.update.point.y < parent.y + c.header.y)
      {
         ASSERT_EQ(g->headerTops.size(), 1u);
         EXPECT_EQ(g->headerTops[0], parent.y); // at the window's top however far the grid scrolled
      }
      else
         EXPECT_TRUE(g->headerTops.empty());
      std::ostringstream line;
      line << offset.x << " " << offset.y << " " << parent.x << " " << parent.y << " " << c.header.x << " "
           << c.header.y << " " << c.cell.x << " " << c.cell.y << " " << c.size.x << " " << c.size.y << " "
           << c.update.point.x << " " << c.update.point.y << " " << c.update.extent.x << " " << c.update.extent.y
           << "\n";
      input += line.str();
   }
   // All cases go to python in one run, one line of 14 numbers each, and the answers come back in
   // the same order.
   const ToolResult reference = runTool({pythonPath(), sourcePath("gui/controls/gridCells.py")}, input);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream expected(reference.output);
   size_t empty = 0;
   for (size_t i = 0; i < drawn.size(); ++i)
   {
      std::string line;
      // If python printed too few lines, line stays empty and matches no entry of drawn, so the
      // case fails.
      std::getline(expected, line);
      EXPECT_EQ(drawn[i], line) << "case " << i;
      empty += line == "-";
   }
   // Guards against a comparison in which both sides agree on drawing nothing: exactly one case
   // may be without cells.
   EXPECT_EQ(empty, 1u);
}
