// The canvas's gamepads on the stepped tick clock: an axis held over half deflection fires its
// navigation handler at once and then ever faster, down to a repeat every 100 ms, each axis group and
// gamepad on its own, as a numpy model of the rule says; the pad's buttons; gamepads outside 0 to 3 and
// events without a first responder refused; and a gamepad of the input layer reaching the canvas.
#include "../canvasTestFixture.h"
#include "platform/platformInput.h"
#include "platformWin32/input/winDInput.h"
#include "support/fakeInputSource.h"
#include "windowManager/windowInputGenerator.h"

#include <sstream>

using namespace guitest;

namespace
{
   /// The first responder of the tests: it logs the gamepad handlers it hears and takes them all.
   class PadCtrl : public GuiControl
   {
   public:
      std::vector<std::string> heard;
      U32 now() const { return SteppedClock::now(); }
      bool onGamepadAxisUp(const GuiEvent& e) override { return hear("up", e); }
      bool onGamepadAxisDown(const GuiEvent& e) override { return hear("down", e); }
      bool onGamepadAxisLeft(const GuiEvent& e) override { return hear("left", e); }
      bool onGamepadAxisRight(const GuiEvent& e) override { return hear("right", e); }
      bool onGamepadTrigger(const GuiEvent& e) override { return hear("trigger", e); }
      bool onGamepadButtonDown(const GuiEvent& e) override { return hear("buttonDown", e); }
      bool onGamepadButtonUp(const GuiEvent& e) override { return hear("buttonUp", e); }
      U32 instance = 0; ///< set by the test before each event

   private:
      bool hear(const char* what, const GuiEvent& e)
      {
         heard.push_back(std::to_string(now()) + " " + std::to_string(e.keyCode) + " " + std::to_string(instance) +
                         " " + what);
         return true;
      }
   };

   class CanvasGamepadTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped())
            return;
         eval("new GuiControlProfile(PadFocus) { canKeyFocus = 1; };");
         ASSERT_NE(makeCanvas(), nullptr);
         eval("new GuiControl(Form); Canvas.setContent(Form);");
         mPad = new PadCtrl;
         ASSERT_TRUE(mPad->registerObjectNamed("Pad"));
         mPad->setControlProfile(object<GuiControlProfile>("PadFocus"));
         object("Form")->addObject(mPad);
         mPad->setFirstResponder();
         ASSERT_EQ(canvas()->getFirstResponder(), mPad);
      }

      bool axis(U32 code, U32 instance, F32 value)
      {
         InputEvent e = event(InputDeviceType::Gamepad, InputObjectType::Axis, code, InputAction::Move, value);
         e.deviceInst = instance;
         mPad->instance = instance;
         return send(e);
      }

      PadCtrl* mPad = nullptr;
   };
}

TEST_F(CanvasGamepadTest, HeldAxesRepeatFasterDownToEveryHundredMillisecondsEachGroupAndPadOnItsOwn)
{
   // Four seconds of events a millisecond apart: the left stick's y held on pad 0 (let go for a while
   // halfway), a trigger on pad 1, the left stick's x on pad 0 and the left stick's y on pad 2.
   std::ostringstream events;
   const U32 start = SteppedClock::now();
   for (U32 ms = 0; ms < 4000; ++ms)
   {
      const U32 t = start + ms;
      events << t << " 770 0 " << (ms >= 1500 && ms < 1520 ? "0.3" : "1") << "\n";
      if (ms % 7 == 0)
         events << t << " 773 1 0.75\n";
      if (ms % 5 == 0)
         events << t << " 769 0 -0.6\n";
      if (ms >= 900 && ms % 3 == 0)
         events << t << " 770 2 -0.5\n";
   }
   const ToolResult model = runTool({pythonPath(), sourcePath("gui/core/gamepadRepeat.py")}, events.str());
   ASSERT_EQ(model.exitCode, 0) << model.output;

   std::istringstream lines(events.str());
   for (std::string line; std::getline(lines, line);)
   {
      std::istringstream f(line);
      U32 t, code, instance;
      F32 value;
      f >> t >> code >> instance >> value;
      SteppedClock::now() = t;
      axis(code, instance, value);
   }
   std::string heard;
   for (const std::string& h : mPad->heard)
      heard += h + "\n";
   EXPECT_EQ(heard, model.output);

   // The shape of the repeat: at once, then after more than 450 ms, then 405 ... never below 100.
   std::vector<U32> gaps;
   U32 last = 0;
   for (const std::string& h : mPad->heard)
      if (h.find(" 770 0 ") != std::string::npos)
      {
         const U32 t = U32(std::stoul(h));
         if (last && t - last < 1500)
            gaps.push_back(t - last);
         last = t;
      }
   ASSERT_GE(gaps.size(), 8u);
   EXPECT_EQ(mPad->heard.front(), std::to_string(start) + " 770 0 up");
   EXPECT_GE(gaps[0], 450u);
   EXPECT_LE(gaps[0], 451u);
   EXPECT_GE(gaps[1], 405u);
   EXPECT_LE(gaps[1], 406u);
   EXPECT_EQ(gaps[2], 365u);
   for (U32 gap : gaps)
      EXPECT_GT(gap, 100u);
}

TEST_F(CanvasGamepadTest, ThePadButtonsNavigateAndOnlyGamepadsZeroToThreeWithAResponderCount)
{
   const struct
   {
      U32 code;
      U32 action;
      U32 instance;
      bool taken;
      const char* heard;
   } cases[] = {
      {InputObjectCode::UPov, InputAction::Make, 0, true, "518 0 up"},
      {InputObjectCode::DPov, InputAction::Make, 1, true, "519 1 down"},
      {InputObjectCode::LPov, InputAction::Make, 2, true, "520 2 left"},
      {InputObjectCode::RPov, InputAction::Make, 3, true, "521 3 right"},
      {InputObjectCode::ButtonA, InputAction::Make, 0, true, "791 0 buttonDown"},
      {InputObjectCode::ButtonA, InputAction::Break, 0, true, "791 0 buttonUp"},
      {InputObjectCode::UPov, InputAction::Break, 0, true, "518 0 buttonUp"},
      {InputObjectCode::ButtonA, InputAction::Repeat, 0, false, ""},
      {InputObjectCode::ButtonA, InputAction::Make, 4, false, ""},
      {InputObjectCode::ButtonA, InputAction::Make, U32(-1), false, ""},
      {InputObjectCode::ButtonA, InputAction::Make, 0x80000000u, false, ""},
   };
   for (const auto& c : cases)
   {
      mPad->heard.clear();
      InputEvent e = event(InputDeviceType::Gamepad, InputObjectType::Button, c.code, c.action, 1.0f);
      e.deviceInst = c.instance;
      mPad->instance = c.instance;
      EXPECT_EQ(send(e), c.taken) << c.code << " " << c.instance;
      const std::string heard =
         mPad->heard.empty() ? "" : mPad->heard.front().substr(mPad->heard.front().find(' ') + 1);
      EXPECT_EQ(heard, c.heard) << c.code << " " << c.instance;
   }
   // Sticks of a pad outside 0 to 3 are refused before any repeat state is touched.
   mPad->heard.clear();
   EXPECT_FALSE(axis(InputObjectCode::ThumbLY, U32(-4), 1.0f));
   EXPECT_FALSE(axis(InputObjectCode::ThumbLY, 7, 1.0f));
   EXPECT_TRUE(mPad->heard.empty());

   mPad->clearFirstResponder(true);
   EXPECT_EQ(canvas()->getFirstResponder(), nullptr);
   EXPECT_FALSE(axis(InputObjectCode::ThumbLY, 0, 1.0f)) << "nobody to navigate";
}

TEST_F(CanvasGamepadTest, AGamepadOfTheInputLayerReachesTheFocusedWindowsCanvas)
{
   using namespace fakeinput;
   ASSERT_NE(window(), nullptr);
   auto world = std::make_shared<FakeWorld>();
   world->gamepadLibrary = true;
   InputDeviceSource::install(std::make_unique<FakeSource>(world));
   Con::setVariable("$enableDirectInput", "1");
   Input::init();
   Input::activate();
   eval("new ActionMap(FirstMap); FirstMap.push();");
   window()->appSignal.trigger(window()->getWindowId(), WindowEvent::GainFocus);

   GamepadState pad;
   pad.buttons = 0x1; // the pad's up, held as the pad is plugged in
   world->pads[0] = pad;
   Process::processEvents(); // one frame: the input layer reads the pad
   // Plugging in is a button of its own (768); then the pad's up navigates (the releases of the
   // buttons not held follow).
   ASSERT_GE(mPad->heard.size(), 2u);
   const std::string now = std::to_string(SteppedClock::now());
   EXPECT_EQ(mPad->heard[0], now + " 768 0 buttonDown");
   EXPECT_EQ(mPad->heard[1], now + " 518 0 up");

   eval("FirstMap.pop(); FirstMap.delete();");
   Input::destroy();
   InputDeviceSource::install(nullptr);
   Con::setVariable("$enableDirectInput", "");
}
