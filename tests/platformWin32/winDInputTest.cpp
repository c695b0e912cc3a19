// Joysticks and gamepads over a scripted device source: axis values, hat directions, buttons, buffered
// and polled reads, gamepad connection, dead zone and reconnection throttle, rumble, and the console
// functions.
#include "console/console.h"
#include "platform/event.h"
#include "platform/platformInput.h"
#include "platformWin32/input/dinputKeyCodes.h"
#include "platformWin32/input/winDInput.h"
#include "support/fakeInputSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fakeinput;

namespace
{
   // One device event as the signal delivered it. The integer fields are widened to U32 so that
   // they compare directly with the numbers in the tables.
   struct Event
   {
      U32 instance;
      F32 value;
      U32 deviceType, objectType, code, action;
   };

   struct Recorder
   {
      std::vector<Event> events;
      // The signature has to match the input signal; the two unnamed arguments, the fifth and the
      // last, are not recorded.
      void on(U32 instance, F32 value, U16 deviceType, U16 objectType, U16, U16 code, U8 action, U8)
      {
         events.push_back({instance, value, deviceType, objectType, code, action});
      }
      // Reduces the events to code and action in order of arrival, so a comparison also checks
      // their order.
      std::vector<std::pair<U32, U32>> codesAndActions() const
      {
         std::vector<std::pair<U32, U32>> list;
         for (const Event& e : events)
            list.emplace_back(e.code, e.action);
         return list;
      }
   };

   // Console lines gathered by collect() while it is registered as a consumer. start() empties the
   // list, and tests empty it again before the lines they compare.
   std::vector<std::string> sLines;
   void collect(U32, const char* line) { sLines.push_back(line); }

   // Runs a console function by name: argv[0] is the function and the rest are its arguments. The
   // answer is returned as a std::string.
   std::string call(std::vector<const char*> argv)
   {
      return Con::executeGlobal(S32(argv.size()), argv.data());
   }

   constexpr U32 Make = InputAction::Make, Break = InputAction::Break;

   class DeviceInput : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // A new world for each test, so devices, clock and read counts never carry over.
         world = std::make_shared<FakeWorld>();
         Input::getDeviceInputSignal().notify(&recorder, &Recorder::on);
         Con::addConsumer(collect);
      }
      // The listeners go first, so nothing said or sent during shutdown reaches them. The static
      // joystick flag and the console variable are then reset, because both outlive the fixture
      // and the next test expects input to be off.
      void TearDown() override
      {
         Con::removeConsumer(collect);
         Input::getDeviceInputSignal().remove(&recorder, &Recorder::on);
         Input::destroy();
         InputDeviceSource::install(nullptr);
         DInputManager::smJoystickEnabled = false;
         Con::setVariable("$enableDirectInput", "");
      }

      /// Starts input over the world's devices and activates it, joysticks included.
      DInputManager* start()
      {
         // The source, the variable and the joystick flag are all set before Input::init(), so
         // that the manager starts with the scripted devices and with joysticks on.
         InputDeviceSource::install(std::make_unique<FakeSource>(world));
         Con::setVariable("$enableDirectInput", "1");
         DInputManager::smJoystickEnabled = true;
         Input::init();
         Input::activate();
         // Drops what starting up produced, so the tests see just their own events and lines.
         recorder.events.clear();
         sLines.clear();
         return Input::getManager();
      }

      /// The joystick of the examples: X 0-65535, Y -100-100, Z 0-255, two hats and twelve buttons.
      std::shared_ptr<FakeDeviceData> addJoystick(bool polled = false)
      {
         // The object numbers used by the tests follow from this layout: axes are 0 to 2, hats 3
         // and 4, buttons 5 to 16, which makes 17 objects. Tests add the stick before calling
         // start().
         world->gamepadLibrary = false; // no gamepad events among the joystick's
         return world->addDevice(joystick({{0, 65535}, {-100, 100}, {0, 255}}, 2, 12, polled));
      }

      std::shared_ptr<FakeWorld> world;
      Recorder recorder;
   };
}

TEST_F(DeviceInput, AxesReportTheirPositionWithinTheirRange)
{
   auto stick = addJoystick();
   DInputManager* manager = start();
   ASSERT_NE(manager, nullptr);
   ASSERT_TRUE(stick->acquired);
   // The range of each axis is stretched to -1..1. For object 2, 51 of 255 is 0.2 of the way, and
   // 0.2 * 2 - 1 = -0.6; for object 1, 50 lies 150 of 200 along, which gives 0.5.
   const struct
   {
      U32 object;
      S32 raw;
      U32 code;
      F32 value;
   } cases[] = {
      {0, 0, 523, -1.0f}, {0, 65535, 523, 1.0f},  {1, -100, 524, -1.0f}, {1, 0, 524, 0.0f},
      {1, 50, 524, 0.5f}, {2, 255, 525, 1.0f},    {2, 51, 525, -0.6f},
   };
   for (const auto& c : cases)
   {
      recorder.events.clear();
      // One batch holding one change. A negative position travels as the U32 with the same bits,
      // so the reader has to take it back as signed.
      stick->batches.push_back({{c.object, U32(c.raw)}});
      manager->process();
      ASSERT_EQ(recorder.events.size(), 1u) << c.object << " " << c.raw;
      const Event& e = recorder.events[0];
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.action, InputAction::Move);
      EXPECT_EQ(e.deviceType, InputDeviceType::Joystick);
      EXPECT_EQ(e.objectType, InputObjectType::Axis);
      EXPECT_NEAR(e.value, c.value, 1e-6) << c.object << " " << c.raw;
   }
   // The answer is the number of axes followed by their names, separated by tabs.
   EXPECT_EQ(call({"getJoystickAxes", "0"}), "3\tX\tY\tZ");
   // An instance that does not exist, whether too high or negative, gives an empty answer.
   EXPECT_EQ(call({"getJoystickAxes", "1"}), "");
   EXPECT_EQ(call({"getJoystickAxes", "-1"}), "");
   EXPECT_EQ(call({"isJoystickDetected"}), "1");
}

TEST_F(DeviceInput, HatsBreakWhatTheyLeftAndMakeWhatTheyReached)
{
   auto stick = addJoystick();
   DInputManager* manager = start();
   // Angles are hundredths of a degree clockwise from north, and 0xFFFF means centred. The steps
   // build on each other: each one lists just the directions that differ from the last position of
   // the same hat, breaks before makes. The last step starts from left held at 27000, so 31500
   // adds 532 and sends nothing for 534.
   const struct
   {
      U32 hat;
      U32 angle;
      std::vector<std::pair<U32, U32>> events;
   } steps[] = {
      {0, 0, {{518, Make}}},                        // north
      {0, 9000, {{518, Break}, {521, Make}}},       // north -> east
      {0, 0xFFFF, {{521, Break}}},                  // centred
      {0, 4500, {{518, Make}, {521, Make}}},        // centred -> north-east
      {0, 22500, {{518, Break}, {521, Break}, {519, Make}, {520, Make}}}, // -> south-west
      {1, 18000, {{533, Make}}},                    // the second hat's down
      {1, 27000, {{533, Break}, {534, Make}}},      // its left
      {1, 31500, {{532, Make}}},                    // north-west keeps left and adds up
   };
   for (const auto& step : steps)
   {
      recorder.events.clear();
      // Hats come after the three axes, so hat 0 is object 3 and hat 1 is object 4.
      stick->batches.push_back({{3 + step.hat, step.angle}});
      manager->process();
      EXPECT_EQ(recorder.codesAndActions(), step.events) << step.hat << " " << step.angle;
   }
}

TEST_F(DeviceInput, ButtonsMakeAndBreak)
{
   auto stick = addJoystick();
   DInputManager* manager = start();
   // Objects 5 and 16 are the first and the twelfth button, hence codes 256 and 256 + 11 = 267.
   // The press and release of the first one share a batch, and both have to be reported, in order.
   stick->batches.push_back({{5, 0x80}, {16, 0x80}, {5, 0}});
   manager->process();
   EXPECT_EQ(recorder.codesAndActions(),
             (std::vector<std::pair<U32, U32>>{{256, Make}, {267, Make}, {256, Break}}));
   EXPECT_EQ(recorder.events[0].value, 1.0f);
   EXPECT_EQ(recorder.events[2].value, 0.0f);
}

TEST_F(DeviceInput, APolledDeviceReportsChangesOfButtonsAndEveryAxis)
{
   auto stick = addJoystick(true);
   DInputManager* manager = start();
   // A polled device hands over its whole state: one value per object in the order axes, hats,
   // buttons.
   std::vector<U32> state(17, 0);
   // Both hats start centred; a zero here would mean north.
   state[3] = state[4] = 0xFFFF;
   state[0] = 65535;
   stick->states.push_back(state); // the first poll: nothing to compare buttons and hats with
   state[5] = 0x80;
   state[3] = 0;
   stick->states.push_back(state);
   stick->states.push_back(state); // nothing changed but the axes report again
   // Each process() call takes one of the three queued states. This first one reports the axes
   // alone.
   manager->process();
   EXPECT_EQ(recorder.codesAndActions(),
             (std::vector<std::pair<U32, U32>>{{523, InputAction::Move}, {524, InputAction::Move},
                                               {525, InputAction::Move}}));
   recorder.events.clear();
   manager->process();
   // Compared with the first state, hat 0 went from centred to north, giving 518, and the first
   // button went down, giving 256. The axes come before both.
   EXPECT_EQ(recorder.codesAndActions(),
             (std::vector<std::pair<U32, U32>>{{523, InputAction::Move}, {524, InputAction::Move},
                                               {525, InputAction::Move}, {518, Make}, {256, Make}}));
   recorder.events.clear();
   manager->process();
   // The hat and the button are unchanged and stay silent, which leaves the three axis events.
   EXPECT_EQ(recorder.events.size(), 3u);
   recorder.events.clear();
   manager->process(); // no data yet: a warning and no events
   EXPECT_TRUE(recorder.events.empty());
}

TEST_F(DeviceInput, JoystickConsoleFunctions)
{
   auto stick = addJoystick();
   start();
   call({"echoInputState"});
   EXPECT_EQ(sLines, (std::vector<std::string>{"DirectInput is enabled and active.",
                                               "- Joystick is enabled and active."}));
   call({"disableJoystick"});
   // Disabling joysticks also gives up the device, and enabling them below acquires it again.
   EXPECT_FALSE(stick->acquired);
   EXPECT_EQ(call({"isJoystickEnabled"}), "0");
   sLines.clear();
   call({"echoInputState"});
   EXPECT_EQ(sLines.back(), "- Joystick is disabled and inactive.");
   EXPECT_EQ(call({"enableJoystick"}), "1");
   EXPECT_TRUE(stick->acquired);
   EXPECT_EQ(call({"isJoystickEnabled"}), "1");

   Input::deactivate();
   sLines.clear();
   call({"echoInputState"});
   // Deactivating keeps input enabled, so the text differs from both the active and the disabled
   // answer.
   EXPECT_EQ(sLines[0], "DirectInput is enabled but inactive.");
}

TEST_F(DeviceInput, WithoutTheManagerTheFunctionsAnswerNothing)
{
   // start() is never called here, so there is no manager. The functions still have to return
   // their "no" values, "0", "-1" or an empty string, instead of reaching for one.
   EXPECT_EQ(call({"enableJoystick"}), "0");
   EXPECT_EQ(call({"isXInputConnected", "0"}), "0");
   EXPECT_EQ(call({"getXInputState", "0", "XI_A", "1"}), "-1");
   EXPECT_EQ(call({"getJoystickAxes", "0"}), "");
   sLines.clear();
   call({"echoInputState"});
   call({"rumble", "gamepad0", "1", "1"});
   EXPECT_EQ(sLines, (std::vector<std::string>{"DirectInput is not enabled.", "DirectInput/XInput is not enabled."}));
}

TEST_F(DeviceInput, APluggedGamepadReportsConnectThenEveryValueOnce)
{
   DInputManager* manager = start();
   manager->process(); // the first pass after start resends everything: connect breaks for empty slots
   recorder.events.clear();
   // Slot 0 was just found empty and is not read again at once; moving the clock on makes it due
   // for another try.
   world->tick += 1000;

   GamepadState pad;
   pad.thumbLX = 16384;
   pad.buttons = 0x1000; // A
   world->pads[0] = pad;
   manager->process();
   // One connect event, then the 6 axes and triggers and the 14 buttons, 21 in all, whether or not
   // they differ from rest.
   ASSERT_EQ(recorder.events.size(), 1u + 6 + 14);
   EXPECT_EQ(recorder.events[0].code, 768u);
   EXPECT_EQ(recorder.events[0].action, Make);
   EXPECT_EQ(recorder.events[0].deviceType, InputDeviceType::Gamepad);
   EXPECT_EQ(recorder.events[1].code, 769u);
   // The stick is scaled by 32768, so 16384 gives 0.5.
   EXPECT_FLOAT_EQ(recorder.events[1].value, 0.5f);
   EXPECT_EQ(recorder.events[2].value, 0.0f); // unchanged values come too
   U32 makes = 0;
   // The connect event is left out of the count. The one remaining Make has to be the A button,
   // code 791; the other buttons report Break.
   for (const Event& e : recorder.events)
      if (e.objectType == InputObjectType::Button && e.code != 768 && e.action == Make)
      {
         ++makes;
         EXPECT_EQ(e.code, 791u);
      }
   EXPECT_EQ(makes, 1u);

   recorder.events.clear();
   manager->process(); // nothing changed
   EXPECT_TRUE(recorder.events.empty());
   world->pads[0]->rightTrigger = 255;
   manager->process();
   ASSERT_EQ(recorder.events.size(), 1u);
   EXPECT_EQ(recorder.events[0].code, 774u);
   // A trigger runs from 0 to 255 and is scaled to 0..1, so 255 gives 1.0.
   EXPECT_EQ(recorder.events[0].value, 1.0f);

   recorder.events.clear();
   world->pads[0].reset();
   manager->process();
   // Unplugging sends the single connect break. The A button was still held, and no Break of its
   // own follows.
   ASSERT_EQ(recorder.events.size(), 1u);
   EXPECT_EQ(recorder.events[0].code, 768u);
   EXPECT_EQ(recorder.events[0].action, Break);
}

TEST_F(DeviceInput, SticksInsideTheDeadZoneReadZero)
{
   DInputManager* manager = start();
   // The dead zone belongs to the stick and not to an axis: with 5000 and 8000 the second value is
   // outside, so both are reported unchanged. 7864 is still inside and 7865 is not. -32768 has no
   // positive counterpart in S16, which makes it the edge for any test of size.
   const struct
   {
      S16 x, y;
      S16 reportedX, reportedY;
   } cases[] = {
      {5000, -7000, 0, 0}, {5000, 8000, 5000, 8000}, {7864, -7864, 0, 0}, {7865, 0, 7865, 0}, {-32768, 100, -32768, 100},
   };
   for (const auto& c : cases)
   {
      GamepadState pad;
      pad.thumbLX = c.x;
      pad.thumbLY = c.y;
      pad.thumbRX = c.x;
      pad.thumbRY = c.y;
      // The pad is there from the first process() on, so every later pass reads it without waiting
      // for a retry.
      world->pads[1] = pad;
      manager->process();
      EXPECT_EQ(manager->getXInputState(1, "XI_THUMBLX", true), c.reportedX) << c.x << " " << c.y;
      EXPECT_EQ(manager->getXInputState(1, "XI_THUMBLY", true), c.reportedY) << c.x << " " << c.y;
      // The lower-case name has to find the same property, so names are matched without regard to
      // case.
      EXPECT_EQ(manager->getXInputState(1, "xi_thumbry", true), c.reportedY) << c.x << " " << c.y;
   }
}

TEST_F(DeviceInput, UnpluggedControllersAreRetriedOnePerFrame)
{
   world->pads[0] = GamepadState();
   world->pads[1] = GamepadState();
   DInputManager* manager = start();
   // Slots 0 and 1 are connected. The two failed reads of 2 and 3 start the wait of 250 ms,
   // counted from here.
   manager->process(); // 2 and 3 fail now
   EXPECT_EQ(world->padReads[2], 1u);
   EXPECT_EQ(world->padReads[3], 1u);

   world->tick += 100; // not due yet
   manager->process();
   EXPECT_EQ(world->padReads[2], 1u);
   EXPECT_EQ(world->padReads[3], 1u);

   // 100 + 150 = 250 ms since the failures, so both slots qualify in the same frame, yet one
   // failed read per frame is the limit.
   world->tick += 150; // both due: one is read, the other waits another 250 ms
   manager->process();
   EXPECT_EQ(world->padReads[2], 2u);
   EXPECT_EQ(world->padReads[3], 1u);
   world->tick += 10;
   manager->process();
   EXPECT_EQ(world->padReads[3], 1u);
   // 10 + 240 = 250 ms after the retry of slot 2. Both are due once more, and slot 3 goes first
   // because slot 2 had the last turn.
   world->tick += 240; // 250 ms after the first one's read: now the other one's turn
   manager->process();
   EXPECT_EQ(world->padReads[3], 2u);
   EXPECT_EQ(world->padReads[2], 2u);
   world->tick += 250; // and they keep taking turns
   manager->process();
   EXPECT_EQ(world->padReads[2], 3u);
   EXPECT_EQ(world->padReads[3], 2u);
   // process() ran six times in this test, and slot 0 was read in each of them.
   EXPECT_EQ(world->padReads[0], 6u); // connected controllers are read every frame
}

TEST_F(DeviceInput, XInputStateByPropertyAndRecord)
{
   DInputManager* manager = start();
   GamepadState pad;
   pad.buttons = 0x1000 | 0x10 | 0x2;
   pad.leftTrigger = 200;
   pad.thumbRX = -20000;
   world->pads[0] = pad;
   manager->process();
   // The second pass moves the first state into the previous record. A is therefore down in the
   // previous record and up in the current one, and B the other way round; the trigger and the
   // stick keep their values.
   world->pads[0]->buttons = 0x2000;
   manager->process();
   const struct
   {
      const char* property;
      const char* current;
      const char* value;
   } cases[] = {
      {"XI_A", "1", "0"},       {"XI_A", "0", "1"},          {"XI_A", "true", "1"}, // only 1 is the current record
      {"XI_B", "1", "1"},       {"XI_START", "0", "1"},      {"SI_DPOV", "0", "1"},
      {"XI_LEFT_TRIGGER", "1", "200"}, {"XI_THUMBRX", "1", "-20000"}, {"xi_y", "1", "0"},
      {"XI_NOTHING", "1", "-1"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(call({"getXInputState", "0", c.property, c.current}), c.value) << c.property << " " << c.current;
   EXPECT_EQ(call({"getXInputState", "0", "XI_B"}), "0"); // without the third argument: the previous record
   EXPECT_EQ(call({"isXInputConnected", "0"}), "1");
   EXPECT_EQ(call({"isXInputConnected", "1"}), "0");
   // Ids outside 0 to 3 are answered as not connected and must not be used as an index into the
   // records.
   for (const char* id : {"4", "-1", "1000000"})
   {
      EXPECT_EQ(call({"isXInputConnected", id}), "0") << id;
      EXPECT_EQ(call({"getXInputState", id, "XI_A", "1"}), "-1") << id;
   }
}

TEST_F(DeviceInput, RumbleSetsMotorsAndJoystickEffects)
{
   auto stick = addJoystick();
   // addJoystick() turned the gamepad library off; it has to be on again before start() for the
   // rumble calls to reach the motors.
   world->gamepadLibrary = true;
   start();
   // Strengths are clamped to 0..1 before they are scaled, so 1.5 becomes 65535 and -1 becomes 0.
   call({"rumble", "gamepad0", "1.5", "-1"});
   call({"rumble", "gamepad2", "0.5", "0.25"});
   ASSERT_EQ(world->vibrations.size(), 2u);
   EXPECT_EQ(world->vibrations[0].left, 65535);
   EXPECT_EQ(world->vibrations[0].right, 0);
   EXPECT_EQ(world->vibrations[1].controller, 2u);
   // The scaled value is cut, not rounded: 0.5 * 65535 = 32767.5 gives 32767, and 0.25 * 65535 =
   // 16383.75 gives 16383.
   EXPECT_EQ(world->vibrations[1].left, 32767);
   EXPECT_EQ(world->vibrations[1].right, 16383);

   call({"rumble", "joystick0", "0.6", "0.8"});
   ASSERT_EQ(stick->effects.size(), 1u);
   EXPECT_EQ(stick->effectAxes, 2u);
   // The first two numbers are the direction, 0.6 and 0.8 times 10000. The third is the strength,
   // the length of that pair: the root of 0.36 + 0.64 is 1, which gives 10000.
   EXPECT_EQ(stick->effects[0], (std::vector<S32>{6000, 8000, 10000}));

   sLines.clear();
   call({"rumble", "gamepad4", "1", "1"});
   call({"rumble", "joystick3", "1", "1"});
   call({"rumble", "keyboard", "1", "1"});
   call({"rumble", "steeringwheel", "1", "1"});
   EXPECT_EQ(world->vibrations.size(), 2u); // a gamepad above 3 is refused
   // Each refused call prints exactly one line. The four cover a gamepad number out of range, a
   // joystick that is not there, a known device that cannot rumble, and a name that is no device.
   ASSERT_EQ(sLines.size(), 4u);
   EXPECT_EQ(sLines[1], "DInputManager::rumbleJoystick - Couldn't find device to rumble! This should never happen!\n");
   EXPECT_EQ(sLines[2], "DInputManager::rumble - only supports joystick and xinput/gamepad devices");
   EXPECT_EQ(sLines[3], "DInputManager::rumble: unknown device: steeringwheel");
}

TEST(DeviceInputKeys, ScanCodesAndKeyCodesNameTheSamePlacesBothWays)
{
   // Each pair is checked in both directions. Codes such as 0x1D and 0x9D differ only in the bit
   // 0x80 and still have to keep separate key codes, here 113 and 114.
   const struct
   {
      U32 scanCode, keyCode;
   } places[] = {
      {0x1E, 33 /* a */}, {0x2C, 58 /* z */}, {0x10, 49 /* q */}, {0x0B, 23 /* 0 */}, {0x02, 24 /* 1 */},
      {0x3B, 87 /* F1 */}, {0x58, 98 /* F12 */}, {0x66, 101 /* F15 */}, {0xB3, 82}, {0xB7, 19}, {0x56, 128},
      {0x29, 59}, {0xC5, 7}, {0x9C, 86}, {0x9D, 114}, {0x1D, 113}, {0xDD, 121}, {0x52, 70}, {0x49, 79},
      {0x36, 118}, {0x2A, 117}, {0xC8, 16}, {0xD3, 21},
   };
   for (const auto& c : places)
   {
      EXPECT_EQ(DInputKeyCodes::keyCodeOfScanCode(c.scanCode), c.keyCode) << std::hex << c.scanCode;
      EXPECT_EQ(DInputKeyCodes::scanCodeOfKeyCode(c.keyCode), c.scanCode) << c.keyCode;
   }
   // Zero stands for "no key" in both directions, so scan codes without a place on the keyboard
   // give 0.
   for (U32 scanCode : {0x00u, 0x54u, 0xFFu})
      EXPECT_EQ(DInputKeyCodes::keyCodeOfScanCode(scanCode), 0u) << std::hex << scanCode;
   // The generic modifiers and Help are no single key; nor are codes beyond the keyboard.
   for (U32 keyCode : {0u, 4u, 5u, 6u, 22u, 129u, 256u, 523u})
      EXPECT_EQ(DInputKeyCodes::scanCodeOfKeyCode(keyCode), 0u) << keyCode;
   // Every scan code the table knows comes back from its key code.
   for (U32 scanCode = 1; scanCode < 256; ++scanCode)
   {
      // Going through all scan codes shows that no two of them share a key code; if two did, one
      // of them would come back as the other.
      const U32 key = DInputKeyCodes::keyCodeOfScanCode(scanCode);
      // Scan codes unknown to the table are skipped, since 0 cannot lead back to them.
      if (key != 0)
      {
         EXPECT_EQ(DInputKeyCodes::scanCodeOfKeyCode(key), scanCode) << std::hex << scanCode;
      }
   }
}
