// Windows: waking only with the 23 frame cells and the frame read back by pixel against PIL's drawing of
// it; resize zones, move and resize drags with their limits; the title-bar buttons (close released away,
// minimised slots, maximise and restore); edge snapping; Ctrl+Tab between windows and Tab inside one; the
// resize cursors; the client area.
#include "windowTestFixture.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

using namespace guitest;

namespace
{
   // Drives windows built by script with simulated mouse and key events, then reads back their
   // bounds, button rectangles and state flags. Events are given in canvas points while a window's
   // bounds are relative to its parent, so a button is reached through localToGlobalCoord, and a
   // press is aimed straight at canvas numbers only where the parent's offset is accounted for.
   // Each button rectangle is read just before use, because it moves when the window changes size.
   // This class changes only the back end, so that the frame test has real pixels to compare; the
   // other tests check state alone.
   class WindowPixelTest : public WindowTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };
}

TEST_F(WindowTest, AWindowWakesOnlyWithTheTwentyThreeFrameCells)
{
   // The capture has to exist before the window is made, since the message about the missing image
   // is logged while it is being added.
   ConsoleCapture console;
   eval("new GuiWindowCtrl(Short) { profile = ShortWin; }; Content.add(Short);");
   ASSERT_NE(object("Short"), nullptr);
   EXPECT_FALSE(object("Short")->isAwake());
   EXPECT_TRUE(console.mentions("22 of the 23 images"));

   GuiWindowCtrl* w = makeWindow("Full", RectI(100, 100, 200, 150));
   ASSERT_NE(w, nullptr);
   EXPECT_TRUE(w->isAwake());
   EXPECT_EQ(w->getTitleHeight(), 18);
   // Left-justified buttons from the right edge: close, maximise, minimise.
   EXPECT_EQ(rectText(w->getCloseButton()), "186 0 14 14");
   EXPECT_EQ(rectText(w->getMaximizeButton()), "170 0 14 14");
   EXPECT_EQ(rectText(w->getMinimizeButton()), "154 0 14 14");
   // The client area of a 200 x 150 window starts 2 pixels below the 18-pixel title bar and leaves
   // 6 pixels at the left, right and bottom: 200 - 12 = 188 and 150 - 20 - 6 = 124.
   EXPECT_EQ(rectText(w->getClientRect()), "6 20 188 124");

   eval("Win.justify = center; Win.textOffset = \"5 2\";");
   w->resize(w->getPosition(), Point2I(210, 150));
   // With centre justification the buttons run from the left, starting at the text offset (5, 2),
   // in steps of 16: 14 for the button and a gap of 2. The order changes too: minimise now comes
   // before maximise.
   EXPECT_EQ(rectText(w->getCloseButton()), "5 2 14 14");
   EXPECT_EQ(rectText(w->getMinimizeButton()), "21 2 14 14");
   EXPECT_EQ(rectText(w->getMaximizeButton()), "37 2 14 14");
}

TEST_F(WindowPixelTest, TheFrameIsDrawnFromTheSheetAsPILPlacesItsCells)
{
   GuiWindowCtrl* w = makeWindow("Full", RectI(100, 100, 200, 150));
   ASSERT_NE(w, nullptr);
   frame();
   // Called for the screen shot it leaves at shotPath(), which the comparison below reads; the
   // colour it returns is not used.
   probe({{0, 0}});
   std::string cells;
   for (S32 i = 0; i < GuiWindowCtrl::BitmapCount; ++i)
   {
      // Each cell is handed over as "width,height,colour", with semicolons between cells, so the
      // "x" inside the size becomes a comma.
      std::string size = kCellSizes[i];
      size.replace(size.find('x'), 1, ",");
      cells += (i ? ";" : "") + size + "," + cellColour(i);
   }
   const ToolResult compared = runTool({pythonPath(), sourcePath("gui/controls/windowFrameReference.py"), shotPath(),
                                        "100", "100", "200", "150", "1e3c5a", cells});
   ASSERT_EQ(compared.exitCode, 0) << compared.output;
   // The space is part of the check, so that only a leading count of exactly 0 passes.
   EXPECT_EQ(compared.output.substr(0, 2), "0 ") << compared.output;
}

TEST_F(WindowTest, APressInsideAnEdgeZoneStartsAResizeOnlyWhereResizingIsAllowed)
{
   GuiWindowCtrl* w = makeWindow("Win1", RectI(100, 100, 200, 150));
   ASSERT_NE(w, nullptr);
   frame();
   // 3 pixels inside the right border, below the title bar.
   moveTo(297, 180);
   press(0);
   EXPECT_TRUE(w->isMouseResizingWidth());
   EXPECT_EQ(w->getResizeEdge(), U32(GuiWindowCtrl::edgeRight));
   moveTo(327, 200);
   release(0);
   // The drag went 30 right and 20 down, but the right edge changes the width alone: 200 + 30 =
   // 230, with the height still 150.
   EXPECT_EQ(rectText(w->getBounds()), "100 100 230 150");

   eval("Win1.resizeWidth = 0;");
   // The right border is now at 330, so this press is again 3 pixels inside it and only the flag
   // differs from the first case.
   moveTo(327, 180);
   press(0);
   EXPECT_FALSE(w->isMouseResizingWidth());
   EXPECT_NE(canvas()->getMouseLockedControl(), w);
   release(0);

   // The bottom-left corner resizes both ways; the title bar's press moves instead.
   eval("Win1.resizeWidth = 1;");
   drag({102, 248}, {{92, 268}});
   // Moving the corner by (-10, 20) shifts the left side to 90 and widens the window to 240, so
   // the right side stays at 330; the bottom goes down by 20 while the top stays.
   EXPECT_EQ(rectText(w->getBounds()), "90 100 240 170");
   drag({150, 110}, {{160, 130}});
   EXPECT_EQ(rectText(w->getBounds()), "100 120 240 170");
}

TEST_F(WindowTest, AMoveStopsAtTheCanvasEdgesButMayLeaveAPanelSideways)
{
   eval("new GuiWindowCtrl(Top) { profile = Win; text = \"\"; minExtent = \"20 20\"; }; Canvas.pushDialog(Top);");
   auto* top = object<GuiWindowCtrl>("Top");
   ASSERT_NE(top, nullptr);
   top->resize(Point2I(100, 100), Point2I(200, 150));
   drag({150, 110}, {{700, 500}});
   // Unlimited, the move would end at (650, 490); it stops where the window's far corner meets
   // that of the 640 x 480 canvas.
   EXPECT_EQ(top->getPosition(), Point2I(640 - 200, 480 - 150));
   drag({450, 340}, {{-300, -300}});
   EXPECT_EQ(top->getPosition(), Point2I(0, 0));
   eval("Canvas.popDialog(Top);");

   eval(
      "new GuiControl(Panel) { profile = Plain; position = \"100 100\"; extent = \"300 300\"; }; Content.add(Panel);");
   GuiWindowCtrl* inner = makeWindow("Inner", RectI(50, 50, 100, 100), "", "Panel");
   ASSERT_NE(inner, nullptr);
   frame();
   // Out to the right, then past the panel's left edge and above its top.
   drag({160, 160}, {{400, 160}, {10, 100}});
   // The window starts at canvas (150, 150), and the last point is (-150, -60) from the press. The
   // horizontal part applies in full, while the vertical one would give -10 and is held at 0.
   EXPECT_EQ(inner->getPosition(), Point2I(50 - 150, 0));
}

TEST_F(WindowTest, MinimisedWindowsFillSlotsAlongTheBottomOfTheirParent)
{
   eval("new GuiControl(Wide) { profile = Plain; extent = \"800 300\"; }; Content.add(Wide);"
        "new GuiControl(Narrow) { profile = Plain; position = \"0 320\"; extent = \"90 150\"; }; Content.add(Narrow);");
   std::vector<GuiWindowCtrl*> windows;
   for (S32 i = 0; i < 3; ++i)
      windows.push_back(makeWindow("M" + std::to_string(i), RectI(10 + 110 * i, 10, 100, 120), "", "Wide"));
   GuiWindowCtrl* lonely = makeWindow("Lonely", RectI(0, 0, 80, 100), "", "Narrow");
   frame();
   // Adding (7, 7) aims at the middle of a 14-pixel button.
   for (GuiWindowCtrl* w : windows)
      clickAt(w->localToGlobalCoord(w->getMinimizeButton().point + Point2I(7, 7)));
   for (S32 i = 0; i < 3; ++i)
   {
      EXPECT_TRUE(windows[i]->isMinimized());
      // Slots are 100 pixels apart, each with a 2-pixel margin: slot 1 starts at 102. The top is
      // the parent's height less 20 and 2, here 278.
      EXPECT_EQ(rectText(windows[i]->getBounds()),
                std::to_string(2 + 100 * i) + " " + std::to_string(300 - 20 - 2) + " 98 18");
   }
   // The parent is 90 wide, too narrow for even one 98-pixel slot, so the click leaves the window
   // as it was.
   clickAt(lonely->localToGlobalCoord(lonely->getMinimizeButton().point + Point2I(7, 7)));
   EXPECT_FALSE(lonely->isMinimized());
   EXPECT_EQ(rectText(lonely->getBounds()), "0 0 80 100");

   // The freed slot is taken first.
   frame();
   // The minimise button of a minimised window restores it, here to its original place at 10 + 110
   // = 120.
   clickAt(windows[1]->localToGlobalCoord(windows[1]->getMinimizeButton().point + Point2I(7, 7)));
   EXPECT_FALSE(windows[1]->isMinimized());
   EXPECT_EQ(rectText(windows[1]->getBounds()), "120 10 100 120");
   GuiWindowCtrl* fourth = makeWindow("M3", RectI(500, 10, 100, 120), "", "Wide");
   frame();
   clickAt(fourth->localToGlobalCoord(fourth->getMinimizeButton().point + Point2I(7, 7)));
   EXPECT_EQ(fourth->getMinimizeIndex(), 1);
   EXPECT_EQ(fourth->getPosition(), Point2I(102, 278));
}

TEST_F(WindowTest, MaximiseThenMinimiseThenRestoreBringsBackTheFirstBounds)
{
   eval("new GuiControl(Desk) { profile = Plain; extent = \"500 400\"; }; Content.add(Desk);");
   GuiWindowCtrl* w = makeWindow("W", RectI(40, 30, 150, 120), "", "Desk");
   ASSERT_NE(w, nullptr);
   frame();
   // The rectangle is passed in afresh for every click, since each change of state moves the
   // buttons.
   auto pressButton = [&](const RectI& button) { clickAt(w->localToGlobalCoord(button.point + Point2I(7, 7))); };
   pressButton(w->getMaximizeButton());
   EXPECT_TRUE(w->isMaximized());
   EXPECT_EQ(rectText(w->getBounds()), "0 0 500 400");
   frame();
   pressButton(w->getMinimizeButton());
   EXPECT_TRUE(w->isMinimized());
   EXPECT_FALSE(w->isMaximized());
   frame();
   pressButton(w->getMinimizeButton());
   EXPECT_FALSE(w->isMinimized());
   // The bounds from before maximising come back, not the 500 x 400 that the window had when it
   // was minimised.
   EXPECT_EQ(rectText(w->getBounds()), "40 30 150 120");
}

TEST_F(WindowTest, TheCloseCommandRunsOnlyWhenReleasedOverTheButton)
{
   GuiWindowCtrl* w = makeWindow("W", RectI(100, 100, 200, 150), "closeCommand = \"$closed = $ThisControl;\";");
   ASSERT_NE(w, nullptr);
   frame();
   Con::setVariable("$closed", "");
   const Point2I close = w->localToGlobalCoord(w->getCloseButton().point + Point2I(7, 7));
   // Pressed on the button but released 40 pixels below it, which must not run the command.
   drag(close, {close + Point2I(0, 40)});
   EXPECT_EQ(Con::getVariable("$closed"), std::string(""));
   clickAt(close);
   EXPECT_EQ(Con::getVariable("$closed"), std::string(w->getIdString()));
}

TEST_F(WindowTest, AWindowDroppedJustBelowAnotherTakesItsWidth)
{
   GuiWindowCtrl* upper = makeWindow("Upper", RectI(100, 50, 250, 100));
   GuiWindowCtrl* lower = makeWindow("Lower", RectI(300, 300, 120, 80));
   ASSERT_TRUE(upper && lower);
   frame();
   // Its top comes to rest 10 pixels below the other's bottom (150); the horizontal place plays no part.
   drag({310, 310}, {{400, 200}, {410, 170}});
   // The drag of (100, -140) puts the top at 160. Only the width is taken over: the window is not
   // pulled up to 150, nor sideways to the upper window's left side at 100.
   EXPECT_EQ(rectText(lower->getBounds()), "400 160 250 80");

   // 30 pixels off it keeps its width; without snapping too.
   lower->resize(Point2I(300, 300), Point2I(120, 80));
   frame();
   drag({310, 310}, {{310, 190}});
   EXPECT_EQ(lower->getWidth(), 120);
   eval("Lower.EdgeSnap = 0;");
   lower->resize(Point2I(300, 300), Point2I(120, 80));
   // Ends at the same 10-pixel gap that snapped before, so only the switched-off EdgeSnap can keep
   // the width at 120.
   drag({310, 310}, {{310, 170}});
   EXPECT_EQ(lower->getWidth(), 120);
}

TEST_F(WindowTest, CtrlTabCyclesThroughTheWindowsAndTabStaysInsideOne)
{
   eval("new GuiControlProfile(Stop : Plain) { tab = 1; canKeyFocus = 1; };");
   std::string script;
   for (S32 i = 0; i < 3; ++i)
   {
      const std::string n = std::to_string(i);
      script += "new GuiWindowCtrl(T" + n + ") { profile = Win; text = \"\"; position = \"" +
                std::to_string(10 + 150 * i) +
                " 10\"; extent = \"140 140\";"
                "   new GuiControl(T" +
                n +
                "a) { profile = Stop; position = \"10 30\"; extent = \"20 20\"; };"
                "   new GuiControl(T" +
                n + "b) { profile = Stop; position = \"10 60\"; extent = \"20 20\"; }; };";
   }
   eval("new GuiControl(Desk) { profile = Plain; extent = \"640 480\";" + script + "};");
   for (S32 i = 0; i < 3; ++i)
      eval("T" + std::to_string(i) + "a.setActive(1); T" + std::to_string(i) + "b.setActive(1);");
   eval("Content.add(Desk);");
   frame();
   for (S32 i = 0; i < 3; ++i)
      EXPECT_EQ(object<GuiWindowCtrl>(("T" + std::to_string(i)).c_str())->getTabIndex(), i);

   object("T0a")->setFirstResponder();
   // The order follows the tab index, not the child order. Raising T1 leaves the children as T0,
   // T2, T1, so wrapping round the child list would give T0 next, whereas T2 is expected.
   const char* expected[] = {"T1", "T2", "T0", "T1"};
   for (const char* name : expected)
   {
      key(EngineKey::Tab, InputAction::Make, InputModifier::LeftCtrl);
      // The chosen window becomes the last child of its parent, and the focus goes to its first
      // tab stop.
      EXPECT_EQ(object("Desk")->last(), object(name)) << name;
      EXPECT_TRUE(object((std::string(name) + "a").c_str())->isFirstResponder()) << name;
   }

   // Tab wraps inside the window.
   key(EngineKey::Tab);
   EXPECT_TRUE(object("T1b")->isFirstResponder());
   key(EngineKey::Tab);
   EXPECT_TRUE(object("T1a")->isFirstResponder());
   key(EngineKey::Tab, InputAction::Make, InputModifier::LeftShift);
   EXPECT_TRUE(object("T1b")->isFirstResponder());
}

TEST_F(WindowTest, TheCursorShowsTheResizeDirectionsOverTheEdges)
{
   GuiWindowCtrl* w = makeWindow("W", RectI(100, 100, 200, 150));
   ASSERT_NE(w, nullptr);
   const struct
   {
      Point2I at;
      S32 shape;
   } cases[] = {
      {{298, 180}, 3}, {{102, 180}, 3}, {{200, 248}, 4}, {{200, 102}, 4}, {{102, 248}, 7},
      {{298, 102}, 7}, {{298, 248}, 8}, {{102, 102}, 8}, {{200, 180}, 0},
   };
   for (const auto& c : cases)
   {
      moveTo(c.at.x, c.at.y);
      frame();
      EXPECT_EQ(canvas()->getCursorShape(), c.shape) << c.at.x << "," << c.at.y;
      // The platform's cursor stack must agree with the shape the canvas reports.
      EXPECT_EQ(window()->getCursorController()->getTop()->shapeId, c.shape) << c.at.x << "," << c.at.y;
   }
   eval("W.resizeHeight = 0;");
   moveTo(200, 248);
   frame();
   EXPECT_EQ(canvas()->getCursorShape(), 0);
   moveTo(102, 248);
   frame();
   // With height resizing off, the corner still offers its horizontal half.
   EXPECT_EQ(canvas()->getCursorShape(), 3);
}

TEST_F(WindowTest, AWindowRelativeWindowOnTheFarHalfFollowsItsParentsEdges)
{
   eval("new GuiControl(Desk) { profile = Plain; extent = \"400 300\"; }; Content.add(Desk);");
   GuiWindowCtrl* far = makeWindow("Far", RectI(250, 200, 100, 80), "horizSizing = windowRelative;", "Desk");
   GuiWindowCtrl* near = makeWindow("Near", RectI(20, 20, 100, 80), "horizSizing = windowRelative;", "Desk");
   ASSERT_TRUE(far && near);
   object("Desk")->resize(Point2I(0, 0), Point2I(600, 400));
   // The parent grew by (200, 100) and the window moved by the same amount without changing size.
   // It moves vertically as well, though only horizSizing was set.
   EXPECT_EQ(rectText(far->getBounds()), "450 300 100 80");
   EXPECT_EQ(rectText(near->getBounds()), "20 20 100 80");
   object("Desk")->resize(Point2I(0, 0), Point2I(400, 300));
   EXPECT_EQ(rectText(far->getBounds()), "250 200 100 80");

   // Shrinking: its right edge (390) passes the new one (380) but not its old one, so it moves. Growing:
   // the move would put its right edge (460) beyond the new one (450) and its old one, so it stays.
   eval("Far.position = \"310 10\";");
   object("Desk")->resize(Point2I(0, 0), Point2I(380, 300));
   EXPECT_EQ(far->getPosition(), Point2I(290, 10));
   object("Desk")->resize(Point2I(0, 0), Point2I(450, 300));
   EXPECT_EQ(far->getPosition(), Point2I(290, 10));
}
