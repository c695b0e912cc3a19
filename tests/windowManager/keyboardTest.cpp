// Keys typed into an engine window from outside (xdotool on the private server): key codes, window and
// engine modifiers, repeats, characters and the keys the window system must not act on.
#include "inputRecorder.h"
#include "windowTestSupport.h"

#include "windowManager/windowInputGenerator.h"
#include "windowManager/win32/winKeyboard.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace windowTest;

namespace
{
   class Keyboard : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped())
            return;
         mWindow = makeWindow(320, 240);
         ASSERT_NE(mWindow, nullptr);
         ASSERT_TRUE(focus(mWindow));
         mRecorder = std::make_unique<SignalRecorder>(mWindow);
      }
      void TearDown() override
      {
         mRecorder.reset();
         WindowTest::TearDown();
      }

      /// Types keys (xdotool's names) and waits for count key signals.
      bool type(const std::vector<std::string>& keys, size_t count, const char* how = "key")
      {
         std::vector<std::string> args = {how, "--delay", "5"};
         args.insert(args.end(), keys.begin(), keys.end());
         xtool("xdotool", args);
         return pumpUntil([&] { return mRecorder->keys.size() >= count; });
      }

      /// One key of the server's keyboard, by its symbol, down or up.
      void press(KeySym symbol, bool down)
      {
         XTestFakeKeyEvent(mObserver, XKeysymToKeycode(mObserver, symbol), down ? True : False, CurrentTime);
         XSync(mObserver, False);
      }

      Win32Window* mWindow = nullptr;
      std::unique_ptr<SignalRecorder> mRecorder;
   };
}

TEST_F(Keyboard, KeysGiveTheirCodesAndModifierKeysTheirBits)
{
   struct Case
   {
      const char* name;
      U16 code;
      U32 modifiers;  // the window modifiers its make carries
   } cases[] = {
      {"a", 33, 0},         {"z", 58, 0},           {"0", 23, 0},          {"5", 28, 0},
      {"F1", 87, 0},        {"F12", 98, 0},         {"KP_Enter", 86, 0},   {"Return", 3, 0},
      {"Escape", 9, 0},     {"space", 10, 0},
      {"comma", 67, 0},     {"period", 68, 0},      {"semicolon", 65, 0},  {"slash", 69, 0},
      {"minus", 60, 0},     {"equal", 61, 0},       {"bracketleft", 62, 0}, {"bracketright", 63, 0},
      {"backslash", 64, 0}, {"apostrophe", 66, 0},  {"grave", 59, 0},      {"Tab", 2, 0},
      {"BackSpace", 1, 0},  {"Delete", 21, 0},      {"Left", 15, 0},       {"Prior", 12, 0},
      {"KP_Add", 81, 0},    {"KP_Divide", 85, 0},   {"Home", 14, 0},       {"Insert", 20, 0},
   };
   std::vector<std::string> names;
   for (const Case& c : cases)
      names.push_back(c.name);
   ASSERT_TRUE(type(names, 2 * std::size(cases))) << mRecorder->keys.size();
   ASSERT_EQ(mRecorder->keys.size(), 2 * std::size(cases));
   for (size_t i = 0; i < std::size(cases); ++i)
   {
      const Case& c = cases[i];
      EXPECT_EQ(mRecorder->keys[2 * i], (KeyRecord{c.modifiers, WindowAction::Make, c.code})) << c.name;
      EXPECT_EQ(mRecorder->keys[2 * i + 1], (KeyRecord{0, WindowAction::Break, c.code})) << c.name;
   }
}

TEST_F(Keyboard, ModifierKeysSetTheirBitsAndReachTheEngineAsItsOwn)
{
   // Pressed through XTEST key by key: xdotool would press a left-hand key of its own around a right-hand
   // modifier.
   struct Case
   {
      KeySym modifier;
      U16 code;
      U32 window, engine;
   } cases[] = {
      {XK_Control_L, 113, 0x20, InputModifier::LeftCtrl},   {XK_Control_R, 114, 0x40, InputModifier::RightCtrl},
      {XK_Alt_L, 115, 0x2, InputModifier::LeftAlt},         {XK_Alt_R, 116, 0x4, InputModifier::RightAlt},
      {XK_Shift_L, 117, 0x8, InputModifier::LeftShift},     {XK_Shift_R, 118, 0x10, InputModifier::RightShift},
   };
   RecordingConsumer consumer;
   mWindow->setInputConsumer(&consumer);
   for (const Case& c : cases)
   {
      mRecorder->clear();
      consumer.events.clear();
      press(c.modifier, true);
      press(XK_a, true);
      press(XK_a, false);
      press(c.modifier, false);
      ASSERT_TRUE(pumpUntil([&] { return mRecorder->keys.size() >= 4; })) << c.code;
      pumpFor(10);
      EXPECT_EQ(mRecorder->keys, (std::vector<KeyRecord>{{c.window, WindowAction::Make, c.code},
                                                         {c.window, WindowAction::Make, 33},
                                                         {c.window, WindowAction::Break, 33},
                                                         {0, WindowAction::Break, c.code}}))
         << c.code;
      std::vector<std::pair<U32, U32>> engine;  // (code, modifiers) of the engine's key makes
      for (const InputEvent& event : consumer.events)
         if (event.action == InputAction::Make && event.objectCode != 0)
            engine.emplace_back(event.objectCode, event.modifiers);
      EXPECT_EQ(engine, (std::vector<std::pair<U32, U32>>{{c.code, c.engine}, {33, c.engine}})) << c.code;
   }
   // Both Ctrl keys and a Shift at once.
   mRecorder->clear();
   press(XK_Control_L, true);
   press(XK_Control_R, true);
   press(XK_Shift_R, true);
   press(XK_z, true);
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->keys.size() >= 4; }));
   EXPECT_EQ(mRecorder->keys.back(), (KeyRecord{0x70, WindowAction::Make, 58}));
   EXPECT_EQ(consumer.events.back().modifiers,
             U32(InputModifier::LeftCtrl | InputModifier::RightCtrl | InputModifier::RightShift));
   for (KeySym key : {XK_z, XK_Shift_R, XK_Control_R, XK_Control_L})
      press(key, false);
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->keys.size() >= 8; }));
   EXPECT_EQ(mRecorder->keys.back(), (KeyRecord{0, WindowAction::Break, 113}));
   mWindow->setInputConsumer(nullptr);
}

TEST_F(Keyboard, AHeldKeyRepeatsAsActionFour)
{
   xtool("xdotool", {"keydown", "b"});
   pumpFor(1200);  // past the server's repeat delay
   xtool("xdotool", {"keyup", "b"});
   ASSERT_TRUE(pumpUntil([&] { return !mRecorder->keys.empty() && mRecorder->keys.back().action == WindowAction::Break; }));
   const std::vector<KeyRecord>& keys = mRecorder->keys;
   ASSERT_GE(keys.size(), 3u);
   EXPECT_EQ(keys.front(), (KeyRecord{0, WindowAction::Make, 34}));
   for (size_t i = 1; i + 1 < keys.size(); ++i)
      EXPECT_EQ(keys[i], (KeyRecord{0, WindowAction::Repeat, 34})) << i;
   EXPECT_EQ(keys.back(), (KeyRecord{0, WindowAction::Break, 34}));
}

TEST_F(Keyboard, CharactersComeOnMakeWithTranslationOnAndNeverBelowSpace)
{
   ASSERT_TRUE(type({"a"}, 2));
   EXPECT_TRUE(mRecorder->chars.empty());  // translation is off by default

   mWindow->setKeyboardTranslation(true);
   mRecorder->clear();
   ASSERT_TRUE(type({"a", "shift+b", "5", "Return", "Escape", "Tab", "BackSpace", "space", "ctrl+c", "comma"}, 20));
   pumpFor(20);
   // Ctrl+C gives the control character 3: dropped, like Return, Escape, Tab and Backspace.
   EXPECT_EQ(mRecorder->chars, (std::vector<U16>{'a', 'B', '5', ' ', ','}));

   // A release alone types nothing.
   mRecorder->clear();
   xtool("xdotool", {"keydown", "d"});
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->keys.size() == 1; }));
   mRecorder->chars.clear();
   xtool("xdotool", {"keyup", "d"});
   ASSERT_TRUE(pumpUntil([&] { return mRecorder->keys.size() == 2; }));
   EXPECT_TRUE(mRecorder->chars.empty());
}

TEST_F(Keyboard, AltF4IsAKeyAndClosesNothing)
{
   ASSERT_TRUE(type({"alt+F4"}, 4));
   pumpFor(100);
   bool sawF4 = false;
   for (const KeyRecord& key : mRecorder->keys)
      if (key.key == 90 && key.action == WindowAction::Make)
      {
         EXPECT_EQ(key.modifiers, 0x2u);
         sawF4 = true;
      }
   EXPECT_TRUE(sawF4);
   EXPECT_EQ(std::count(mRecorder->apps.begin(), mRecorder->apps.end(), WindowEvent::CloseRequested), 0);
   EXPECT_TRUE(mWindow->isVisible());
}

TEST_F(Keyboard, TheLayoutTableComesFromTheServersKeyboardMap)
{
   WinKeyboard::buildLayoutTable();
   struct Case
   {
      U32 key;
      U16 plain, shifted;
   } cases[] = {
      {33, 'a', 'A'}, {23, '0', ')'}, {65, ';', ':'}, {66, '\'', '"'}, {59, '`', '~'}, {64, '\\', '|'}, {10, ' ', ' '},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(WinKeyboard::getAsciiForKey(c.key, WinKeyboard::Plain), c.plain) << c.key;
      EXPECT_EQ(WinKeyboard::getAsciiForKey(c.key, WinKeyboard::Shifted), c.shifted) << c.key;
   }
   EXPECT_EQ(WinKeyboard::getAsciiForKey(200, WinKeyboard::Plain), 0);
   // Plain characters first; one that only the shifted layout gives finds its key too.
   EXPECT_EQ(WinKeyboard::getKeyForAscii('a'), 33u);
   EXPECT_EQ(WinKeyboard::getKeyForAscii('A'), 33u);
   EXPECT_EQ(WinKeyboard::getKeyForAscii(':'), 65u);
   EXPECT_EQ(WinKeyboard::getKeyForAscii('"'), 66u);
   EXPECT_EQ(WinKeyboard::getKeyForAscii(0x263A), 0u);
   // The numeric pad's digits come with Num Lock down.
   EXPECT_EQ(WinKeyboard::getAsciiForKey(77, WinKeyboard::Plain), '7');
}

TEST_F(Keyboard, KeysThatNoLayoutSymbolNamesTakeTheCharactersOfTheirPlace)
{
   // On a French layout the digit row gives "&é\"'(-è_çà" plain and the digits shifted: no key carries a
   // digit's virtual key, so the digit codes find their keys by place.
   struct Restore
   {
      ~Restore()
      {
         xtool("setxkbmap", {"-display", XvfbServer::displayName(), "us"});
         pump();
         WinKeyboard::buildLayoutTable();
      }
   } restore;
   ASSERT_EQ(xtool("setxkbmap", {"-display", XvfbServer::displayName(), "fr"}).exitCode, 0);
   pumpFor(100);
   WinKeyboard::buildLayoutTable();
   struct Case
   {
      U32 key;
      U16 plain, shifted;
   } cases[] = {
      {24 /* 1 */, '&', '1'}, {25 /* 2 */, 0xE9, '2'}, {23 /* 0 */, 0xE0, '0'}, {33 /* a */, 'a', 'A'},
      {49 /* q */, 'q', 'Q'},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(WinKeyboard::getAsciiForKey(c.key, WinKeyboard::Plain), c.plain) << c.key;
      EXPECT_EQ(WinKeyboard::getAsciiForKey(c.key, WinKeyboard::Shifted), c.shifted) << c.key;
   }
   EXPECT_EQ(WinKeyboard::getKeyForAscii('&'), 24u);
}
