// The scroll control: which bars show and scroll, the content area and the thumbs against python's reading
// of the rules; the clamped scroll position and "onScroll"; steps by page and line, and the keys; the
// wheel followed frame by frame on the virtual clock; the held arrow's and page's auto-repeat; thumb drags
// with their snap-back, and a thumb that fills its track; and the bars drawn from a 39-cell sheet that PIL
// draws, read back by pixel from the OpenGL back end against PIL's own placing of the cells.
#include "../canvasTestFixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "gui/controls/guiScrollCtrl.h"

#include <filesystem>
#include <iterator>
#include <sstream>

using namespace guitest;
using namespace pcD3D9Test;

namespace
{
   /// The bar cells of the tests' sheet, in index order: "WIDTHxHEIGHT" each, all in one band 16 high.
   const char* const kCellSizes[GuiScrollCtrl::BitmapCount] = {
      "16x16", "16x16", "16x16", "16x16", "16x16", "16x16", // up and down arrows
      "16x4",  "16x4",  "16x4",                             // vertical thumb, top cap
      "16x8",  "16x8",  "16x8",                             // vertical thumb, middle
      "16x4",  "16x4",  "16x4",                             // vertical thumb, bottom cap
      "16x8",  "16x8",  "16x8",                             // vertical track
      "16x16", "16x16", "16x16", "16x16", "16x16", "16x16", // left and right arrows
      "4x16",  "4x16",  "4x16",                             // horizontal thumb, left cap
      "8x16",  "8x16",  "8x16",                             // horizontal thumb, middle
      "4x16",  "4x16",  "4x16",                             // horizontal thumb, right cap
      "8x16",  "8x16",  "8x16",                             // horizontal track
      "16x16", "16x16", "16x16",                            // the corner and two unused cells
   };

   /// The bar thickness, arrow length and minimum thumb length those cells give.
   constexpr S32 kBar = 16, kArrow = 16, kMinThumb = 8;

   // Builds the sheet, the profiles and a 640 x 480 canvas anew for each test. The controls made
   // later go by fixed script names, Scroller and Scrolled, so a test that makes several in a loop
   // must delete one before it makes the next.
   class ScrollTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         // A skip in the base class's SetUp only returns from that function, so it has to be asked
         // about here; otherwise the sheet and canvas would still be built for a test that is not
         // going to run.
         if (IsSkipped())
            return;
         // A colour of its own for each cell: red counts the index up, green and blue tell them apart.
         std::vector<std::string> args = {pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host("bars.png"),
                                          "000000ff"};
         // The band is its height, a colon, then "size=colour" entries parted by commas. Cell 0
         // becomes "16x16=28ff1eff": red 40, green 255, blue 30, opaque.
         std::string band = "16:";
         for (S32 i = 0; i < GuiScrollCtrl::BitmapCount; ++i)
         {
            char fill[16];
            // Every channel stays within two hex digits up to the last index, 38: red ends at 230,
            // green at 27, and blue never passes 229. Changing the factors or adding cells must
            // keep that, or the colour text grows longer and the cells stop being distinct.
            std::snprintf(fill, sizeof(fill), "%02x%02x%02xff", 40 + i * 5, 255 - i * 6, (i * 37) % 200 + 30);
            band += std::string(i ? "," : "") + kCellSizes[i] + "=" + fill;
         }
         args.push_back(band);
         const ToolResult sheet = runTool(args);
         ASSERT_EQ(sheet.exitCode, 0) << sheet.output;
         std::istringstream rects(sheet.output);
         // The tool prints one cell a line with blanks between the numbers. They become commas and
         // the lines are joined by semicolons, so the whole list can travel as one command line
         // argument to the drawing script.
         for (std::string line; std::getline(rects, line);)
         {
            for (char& c : line)
               if (c == ' ')
                  c = ',';
            mCells += (mCells.empty() ? "" : ";") + line;
         }
         // Set before the canvas is made, so that the window comes up at the 640 x 480 which the
         // reference input and the expected numbers below are written for.
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         // Bars and Thick differ only in borderThickness. It counts in the layout although border
         // is 0: a control 22 high with Bars has a content area 20 high. None of the profiles is
         // opaque, so whatever lies behind shows through.
         eval("new GuiControlProfile(Bars) { bitmap = \"" + host("bars.png") +
              "\"; border = 0; borderThickness = 1; modal = 1; opaque = 0; };"
              "new GuiControlProfile(Thick) { bitmap = \"" +
              host("bars.png") +
              "\"; border = 0; borderThickness = 3; modal = 1; opaque = 0; };"
              "new GuiControlProfile(Plain) { border = 0; opaque = 0; };");
         ASSERT_NE(makeCanvas(), nullptr);
         ASSERT_NE(window(), nullptr);
      }

      /// A scroll control (fields as script text) holding one plain child of the bounds, made the canvas's
      /// content, so that it is awake and as large as the window; unless alone, in which case it is a
      /// dialog's child at its own bounds.
      GuiScrollCtrl* scroll(const std::string& fields, const RectI& child, const RectI* alone = nullptr)
      {
         const std::string childText =
            "new GuiControl(Scrolled) { profile = Plain; minExtent = \"0 0\"; position = \"" +
            std::to_string(child.point.x) + " " + std::to_string(child.point.y) + "\"; extent = \"" +
            std::to_string(child.extent.x) + " " + std::to_string(child.extent.y) + "\"; };";
         // The caller's fields come after the default profile, so a "profile = Thick;" among them
         // replaces Bars. The child is nested in the same block and is therefore already there
         // when the control first wakes.
         eval("new GuiScrollCtrl(Scroller) { profile = Bars; " + fields + childText + "};");
         if (alone)
         {
            // The canvas stretches its content to the window. With Holder taking that role, the
            // scroll control can keep the small bounds it is given, which are set last, once it
            // has its parent.
            eval("new GuiControl(Holder) { profile = Plain; }; Canvas.setContent(Holder); Holder.add(Scroller);");
            object("Scroller")->resize(alone->point, alone->extent);
         }
         else
            eval("Canvas.setContent(Scroller);");
         frame();
         return object<GuiScrollCtrl>("Scroller");
      }

      /// A screen point of the scroll control's own point.
      Point2I global(const Point2I& local) { return object("Scroller")->localToGlobalCoord(local); }

      std::string mCells; ///< the sheet's cells, "x,y,w,h" joined by ";"
   };

   // The same sheet, profiles and helpers on the OpenGL back end, for the test that needs real
   // pixels to compare rather than a record of drawing calls.
   class ScrollPixelTest : public ScrollTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };

   // Twelve numbers in the order the python layout prints them, since the two are compared as
   // text: both bars shown, both active, content extent, scroll offset, then start and length of
   // the horizontal and the vertical thumb. An inactive bar gives 0 0 for its thumb. The pixel
   // test picks values out of the same order by index.
   std::string state(GuiScrollCtrl* s)
   {
      std::ostringstream out;
      out << s->isHorizontalBarShown() << " " << s->isVerticalBarShown() << " " << s->isHorizontalBarActive() << " "
          << s->isVerticalBarActive() << " " << s->getContentExtent().x << " " << s->getContentExtent().y << " "
          << s->getScrollOffset().x << " " << s->getScrollOffset().y << " "
          << (s->isHorizontalBarActive() ? s->getHorizontalThumbStart() : 0) << " "
          << (s->isHorizontalBarActive() ? s->getHorizontalThumbLength() : 0) << " "
          << (s->isVerticalBarActive() ? s->getVerticalThumbStart() : 0) << " "
          << (s->isVerticalBarActive() ? s->getVerticalThumbLength() : 0);
      return out.str();
   }
}

TEST_F(ScrollTest, TheBarsTheContentAndTheThumbsAreWhereTheRulesPutThem)
{
   // The modes are 0 alwaysOn, 1 alwaysOff and 2 dynamic, and must agree with the fields text;
   // cases that name no mode rely on alwaysOn being the default. The first child fills the 638 x
   // 478 inside the border exactly. The second, 630 wide, would fit but for the vertical bar,
   // which leaves only 622. Requests such as 99999 and -20 lie outside the range and have to be
   // clamped.
   const struct
   {
      const char* fields;
      S32 border;
      S32 hMode, vMode, marginX, marginY;
      RectI child;
      bool constant;
      Point2I request;
   } cases[] = {
      {"hScrollBar = dynamic; vScrollBar = dynamic;", 1, 2, 2, 0, 0, {1, 1, 638, 478}, false, {0, 0}},
      {"hScrollBar = dynamic; vScrollBar = dynamic;", 1, 2, 2, 0, 0, {0, 0, 630, 2000}, false, {0, 0}},
      {"hScrollBar = dynamic; vScrollBar = dynamic;", 1, 2, 2, 0, 0, {0, 0, 500, 2000}, false, {0, 300}},
      {"hScrollBar = alwaysOn; vScrollBar = alwaysOn;", 1, 0, 0, 0, 0, {0, 0, 50, 50}, false, {0, 0}},
      {"hScrollBar = alwaysOff; vScrollBar = alwaysOff;", 3, 1, 1, 0, 0, {0, 0, 900, 900}, false, {100, 100}},
      {"childMargin = \"5 7\";", 1, 0, 0, 5, 7, {0, 0, 1000, 3000}, false, {250, 99999}},
      {"constantThumbHeight = 1;", 1, 0, 0, 0, 0, {0, 0, 1000, 3000}, true, {-20, 1200}},
      {"hScrollBar = dynamic; vScrollBar = alwaysOn; childMargin = \"2 2\";",
       3,
       2,
       0,
       2,
       2,
       {40, 30, 700, 100},
       false,
       {61, 0}},
   };
   // All cases go to python in one run, one line each. The answers are read back in the same
   // order, so both loops must walk the table alike.
   std::string input;
   for (const auto& c : cases)
      input += "640 480 " + std::to_string(c.border) + " " + std::to_string(kBar) + " " + std::to_string(kArrow) + " " +
               std::to_string(kMinThumb) + " " + std::to_string(c.hMode) + " " + std::to_string(c.vMode) + " " +
               std::to_string(c.marginX) + " " + std::to_string(c.marginY) + " " + std::to_string(c.child.point.x) +
               " " + std::to_string(c.child.point.y) + " " + std::to_string(c.child.extent.x) + " " +
               std::to_string(c.child.extent.y) + " " + (c.constant ? "1" : "0") + " " + std::to_string(c.request.x) +
               " " + std::to_string(c.request.y) + "\n";
   const ToolResult reference = runTool({pythonPath(), sourcePath("gui/controls/scrollReference.py"), "layout"}, input);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream expected(reference.output);

   for (const auto& c : cases)
   {
      GuiScrollCtrl* s = scroll(std::string(c.fields) + (c.border == 3 ? " profile = Thick;" : ""), c.child);
      ASSERT_NE(s, nullptr);
      s->setScrollPosition(c.request.x, c.request.y);
      std::string line;
      // If python printed too few lines, the text stays empty and the comparison below fails
      // rather than passing unnoticed.
      std::getline(expected, line);
      EXPECT_EQ(state(s), line) << c.fields;
      // Frees the script names, by which the next case finds its own control.
      eval("Scroller.delete();");
   }
}

TEST_F(ScrollTest, TheScrollPositionIsHeldInRangeAndOnScrollComesOnlyWhenItMoved)
{
   GuiScrollCtrl* s = scroll("hScrollBar = alwaysOff; vScrollBar = alwaysOn;", RectI(1, 1, 300, 1000));
   ASSERT_NE(s, nullptr);
   eval("$Test::scrolls = 0; function Scroller::onScroll(%this) { $Test::scrolls++; }");
   // The furthest offset is the child's height less the visible height: 480 less two border pixels
   // is 478, so 1000 - 478 = 522.
   const S32 bottom = 1000 - s->getContentExtent().y;
   // Each case starts where the one before it left off, so the order matters. Repeating (0, 100)
   // moves nothing and must not call back, and neither must 5000 when the view is already at the
   // bottom. The 50 asked for in x becomes 0 because a child 300 wide fits in the view.
   const struct
   {
      const char* call;
      Point2I at;
      S32 scrolls;
   } cases[] = {
      {"Scroller.setScrollPosition(0, 100);", {0, 100}, 1},     {"Scroller.setScrollPosition(0, 100);", {0, 100}, 0},
      {"Scroller.setScrollPosition(50, -40);", {0, 0}, 1},      {"Scroller.scrollToBottom();", {0, bottom}, 1},
      {"Scroller.setScrollPosition(0, 5000);", {0, bottom}, 0}, {"Scroller.scrollToTop();", {0, 0}, 1},
      {"Scroller.setScrollPosition(-1, -1);", {0, 0}, 0},
   };
   for (const auto& c : cases)
   {
      Con::setVariable("$Test::scrolls", "0");
      eval(c.call);
      EXPECT_EQ(s->getScrollOffset(), c.at) << c.call;
      EXPECT_EQ(eval("return Scroller.getScrollPositionX() SPC Scroller.getScrollPositionY();"),
                std::to_string(c.at.x) + " " + std::to_string(c.at.y));
      EXPECT_EQ(Con::getIntVariable("$Test::scrolls", -1), c.scrolls) << c.call;
      // The child began at 1, just inside the border, and moves against the offset: at offset 100
      // its top is -99.
      EXPECT_EQ(object("Scrolled")->getTop(), 1 - c.at.y) << "the child moves with the view";
   }
   eval("Scroller.scrollToObject(NoSuchThing);");
   ConsoleCapture console;
   // Outsider was never added to anything, so the control must refuse it. Its id is part of the
   // message and is only known at run time, hence the second eval in the expected text.
   eval("new GuiControl(Outsider); Scroller.scrollToObject(Outsider);");
   EXPECT_TRUE(console.contains("GuiScrollCtrl::scrollToObject() - Specified object is not a child of this scroll "
                                "control (" +
                                eval("return Outsider.getId();") + ")!"))
      << console.text();
}

TEST_F(ScrollTest, APageOfATwentyPixelViewOverThirtyPixelRowsIsOnePixelAndTheKeysStep)
{
   const RectI bounds(10, 10, 300, 22); // a content area 20 high inside the border
   GuiScrollCtrl* s = scroll("hScrollBar = alwaysOff; vScrollBar = dynamic;", RectI(0, 0, 600, 500), &bounds);
   ASSERT_NE(s, nullptr);
   ASSERT_TRUE(s->isVerticalBarActive());
   // Starts away from both ends, so that steps in either direction show. The largest x offset is
   // 600 less the 282 visible pixels, or 318.
   s->setScrollPosition(60, 60);
   ASSERT_EQ(s->getScrollOffset(), Point2I(60, 60));
   // A page is the visible height less one row of 30, so that a row stays in sight, but at least
   // 1. Here 20 - 30 is -10, which would otherwise turn a page down into a step up.
   const S32 page = s->getContentExtent().y - 30 > 0 ? s->getContentExtent().y - 30 : 1;
   EXPECT_EQ(page, 1) << "the content is " << s->getContentExtent().y << " high";
   const S32 pageWidth = s->getContentExtent().x - 30;
   // Each key acts on the place the last one left. A line is 30 pixels both ways, and Left and
   // Right work although the horizontal bar is off. The last Up finds the view at 0 already: it is
   // still taken, and the offset stays.
   const struct
   {
      U32 key;
      Point2I at;
   } keys[] = {
      {EngineKey::PageDown, {60, 61}}, {EngineKey::PageUp, {60, 60}}, {EngineKey::Down, {60, 90}},
      {EngineKey::Up, {60, 60}},       {EngineKey::Right, {90, 60}},  {EngineKey::Left, {60, 60}},
      {EngineKey::Up, {60, 30}},       {EngineKey::Up, {60, 0}},      {EngineKey::Up, {60, 0}},
   };
   GuiEvent event;
   for (const auto& k : keys)
   {
      event.keyCode = S32(k.key);
      EXPECT_TRUE(s->onKeyDown(event)) << k.key << ": these keys are taken even when nothing moves";
      EXPECT_EQ(s->getScrollOffset(), k.at) << k.key;
   }
   // A horizontal page is 282 - 30 = 252 pixels, so the view goes from 60 to 312. That is short of
   // the limit of 318, so clamping cannot hide a wrong step.
   s->stepRegion(GuiScrollCtrl::RightPage);
   EXPECT_EQ(s->getScrollOffset(), Point2I(60 + pageWidth, 0));
   event.keyCode = S32(EngineKey::Home);
   EXPECT_FALSE(s->onKeyDown(event)) << "other keys go to the parent";
   // With willFirstRespond off, even a key that was taken before is refused and the view stays
   // where it is.
   eval("Scroller.willFirstRespond = 0;");
   event.keyCode = S32(EngineKey::Down);
   EXPECT_FALSE(s->onKeyDown(event));
   EXPECT_EQ(s->getScrollOffset(), Point2I(60 + pageWidth, 0));
}

TEST_F(ScrollTest, TheWheelScrollsAtItsSpeedFrameByFrameAndAlwaysArrives)
{
   GuiScrollCtrl* s = scroll("hScrollBar = alwaysOff; vScrollBar = dynamic;", RectI(1, 1, 300, 3000));
   ASSERT_NE(s, nullptr);
   moveTo(100, 100);
   // A negative turn scrolls down. A frame moves speed times its milliseconds over 32, at least
   // one pixel and never past the target: with speed 10, a turn of 25 from 40 goes 30, 20, then
   // only 5 more to 15. The cases run on from each other, so each starts at the last position of
   // the one before. Most end by repeating a position, to show that the movement has stopped.
   const struct
   {
      S32 speed;
      U32 frameMs;
      F32 wheel;
      std::vector<S32> positions;
   } cases[] = {
      {10, 32, -40.0f, {10, 20, 30, 40, 40}}, {10, 32, 25.0f, {30, 20, 15, 15}},
      {1, 16, -3.0f, {16, 17, 18, 18}}, // half a pixel a frame: still one
      {-1, 32, -100.0f, {118, 118}},    // not positive: at once
      {50, 32, 500.0f, {68, 18, 0, 0}}, // held at the top
   };
   for (const auto& c : cases)
   {
      eval("Scroller.mouseWheelScrollSpeed = " + std::to_string(c.speed) + ";");
      frame();
      EXPECT_TRUE(wheel(c.wheel)) << "the wheel is taken";
      std::vector<S32> positions;
      for (size_t i = 0; i < c.positions.size(); ++i)
      {
         advanceVirtual(c.frameMs);
         frame();
         positions.push_back(s->getScrollOffset().y);
      }
      EXPECT_EQ(positions, c.positions) << c.speed << " " << c.wheel;
      // The control must also know that it has arrived; a flag left on would mean the movement
      // never counts as finished.
      EXPECT_FALSE(s->isWheelScrolling());
   }
}

TEST_F(ScrollTest, AHeldArrowRepeatsFirstAfter520MillisecondsAndAPageAfter700)
{
   // The child is so tall that a second of repeats comes nowhere near the end, and the thumb stays
   // near the top, clear of the point pressed at the bottom of the track.
   GuiScrollCtrl* s = scroll("hScrollBar = alwaysOff; vScrollBar = alwaysOn;", RectI(1, 1, 300, 100000));
   ASSERT_NE(s, nullptr);
   const RectI& track = s->getVerticalTrackRect();
   // The waits have to be exceeded, not just reached: with a delay of 520 the first repeat falls
   // on millisecond 521, and with a gap of 20 the next comes 21 later. The page's 700 and 200 give
   // 701 and 201 in the same way.
   const struct
   {
      const char* what;
      Point2I at; ///< in the control
      U32 firstRepeat;
      U32 gap;
   } cases[] = {
      {"the down arrow", {track.point.x + 3, track.point.y + track.extent.y + 3}, 521, 21},
      {"the page below the thumb", {track.point.x + 3, track.point.y + track.extent.y - 3}, 701, 201},
   };
   for (const auto& c : cases)
   {
      s->setScrollPosition(0, 0);
      const Point2I at = global(c.at);
      moveTo(at.x, at.y);
      advanceVirtual(1000);
      const U32 pressed = Platform::getVirtualMilliseconds();
      const S32 before = s->getScrollOffset().y;
      press(0);
      EXPECT_GT(s->getScrollOffset().y, before) << c.what << ": the press steps at once";
      std::vector<U32> steps;
      // Taken after the press, so that its immediate step does not count as a repeat.
      S32 last = s->getScrollOffset().y;
      // The clock moves one millisecond at a time and preRender is called directly, so each repeat
      // is seen at its exact time. A thousand milliseconds is enough for two page repeats, at 701
      // and 902.
      for (U32 ms = 1; ms <= 1000; ++ms)
      {
         advanceVirtual(1);
         s->preRender();
         if (s->getScrollOffset().y != last)
            steps.push_back(Platform::getVirtualMilliseconds() - pressed);
         last = s->getScrollOffset().y;
      }
      release(0);
      ASSERT_GE(steps.size(), 2u) << c.what;
      EXPECT_EQ(steps[0], c.firstRepeat) << c.what;
      EXPECT_EQ(steps[1] - steps[0], c.gap) << c.what;
   }
}

TEST_F(ScrollTest, ADraggedThumbFollowsInsideTheToleranceAndSnapsBackBeyondIt)
{
   GuiScrollCtrl* s = scroll("hScrollBar = alwaysOff; vScrollBar = alwaysOn;", RectI(1, 1, 300, 4000));
   ASSERT_NE(s, nullptr);
   s->setScrollPosition(0, 500);
   // Held by value, as the expected offsets and the drag points are worked out from where the
   // track is now.
   const RectI track = s->getVerticalTrackRect();
   // Two pixels into the thumb, not at its start: the drag has to keep the distance between the
   // pointer and the thumb, or the first move would make the view jump.
   const S32 grabbed = s->getVerticalThumbStart() + 2;
   const S32 x = track.point.x + 5;
   Point2I at = global(Point2I(x, grabbed));
   moveTo(at.x, at.y);
   press(0);
   ASSERT_EQ(s->getScrollOffset(), Point2I(0, 500)) << "a press on the thumb does not step";
   // Thumb travel maps onto scroll range in proportion: offset = range * (thumb start within the
   // track) / room, where room is the track less the thumb, and the fraction is dropped.
   const S64 range = 4000 - s->getContentExtent().y;
   const S64 room = track.extent.y - s->getVerticalThumbLength();
   // The offsets are worked out before any drag, while the thumb still stands where offset 500 put
   // it. The pointer goes 129 pixels left of the track, which still follows, then 131, which snaps
   // back. The last drag comes back inside and follows again, measured from the first grab, so
   // snapping back must not end the drag.
   const struct
   {
      Point2I to; ///< in the control
      S32 offset;
   } drags[] = {
      {{x, grabbed + 40}, S32(range * (s->getVerticalThumbStart() + 40 - track.point.y) / room)},
      {{x - 129 - 5, grabbed + 40}, S32(range * (s->getVerticalThumbStart() + 40 - track.point.y) / room)},
      {{x - 130 - 5 - 1, grabbed + 40}, 500}, // beyond the tolerance: back to where the drag began
      {{x, grabbed + 10}, S32(range * (s->getVerticalThumbStart() + 10 - track.point.y) / room)},
   };
   for (const auto& d : drags)
   {
      at = global(d.to);
      moveTo(at.x, at.y);
      EXPECT_EQ(s->getScrollOffset().y, d.offset) << d.to.x << " " << d.to.y;
   }
   release(0);
}

TEST_F(ScrollTest, AThumbThatFillsItsTrackCannotBeDraggedAndNothingDividesByZero)
{
   // The track is as long as the shortest thumb: nothing is left for the thumb to move in.
   const RectI bounds(0, 0, 100, 2 + 2 * kArrow + kMinThumb);
   // The control is 42 high: two border pixels and two arrows of 16 leave a track of 8, just the
   // shortest thumb. The child is far taller, so the bar is still active.
   GuiScrollCtrl* s = scroll("hScrollBar = alwaysOff; vScrollBar = alwaysOn;", RectI(1, 1, 50, 400), &bounds);
   ASSERT_NE(s, nullptr);
   ASSERT_TRUE(s->isVerticalBarActive());
   // The point of the test: track less thumb is 0, and that is what a drag divides by.
   ASSERT_EQ(s->getVerticalTrackRect().extent.y, s->getVerticalThumbLength());
   const Point2I grab = global(Point2I(s->getVerticalTrackRect().point.x + 4, s->getVerticalThumbStart() + 2));
   moveTo(grab.x, grab.y);
   press(0);
   for (S32 dy : {5, 20, -3})
   {
      moveTo(grab.x, grab.y + dy);
      EXPECT_EQ(s->getScrollOffset(), Point2I(0, 0));
   }
   release(0);
   // Steps do not go through the track's proportions, so a line is still 30 pixels.
   s->stepRegion(GuiScrollCtrl::DownArrow);
   EXPECT_EQ(s->getScrollOffset(), Point2I(0, 30)) << "the arrows still scroll";
}

TEST_F(ScrollPixelTest, TheBarsAreDrawnFromTheSheetsCellsWhereTheRulesPlaceThem)
{
   // The bars are not opaque and the comparison covers the whole picture, so the clear colour
   // counts wherever nothing is drawn. It is shared by the whole program, so the old one is kept
   // and put back at the end.
   const ColorI oldColour = GameFramework::getCanvasClearColor();
   GameFramework::setCanvasClearColor(ColorI(0, 0, 0, 255));
   // Indexed by the same mode numbers that python is given, so that one table serves both the
   // script text and the reference.
   const char* const modeNames[] = {"alwaysOn", "alwaysOff", "dynamic"};
   const struct
   {
      S32 hMode, vMode;
      RectI child;
      Point2I scrollTo;
   } cases[] = {
      {2, 2, {0, 0, 900, 2000}, {100, 700}},
      {0, 0, {1, 1, 50, 50}, {0, 0}}, // both bars inactive
      {1, 0, {1, 1, 300, 700}, {0, 10000}},
      {0, 1, {1, 1, 3000, 100}, {1234, 0}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(modeNames[c.hMode]) + " " + modeNames[c.vMode]);
      GuiScrollCtrl* s = scroll(
         std::string("hScrollBar = ") + modeNames[c.hMode] + "; vScrollBar = " + modeNames[c.vMode] + ";", c.child);
      ASSERT_NE(s, nullptr);
      s->setScrollPosition(c.scrollTo.x, c.scrollTo.y);
      const std::string shot = host("scroll.png"), reference = host("reference.png");
      // A picture left by the case before would have the same name and could be compared in place
      // of this one.
      std::filesystem::remove(shot);
      eval("screenShot(\"" + shot + "\", \"PNG\");");
      frame();

      // Python's layout gives the thumbs; its drawing places the cells by them.
      std::vector<std::string> fields;
      // The layout input without the scroll position: window, border, bar sizes, modes, margins of
      // 0, the child, and 0 for a thumb of variable length. The position is added only to the
      // layout line; the drawing script takes these same fields and gets the thumbs instead.
      for (S32 v : {640, 480, 1, kBar, kArrow, kMinThumb, c.hMode, c.vMode, 0, 0, c.child.point.x, c.child.point.y,
                    c.child.extent.x, c.child.extent.y, 0})
         fields.push_back(std::to_string(v));
      std::string line;
      for (const std::string& f : fields)
         line += f + " ";
      line += std::to_string(c.scrollTo.x) + " " + std::to_string(c.scrollTo.y) + "\n";
      const ToolResult layout = runTool({pythonPath(), sourcePath("gui/controls/scrollReference.py"), "layout"}, line);
      ASSERT_EQ(layout.exitCode, 0) << layout.output;
      std::istringstream values(layout.output);
      // The extra parentheses around the first iterator are needed: without them the line would
      // declare a function.
      std::vector<std::string> v((std::istream_iterator<std::string>(values)), std::istream_iterator<std::string>());
      ASSERT_EQ(v.size(), 12u) << layout.output;
      std::vector<std::string> args = {
         pythonPath(), sourcePath("gui/controls/scrollReference.py"), "draw", host("bars.png"), reference, mCells};
      args.insert(args.end(), fields.begin(), fields.end());
      // By the order that state() uses, these are the two active flags and the start and length of
      // each thumb. They come from python and not from the control, so a thumb the control
      // misplaces shows up as differing pixels.
      args.insert(args.end(), {v[2], v[3], v[8], v[9], v[10], v[11]});
      const ToolResult drawn = runTool(args);
      ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
      // Prints the number of differing pixels and the first four places, which a failure then
      // shows. Alpha is dropped first. An error in the script changes the output as well, so it
      // cannot pass for a match.
      const ToolResult compared =
         runTool({pythonPath(), "-c",
                  "import sys\nfrom PIL import Image\na = Image.open(sys.argv[1]).convert('RGB')\n"
                  "b = Image.open(sys.argv[2]).convert('RGB')\n"
                  "diff = [(x, y) for y in range(a.size[1]) for x in range(a.size[0]) if a.getpixel((x, y)) != "
                  "b.getpixel((x, y))]\n"
                  "print(len(diff), diff[:4])\n",
                  shot, reference});
      EXPECT_EQ(compared.output, "0 []\n");
      eval("Scroller.delete();");
   }
   GameFramework::setCanvasClearColor(oldColour);
}

TEST_F(ScrollTest, WithoutItsCellsTheControlWarnsDrawsNoBarsAndStillScrolls)
{
   eval("new GuiControlProfile(NoCells) { border = 0; opaque = 0; modal = 1; };");
   // Listening starts before the control is made, because the warning comes while it is being set
   // up.
   ConsoleCapture console;
   GuiScrollCtrl* s = scroll("profile = NoCells; hScrollBar = alwaysOff; vScrollBar = dynamic;", RectI(1, 1, 300, 900));
   ASSERT_NE(s, nullptr);
   EXPECT_TRUE(console.contains("No texture loaded for scroll control named Scroller with profile NoCells"))
      << console.text();
   // The thickness has a fallback of 16 without a sheet, so the layout still keeps room for the
   // bar and counts it as shown.
   EXPECT_EQ(s->getBarThickness(), 16);
   EXPECT_TRUE(s->isVerticalBarShown());
   // Empties the record, so that only the calls of the next frame are looked at.
   session().takeCalls();
   frame();
   EXPECT_TRUE(callsWith(session().takeCalls(), "SetTexture(0, texture").empty()) << "no bar images drawn";
   GuiEvent down;
   down.keyCode = S32(EngineKey::Down);
   EXPECT_TRUE(s->onKeyDown(down));
   EXPECT_EQ(s->getScrollOffset(), Point2I(0, 30));
   // The profile is changed on a control that is already awake, so the cells must be picked up
   // then and not only on the first waking.
   eval("Scroller.setProfile(Bars);");
   session().takeCalls();
   frame();
   EXPECT_FALSE(callsWith(session().takeCalls(), "SetTexture(0, texture").empty()) << "with the cells, bars are drawn";
}
