// The canvas's mouse: click counting by button on the virtual clock, the cursor held inside the canvas,
// events passed on to the action maps while the cursor is off, presses given to the top-most layer that
// takes them, and the enter and leave a control holding the mouse lock still hears.
#include "../canvasTestFixture.h"
#include "sim/actionMap.h"
#include "windowManager/windowInputGenerator.h"

#include "../../windowManager/windowTestSupport.h" // X11 last: its macros clash with the engine's key names

using namespace guitest;

namespace
{
   /// A control that logs the mouse events it hears ("name event [clicks]"), and with lockOnPress takes
   /// the mouse lock while a button is down.
   class MouseLogCtrl : public GuiControl
   {
   public:
      static std::vector<std::string>& log()
      {
         static std::vector<std::string> lines;
         return lines;
      }
      bool lockOnPress = false;

      void onMouseDown(const GuiEvent& e) override
      {
         hear("down", e.mouseClickCount);
         if (lockOnPress)
            mouseLock();
      }
      void onMouseUp(const GuiEvent& e) override
      {
         hear("up", e.mouseClickCount);
         if (lockOnPress)
            mouseUnlock();
      }
      void onRightMouseDown(const GuiEvent& e) override { hear("rightDown", e.mouseClickCount); }
      void onMouseEnter(const GuiEvent&) override { hear("enter"); }
      void onMouseLeave(const GuiEvent&) override { hear("leave"); }

   private:
      void hear(const char* what, S32 clicks = -1)
      {
         log().push_back(std::string(getName()) + " " + what + (clicks >= 0 ? " " + std::to_string(clicks) : ""));
      }
   };

   class CanvasMouseTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped())
            return;
         MouseLogCtrl::log().clear();
         eval("new GuiControlProfile(Modal) { modal = 1; };");
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         ASSERT_NE(makeCanvas(), nullptr);
         ASSERT_NE(window(), nullptr);
         eval("new GuiControl(Content) { profile = Modal; };");
         eval("Canvas.setContent(Content);");
         frame(); // the layers take the window's size
      }

      /// A logging control added to a parent control.
      MouseLogCtrl* add(const char* parent, const char* name, const RectI& bounds, bool modal = true)
      {
         auto* control = new MouseLogCtrl;
         EXPECT_TRUE(control->registerObjectNamed(name));
         if (modal)
            control->setControlProfile(object<GuiControlProfile>("Modal"));
         object(parent)->addObject(control);
         control->resize(bounds.point, bounds.extent);
         return control;
      }

      static std::vector<std::string> takeLog()
      {
         std::vector<std::string> lines;
         lines.swap(MouseLogCtrl::log());
         return lines;
      }
   };
}

TEST_F(CanvasMouseTest, ClicksCountWithinTheDoubleClickTimeAndRectangleEachButtonWithItsOwnPendingFlag)
{
   add("Content", "Clicked", RectI(20, 20, 200, 200));
   // Each step: a wait (virtual ms), a relative move, a button; the click count it sees.
   const struct
   {
      U32 wait;
      Point2I move;
      U32 button;
      S32 clicks;
      const char* why;
   } steps[] = {
      {0, {0, 0}, 0, 1, "the first press"},
      {100, {0, 0}, 0, 2, "again at the same spot within the time"},
      {100, {3, -4}, 0, 3, "moved, but inside the rectangle"},
      {100, {5, 0}, 0, 1, "after leaving the rectangle"},
      {50, {0, 0}, 1, 1, "the right button's flag was clear"},
      {50, {0, 0}, 1, 2, "counted on from the left click, timed from it"},
      {501, {0, 0}, 1, 1, "later than the double-click time"},
      {500, {0, 0}, 1, 2, "exactly the double-click time still counts"},
   };
   moveTo(50, 50);
   for (const auto& s : steps)
   {
      advanceVirtual(s.wait);
      moveBy(s.move.x, s.move.y);
      takeLog();
      EXPECT_TRUE(press(s.button)) << s.why;
      release(s.button);
      const std::vector<std::string> heard = takeLog();
      const std::string expected =
         std::string(s.button == 0 ? "Clicked down " : "Clicked rightDown ") + std::to_string(s.clicks);
      EXPECT_TRUE(!heard.empty() && heard.front() == expected) << s.why << ": " << ::testing::PrintToString(heard);
   }
}

TEST_F(CanvasMouseTest, TheCursorStaysInsideTheCanvasWhateverTheMoves)
{
   const struct
   {
      bool relative;
      Point2I value;
      Point2I at;
   } moves[] = {
      {false, {10, 10}, {10, 10}},         {true, {-50, 0}, {0, 10}},    {true, {10000, 10000}, {639, 479}},
      {true, {-1, -1}, {638, 478}},        {false, {700, -3}, {639, 0}}, {true, {-2000000000, 5}, {0, 5}},
      {false, {-1, 2000000000}, {0, 479}},
   };
   for (const auto& m : moves)
   {
      if (m.relative)
         moveBy(m.value.x, m.value.y);
      else
         moveTo(m.value.x, m.value.y);
      EXPECT_EQ(canvas()->getCursorPos(), m.at) << m.value.x << " " << m.value.y;
      EXPECT_EQ(canvas()->getLastEvent().mousePoint, m.at);
   }
}

TEST_F(CanvasMouseTest, APressGoesToTheTopMostLayerWhoseHitIsActiveOrModal)
{
   add("Content", "Below", RectI(0, 0, 300, 300));
   eval("new GuiControl(Dialog);");
   eval("Canvas.pushDialog(Dialog, 1);");
   frame();
   MouseLogCtrl* plain = add("Dialog", "Plain", RectI(0, 0, 300, 300), false);
   moveTo(100, 100);
   const struct
   {
      bool plainActive;
      bool dialogActive;
      const char* heard; ///< who heard the press; "" for a layer that is no logging control
   } cases[] = {
      // The dialog's hit is the dialog itself (its child is not modal): inactive, so the content takes it.
      {false, false, "Below down 1"},
      {true, false, "Below down 1"},
      {false, true, ""},
   };
   for (const auto& c : cases)
   {
      plain->setActive(c.plainActive);
      object("Dialog")->setActive(c.dialogActive);
      takeLog();
      advanceVirtual(1000);
      press(0);
      const std::vector<std::string> heard = takeLog();
      EXPECT_EQ(heard.empty() ? "" : heard.front(), c.heard) << c.plainActive << c.dialogActive;
      release(0);
   }
}

TEST_F(CanvasMouseTest, AControlHoldingTheLockHearsTheMouseLeaveAndComeBackAtItsEdge)
{
   MouseLogCtrl* holder = add("Content", "Holder", RectI(100, 100, 50, 50));
   holder->lockOnPress = true;
   add("Content", "Beside", RectI(200, 100, 50, 50));
   moveTo(120, 120);
   EXPECT_EQ(takeLog(), std::vector<std::string>{"Holder enter"});
   press(0);
   EXPECT_EQ(takeLog(), std::vector<std::string>{"Holder down 1"});
   EXPECT_EQ(canvas()->getMouseLockedControl(), holder);
   const struct
   {
      Point2I to;
      std::vector<std::string> heard;
   } drags[] = {
      {{140, 140}, {}},
      {{150, 120}, {"Holder leave"}}, // the far edge is outside
      {{210, 120}, {}},               // over another control: it hears nothing while the lock holds
      {{149, 149}, {"Holder enter"}},
      {{99, 120}, {"Holder leave"}},
   };
   for (const auto& d : drags)
   {
      moveTo(d.to.x, d.to.y);
      EXPECT_EQ(takeLog(), d.heard) << d.to.x << " " << d.to.y;
   }
   release(0);
   EXPECT_EQ(canvas()->getMouseLockedControl(), nullptr);
   EXPECT_EQ(takeLog(), (std::vector<std::string>{"Holder up 1"}));
}

TEST_F(CanvasMouseTest, WithTheCursorOffTheActionMapsGetTheMouseFromTheWindow)
{
   add("Content", "Clicked", RectI(0, 0, 640, 480));
   // The first active map is the global one, which hears everything first; the engine pushes an empty one
   // at start-up.
   eval("new ActionMap(FirstMap); FirstMap.push();");
   eval("new ActionMap(MouseMap); MouseMap.bind(mouse0, button0, mouseHeard); MouseMap.push();"
        "function mouseHeard(%v) { $Test::mouse = $Test::mouse @ %v; }");
   Con::setVariable("$Test::mouse", "");
   const U32 id = window()->getWindowId();
   window()->appSignal.trigger(id, WindowEvent::GainFocus); // the generator routes from the focus on
   WindowInputGenerator* road = window()->getInputGenerator();
   const struct
   {
      const char* cursor;
      bool mouseThrough;
      const char* mapHeard;
      bool controlHeard;
   } cases[] = {
      {"cursorOn", false, "", true},
      {"cursorOff", false, "10", false},
      {"cursorOff", true, "", true},
   };
   for (const auto& c : cases)
   {
      eval(std::string("Canvas.") + c.cursor + "();");
      canvas()->setMouseThrough(c.mouseThrough);
      Con::setVariable("$Test::mouse", "");
      takeLog();
      for (U32 action : {InputAction::Make, InputAction::Break})
      {
         InputEvent e = event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, action,
                              action == InputAction::Make ? 1.0f : 0.0f);
         road->generateInputEvent(e);
      }
      EXPECT_EQ(std::string(Con::getVariable("$Test::mouse")), c.mapHeard) << c.cursor << c.mouseThrough;
      const std::vector<std::string> heard = takeLog();
      EXPECT_EQ(!heard.empty() && heard.front().rfind("Clicked down", 0) == 0, c.controlHeard)
         << c.cursor << c.mouseThrough;
      advanceVirtual(1000);
   }
   eval("MouseMap.pop(); MouseMap.delete(); FirstMap.pop(); FirstMap.delete();");
}

TEST_F(CanvasMouseTest, XdotoolsDoubleClickReachesAControlAsTwoClicks)
{
   add("Content", "Clicked", RectI(0, 0, 640, 480));
   const std::string xid = windowTest::idOf(window());
   windowTest::xtool("xdotool", {"windowfocus", "--sync", xid});
   ASSERT_TRUE(windowTest::pumpUntil([this] { return window()->isFocused(); }));
   windowTest::xtool("xdotool", {"mousemove", "--window", xid, "300", "200"});
   ASSERT_TRUE(windowTest::pumpUntil([this] { return canvas()->getCursorPos() == Point2I(300, 200); }));
   takeLog();
   windowTest::xtool("xdotool", {"click", "--repeat", "2", "--delay", "1", "1"});
   ASSERT_TRUE(windowTest::pumpUntil([] { return MouseLogCtrl::log().size() >= 4; }));
   EXPECT_EQ(takeLog(), (std::vector<std::string>{"Clicked down 1", "Clicked up 1", "Clicked down 2", "Clicked up 2"}));
}
