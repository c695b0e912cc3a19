// The console views: the log view following new output only from the bottom and colouring lines by level,
// the command line's tab completion and page keys, and the expression view sized to its value.
#include "mlTextCanvasFixture.h"
#include "pixelButtonFixture.h"
#include "gui/controls/guiConsole.h"
#include "gui/controls/guiConsoleEditCtrl.h"
#include "gui/controls/guiConsoleTextCtrl.h"
#include "gui/controls/guiScrollCtrl.h"

using namespace guitest;

namespace
{
   class ConsoleViewTest : public MLCanvasTest
   {
   protected:
      void SetUp() override
      {
         MLCanvasTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new GuiControlProfile(LogProfile) { fontType = \"Fixed Test\"; fontSize = 16; opaque = 1; border = 0;"
              "   fillColor = \"0 0 80 255\"; fontColor = \"255 255 255 255\"; fontColorHL = \"255 255 0 255\";"
              "   fontColorNA = \"255 0 0 255\"; };");
      }

      /// A log view "Log" in a scroll control "Scroll" (at (100, 100), 64 high), laid out for the log as it
      /// stands after cls and the given lines.
      GuiConsole* makeLog()
      {
         eval("new GuiScrollCtrl(Scroll) { profile = LogProfile; position = \"100 100\"; extent = \"220 64\";"
              "   hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\"; }; Content.add(Scroll);"
              "new GuiConsole(Log) { profile = LogProfile; }; Scroll.add(Log);");
         return object<GuiConsole>("Log");
      }

      S32 scrollY() { return std::stoi(eval("return Scroll.getScrollPositionY();")); }
   };

   typedef PixelTestOf<ConsoleViewTest> ConsoleViewDrawTest;
}

TEST_F(ConsoleViewTest, TheLogViewFollowsNewLinesOnlyWhileAtTheBottom)
{
   GuiConsole* log = makeLog();
   ASSERT_NE(log, nullptr);
   Con::cls();
   for (S32 i = 0; i < 20; ++i)
      Con::printf("line %d", i);
   frame();
   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::getLockLog(entries, count);
   Con::unlockLog();
   EXPECT_EQ(log->getGridSize().y, S32(count));
   EXPECT_EQ(log->getHeight(), S32(count) * 16);
   EXPECT_EQ(log->getWidth(), 7 * 8 + 6) << "the first lines are measured too (\"line 19\" and its margin)";
   eval("Scroll.setScrollPosition(0, 100000);");
   const S32 bottom = scrollY();
   ASSERT_GT(bottom, 0);
   Con::printf("one more");
   frame();
   EXPECT_EQ(scrollY(), bottom + 16) << "at the bottom the view follows";

   eval("Scroll.setScrollPosition(0, 16);");
   Con::printf("and another");
   frame();
   EXPECT_EQ(scrollY(), 16) << "scrolled up it stays";
   // A wider line widens every cell.
   const S32 before = log->getWidth();
   Con::printf("%s", std::string(40, 'w').c_str());
   frame();
   EXPECT_EQ(log->getWidth(), 40 * 8 + 6);
   EXPECT_GT(log->getWidth(), before);
}

TEST_F(ConsoleViewDrawTest, LogLinesTakeTheirLevelsColours)
{
   GuiConsole* log = makeLog();
   ASSERT_NE(log, nullptr);
   Con::cls();
   Con::printf("aaaaaaaaaaaaaaaaaaaa");
   Con::warnf("bbbbbbbbbbbbbbbbbbbb");
   Con::errorf("cccccccccccccccccccc");
   frame();
   eval("Scroll.setScrollPosition(0, 0);");
   // Each line's text starts 3 pixels into its cell; the first glyph block covers 2 to 11 below the top.
   const Point2I origin = log->localToGlobalCoord(Point2I(0, 0));
   EXPECT_EQ(probe({origin + Point2I(7, 6), origin + Point2I(7, 22), origin + Point2I(7, 38), origin + Point2I(1, 6)}),
             "ffffff ffff00 ff0000 000050");
}

TEST_F(ConsoleViewTest, TabTakesThePreviousCompletionAndShiftTabTheNext)
{
   eval("function zqxAlpha() {} function zqxBeta() {} function zqxGamma() {}");
   eval("new GuiConsoleEditCtrl(Line) { profile = EditProfile; position = \"100 200\"; extent = \"300 20\"; };"
        "Content.add(Line);");
   auto* line = object<GuiConsoleEditCtrl>("Line");
   ASSERT_NE(line, nullptr);
   line->setFirstResponder();
   line->setText("zqx");
   line->setCursorPos(3);
   const auto complete = [&](bool shift) {
      hit(EngineKey::Tab, shift ? InputModifier::LeftShift : 0);
      return TextEditTest::text(line);
   };
   // Tab goes back through the matches in alphabetical order (from the start of the word, round to the
   // last), Shift+Tab forward.
   EXPECT_EQ(complete(false), "zqxGamma");
   EXPECT_EQ(complete(false), "zqxBeta");
   EXPECT_EQ(complete(false), "zqxAlpha");
   EXPECT_EQ(complete(true), "zqxBeta");
   EXPECT_EQ(complete(true), "zqxGamma");
   EXPECT_EQ(line->getCursorPos(), 8);
   // Return runs the line's command and keeps the focus.
   eval("Line.altCommand = \"" + logs("ran") + "\";");
   EXPECT_TRUE(hit(EngineKey::Return));
   EXPECT_EQ(takeLog(), "ran ");
   EXPECT_TRUE(line->isFirstResponder());
}

TEST_F(ConsoleViewTest, PageKeysGoToAScrollControlUnderTheParentOrSwitchThatOff)
{
   eval("new GuiControl(Pane) { extent = \"640 480\"; }; Content.add(Pane);"
        "new GuiConsoleEditCtrl(Line) { profile = EditProfile; position = \"100 300\"; extent = \"300 20\"; };"
        "Pane.add(Line);");
   auto* line = object<GuiConsoleEditCtrl>("Line");
   ASSERT_NE(line, nullptr);
   line->setFirstResponder();
   EXPECT_TRUE(line->usesSiblingScroller());
   hit(EngineKey::PageUp);
   EXPECT_FALSE(line->usesSiblingScroller()) << "no scroll control anywhere under the parent";
   EXPECT_EQ(eval("return Line.useSiblingScroller;"), "0");

   // With a log view's scroll control nested under the parent, the page keys scroll it.
   eval("Line.delete(); new GuiControl(Holder) { extent = \"640 200\"; }; Pane.add(Holder);"
        "new GuiScrollCtrl(Scroll) { profile = LogProfile; position = \"100 100\"; extent = \"220 64\";"
        "   hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\"; }; Holder.add(Scroll);"
        "new GuiControl(Tall) { extent = \"200 600\"; }; Scroll.add(Tall);"
        "new GuiConsoleEditCtrl(Line) { profile = EditProfile; position = \"100 300\"; extent = \"300 20\"; };"
        "Pane.add(Line);");
   line = object<GuiConsoleEditCtrl>("Line");
   ASSERT_NE(line, nullptr);
   line->setFirstResponder();
   frame();
   const S32 top = scrollY();
   EXPECT_TRUE(hit(EngineKey::PageDown));
   EXPECT_GT(scrollY(), top + 16);
   EXPECT_TRUE(line->usesSiblingScroller());
   hit(EngineKey::PageUp);
   EXPECT_EQ(scrollY(), top);
}

TEST_F(ConsoleViewTest, TheExpressionViewShowsItsValueAndFitsIt)
{
   eval("new GuiControlProfile(ValueProfile : LogProfile) { textOffset = \"2 1\"; };"
        "new GuiConsoleTextCtrl(Value) { profile = ValueProfile; position = \"10 10\"; extent = \"5 5\";"
        "   expression = \"1+2\"; }; Content.add(Value);");
   auto* value = object<GuiConsoleTextCtrl>("Value");
   ASSERT_NE(value, nullptr);
   frame();
   EXPECT_EQ(std::string(value->getResult().utf8()), "3");
   EXPECT_EQ(rectText(RectI(value->getPosition(), value->getExtent())), "10 10 12 18");
   EXPECT_EQ(eval("return $guiConsoleTextCtrlTemp;"), "3");
   EXPECT_EQ(eval("return Value.getValue();"), "1+2");

   // A value holding a newline is two lines, sized by the wider.
   eval("$twoLines = \"ab\" NL \"cdef\"; Value.setValue(\"$twoLines\");");
   frame();
   EXPECT_EQ(rectText(RectI(value->getPosition(), value->getExtent())), "10 10 36 34");
   // An empty value leaves the size as it was.
   eval("Value.setValue(\"\\\"\\\"\");");
   frame();
   EXPECT_EQ(rectText(RectI(value->getPosition(), value->getExtent())), "10 10 36 34");
}
