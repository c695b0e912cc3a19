// Action maps driven from script: bindings made with bind, bindObj and bindCmd, events processed through
// them with their value transforms and pending breaks, the queries, the names of keys, and unbinding.
#include "console/console.h"
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "platform/event.h"
#include "sim/actionMap.h"
#include "windowManager/win32/winKeyboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Builds a key event as a device would send it. The value is what a bound function receives as
   // its argument, which is why the tests expect notes such as "a=1 a=0 ".
   InputEvent keyEvent(U32 code, U32 action, U32 modifiers = 0)
   {
      InputEvent event;
      event.deviceType = InputDeviceType::Keyboard;
      event.objectType = InputObjectType::Key;
      event.objectCode = code;
      event.action = action;
      event.modifiers = modifiers;
      event.value = action == InputAction::Break ? 0.0f : 1.0f;
      return event;
   }

   // Builds a move event. Axis bindings get the value after their transforms, and a move has no
   // break to follow it.
   InputEvent axisEvent(U32 deviceType, U32 code, F32 value)
   {
      InputEvent event;
      event.deviceType = deviceType;
      event.objectType = InputObjectType::Axis;
      event.objectCode = code;
      event.action = InputAction::Move;
      event.value = value;
      return event;
   }

   /// The values the script's recorder received, in order.
   std::vector<double> recorded()
   {
      // The script's record function puts a space after each value, so reading word by word gives
      // back one number per call, and an empty variable gives an empty vector.
      std::vector<double> values;
      std::istringstream in(Con::getVariable("$Test::got"));
      std::string word;
      while (in >> word)
         values.push_back(std::strtod(word.c_str(), nullptr));
      return values;
   }

   // The notes as one string in call order, each a name, an equals sign, the value and a space.
   // Comparing the whole string checks the order and the number of calls too.
   std::string calls()
   {
      return Con::getVariable("$Test::calls");
   }

   // Gives each test a new, empty TestMap and the script functions that note their calls. The
   // table of pending breaks is shared by all maps and outlives any one of them, so it is emptied
   // on both sides of a test.
   class ActionMaps : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         WinKeyboard::fillDefaultLayout();
         // A TestMap that is still around is deleted first, so that the name leads to the new map.
         // Both recorders append to their variable, which is why the variables start out empty.
         Con::evaluate(R"(
            if (isObject(TestMap)) TestMap.delete();
            new ActionMap(TestMap);
            $Test::got = "";
            $Test::calls = "";
            function record(%v) { $Test::got = $Test::got @ %v @ " "; }
            function note(%name, %v) { $Test::calls = $Test::calls @ %name @ "=" @ %v @ " "; }
            function onA(%v) { note("a", %v); }
            function onCtrlA(%v) { note("ctrl-a", %v); }
            function onAny(%v) { note("any", %v); }
         )");
         // The cast gives null both when no object is found and when it is of another type. The
         // assertion then fails SetUp, and the test body is not run.
         mMap = dynamic_cast<ActionMap*>(Sim::findObject("TestMap"));
         ASSERT_NE(mMap, nullptr);
         // No break of an earlier test is left to fire into this one.
         ActionMap::releaseAllHeld();
         // Cleared a second time because releasing a leftover break can run one of the handlers,
         // which would leave its note here.
         Con::setVariable("$Test::calls", "");
      }

      void TearDown() override
      {
         // Released while the map and the script functions still exist, so no pending break is
         // carried past the map's deletion.
         ActionMap::releaseAllHeld();
         Con::evaluate("TestMap.delete();");
      }

      // Not owned: the script object system holds the map, and the pointer is good from SetUp
      // until TearDown deletes TestMap.
      ActionMap* mMap = nullptr;
   };
}

// The word ctrl in a binding stands for both control bits, while a real event carries just the one
// for the key held down. Matching must therefore accept either bit and not compare the two masks
// for equality.
TEST_F(ActionMaps, CtrlMatchesEitherControlKey)
{
   Con::evaluate("TestMap.bind(keyboard, \"ctrl a\", onCtrlA);");
   for (U32 modifiers : {U32(InputModifier::LeftCtrl), U32(InputModifier::RightCtrl)})
   {
      // Emptied on each pass, so the second key has to produce both notes by itself.
      Con::setVariable("$Test::calls", "");
      EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A, InputAction::Make, modifiers)));
      EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A, InputAction::Break, modifiers)));
      EXPECT_EQ(calls(), "ctrl-a=1 ctrl-a=0 ") << modifiers;
   }
   // Without Ctrl the binding is not reached.
   EXPECT_FALSE(mMap->processAction(keyEvent(EngineKey::A, InputAction::Make)));
}

TEST_F(ActionMaps, AShiftedMakeRunsThePlainBindingAndItsBreakSurvivesShiftsRelease)
{
   Con::evaluate("TestMap.bind(keyboard, a, onA);");
   // No binding for shift and A exists, so the make falls back to the one without modifiers.
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A, InputAction::Make, InputModifier::LeftShift)));
   // The make leaves an entry in the pending table, and the break is answered from that entry, not
   // by a new search of the bindings.
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 1u);
   // Shift goes up first: the break of A comes without modifiers and still finds its make.
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A, InputAction::Break, 0)));
   EXPECT_EQ(calls(), "a=1 a=0 ");
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 0u);
   // A second break has no make left to answer.
   EXPECT_FALSE(mMap->processAction(keyEvent(EngineKey::A, InputAction::Break, 0)));
}

// The transforms run in a fixed order, whatever the order of the flag letters: scale, then dead
// zone. With a zone of -0.1 to 0.1 both edges count as inside. An input of 0.5 becomes 0.6 / 1.1,
// about 0.545, and by the same formula a full 1 stays 1.
TEST_F(ActionMaps, DeadZoneAndScaleShapeAJoystickAxis)
{
   // In the scaled rows 0.05 times 2 is 0.1, just on the edge, so it gives 0. For SD, 0.06 times 2
   // is 0.12, which gives 0.22 / 1.1 = 0.2. The inverted row is -(0.25 times 3), and the
   // non-linear one is about -0.152.
   struct Case
   {
      const char* bind;
      F32 in;
      double out;
   } cases[] = {
      {"TestMap.bind(joystick0, xaxis, D, \"-0.1 0.1\", record);", 0.0f, 0.0},
      {"TestMap.bind(joystick0, xaxis, D, \"-0.1 0.1\", record);", 0.1f, 0.0},
      {"TestMap.bind(joystick0, xaxis, D, \"-0.1 0.1\", record);", -0.1f, 0.0},
      {"TestMap.bind(joystick0, xaxis, D, \"-0.1 0.1\", record);", 0.05f, 0.0},
      {"TestMap.bind(joystick0, xaxis, D, \"-0.1 0.1\", record);", 0.5f, (0.5 + 0.1) / 1.1},
      {"TestMap.bind(joystick0, xaxis, D, \"-0.1 0.1\", record);", -0.5f, (-0.5 - 0.1) / 1.1},
      // Scaled first, then the dead zone: half the zone's width in input.
      {"TestMap.bind(joystick0, xaxis, DS, \"-0.1 0.1\", 2, record);", 0.05f, 0.0},
      {"TestMap.bind(joystick0, xaxis, DS, \"-0.1 0.1\", 2, record);", -0.05f, 0.0},
      {"TestMap.bind(joystick0, xaxis, DS, \"-0.1 0.1\", 2, record);", 0.25f, (0.5 + 0.1) / 1.1},
      {"TestMap.bind(joystick0, xaxis, SD, \"-0.1 0.1\", 2, record);", 0.06f, (0.12 + 0.1) / 1.1},
      // Inverted and scaled.
      {"TestMap.bind(joystick0, xaxis, IS, 3, record);", 0.25f, -0.75},
      // Non-linear: sign kept, magnitude raised to e.
      {"TestMap.bind(joystick0, xaxis, N, record);", -0.5f, -std::pow(0.5, 2.7182817)},
   };
   for (const Case& c : cases)
   {
      // The rows bind the same axis again and again in one map. A new bind replaces the one before
      // it, so a row is judged by its own flags alone.
      Con::evaluate(c.bind);
      Con::setVariable("$Test::got", "");
      EXPECT_TRUE(mMap->processAction(axisEvent(InputDeviceType::Joystick, InputObjectCode::XAxis, c.in))) << c.bind;
      const std::vector<double> got = recorded();
      // Exactly one value shows that no earlier row's binding answered as well. It has to be an
      // assertion, because got[0] is read next.
      ASSERT_EQ(got.size(), 1u) << c.bind << " " << c.in;
      // The value has passed through 32-bit floats and through text, so it is compared with a
      // tolerance.
      EXPECT_NEAR(got[0], c.out, 1e-5) << c.bind << " " << c.in;
   }
}

TEST_F(ActionMaps, MouseMovesGetNoDeadZone)
{
   // The value 2 lies well inside the zone of -5 to 5 and would become 0 on a joystick. For the
   // mouse the zone is skipped, but the inversion still applies, which gives -2.
   Con::evaluate("TestMap.bind(mouse0, xaxis, DI, \"-5 5\", record);");
   EXPECT_TRUE(mMap->processAction(axisEvent(InputDeviceType::Mouse, InputObjectCode::XAxis, 2.0f)));
   EXPECT_EQ(recorded(), (std::vector<double>{-2.0}));
   // Moves of a keyboard are no moves at all.
   EXPECT_FALSE(mMap->processAction(axisEvent(InputDeviceType::Keyboard, InputObjectCode::XAxis, 2.0f)));
}

// The anykey binding is a fallback that looks at the key's code. Letters and the slash reach it;
// space, escape, the digit tested here and a button code do not.
TEST_F(ActionMaps, AnyKeyFiresForPrintableKeysOnly)
{
   Con::evaluate("TestMap.bind(keyboard, anykey, onAny);");
   // Codes are written as offsets: the digits start at 23, so Digit0 + 5 is 28, and the letters
   // start at 33, so A + 25 is 58.
   struct Case
   {
      U32 code;
      bool fires;
   } cases[] = {
      {EngineKey::A, true},
      {EngineKey::Digit0 + 5, false},  // 28 lies among the refused characters of single-letter keys
      {EngineKey::Space, false},
      {EngineKey::Escape, false},
      {EngineKey::A + 25, true},  // z
      {EngineKey::Slash, true},
      {InputObjectCode::Button0, false},  // not a key at all
   };
   for (const Case& c : cases)
   {
      Con::setVariable("$Test::calls", "");
      EXPECT_EQ(mMap->processAction(keyEvent(c.code, InputAction::Make)), c.fires) << c.code;
      // The break is sent for refused keys too, although its result is not checked. With no make
      // pending it must call nothing, which the empty string below confirms.
      mMap->processAction(keyEvent(c.code, InputAction::Break));
      EXPECT_EQ(calls(), c.fires ? "any=1 any=0 " : "") << c.code;
   }
}

// Names must survive both directions, code to name and name to code, since saved maps hold names
// while events carry codes.
TEST_F(ActionMaps, KeyNamesAndDescriptorsAgree)
{
   // The rows pick both ends of the numbered runs: f1 at 87 and f24 at 87 + 23 = 110, button0 at
   // 256 and button31 at 256 + 31 = 287.
   struct Case
   {
      U32 code;
      const char* name;
   } cases[] = {
      {3, "return"},   {518, "upov"},      {5, "alt"},        {33, "a"},          {58, "z"},
      {23, "0"},       {32, "9"},          {10, "space"},     {67, "comma"},      {70, "numpad0"},
      {86, "numpadenter"}, {87, "f1"},     {110, "f24"},      {114, "rcontrol"},  {256, "button0"},
      {287, "button31"}, {523, "xaxis"},   {529, "slider"},   {535, "rpov2"},     {768, "connect"},
      {800, "btn_y"},  {0xFFFE, "anykey"}, {9, "escape"},     {59, "grave"},
   };
   for (const Case& c : cases)
   {
      String name;
      ASSERT_TRUE(ActionMap::getKeyString(c.code, name)) << c.code;
      EXPECT_STREQ(name.utf8(), c.name) << c.code;
      ActionMap::EventDescriptor descriptor;
      ASSERT_TRUE(ActionMap::createEventDescriptor(c.name, &descriptor)) << c.name;
      EXPECT_EQ(descriptor.eventCode, c.code) << c.name;
      // A bare name must not bring any modifier with it.
      EXPECT_EQ(descriptor.flags, 0u) << c.name;
   }
   // Created only now, so that it holds just what the failing lookup prints. Code 700 has no name,
   // and the lookup says so besides returning false.
   ConsoleCapture capture;
   String name;
   EXPECT_FALSE(ActionMap::getKeyString(700, name));
   EXPECT_TRUE(capture.contains("ActionMap::getKeyString: no string for action 700")) << capture.text();
}

// A descriptor is a key code plus a mask in which each modifier word sets the bits of its left and
// right key together: shift gives 0x3, ctrl 0xC and alt 0x30, so shift-ctrl is 0xF. Case does not
// matter.
TEST_F(ActionMaps, DescriptorsReadModifiersAndRefuseWhatNamesNothing)
{
   // The codes follow from the runs: F4 is 87 + 3 = 90, x is 33 + 23 = 56 and q is 33 + 16 = 49. A
   // modifier with no key after it is refused, as is a single character that names no key.
   struct Case
   {
      const char* text;
      bool ok;
      U32 modifiers, code;
   } cases[] = {
      {"shift-ctrl a", true, 0x3 | 0xC, 33},
      {"ALT F4", true, 0x30, 90},
      {"cmd-opt x", true, 0xF0, 56},
      {"bogus-shift q", true, 0x3, 49},  // unknown words are ignored
      {"ctrl doublequote", true, 0xC, 66},
      {"period", true, 0, 68},
      {"nosuchkey", false, 0, 0},
      {"ctrl ", false, 0, 0},
      {"\x01", false, 0, 0},
   };
   for (const Case& c : cases)
   {
      ActionMap::EventDescriptor descriptor;
      EXPECT_EQ(ActionMap::createEventDescriptor(c.text, &descriptor), c.ok) << c.text;
      // After a refusal the descriptor's contents mean nothing, so they are not looked at.
      if (!c.ok)
         continue;
      EXPECT_EQ(descriptor.flags, c.modifiers) << c.text;
      EXPECT_EQ(descriptor.eventCode, c.code) << c.text;
   }
   // Prefixes written back complete each pair.
   EXPECT_STREQ(ActionMap::getModifierString(InputModifier::LeftShift | InputModifier::RightCtrl), "shift-ctrl ");
   EXPECT_STREQ(ActionMap::getModifierString(InputModifier::LeftOption), "opt ");
   // With all eight bits set the text says cmd and has no alt, in keeping with the row above where
   // cmd-opt reads as 0xF0.
   EXPECT_STREQ(ActionMap::getModifierString(0xFF), "cmd-shift-ctrl-opt ");
   EXPECT_STREQ(ActionMap::getModifierString(0), "");
}

// The queries differ in how they treat a missing binding. getCommand and getBinding answer with an
// empty string and print nothing, while isInverted, getScale and getDeadZone print a line and
// return a default.
TEST_F(ActionMaps, QueriesReportWhatWasBoundAndNameWhatIsMissing)
{
   Con::evaluate(R"(
      TestMap.bind(keyboard, "shift b", onA);
      TestMap.bind(joystick1, yaxis, DIS, "-0.25 0.5", 1.5, record);
      TestMap.bindCmd(keyboard, c, "echo(\"down\");", "");
      TestMap.bind(mouse0, button1, onA);
   )");
   // Command bindings answer with make, tab and break, so an empty break leaves the tab at the
   // end. getBinding ignores the case of the function name and returns pairs of device and event,
   // all separated by tabs. Bindings made without a scale or a dead zone report 1 and "0 0".
   struct Case
   {
      const char* script;
      const char* expected;
   } cases[] = {
      {"TestMap.getCommand(keyboard, \"shift b\");", "onA"},
      {"TestMap.getCommand(keyboard, c);", "echo(\"down\");\t"},
      {"TestMap.getCommand(keyboard, d);", ""},
      {"TestMap.getCommand(nodevice, b);", ""},
      {"TestMap.isInverted(joystick1, yaxis);", "1"},
      {"TestMap.isInverted(keyboard, \"shift b\");", "0"},
      {"TestMap.getScale(joystick1, yaxis);", "1.5"},
      {"TestMap.getScale(keyboard, \"shift b\");", "1"},
      {"TestMap.getDeadZone(joystick1, yaxis);", "-0.25 0.5"},
      {"TestMap.getDeadZone(keyboard, \"shift b\");", "0 0"},
      {"TestMap.getBinding(ONA);", "keyboard\tshift b\tmouse0\tbutton1"},
      {"TestMap.getBinding(nothingBound);", ""},
   };
   for (const Case& c : cases)
   {
      // A new capture for each query, so that a line printed by one is not counted against the
      // next.
      ConsoleCapture capture;
      Con::evaluate((std::string("$Test::answer = ") + c.script).c_str());
      EXPECT_EQ(Con::getVariable("$Test::answer"), std::string(c.expected)) << c.script;
      EXPECT_TRUE(capture.all().empty()) << c.script << "\n" << capture.text();
   }

   // The defaults returned are 0, 1 and an empty text. The last row asks for "ctrl b" while "shift
   // b" is bound, so the modifiers are part of the lookup.
   struct Missing
   {
      const char* script;
      const char* result;
   } missing[] = {
      {"TestMap.isInverted(keyboard, z);", "0"},
      {"TestMap.getScale(joystick3, xaxis);", "1"},
      {"TestMap.getDeadZone(keyboard, \"ctrl b\");", ""},
   };
   const char* lines[] = {"The input event specified by keyboard z is not in this action map!",
                          "The input event specified by joystick3 xaxis is not in this action map!",
                          "The input event specified by keyboard ctrl b is not in this action map!"};
   // The index ties each row to its line in the second array, so the two arrays and this bound
   // must keep the same length.
   for (U32 i = 0; i < 3; ++i)
   {
      ConsoleCapture capture;
      Con::evaluate((std::string("$Test::answer = ") + missing[i].script).c_str());
      EXPECT_EQ(Con::getVariable("$Test::answer"), std::string(missing[i].result)) << missing[i].script;
      EXPECT_TRUE(capture.contains(lines[i])) << capture.text();
   }
}

// A bind is checked in full before anything is stored: its arguments against its flags, then the
// device and the event.
TEST_F(ActionMaps, BadBindsSayWhyAndChangeNothing)
{
   // Flags decide how many arguments must follow. D takes a dead zone, so in the first row record
   // fills that place and no function is left; in the second, S takes 2 and record, and extra is
   // one too many. Commands need a make and a break, so bindCmd refuses an axis and also ypov,
   // which counts as a move.
   struct Case
   {
      const char* script;
      const char* line;
   } cases[] = {
      // The function where the dead zone belongs.
      {"TestMap.bind(joystick0, xaxis, D, record);", "Improperly specified bind for key: D"},
      {"TestMap.bind(joystick0, xaxis, S, 2, record, extra);", "Improperly specified bind for key: S"},
      {"TestMap.bind(trackball, a, onA);", "processBind: unknown device: trackball"},
      {"TestMap.bind(keyboard, nosuchkey, onA);", "Could not create a description for binding: nosuchkey"},
      {"TestMap.bindCmd(wheel0, a, \"\", \"\");", "processBindCmd: unknown device: wheel0"},
      {"TestMap.bindCmd(keyboard, nosuchkey, \"\", \"\");", "Could not create a description for binding: nosuchkey"},
      {"TestMap.bindCmd(joystick0, xaxis, \"echo(1);\", \"\");",
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."},
      {"TestMap.bindCmd(joystick0, ypov, \"echo(1);\", \"\");",
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      Con::evaluate(c.script);
      EXPECT_TRUE(capture.contains(c.line)) << c.script << "\n" << capture.text();
      // A refused bind may leave an entry for its device behind, but no binding in it.
      EXPECT_TRUE(mMap->getDeviceMaps().empty() || mMap->getDeviceMaps()[0].nodeMap.empty()) << c.script;
   }
}

TEST_F(ActionMaps, CommandBindingsEvaluateMakeAndBreak)
{
   // The text is unescaped twice, by C++ and then by the script, so the stored make command
   // appends "make " to the variable. The key is q, written as A + 16 in the events.
   Con::evaluate("TestMap.bindCmd(keyboard, \"alt q\", \"$Test::calls = $Test::calls @ \\\"make \\\";\", "
                 "\"$Test::calls = $Test::calls @ \\\"break\\\";\");");
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A + 16, InputAction::Make, InputModifier::RightAlt)));
   // The break arrives without Alt and still runs the break command, because it is matched to the
   // pending make by its key.
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A + 16, InputAction::Break, 0)));
   EXPECT_EQ(calls(), "make break");
   // Repeats are for nobody.
   EXPECT_FALSE(mMap->processAction(keyEvent(EngineKey::A + 16, InputAction::Repeat, InputModifier::RightAlt)));
}

// The object belongs to a binding's identity: the same key and method on two objects are two
// bindings, both kept in order.
TEST_F(ActionMaps, MethodBindingsCallTheirObjectAndUnbindRemovesEveryObjectsBinding)
{
   Con::evaluate(R"(
      new ScriptObject(Left);
      new ScriptObject(Right);
      function Left::push(%this, %v) { note("left", %v); }
      function Right::push(%this, %v) { note("right", %v); }
      TestMap.bindObj(keyboard, p, push, Left);
      TestMap.bindObj(keyboard, p, push, Right);
   )");
   // Both bindings sit under the single keyboard entry. The size is asserted because element 0 is
   // used from here on.
   ASSERT_EQ(mMap->getDeviceMaps().size(), 1u);
   EXPECT_EQ(mMap->getDeviceMaps()[0].nodeMap.size(), 2u);
   // The first binding in order answers.
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A + 15, InputAction::Make)));
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A + 15, InputAction::Break)));
   EXPECT_EQ(calls(), "left=1 left=0 ");

   // unbindObj removes only the binding of the object it names, so Right's is still there and Left
   // can be bound again next to it.
   Con::evaluate("TestMap.unbindObj(keyboard, p, Left);");
   EXPECT_EQ(mMap->getDeviceMaps()[0].nodeMap.size(), 1u);
   Con::evaluate("TestMap.bindObj(keyboard, p, push, Left);");
   EXPECT_EQ(mMap->getDeviceMaps()[0].nodeMap.size(), 2u);
   // unbind names no object and clears both bindings of the key at once.
   Con::evaluate("TestMap.unbind(keyboard, p);");
   EXPECT_TRUE(mMap->getDeviceMaps()[0].nodeMap.empty());
   EXPECT_FALSE(mMap->processAction(keyEvent(EngineKey::A + 15, InputAction::Make)));
   // The fixture deletes only TestMap, so a test has to remove the script objects it creates.
   Con::evaluate("Left.delete(); Right.delete();");
}

// A make records its object and method in the shared table, so the break no longer needs the map
// to be on the stack. The second half checks what happens when the object itself is gone by then.
TEST_F(ActionMaps, ABreakGoesWhereItsMakeWentEvenAfterThePop)
{
   Con::evaluate(R"(
      new ScriptObject(Holder);
      function Holder::fire(%this, %v) { note("holder", %v); }
      TestMap.bindObj(keyboard, h, fire, Holder);
      TestMap.push();
   )");
   EXPECT_STREQ(Con::evaluate("getCurrentActionMap();"), mMap->getIdString());
   // The second call is made only if the first does not take the event, so the make is handled
   // once, by whichever stage accepts it.
   EXPECT_TRUE(ActionMap::dispatchToMapStack(keyEvent(EngineKey::A + 7, InputAction::Make)) ||
               ActionMap::dispatchToGlobalMap(keyEvent(EngineKey::A + 7, InputAction::Make)));
   Con::evaluate("TestMap.pop();");
   EXPECT_FALSE(Sim::getActiveActionMapSet()->isMember(mMap));
   // Any map's break step finds it: the table is shared.
   EXPECT_TRUE(ActionMap::dispatchToGlobalMap(keyEvent(EngineKey::A + 7, InputAction::Break)) ||
               ActionMap::dispatchToMapStack(keyEvent(EngineKey::A + 7, InputAction::Break)) ||
               mMap->processAction(keyEvent(EngineKey::A + 7, InputAction::Break)));
   EXPECT_EQ(calls(), "holder=1 holder=0 ");

   // A pending break whose object went away calls nothing (and no global function of that name).
   Con::evaluate("function fire(%v) { note(\"global\", %v); }");
   Con::setVariable("$Test::calls", "");
   // The map is off the stack by now but keeps its bindings, so an event handed to it directly
   // still works.
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A + 7, InputAction::Make)));
   Con::evaluate("Holder.delete();");
   // The break is taken, and so returns true, even though there is no longer an object to call.
   EXPECT_TRUE(mMap->processAction(keyEvent(EngineKey::A + 7, InputAction::Break)));
   EXPECT_EQ(calls(), "holder=1 ");
}

// Releasing walks the pending table from the newest entry to the oldest and empties it, which is
// also what keeps the tests of this fixture apart.
TEST_F(ActionMaps, ReleasingEverythingFiresEachPendingBreakWithZero)
{
   Con::evaluate(R"(
      TestMap.bind(keyboard, a, onA);
      TestMap.bind(keyboard, "ctrl a", onCtrlA);
      TestMap.bindCmd(keyboard, b, "", "note(\"b-break\", 0);");
   )");
   mMap->processAction(keyEvent(EngineKey::A, InputAction::Make, InputModifier::LeftCtrl));
   mMap->processAction(keyEvent(EngineKey::A + 1, InputAction::Make));
   // The binding on b has an empty make command and still leaves an entry, since its break has to
   // run later.
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 2u);
   ActionMap::releaseAllHeld();
   // The last made goes first.
   EXPECT_EQ(calls(), "ctrl-a=1 b-break=0 ctrl-a=0 ");
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 0u);
}

TEST_F(ActionMaps, DevicesAndEventsHaveTheirWrittenNames)
{
   // A name is a device word, in any case, with an optional number. The number defaults to 0, and
   // a negative one also gives 0. Written back, the keyboard drops its number while the other
   // devices show theirs even when it is 0.
   struct Case
   {
      const char* text;
      bool ok;
      U32 type, instance;
      const char* written;
   } cases[] = {
      {"keyboard", true, InputDeviceType::Keyboard, 0, "keyboard"},
      {"KEYBOARD3", true, InputDeviceType::Keyboard, 3, "keyboard"},
      {"mouse", true, InputDeviceType::Mouse, 0, "mouse0"},
      {"joystick2", true, InputDeviceType::Joystick, 2, "joystick2"},
      {"joystick-4", true, InputDeviceType::Joystick, 0, "joystick0"},
      {"Gamepad1", true, InputDeviceType::Gamepad, 1, "gamepad1"},
      {"tablet0", false, 0, 0, nullptr},
   };
   for (const Case& c : cases)
   {
      U32 type = 0, instance = 0;
      EXPECT_EQ(ActionMap::getDeviceTypeAndInstance(c.text, type, instance), c.ok) << c.text;
      // A refused name leaves no type or instance worth comparing or writing back.
      if (!c.ok)
         continue;
      EXPECT_EQ(type, c.type) << c.text;
      EXPECT_EQ(instance, c.instance) << c.text;
      String name;
      ASSERT_TRUE(ActionMap::getDeviceName(type, instance, name));
      EXPECT_STREQ(name.utf8(), c.written) << c.text;
   }
   ConsoleCapture capture;
   String name;
   EXPECT_FALSE(ActionMap::getDeviceName(9, 2, name));
   EXPECT_TRUE(capture.contains("ActionMap::getDeviceName: unknown device type specified, 9 (inst: 2)"))
      << capture.text();

   // What an input-capture control shows for an event.
   EXPECT_STREQ(ActionMap::getEventText(keyEvent(EngineKey::A, InputAction::Make, InputModifier::RightCtrl)), "ctrl a");
   // F1 + 3 is the code of f4. The modifiers are written in their fixed order, as in a binding, so
   // the text could be passed to bind.
   EXPECT_STREQ(ActionMap::getEventText(keyEvent(EngineKey::F1 + 3, InputAction::Make,
                                                 InputModifier::LeftShift | InputModifier::LeftAlt)),
                "shift-alt f4");
   EXPECT_STREQ(ActionMap::getEventText(axisEvent(InputDeviceType::Joystick, InputObjectCode::YAxis, 0.5f)), "yaxis");
   ConsoleCapture quiet;
   // An event whose code has no name gives an empty text and not null, which this comparison would
   // reject.
   EXPECT_STREQ(ActionMap::getEventText(keyEvent(700, InputAction::Make)), "");
}
