// Containers: docking, margins and padding against python's reading of the rules, an undocked container
// following its sizing rules, the layout running at most once a frame in the canvas's pre-render; the
// credits scroller on stepped ticks; ticking controls switched from script.
#include "../canvasTestFixture.h"
#include "gui/controls/guiAutoScrollCtrl.h"
#include "gui/controls/guiContainer.h"

#include <sstream>

using namespace guitest;

namespace
{
   /// A container that counts its layouts.
   class CountingContainer : public GuiContainer
   {
   public:
      // A test sets this back to 0 once the canvas has settled, then compares differences between
      // frames.
      U32 layouts = 0;
      // Counts the pass, then hands over to the base class, so children still get their real
      // rectangles and the tests can check counts and geometry on the same object.
      bool layoutControls(RectI& clientRect) override
      {
         ++layouts;
         return GuiContainer::layoutControls(clientRect);
      }
   };

   class ContainerTest : public GuiTest
   {
   };

   class ContainerFrameTest : public CanvasTest
   {
   };
}

TEST_F(ContainerTest, DockedChildrenTakeStripsAndTheFirstClientChildTheRest)
{
   // One docked child, written twice from the same values: as text for the reference script and as
   // TorqueScript for the real container.
   struct Child
   {
      // "unset" leaves the docking field out of the script altogether, which is a different state
      // from the explicit "None".
      const char* docking;
      Point2I size;
      const char* margin; ///< "top bottom left right"
      bool visible;
   };
   // The cases aim at order and overflow: a Client listed before the second Top, a Top strip of
   // 150 in a container 100 high with another Top after it, a Right strip of 100 in a width of 64,
   // two Clients competing, and a hidden Left that must not use up space.
   const struct
   {
      const char* padding; ///< "top bottom left right"
      Point2I extent;
      std::vector<Child> children;
   } cases[] = {
      {"0 0 0 0",
       {100, 100},
       {{"Top", {100, 20}, "0 0 0 0", true},
        {"Client", {50, 50}, "0 0 0 0", true},
        {"Top", {100, 30}, "0 0 0 0", true}}},
      {"0 0 0 0",
       {100, 100},
       {{"Top", {100, 150}, "0 0 0 0", true},
        {"Top", {100, 20}, "0 0 0 0", true},
        {"Client", {10, 10}, "0 0 0 0", true}}},
      {"5 10 0 0", {100, 100}, {{"Client", {10, 10}, "0 0 0 0", true}}},
      {"3 4 5 6",
       {120, 90},
       {{"Left", {30, 10}, "1 2 3 4", true},
        {"Right", {20, 10}, "2 2 2 2", true},
        {"Bottom", {10, 15}, "0 1 2 3", true},
        {"Client", {10, 10}, "4 3 2 1", true}}},
      {"0 0 0 0",
       {200, 100},
       {{"Client", {10, 10}, "0 0 0 0", true},
        {"Client", {30, 30}, "0 0 0 0", true},
        {"None", {40, 40}, "0 0 0 0", true},
        {"unset", {25, 25}, "0 0 0 0", true},
        {"Left", {50, 10}, "0 0 0 0", false},
        {"Right", {60, 10}, "0 0 0 0", true}}},
      {"0 0 0 0", {64, 48}, {{"Right", {100, 10}, "0 0 0 0", true}, {"Left", {10, 10}, "0 0 0 0", true}}},
   };

   std::string input;
   // Each case becomes one line, with children separated by semicolons. The padding case reads
   // "100 100 5 10 0 0 | Client 10 10 0 0 0 0"; a hidden child gets an extra " 0" at its end.
   for (const auto& c : cases)
   {
      input += std::to_string(c.extent.x) + " " + std::to_string(c.extent.y) + " " + c.padding + " |";
      for (size_t i = 0; i < c.children.size(); ++i)
      {
         const Child& k = c.children[i];
         input += std::string(i ? ";" : "") + " " + k.docking + " " + std::to_string(k.size.x) + " " +
                  std::to_string(k.size.y) + " " + k.margin + (k.visible ? "" : " 0");
      }
      input += "\n";
   }
   // All cases go through a single run of the script, which answers with one line per case in the
   // same order. The loop below therefore has to walk the cases in that order, reading exactly one
   // line each time.
   const ToolResult reference = runTool({pythonPath(), sourcePath("gui/controls/dockingReference.py")}, input);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream expected(reference.output);

   for (const auto& c : cases)
   {
      // The reference is told nothing of a minimum size, so minExtent is zeroed on the container
      // and its children; otherwise a clamped strip could differ from the expected one.
      std::string script = "new GuiContainer() { minExtent = \"0 0\"; extent = \"" + std::to_string(c.extent.x) + " " +
                           std::to_string(c.extent.y) + "\"; padding = \"" + c.padding + "\";";
      // Children are declared inside the parent's block, so they are added in table order and
      // child i can be compared with the i-th rectangle of the reference.
      for (const Child& k : c.children)
         script += std::string(" new GuiContainer() { minExtent = \"0 0\"; extent = \"") + std::to_string(k.size.x) +
                   " " + std::to_string(k.size.y) + "\"; margin = \"" + k.margin + "\";" +
                   (std::string(k.docking) == "unset" ? "" : std::string(" docking = \"") + k.docking + "\";") +
                   (k.visible ? "" : " visible = 0;") + " };";
      script += " };";
      // The script expression returns the new object's id, which is looked up and cast; a script
      // that failed to build the container ends the test here.
      auto* container = dynamic_cast<GuiContainer*>(Sim::findObject(eval("return " + script).c_str()));
      ASSERT_NE(container, nullptr);
      container->preRender(); // the layout the added children asked for
      std::string actual;
      for (U32 i = 0; i < container->size(); ++i)
         actual += (i ? ";" : "") + rectText(static_cast<GuiControl*>(container->at(i))->getBounds());
      std::string line;
      std::getline(expected, line);
      EXPECT_EQ(actual, line) << input.substr(0, input.find('\n'));
      container->deleteObject();
   }
}

// Outer grows by 50 across and 20 down. "width" stretches Undocked from 30 to 80 and "top" moves
// it from y 10 to 30, while "left" moves NoneDocked from x 50 to 100.
TEST_F(ContainerTest, AnUndockedContainerFollowsItsSizingRulesAndIsNeverDocked)
{
   eval("new GuiContainer(Outer) { minExtent = \"0 0\"; extent = \"100 100\";"
        "   new GuiContainer(Undocked) { minExtent = \"0 0\"; position = \"10 10\"; extent = \"30 30\";"
        "      HorizSizing = \"width\"; VertSizing = \"top\"; };"
        "   new GuiContainer(NoneDocked) { minExtent = \"0 0\"; position = \"50 50\"; extent = \"20 20\"; docking = "
        "\"None\";"
        "      HorizSizing = \"left\"; };"
        "   new GuiContainer(Filler) { minExtent = \"0 0\"; docking = \"Client\"; }; };");
   // 64 lies outside the six docking values scripts can name (1 to 32, checked below), so a
   // container nobody docked can be told apart from one set to None.
   EXPECT_EQ(object<GuiContainer>("Undocked")->getDocking(), 64);
   eval("Outer.resize(0, 0, 150, 120);");
   EXPECT_EQ(rectText(object("Undocked")->getBounds()), "10 30 80 30");
   EXPECT_EQ(rectText(object("NoneDocked")->getBounds()), "100 50 20 20");
   EXPECT_EQ(rectText(object("Filler")->getBounds()), "0 0 150 120") << "the client area was not taken by the others";
   EXPECT_EQ(eval("return $DOCKING_NONE SPC $DOCKING_CLIENT SPC $DOCKING_TOP SPC $DOCKING_BOTTOM SPC $DOCKING_LEFT SPC "
                  "$DOCKING_RIGHT;"),
             "1 2 4 8 16 32");
   EXPECT_EQ(eval("return NoneDocked.docking;"), "None");
   EXPECT_EQ(eval("return Undocked.docking;"), "") << "the unset value has no label";
}

TEST_F(ContainerFrameTest, ChangesAreLaidOutOnceAFrameInThePreRender)
{
   ASSERT_NE(makeCanvas(), nullptr);
   ASSERT_NE(window(), nullptr);
   auto* container = new CountingContainer;
   ASSERT_TRUE(container->registerObjectNamed("Counted"));
   eval("Canvas.setContent(Counted);");
   // Two frames use up the layouts caused by setting the content, so that the count starts from a
   // settled state.
   frame();
   frame();
   container->layouts = 0;
   for (int i = 0; i < 4; ++i)
      eval("Counted.add(new GuiContainer() { minExtent = \"0 0\"; extent = \"10 20\"; docking = \"Top\"; });");
   // With the four adds this makes six changes between two frames. Child 1 becomes 40 high and
   // child 2 is hidden, which the rectangles below depend on.
   eval("Counted.getObject(1).setExtent(10, 40); Counted.getObject(2).setVisible(0);");
   EXPECT_EQ(container->layouts, 0u) << "nothing is laid out until the frame";
   U32 before = 0;
   // At most one layout is allowed in each frame, and at least one over all four; which frame does
   // the work is left open.
   for (int f = 0; f < 4; ++f)
   {
      frame();
      EXPECT_LE(container->layouts - before, 1u) << "frame " << f;
      before = container->layouts;
   }
   EXPECT_GE(container->layouts, 1u);
   // Top strips span the full 800 pixels whatever width the child asked for. Child 3 starts at 20
   // + 40 = 60, directly below child 1.
   EXPECT_EQ(rectText(static_cast<GuiControl*>(container->at(0))->getBounds()), "0 0 800 20");
   EXPECT_EQ(rectText(static_cast<GuiControl*>(container->at(1))->getBounds()), "0 20 800 40");
   EXPECT_EQ(rectText(static_cast<GuiControl*>(container->at(3))->getBounds()), "0 60 800 20")
      << "the hidden one takes no strip";
   before = container->layouts;
   frame();
   EXPECT_EQ(container->layouts, before) << "nothing changed, nothing laid out";
}

TEST_F(ContainerTest, TheCreditsScrollerWaitsScrollsAndStartsOverAfterTheResetDelay)
{
   eval("new GuiAutoScrollCtrl(Credits) { extent = \"100 100\"; startDelay = 1; resetDelay = 2; scrollSpeed = 20;"
        "   childBorder = 10; new GuiControl(Roll) { extent = \"10 150\"; }; };");
   auto* credits = object<GuiAutoScrollCtrl>("Credits");
   ASSERT_NE(credits, nullptr);
   // The child is 150 high, while two borders of 10 leave 80 of the 100 pixels, so there is
   // something to scroll.
   EXPECT_TRUE(credits->isScrolling());
   EXPECT_EQ(eval("Roll.getPosition();"), "10 10");
   EXPECT_EQ(eval("Roll.getExtent();"), "80 150") << "as wide as the border allows";

   // Stepped time: the main loop's 32 ms ticks, seconds counted here by the tick.
   F64 seconds = 0.0;
   // Both start at 10, the resting position set by childBorder, so only real movement counts as a
   // change.
   S32 lastY = 10, lowest = 10;
   // -1 means "not seen yet". A restart is due after roughly 1 + 3.55 + 2 = 6.55 seconds; if none
   // comes within 12, the loop gives up and the checks below fail on the -1.
   F64 scrollStarted = -1.0, scrollEnded = -1.0, restarted = -1.0;
   while (seconds < 12.0 && restarted < 0.0)
   {
      ITickable::advanceTime(U32(32));
      seconds += 0.032;
      const S32 y = object("Roll")->getTop();
      if (y < lastY && scrollStarted < 0.0)
         scrollStarted = seconds;
      // Overwritten at every new low, so after the loop scrollEnded holds the time of the last
      // downward step.
      if (y < lowest)
      {
         lowest = y;
         scrollEnded = seconds;
      }
      // The return to 10 from a lower value marks the restart. lastY must be updated only at the
      // end of the loop body, since all these tests compare with the previous tick.
      if (y == 10 && lastY < 10)
         restarted = seconds;
      // Only upward travel of the child is limited: 20 pixels a second over 32 ms is 0.64 pixels,
      // so whole positions differ by 0 or 1. The jump back to the start is exempt.
      if (y < lastY)
      {
         EXPECT_LE(lastY - y, 1) << "20 pixels a second move at most one a tick, at " << seconds;
      }
      lastY = y;
   }
   EXPECT_EQ(lowest, -61) << "it stops once the bottom has passed the border";
   // The tolerance is a little more than one 32 ms tick, because times are only known to the tick.
   EXPECT_NEAR(scrollStarted, 1.0, 0.04) << "after the start delay";
   // The child's bottom passes 90 (the height less the border) at y -61: 71 pixels at 20 a second.
   EXPECT_NEAR(scrollEnded, 1.0 + 71.0 / 20.0, 0.08);
   EXPECT_NEAR(restarted - scrollEnded, 2.0, 0.08) << "about the reset delay after the end";

   eval("Roll.setExtent(80, 70);");
   EXPECT_FALSE(credits->isScrolling()) << "a child that fits never scrolls";
   // 200 ticks are 6.4 seconds, well past the 1 second start delay, so a scroll that was merely
   // waiting would show up.
   for (int i = 0; i < 200; ++i)
      ITickable::advanceTime(U32(32));
   EXPECT_EQ(eval("Roll.getPosition();"), "10 10");
}

TEST_F(ContainerTest, TickingControlsCallTheScriptEachTickWhileTheyProcessTicks)
{
   // Ticker is never added to a parent, so its ticks do not depend on being on a canvas.
   eval("new GuiAutoScrollCtrl(Ticker) { tickCallback = 1; }; $Test::ticks = 0;"
        "function Ticker::onTick(%this) { $Test::ticks++; }");
   // The rows act on one control in sequence: the empty call checks the default, the second turns
   // ticks off, and the third shows that leaving out the argument turns them on again.
   const struct
   {
      const char* call;
      const char* ticks; ///< after 320 ms
   } cases[] = {
      {"", "10"},
      {"Ticker.setProcessTicks(false);", "0"},
      {"Ticker.setProcessTicks();", "10"},
   };
   for (const auto& c : cases)
   {
      eval(c.call);
      // Cleared after the call, so that only the ten ticks below are counted.
      Con::setVariable("$Test::ticks", "0");
      for (int i = 0; i < 10; ++i)
         ITickable::advanceTime(U32(32));
      EXPECT_EQ(std::string(Con::getVariable("$Test::ticks")), c.ticks) << c.call;
   }
}
