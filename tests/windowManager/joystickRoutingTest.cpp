// A joystick's input, read by the input manager once per frame, reaches an action map binding through
// the focused window's input generator.
#include "console/console.h"
#include "platform/platformInput.h"
#include "platformWin32/input/winDInput.h"
#include "sim/actionMap.h"
#include "support/fakeInputSource.h"

#include "inputRecorder.h"
#include "windowTestSupport.h" // X11 last: its macros clash with the engine's key names

using namespace windowTest;
using namespace fakeinput;

TEST(JoystickRouting, AJoysticksButtonAndAxisReachTheirBindings)
{
   SKELMORE_REQUIRE_XVFB();
   Display* observer = XOpenDisplay(XvfbServer::displayName().c_str());
   ASSERT_NE(observer, nullptr);
   GFXDisplayMode mode;
   mode.width = 200;
   mode.height = 150;
   PlatformWindow* window = manager()->createWindow(nullptr, mode);
   ASSERT_NE(window, nullptr);
   // With consume left empty it answers false to each event, so it cannot be what keeps one from
   // the binding.
   windowTest::RecordingConsumer consumer; // the canvas's place
   window->setInputConsumer(&consumer);
   // The tool's --sync waits on the server's side; the pump below then waits until the engine
   // itself knows that it has the focus.
   xtool("xdotool", {"windowfocus", "--sync", idOf(window)});
   ASSERT_TRUE(pumpUntil([window] { return window->isFocused(); }));

   auto world = std::make_shared<FakeWorld>();
   world->gamepadLibrary = false;
   auto stick = world->addDevice(joystick({{0, 200}}, 1, 4));
   // The fake source and both switches are set before Input::init, so that start-up already finds
   // them; the check on acquired shows that the stick was really taken.
   InputDeviceSource::install(std::make_unique<FakeSource>(world));
   Con::setVariable("$enableDirectInput", "1");
   DInputManager::smJoystickEnabled = true;
   Input::init();
   Input::activate();
   ASSERT_TRUE(stick->acquired);

   // Both handlers append to one string, so the final comparison checks values and order together.
   Con::evaluate(R"(
      if (isObject(JoyMap)) JoyMap.delete();
      new ActionMap(JoyMap);
      JoyMap.push();
      $Test::joy = "";
      function joyFire(%v) { $Test::joy = $Test::joy @ "fire=" @ %v @ " "; }
      function joyX(%v) { $Test::joy = $Test::joy @ "x=" @ %v @ " "; }
      JoyMap.bind(joystick0, button1, joyFire);
      JoyMap.bind(joystick0, xaxis, joyX);
   )");
   // Three changes in a single batch. The axis runs from 0 to 200, so 150 lies 50 past the
   // midpoint of 100, half of the half-range: x=0.5.
   stick->batches.push_back({{3, 0x80}, {0, 150}, {3, 0}});
   Process::processEvents(); // one frame: the manager reads the joystick
   // An empty list shows that this one frame fetched the batch.
   EXPECT_TRUE(stick->batches.empty());
   EXPECT_EQ(std::string(Con::getVariable("$Test::joy")), "fire=1 x=0.5 fire=0 ");

   // The source, the flag and the console variable are global and would carry over into later
   // tests. Input is shut down before its source is replaced.
   Con::evaluate("JoyMap.delete();");
   Input::destroy();
   InputDeviceSource::install(nullptr);
   DInputManager::smJoystickEnabled = false;
   Con::setVariable("$enableDirectInput", "");
   window->setInputConsumer(nullptr);
   delete window;
   pump();
   XCloseDisplay(observer);
}
