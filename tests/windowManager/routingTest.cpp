// The road of a window's input events: the global action map, then the window's input consumer, then the
// other active maps, newest first; the breaks a lost focus fires; characters of keys the global map binds;
// and device input arriving through the process-wide device signal.
#include "inputRecorder.h"
#include "windowTestSupport.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"
#include "windowManager/win32/winKeyboard.h"

#include <sstream>

using namespace windowTest;

namespace
{
   class Routing : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped())
            return;
         Con::evaluate(R"(
            if (isObject(GlobalActionMap)) GlobalActionMap.delete();
            if (isObject(OlderMap)) OlderMap.delete();
            if (isObject(NewerMap)) NewerMap.delete();
            new ActionMap(GlobalActionMap);
            GlobalActionMap.push();
            new ActionMap(OlderMap);
            new ActionMap(NewerMap);
            OlderMap.push();
            NewerMap.push();
            $Test::calls = "";
            function note(%who, %v) { $Test::calls = $Test::calls @ %who @ "=" @ %v @ " "; }
            function globalKey(%v) { note("global", %v); }
            function olderKey(%v) { note("older", %v); }
            function newerKey(%v) { note("newer", %v); }
            function stickX(%v) { note("stick", %v); }
         )");
         ASSERT_EQ(Sim::getActiveActionMapSet()->size(), 3u);
         mWindow = makeWindow(320, 240);
         ASSERT_NE(mWindow, nullptr);
         mWindow->setInputConsumer(&mConsumer);
         ASSERT_TRUE(focus(mWindow));
      }
      void TearDown() override
      {
         if (mWindow)
            mWindow->setInputConsumer(nullptr);
         ActionMap::releaseAllHeld();
         Con::evaluate("GlobalActionMap.delete(); OlderMap.delete(); NewerMap.delete();");
         WindowTest::TearDown();
      }

      std::string calls() { return Con::getVariable("$Test::calls"); }

      /// Keys the consumer was offered, as (code, action).
      std::vector<std::pair<U32, U32>> offeredKeys() const
      {
         std::vector<std::pair<U32, U32>> keys;
         for (const InputEvent& event : mConsumer.events)
            if (event.deviceType == InputDeviceType::Keyboard && event.objectCode != 0)
               keys.emplace_back(event.objectCode, event.action);
         return keys;
      }

      bool typeAndWait(const char* key, const char* until)
      {
         xtool("xdotool", {"key", key});
         return pumpUntil([&] { return calls().find(until) != std::string::npos; });
      }

      Win32Window* mWindow = nullptr;
      RecordingConsumer mConsumer;
   };

   using KeyPairs = std::vector<std::pair<U32, U32>>;
}

TEST_F(Routing, TheGlobalMapThenTheConsumerThenTheStackNewestFirst)
{
   Con::evaluate(R"(
      GlobalActionMap.bind(keyboard, g, globalKey);
      OlderMap.bind(keyboard, g, olderKey);
      OlderMap.bind(keyboard, s, olderKey);
      NewerMap.bind(keyboard, s, newerKey);
      OlderMap.bind(keyboard, o, olderKey);
      NewerMap.bind(keyboard, c, newerKey);
   )");
   mConsumer.consume = [](const InputEvent& event) { return event.objectCode == EngineKey::A + 2; };  // c

   // g: the global map takes it; neither the consumer nor the stack sees it.
   ASSERT_TRUE(typeAndWait("g", "global=0"));
   EXPECT_EQ(calls(), "global=1 global=0 ");
   EXPECT_TRUE(offeredKeys().empty());

   // s: offered to the consumer, which lets it go on to the newest map. Its break is the pending break
   // of that make, which the global map's step already answers: the consumer never sees it.
   Con::setVariable("$Test::calls", "");
   ASSERT_TRUE(typeAndWait("s", "newer=0"));
   EXPECT_EQ(calls(), "newer=1 newer=0 ");
   EXPECT_EQ(offeredKeys(), (KeyPairs{{51, InputAction::Make}}));

   // o: only the older map binds it; the newer one lets it through.
   Con::setVariable("$Test::calls", "");
   ASSERT_TRUE(typeAndWait("o", "older=0"));
   EXPECT_EQ(calls(), "older=1 older=0 ");

   // c: the consumer takes it, so the newer map's binding never runs.
   Con::setVariable("$Test::calls", "");
   mConsumer.events.clear();
   xtool("xdotool", {"key", "c"});
   ASSERT_TRUE(pumpUntil([&] { return offeredKeys().size() == 2; }));
   pumpFor(30);
   EXPECT_EQ(calls(), "");
}

TEST_F(Routing, LosingTheFocusReleasesHeldKeysWithZeroBeforeGoingQuiet)
{
   Con::evaluate(R"(
      GlobalActionMap.bind(keyboard, h, globalKey);
      NewerMap.bind(keyboard, j, newerKey);
   )");
   xtool("xdotool", {"keydown", "h"});
   xtool("xdotool", {"keydown", "j"});
   ASSERT_TRUE(pumpUntil([&] { return calls() == "global=1 newer=1 "; })) << calls();
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 2u);

   // Another window of the display takes the focus while both keys are down.
   const Window other = XCreateSimpleWindow(mObserver, DefaultRootWindow(mObserver), 0, 0, 50, 50, 0, 0, 0);
   XMapWindow(mObserver, other);
   XSync(mObserver, False);
   xtool("xdotool", {"windowfocus", "--sync", std::to_string(other)});
   ASSERT_TRUE(pumpUntil([&] { return !mWindow->isFocused(); }));
   pumpFor(30);
   // The last made goes first.
   EXPECT_EQ(calls(), "global=1 newer=1 newer=0 global=0 ");
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 0u);
   EXPECT_TRUE(mWindow->isBackground());

   // Inactive now: the keys' real releases and new presses reach nobody.
   mConsumer.events.clear();
   Con::setVariable("$Test::calls", "");
   xtool("xdotool", {"keyup", "h"});
   xtool("xdotool", {"keyup", "j"});
   xtool("xdotool", {"key", "--window", idOf(mWindow), "h"});
   pumpFor(80);
   EXPECT_EQ(calls(), "");
   EXPECT_TRUE(mConsumer.events.empty());
   XDestroyWindow(mObserver, other);
   XSync(mObserver, False);
}

TEST_F(Routing, ACharacterOfAKeyTheGlobalMapBindsDoesNotType)
{
   WinKeyboard::buildLayoutTable();
   mWindow->setKeyboardTranslation(true);
   Con::evaluate("GlobalActionMap.bind(keyboard, k, globalKey);");
   const auto characters = [this] {
      std::vector<U16> out;
      for (const InputEvent& event : mConsumer.events)
         if (event.objectCode == 0 && event.action == InputAction::Make)
            out.push_back(event.character);
      return out;
   };

   ASSERT_TRUE(typeAndWait("k", "global=0"));
   pumpFor(30);
   EXPECT_TRUE(characters().empty());

   // With Shift the binding still runs (falling back to no modifiers), but the character is not the
   // binding's, so it types.
   Con::setVariable("$Test::calls", "");
   ASSERT_TRUE(typeAndWait("shift+k", "global=0"));
   pumpFor(30);
   EXPECT_EQ(characters(), (std::vector<U16>{'K'}));

   // An unbound key types, as a make and a break of code 0.
   mConsumer.events.clear();
   xtool("xdotool", {"key", "m"});
   ASSERT_TRUE(pumpUntil([&] { return !characters().empty(); }));
   pumpFor(20);
   std::vector<U32> actions;
   for (const InputEvent& event : mConsumer.events)
      if (event.objectCode == 0)
      {
         EXPECT_EQ(event.character, 'm');
         actions.push_back(event.action);
      }
   EXPECT_EQ(actions, (std::vector<U32>{InputAction::Make, InputAction::Break}));
}

TEST_F(Routing, DeviceInputTakesTheSameRoadWithItsDeadZone)
{
   Con::evaluate("GlobalActionMap.bind(joystick0, xaxis, D, \"-0.1 0.1\", stickX);");
   struct Case
   {
      F32 value;
      const char* call;
   } cases[] = {
      {0.05f, "stick=0 "},
      {-0.1f, "stick=0 "},
      {0.5f, "stick=0.545455 "},
      {-0.5f, "stick=-0.545455 "},
      {1.0f, "stick=1 "},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("$Test::calls", "");
      Input::getDeviceInputSignal().trigger(0, c.value, U16(InputDeviceType::Joystick), U16(InputObjectType::Axis), 0,
                                            U16(InputObjectCode::XAxis), U8(InputAction::Move), 0);
      EXPECT_EQ(calls(), c.call) << c.value;
   }
   // Another joystick's axis is not this binding's, and reaches the consumer instead.
   mConsumer.events.clear();
   Con::setVariable("$Test::calls", "");
   Input::getDeviceInputSignal().trigger(1, 0.5f, U16(InputDeviceType::Joystick), U16(InputObjectType::Axis), 0,
                                         U16(InputObjectCode::XAxis), U8(InputAction::Move), 0);
   EXPECT_EQ(calls(), "");
   ASSERT_EQ(mConsumer.events.size(), 1u);
   EXPECT_EQ(mConsumer.events[0].deviceInst, 1u);
   EXPECT_EQ(mConsumer.events[0].value, 0.5f);
}
