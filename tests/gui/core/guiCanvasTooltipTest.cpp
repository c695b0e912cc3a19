// The canvas's tooltips on the stepped tick clock: shown once the pointer has rested "hovertime" on a
// control, where it first rested; at once on the next control when one was hidden less than that ago;
// and, drawn by the default renderer on the OpenGL back end, a box that PIL finds where python's reading of
// the box rule puts it, near the edges too.
#include "../canvasTestFixture.h"

#include <sstream>

using namespace guitest;

namespace
{
   /// A control whose tooltip renderer records what it is asked to draw and draws nothing.
   class TipCtrl : public GuiControl
   {
   public:
      static std::vector<std::string>& log()
      {
         static std::vector<std::string> lines;
         return lines;
      }
      TipCtrl() { setTooltipRenderer(RenderTooltipDelegate(this, &TipCtrl::record)); }

   private:
      bool record(const Point2I& hover, const Point2I& cursor, const char*)
      {
         log().push_back(std::string(getName()) + " at " + std::to_string(hover.x) + " " + std::to_string(hover.y) +
                         " cursor " + std::to_string(cursor.x) + " " + std::to_string(cursor.y));
         return true;
      }
   };

   class CanvasTooltipTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped())
            return;
         TipCtrl::log().clear();
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         eval("new GuiControlProfile(Modal) { modal = 1; };");
         ASSERT_NE(makeCanvas(), nullptr);
         ASSERT_NE(window(), nullptr);
         eval("new GuiControl(Content) { profile = Modal; }; Canvas.setContent(Content);");
         frame();
      }

      TipCtrl* addTip(const char* name, const RectI& bounds, S32 hoverTime)
      {
         auto* control = new TipCtrl;
         EXPECT_TRUE(control->registerObjectNamed(name));
         control->setControlProfile(object<GuiControlProfile>("Modal"));
         control->setDataField(StringTable::insert("hovertime"), nullptr, std::to_string(hoverTime).c_str());
         object("Content")->addObject(control);
         control->resize(bounds.point, bounds.extent);
         return control;
      }

      /// One frame after the clock moved on; what the tooltip renderers were asked to draw.
      std::vector<std::string> frameAfter(U32 ms)
      {
         SteppedClock::advance(ms);
         TipCtrl::log().clear();
         frame();
         return TipCtrl::log();
      }
   };

   class CanvasTooltipPixelTest : public CanvasTooltipTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };
}

TEST_F(CanvasTooltipTest, ATipShowsAfterTheHoverTimeWhereThePointerFirstRested)
{
   addTip("Left", RectI(0, 0, 300, 480), 500);
   addTip("Right", RectI(300, 0, 340, 480), 300);
   moveTo(50, 60);
   using L = std::vector<std::string>;
   EXPECT_EQ(frameAfter(0), L{}) << "the hover starts";
   EXPECT_EQ(frameAfter(499), L{});
   EXPECT_EQ(frameAfter(1), L{"Left at 50 60 cursor 50 60"});
   moveTo(70, 80);
   EXPECT_EQ(frameAfter(10), L{"Left at 50 60 cursor 70 80"}) << "the tip stays where it appeared";

   // Onto another control: hidden now, so the next one shows at once.
   moveTo(400, 90);
   EXPECT_EQ(frameAfter(10), L{}) << "the hover moves to the new control";
   EXPECT_EQ(frameAfter(10), L{"Right at 400 90 cursor 400 90"});
   // Back, and away for longer than the hover time: the wait starts over.
   moveTo(100, 100);
   EXPECT_EQ(frameAfter(10), L{});
   EXPECT_EQ(frameAfter(10), L{"Left at 100 100 cursor 100 100"}) << "hidden 20 ms ago, less than 500";
   moveTo(450, 100);
   frameAfter(10);
   moveTo(120, 100);
   EXPECT_EQ(frameAfter(600), L{}) << "the hover moves back";
   EXPECT_EQ(frameAfter(10), L{}) << "the last tip went 610 ms ago, more than the 500 to wait";
   EXPECT_EQ(frameAfter(490), L{"Left at 120 100 cursor 120 100"});
}

TEST_F(CanvasTooltipPixelTest, TheDefaultTipsBoxIsWhereTheRuleSaysEvenNearTheEdges)
{
   eval("GuiTooltipProfile.fillColor = \"250 240 10 255\"; GuiTooltipProfile.borderColor = \"10 20 250 255\";");
   eval("new GuiControl(Tipped) { profile = Modal; extent = \"640 480\"; hovertime = 100; };"
        "new GuiControl(Away) { profile = Modal; extent = \"1 1\"; };"
        "Content.add(Tipped); Content.add(Away);");
   const struct
   {
      Point2I at;
      const char* text; ///< "\\n" stands for a line break
   } cases[] = {
      {{100, 100}, "tip"},
      {{620, 100}, "near the right"},
      {{100, 470}, "near the bottom"},
      {{630, 475}, "corner\\nof the window"},
      {{200, 200}, "first line\\n\\nthird line, the widest\\n"},
      {{5, 5}, "\\nafter a break"},
   };
   std::string input;
   for (const auto& c : cases)
      input += std::to_string(c.at.x) + " " + std::to_string(c.at.y) + " 640 480 8 16 " + c.text + "\n";
   const ToolResult rule = runTool({pythonPath(), sourcePath("gui/core/tooltipBox.py"), "rule"}, input);
   ASSERT_EQ(rule.exitCode, 0) << rule.output;
   std::istringstream expected(rule.output);

   for (const auto& c : cases)
   {
      std::string tip = c.text;
      for (size_t at; (at = tip.find("\\n")) != std::string::npos;)
         tip.replace(at, 2, "\n");
      object("Tipped")->setDataField(StringTable::insert("tooltip"), nullptr, tip.c_str());
      moveTo(c.at.x, c.at.y);
      frame(); // the hover starts
      SteppedClock::advance(1000);
      const std::string file = host("tip.png");
      eval("screenShot(\"" + file + "\", \"PNG\");");
      frame();
      const ToolResult found = runTool({pythonPath(), sourcePath("gui/core/tooltipBox.py"), "find", file, "0a14fa"});
      std::string line;
      std::getline(expected, line);
      EXPECT_EQ(found.output, line + "\n") << c.text;
      moveTo(0, 0); // onto the control without a tip: this one is hidden
      frame();
   }
}
