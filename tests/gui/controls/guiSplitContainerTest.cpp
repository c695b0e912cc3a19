// Split containers: the panels the wake supplies, the split point clamped by the layout and kept from a GUI
// file, the gap and panel sizes, splitter drags that stop at a panel's minimum, the fixed second panel
// through a resize and when hidden, the minimum extent, and the resize cursor over the splitter.
#include "panelTestFixture.h"
#include "gui/controls/guiSplitContainer.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

using namespace guitest;

namespace
{
   class SplitTest : public PanelTest
   {
   protected:
      // Makes a container named Split and draws one frame, so the first layout is done on return.
      // The fields must end with a semicolon. A test that calls this in a loop has to delete Split
      // before the next turn.
      GuiSplitContainer* split(const std::string& fields)
      {
         eval("new GuiSplitContainer(Split) { profile = Plain; " + fields + " }; Content.add(Split);");
         frame();
         return object<GuiSplitContainer>("Split");
      }
      // Looks Split up on each call, so it follows a rebuilt container. The index must be below
      // the container's size, as nothing checks it here.
      GuiControl* panel(U32 i) { return static_cast<GuiControl*>(object("Split")->at(i)); }
      S32 cursorTop()
      {
         // The stack may be empty. The -100 returned then differs from the -1 the canvas reports
         // for no cursor, so the two cannot be confused in a failure message.
         const PlatformCursorController::CursorEntry* top = window()->getCursorController()->getTop();
         return top ? top->shapeId : -100;
      }
   };
}

TEST_F(SplitTest, TheWakeMakesBothPanelsAndTheFirstLayoutClampsTheDefaultSplit)
{
   GuiSplitContainer* s = split("Orientation = Vertical; extent = \"200 150\";");
   ASSERT_NE(s, nullptr);
   // Fatal, because panel(0) and panel(1) below need both children to exist.
   ASSERT_EQ(s->size(), 2u);
   EXPECT_STREQ(panel(0)->getInternalName(), "Panel1");
   EXPECT_STREQ(panel(1)->getInternalName(), "Panel2");
   // x 300 from registration, held at the width minus panel 2's minimum (16) minus half the splitter as
   // the first layout found it (2 wide before any layout).
   EXPECT_EQ(s->currentSplitPoint().x, 200 - 16 - 1);
   EXPECT_EQ(s->currentSplitPoint().y, 100);

   // A split point a GUI file gave survives registration.
   eval("new GuiSplitContainer(Saved) { profile = Plain; extent = \"200 150\"; SplitPoint = \"60 70\"; };"
        "Content.add(Saved);");
   frame();
   // 60 lies well inside the limits for a width of 200, so the layout has no reason to change it
   // either.
   EXPECT_EQ(object<GuiSplitContainer>("Saved")->currentSplitPoint(), Point2I(60, 70));

   // Children of its own become the panels.
   eval("new GuiSplitContainer(Own) { profile = Plain; extent = \"200 150\"; SplitPoint = \"50 50\";"
        "   new GuiPanel(MineA) { profile = Plain; }; new GuiPanel(MineB) { profile = Plain; }; }; Content.add(Own);");
   frame();
   EXPECT_EQ(object("Own")->size(), 2u);
   EXPECT_STREQ(object("MineB")->getInternalName(), "Panel2");
   // The panel ends the splitter size before the split point: 50 - 2 = 48. The full height of 150
   // is used because the split is vertical.
   EXPECT_EQ(rectText(object("MineA")->getBounds()), "0 0 48 150");
}

TEST_F(SplitTest, TheSplitterLeavesTwiceItsSizeBetweenThePanels)
{
   const struct
   {
      const char* fields;
      const char* first;
      const char* second;
      const char* splitter;
   } cases[] = {
      {"extent = \"300 200\"; SplitPoint = \"100 100\";", "0 0 98 200", "102 0 198 200", "98 0 4 200"},
      {"extent = \"300 200\"; SplitPoint = \"100 100\"; SplitterSize = 5;", "0 0 95 200", "105 0 195 200",
       "95 0 10 200"},
      {"extent = \"300 200\"; SplitPoint = \"100 120\"; Orientation = Horizontal;", "0 0 300 118", "0 122 300 78",
       "0 118 300 4"},
   };
   // The splitter reaches SplitterSize to both sides of the split point. At 100 with size 2 the
   // first panel ends at 98 and the second starts at 102, leaving 300 - 102 = 198; with size 5 the
   // edges are 95 and 105. A horizontal split does the same with y: 120 gives 118 and 122.
   for (const auto& c : cases)
   {
      GuiSplitContainer* s = split(c.fields);
      ASSERT_NE(s, nullptr);
      frame();
      EXPECT_EQ(rectText(panel(0)->getBounds()), c.first) << c.fields;
      EXPECT_EQ(rectText(panel(1)->getBounds()), c.second) << c.fields;
      EXPECT_EQ(rectText(s->splitterRect()), c.splitter) << c.fields;
      eval("Split.delete();");
   }
   GuiSplitContainer* s = split("extent = \"300 200\"; SplitPoint = \"100 100\";");
   // Along the split the minimum holds both panels and the whole splitter, 16 + 16 + 4 = 36;
   // across it one panel's 16 is enough. Changing the orientation swaps the two.
   EXPECT_EQ(s->getMinExtent(), Point2I(16 + 16 + 4, 16));
   eval("Split.Orientation = Horizontal;");
   EXPECT_EQ(s->getMinExtent(), Point2I(16, 16 + 16 + 4));
}

TEST_F(SplitTest, ADragMovesTheSplitUntilAPanelsMinimumAndSetsTheFixedSize)
{
   GuiSplitContainer* s = split("extent = \"300 200\"; SplitPoint = \"100 100\"; FixedPanel = FirstPanel;");
   ASSERT_NE(s, nullptr);
   // Raised from 16 to 60 so that the drag below meets the first panel's limit well before the
   // container's edge.
   eval("Split.getObject(0).minExtent = \"60 16\";");
   const Point2I at = s->localToGlobalCoord(Point2I(100, 50));
   // The mouse passes 80, which is allowed, and then 10, which is not. The split stops at 60 + 2 =
   // 62, and the fixed size follows it, so it counts the splitter's half as well as the panel.
   drag(at, {at - Point2I(20, 0), at - Point2I(90, 0)});
   EXPECT_EQ(s->currentSplitPoint().x, 60 + 2);
   EXPECT_EQ(s->getFixedSize(), 62);
   frame();
   EXPECT_EQ(panel(0)->getWidth(), 60);

   // The far side stops at panel 2's minimum.
   drag(at, {at + Point2I(500, 0)});
   EXPECT_EQ(s->currentSplitPoint().x, 300 - 16 - 2);
   EXPECT_FALSE(s->isDragging());
}

TEST_F(SplitTest, AFixedSecondPanelKeepsItsSizeAndHidingItGivesTheFirstEverything)
{
   GuiSplitContainer* s = split("extent = \"300 200\"; SplitPoint = \"100 100\"; FixedPanel = SecondPanel;");
   ASSERT_NE(s, nullptr);
   const S32 before = s->currentSplitPoint().x;
   // The resize moves the split point at once, by the 50 pixels gained, while the panels are
   // measured after the next frame. The second panel keeps 350 - 152 = 198, the same as 300 - 102
   // before.
   s->resize(s->getPosition(), Point2I(350, 200));
   EXPECT_EQ(s->currentSplitPoint().x, before + 50);
   frame();
   EXPECT_EQ(panel(1)->getWidth(), 350 - 152);

   panel(1)->setVisible(false);
   frame();
   // With the second panel hidden its minimum of 16 no longer counts. The split goes to 350 - 2 =
   // 348 and the first panel ends 2 before that, at 346.
   EXPECT_EQ(s->currentSplitPoint().x, 350 - 2);
   EXPECT_EQ(panel(0)->getWidth(), 350 - 4);
}

TEST_F(SplitTest, TheResizeCursorShowsOverTheSplitterOnly)
{
   for (const char* orientation : {"Vertical", "Horizontal"})
   {
      GuiSplitContainer* s =
         split(std::string("extent = \"300 200\"; SplitPoint = \"100 100\"; Orientation = ") + orientation + ";");
      ASSERT_NE(s, nullptr);
      // One pixel inside the splitter's corner: (99, 1) for a vertical split and (1, 99) for a
      // horizontal one.
      const Point2I on = s->localToGlobalCoord(s->splitterRect().point + Point2I(1, 1));
      const S32 shape = std::string(orientation) == "Vertical" ? 3 : 4;
      // Noted before the mouse moves, so that the later comparison proves the cursor pushed over
      // the splitter was taken off again.
      const U32 depth = window()->getCursorController()->getStackDepth();
      moveTo(on.x, on.y);
      frame();
      EXPECT_EQ(cursorTop(), shape) << orientation;
      EXPECT_EQ(canvas()->getCursorShape(), shape);
      const Point2I away = s->localToGlobalCoord(Point2I(150, 150));
      // Moves 40 pixels across the splitter and none along it, for example from x 99 to 139, past
      // its end at 102.
      moveTo(on.x + (shape == 3 ? 40 : 0), on.y + (shape == 4 ? 40 : 0));
      frame();
      EXPECT_EQ(canvas()->getCursorShape(), -1) << orientation;
      EXPECT_EQ(window()->getCursorController()->getStackDepth(), depth);
      // Leaves the mouse at (150, 150), off the splitter of either orientation, before the
      // container goes, so the next turn starts without a resize cursor.
      moveTo(away.x, away.y);
      eval("Split.delete();");
      frame();
   }
}
