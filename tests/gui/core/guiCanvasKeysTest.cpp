// The canvas's keys: Tab and Shift+Tab through the top layer's tab stops with the wrap, Ctrl+Tab left
// alone; accelerators matched with either key of a pair (the right Ctrl pressed through XTEST), rebuilt
// on every layer change and passed by once their control is gone; repeats trying the accelerators first;
// keys nobody takes going on to the action maps.
#include "../canvasTestFixture.h"
#include "sim/actionMap.h"
#include "windowManager/windowInputGenerator.h"

#include "../../windowManager/windowTestSupport.h" // X11 last: its macros clash with the engine's key names

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace guitest;

namespace
{
   /// A control that takes the key presses (not the repeats) it is asked to and logs them.
   class KeyTakerCtrl : public GuiControl
   {
   public:
      static std::vector<std::string>& log()
      {
         static std::vector<std::string> lines;
         return lines;
      }
      bool onKeyDown(const GuiEvent& e) override
      {
         log().push_back("taker down " + std::to_string(e.keyCode));
         return true;
      }
      bool onKeyRepeat(const GuiEvent& e) override
      {
         log().push_back("taker repeat " + std::to_string(e.keyCode));
         return true;
      }
   };

   class CanvasKeysTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped())
            return;
         KeyTakerCtrl::log().clear();
         eval("new GuiControlProfile(Stop) { tab = 1; canKeyFocus = 1; };"
              "new GuiControlProfile(ModalLayer) { modal = 1; };");
         ASSERT_NE(makeCanvas(), nullptr);
         ASSERT_NE(window(), nullptr);
      }

      std::string focused()
      {
         GuiControl* responder = canvas()->getFirstResponder();
         return responder ? responder->getName() : "none";
      }

      /// Script text of a control firing a command when its accelerator is pressed.
      static std::string acceleratorCtrl(const std::string& name, const std::string& key)
      {
         return "new GuiControl(" + name + ") { accelerator = \"" + key +
                "\"; command = \"$Test::fired = $Test::fired @ \\\"" + name + " \\\";\"; };";
      }
      static std::string fired()
      {
         const std::string text = Con::getVariable("$Test::fired");
         Con::setVariable("$Test::fired", "");
         return text;
      }
   };
}

TEST_F(CanvasKeysTest, TabAndShiftTabWalkTheStopsOfTheTopLayerAndCtrlTabMovesNothing)
{
   eval("new GuiControl(Form) { new GuiControl(StopA) { profile = Stop; }; new GuiControl(StopB) { profile = Stop; };"
        "   new GuiControl(StopC) { profile = Stop; }; };"
        "Canvas.setContent(Form); StopA.setActive(1); StopB.setActive(1); StopC.setActive(1);");
   const struct
   {
      U32 modifiers;
      bool moved;
      const char* focus;
   } presses[] = {
      {0, true, "StopA"},
      {0, true, "StopB"},
      {0, true, "StopC"},
      {0, true, "StopA"}, // past the last stop: the first again
      {InputModifier::LeftShift, true, "StopC"},
      {InputModifier::RightShift, true, "StopB"},
      {InputModifier::LeftCtrl, false, "StopB"},
      {InputModifier::RightCtrl | InputModifier::LeftShift, true, "StopA"},
   };
   for (const auto& p : presses)
   {
      EXPECT_EQ(key(EngineKey::Tab, InputAction::Make, p.modifiers), p.moved) << p.modifiers;
      EXPECT_EQ(focused(), p.focus) << p.modifiers;
   }
   eval("Canvas.cursorOff();");
   EXPECT_FALSE(key(EngineKey::Tab)) << "Tab moves the focus only while the cursor is on";
   EXPECT_EQ(focused(), "StopA");
}

TEST_F(CanvasKeysTest, AcceleratorsFollowTheLayersAndPassByAControlThatIsGone)
{
   eval(
      "new GuiControl(Form) { " + acceleratorCtrl("UnderX", "ctrl x") + acceleratorCtrl("UnderY", "y") + " };" +
      acceleratorCtrl("DialogX", "ctrl x") + acceleratorCtrl("DialogZ", "alt z") +
      "Canvas.setContent(Form); UnderX.setActive(1); UnderY.setActive(1); DialogX.setActive(1); DialogZ.setActive(1);");
   const U32 x = EngineKey::A + 23, y = EngineKey::A + 24, z = EngineKey::A + 25;
   fired();
   const struct
   {
      const char* step; ///< script run first
      U32 key;
      U32 modifiers;
      const char* fired;
      bool taken;
   } cases[] = {
      {"", x, InputModifier::LeftCtrl, "UnderX ", true},
      {"", x, InputModifier::RightCtrl, "UnderX ", true},
      {"", x, InputModifier::LeftCtrl | InputModifier::RightCtrl, "UnderX ", true},
      {"", x, 0, "", false},
      {"", x, InputModifier::LeftCtrl | InputModifier::LeftShift, "", false},
      {"", y, 0, "UnderY ", true},
      // A pushed dialog's map holds the top-most layer only.
      {"Canvas.pushDialog(DialogX);", x, InputModifier::RightCtrl, "DialogX ", true},
      {"", y, 0, "", false},
      {"Canvas.popDialog(DialogX);", x, InputModifier::LeftCtrl, "UnderX ", true},
      // A new content rebuilds from the top down and stops after a modal layer.
      {"Canvas.pushDialog(DialogZ, 1); DialogZ.setProfile(ModalLayer); Canvas.setContent(Form);", y, 0, "", false},
      {"", z, InputModifier::RightAlt, "DialogZ ", true},
      {"DialogZ.setProfile(GuiDefaultProfile); Canvas.setContent(Form);", y, 0, "UnderY ", true},
      {"", z, InputModifier::LeftAlt, "DialogZ ", true},
      // The map keeps an entry until the next layer change; a deleted control's is passed by.
      {"UnderY.delete();", y, 0, "", false},
   };
   for (const auto& c : cases)
   {
      eval(c.step);
      EXPECT_EQ(key(c.key, InputAction::Make, c.modifiers), c.taken) << c.step << " " << c.key << " " << c.modifiers;
      key(c.key, InputAction::Break, c.modifiers);
      EXPECT_EQ(fired(), c.fired) << c.step << " " << c.key << " " << c.modifiers;
   }
}

TEST_F(CanvasKeysTest, RepeatsTryTheAcceleratorsBeforeTheFirstResponder)
{
   eval("new GuiControl(Form);" + acceleratorCtrl("Quick", "q") + "Form.add(Quick); Quick.setActive(1);");
   auto* taker = new KeyTakerCtrl;
   ASSERT_TRUE(taker->registerObjectNamed("Taker"));
   taker->setControlProfile(object<GuiControlProfile>("Stop"));
   object("Form")->addObject(taker);
   eval("Canvas.setContent(Form);");
   taker->setFirstResponder();
   ASSERT_EQ(focused(), "Taker");
   fired();
   const U32 q = EngineKey::A + 16;
   EXPECT_TRUE(key(q, InputAction::Make));
   EXPECT_EQ(fired(), "") << "a press goes to the first responder first";
   EXPECT_TRUE(key(q, InputAction::Repeat));
   EXPECT_EQ(fired(), "Quick ") << "a repeat tries the accelerators first";
   EXPECT_EQ(KeyTakerCtrl::log(), std::vector<std::string>{"taker down " + std::to_string(q)});
   EXPECT_TRUE(key(EngineKey::A, InputAction::Repeat));
   EXPECT_EQ(KeyTakerCtrl::log().back(), "taker repeat " + std::to_string(EngineKey::A));
}

TEST_F(CanvasKeysTest, KeysNobodyTakesReachTheActionMapsAndTheRightCtrlFiresAnAccelerator)
{
   eval("new GuiControl(Form) { " + acceleratorCtrl("Cut", "ctrl x") +
        " }; Canvas.setContent(Form); Cut.setActive(1);"
        "new ActionMap(FirstMap); FirstMap.push();"
        "new ActionMap(KeyMap); KeyMap.bind(keyboard, x, keyHeard); KeyMap.push();"
        "function keyHeard(%v) { $Test::key = $Test::key @ %v; }");
   Con::setVariable("$Test::key", "");
   fired();
   Display* observer = XOpenDisplay(XvfbServer::displayName().c_str());
   ASSERT_NE(observer, nullptr);
   const std::string xid = windowTest::idOf(window());
   windowTest::xtool("xdotool", {"windowfocus", "--sync", xid});
   ASSERT_TRUE(windowTest::pumpUntil([this] { return window()->isFocused(); }));
   auto press = [&](KeySym symbol, bool down)
   {
      XTestFakeKeyEvent(observer, XKeysymToKeycode(observer, symbol), down ? True : False, CurrentTime);
      XSync(observer, False);
   };

   // x alone: nobody in the GUI takes it, so the action map's binding hears the press and the release.
   press(XK_x, true);
   press(XK_x, false);
   ASSERT_TRUE(windowTest::pumpUntil([] { return std::string(Con::getVariable("$Test::key")) == "10"; }))
      << Con::getVariable("$Test::key");
   EXPECT_EQ(fired(), "");
   // The right Ctrl with x: the accelerator written "ctrl x".
   press(XK_Control_R, true);
   press(XK_x, true);
   press(XK_x, false);
   press(XK_Control_R, false);
   ASSERT_TRUE(windowTest::pumpUntil([] { return std::string(Con::getVariable("$Test::fired")) == "Cut "; }));
   EXPECT_EQ(std::string(Con::getVariable("$Test::key")), "10") << "the accelerator took the press";
   XCloseDisplay(observer);
   eval("KeyMap.pop(); KeyMap.delete(); FirstMap.pop(); FirstMap.delete();");
}
