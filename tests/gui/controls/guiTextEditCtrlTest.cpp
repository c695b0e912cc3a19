// The text edit through the canvas: the key table, typed characters and their filters, word moves, undo,
// the history ring, the clipboard, the script methods and callbacks, keyboard translation and the mouse.
#include "textEditTestFixture.h"
#include "platform/platformClipboard.h"

using namespace guitest;

namespace
{
   class TextEditKeysTest : public TextEditTest
   {
   };
}

TEST_F(TextEditKeysTest, KeysAndCharactersEditTheTextAsTheTableSays)
{
   const struct
   {
      const char* fields;
      const char* start;
      S32 cursor; ///< -1: at the end
      const char* keys;
      const char* text;
      S32 cursorAfter;
      const char* selection;
      const char* sounds;
      const char* log; ///< "cmd " for each change notification
   } cases[] = {
      // The length limit refuses with the denied sound and still notifies; overwrite replaces.
      {"maxLength = 5;", "abcde", -1, "'f", "abcde", 5, "-", "InputDeniedSound", "cmd "},
      {"maxLength = 5;", "abcde", 2, "Insert 'x", "abxde", 3, "-", "", "cmd "},
      {"maxLength = 5;", "abcde", 5, "Insert 'x", "abcde", 5, "-", "InputDeniedSound", "cmd "},
      // Numbers only: digits and ".", "-" only in front (or over the whole text) and not twice.
      {"profile = NumbersProfile;", "", -1, "'-1.5", "-1.5", 4, "-", "", "cmd cmd cmd cmd "},
      {"profile = NumbersProfile;", "5", -1, "'-", "5", 1, "-", "InputDeniedSound", ""},
      {"profile = NumbersProfile;", "-5", 0, "'-", "-5", 0, "-", "InputDeniedSound", ""},
      {"profile = NumbersProfile;", "5", -1, "S-Home '-", "-", 1, "-", "", "cmd "},
      {"profile = NumbersProfile;", "5", -1, "'a", "5", 1, "-", "InputDeniedSound", ""},
      // Selection by Shift.
      {"", "abcde", 3, "S-Home", "abcde", 0, "0..3", "", ""},
      {"", "abcde", 3, "S-Home S-Right", "abcde", 1, "1..3", "", ""},
      {"", "abcde", 1, "S-End", "abcde", 5, "1..5", "", ""},
      {"", "abcde", 2, "S-Right S-Right S-Left", "abcde", 3, "2..3", "", ""},
      {"", "abcde", 2, "S-Right S-Left", "abcde", 2, "-", "", ""},
      {"", "abcde", 1, "S-End Left", "abcde", 1, "-", "", ""},
      {"", "abcde", 1, "S-End Right", "abcde", 5, "-", "", ""},
      {"", "abcde", 1, "S-End 'x", "ax", 2, "-", "", "cmd "},
      // Word moves in "one two  three".
      {"", "one two  three", -1, "C-Left", "one two  three", 9, "-", "", ""},
      {"", "one two  three", -1, "C-Left C-Left", "one two  three", 4, "-", "", ""},
      {"", "one two  three", -1, "C-Left C-Left C-Left", "one two  three", 0, "-", "", ""},
      {"", "one two  three", 0, "C-Right", "one two  three", 4, "-", "", ""},
      {"", "one two  three", 0, "C-Right C-Right", "one two  three", 9, "-", "", ""},
      {"", "one two  three", -1, "CS-Left", "one two  three", 9, "9..14", "", ""},
      {"", "one two  three", 0, "CS-Right CS-Right", "one two  three", 9, "0..9", "", ""},
      {"", "one two  three", 0, "CS-Right CS-Right CS-Left", "one two  three", 4, "0..4", "", ""},
      // Ctrl+U empties, Ctrl+Z undoes it and a second Ctrl+Z undoes the undo.
      {"", "hello", -1, "C-U", "", 0, "-", "", "cmd "},
      {"", "hello", -1, "C-U C-Z", "hello", 5, "-", "", "cmd "},
      {"", "hello", -1, "C-U C-Z C-Z", "", 0, "-", "", "cmd "},
      // The Emacs letters.
      {"", "abc", 1, "C-E", "abc", 3, "-", "", ""},
      {"", "abc", 1, "C-A", "abc", 0, "-", "", ""},
      {"", "abc", 1, "C-B C-D", "bc", 0, "-", "", "cmd "},
      {"", "abc", 1, "C-F", "abc", 2, "-", "", ""},
      // Backspace and Delete at the ends change nothing and notify nothing.
      {"", "abc", 0, "Backspace", "abc", 0, "-", "", ""},
      {"", "abc", -1, "Delete", "abc", 3, "-", "", ""},
      {"", "abc", 2, "Backspace", "ac", 1, "-", "", "cmd "},
      {"", "abc", 1, "Delete", "ac", 1, "-", "", "cmd "},
      {"", "abcde", 1, "S-Right S-Right Backspace", "ade", 1, "-", "", "cmd "},
      // Keys that type are consumed; the character comes as its own event.
      {"", "ab", -1, "X Space F1", "ab", 2, "-", "", ""},
      {"", "ab", 1, "'xy", "axyb", 3, "-", "", "cmd cmd "},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.fields) + " '" + c.start + "' " + c.keys);
      GuiTextEditCtrl* edit = makeEdit(std::string(c.fields) + "command = \"" + logs("cmd") + "\";");
      ASSERT_NE(edit, nullptr);
      edit->setText(c.start);
      if (c.cursor >= 0)
         edit->setCursorPos(c.cursor);
      takeLog();
      keys(c.keys);
      EXPECT_EQ(text(edit), c.text);
      EXPECT_EQ(edit->getCursorPos(), c.cursorAfter);
      EXPECT_EQ(selection(edit), c.selection);
      EXPECT_EQ(takeSounds(), c.sounds);
      EXPECT_EQ(takeLog(), c.log);
      edit->deleteObject();
   }
}

TEST_F(TextEditKeysTest, EveryHandledKeyCallsTheKeySoundFunctionAndCtrlLettersCallItTwice)
{
   eval("function playSoundKeyPress(%s) { $log = $log @ \"key:\" @ %s @ \" \"; }");
   GuiTextEditCtrl* edit = makeEdit("soundKeyDown = \"tick\"; text = \"abc\";");
   ASSERT_NE(edit, nullptr);
   const struct
   {
      const char* keys;
      const char* log;
   } cases[] = {
      {"Home", "key:tick "},
      {"'x", "key:tick "},
      {"C-A", "key:tick key:tick "},
      {"C-E", "key:tick key:tick "},
      {"C-U", "key:tick key:tick "},
      {"C-C", "key:tick "},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.keys);
      keys(c.keys);
      EXPECT_EQ(takeLog(), c.log);
   }
   // An inactive edit takes no key.
   edit->setActive(false);
   GuiEvent e;
   e.keyCode = S32(EngineKey::Home);
   EXPECT_FALSE(edit->onKeyDown(e));
   EXPECT_EQ(takeLog(), "");
}

TEST_F(TextEditKeysTest, TheHistoryRingKeepsTheNewestEntriesWhateverHistorySizeBecomesLater)
{
   GuiTextEditCtrl* edit = makeEdit("historySize = 3;");
   ASSERT_NE(edit, nullptr);
   for (const char* word : {"a", "b", "c", "d"})
      keys(std::string("C-U '") + word + " S-Return");
   // A script raising the size after registration changes nothing: the ring has three entries.
   eval("Edit.historySize = 1000;");
   const struct
   {
      const char* key;
      const char* text;
   } steps[] = {{"Up", "d"}, {"Up", "c"}, {"Up", "b"}, {"Up", "b"}, {"Down", "c"},
                {"Down", "d"}, {"Down", ""}, {"Down", ""}, {"Up", "d"}};
   for (const auto& step : steps)
   {
      SCOPED_TRACE(step.key);
      keys(step.key);
      EXPECT_EQ(text(edit), step.text);
      EXPECT_EQ(edit->getCursorPos(), S32(std::string(step.text).size()));
   }
   // Typing, then browsing, keeps what was typed as the newest entry; the oldest leaves the ring and the
   // browsing place moves down with the others.
   keys("C-U 'e Up");
   EXPECT_EQ(text(edit), "c");
   keys("Down");
   EXPECT_EQ(text(edit), "d");
   keys("Down");
   EXPECT_EQ(text(edit), "e");
   keys("Up Up Up Up");
   EXPECT_EQ(text(edit), "c");
   edit->deleteObject();

   for (const char* size : {"0", "-4"})
   {
      SCOPED_TRACE(size);
      edit = makeEdit(std::string("historySize = ") + size + ";");
      ASSERT_NE(edit, nullptr);
      keys("'a S-Return C-U Up");
      EXPECT_EQ(text(edit), "");
      keys("'b Down");
      EXPECT_EQ(text(edit), "b");
      edit->deleteObject();
   }
}

TEST_F(TextEditKeysTest, ScriptMethodsClampTheCursorAndCutTheTextAtWholeCharacters)
{
   GuiTextEditCtrl* edit = makeEdit();
   ASSERT_NE(edit, nullptr);
   EXPECT_EQ(eval("return Edit.isAllTextSelected();"), "1") << "an empty text is all selected";
   EXPECT_EQ(eval("return Edit.getText();"), "");
   eval("Edit.setText(\"hello\");");
   eval("Edit.setCursorPos(-5);");
   EXPECT_EQ(eval("return Edit.getCursorPos();"), "0");
   eval("Edit.setCursorPos(999);");
   EXPECT_EQ(eval("return Edit.getCursorPos();"), "5");
   EXPECT_EQ(eval("return Edit.isAllTextSelected();"), "0");
   eval("Edit.selectAllText();");
   EXPECT_EQ(selection(edit), "0..5");
   EXPECT_EQ(edit->getCursorPos(), 5);
   eval("Edit.clearSelectedText();");
   EXPECT_EQ(selection(edit), "-");
   EXPECT_EQ(text(edit), "hello");

   // "getText" returns at most 1023 bytes, ending at a whole character.
   edit->setScriptValue(std::string(2000, 'x').c_str());
   EXPECT_EQ(eval("return Edit.getText();"), std::string(1023, 'x'));
   const std::string split = std::string(1022, 'y') + "\xC3\xA9" + "z";
   edit->setScriptValue(split.c_str());
   EXPECT_EQ(eval("return Edit.getText();"), std::string(1022, 'y'));
   char buffer[GuiTextCtrl::MAX_STRING_LENGTH + 1];
   edit->getText(buffer);
   EXPECT_EQ(std::string(buffer), split.substr(0, 1024));

   // The value is the text as typed, not an earlier text that differs only in case.
   eval("$earlier = \"ABC\";");
   edit->setText("");
   keys("'abc");
   EXPECT_EQ(eval("return Edit.getValue();"), "abc");
   // An empty setText empties only the edited text; the shown text stays.
   edit->setText("shown");
   edit->setText("");
   EXPECT_EQ(text(edit), "");
   EXPECT_STREQ(edit->getText(), "shown");
}

TEST_F(TextEditKeysTest, ReturnEscapeTabAndLosingTheFocusRunTheirCommandsAndCallbacks)
{
   // The callbacks go on the control's own name once it exists.
   const std::string callbacks = "function Edit::onReturn(%this) { " + logNow("onReturn") + " }"
                                 "function Edit::onValidate(%this) { " + logNow("onValidate") + " }"
                                 "function Edit::onTabComplete(%this, %shift) {"
                                 "   $log = $log @ \"tab:\" @ %shift @ \" \"; }";
   const std::string fields = "altCommand = \"" + logs("alt") + "\"; validate = \"" + logs("validate") +
                              "\"; escapeCommand = \"" + logs("escape") + "\"; tabComplete = 1;";
   const struct
   {
      const char* keys;
      const char* log;
      bool focused;
   } cases[] = {
      {"Return", "alt onReturn validate onValidate ", false},
      {"Enter", "alt onReturn validate onValidate ", false},
      {"S-Return", "alt onReturn ", true},
      {"Escape", "escape ", true},
      {"Tab", "tab:0 ", true},
      {"S-Tab", "tab:1 ", true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.keys);
      GuiTextEditCtrl* edit = makeEdit(fields);
      ASSERT_NE(edit, nullptr);
      eval(callbacks);
      keys(c.keys);
      EXPECT_EQ(takeLog(), c.log);
      EXPECT_EQ(edit->isFirstResponder(), c.focused);
      edit->deleteObject();
   }

   GuiTextEditCtrl* edit = makeEdit(fields);
   ASSERT_NE(edit, nullptr);
   eval("Edit.forceValidateText();");
   EXPECT_EQ(takeLog(), "validate ");
   // Without an escape command, Escape goes to the parent.
   eval("Edit.escapeCommand = \"\";");
   EXPECT_FALSE(hit(EngineKey::Escape));
   edit->deleteObject();

   // With "returnTab" Return validates and moves the focus to the next tab stop.
   eval("new GuiTextEditCtrl(Next) { profile = ReturnTabProfile; position = \"100 200\"; }; Content.add(Next);");
   edit = makeEdit("profile = ReturnTabProfile;" + fields);
   ASSERT_NE(edit, nullptr);
   eval(callbacks);
   keys("Return");
   EXPECT_EQ(takeLog(), "validate onValidate alt onReturn validate onValidate ");
   EXPECT_TRUE(object<GuiTextEditCtrl>("Next")->isFirstResponder());
}

TEST_F(TextEditKeysTest, TheClipboardCopiesCutsAndPastesButNothingOfAPassword)
{
   GuiTextEditCtrl* edit = makeEdit("maxLength = 8; command = \"" + logs("cmd") + "\";");
   ASSERT_NE(edit, nullptr);
   edit->setText("one two");
   edit->setCursorPos(4);
   keys("S-End C-C");
   EXPECT_STREQ(Platform::getClipboard(), "two");
   EXPECT_EQ(text(edit), "one two");
   EXPECT_EQ(selection(edit), "-");
   keys("S-Home C-X");
   EXPECT_STREQ(Platform::getClipboard(), "one two");
   EXPECT_EQ(text(edit), "");
   EXPECT_EQ(takeLog(), "") << "a cut is no change notification";

   // A paste is cut to "maxLength" and notifies.
   ASSERT_TRUE(Platform::setClipboard("123456789"));
   edit->setText("ab");
   keys("C-V");
   EXPECT_EQ(text(edit), "ab123456");
   EXPECT_EQ(edit->getCursorPos(), 8);
   EXPECT_EQ(takeLog(), "cmd ");
   keys("Home C-V");
   EXPECT_EQ(text(edit), "ab123456") << "nothing goes into a full text";
   keys("S-End C-V");
   EXPECT_EQ(text(edit), "12345678") << "the selection gives its room";
   keys("C-Z");
   EXPECT_EQ(text(edit), "ab123456");
   edit->deleteObject();

   edit = makeEdit("password = 1;");
   ASSERT_NE(edit, nullptr);
   edit->setText("secret");
   ASSERT_TRUE(Platform::setClipboard("before"));
   keys("S-Home C-C");
   EXPECT_STREQ(Platform::getClipboard(), "before");
   keys("S-End C-X");
   EXPECT_STREQ(Platform::getClipboard(), "before");
   EXPECT_EQ(text(edit), "secret");
}

TEST_F(TextEditKeysTest, KeyboardTranslationIsOnWhileAnyEditIsAwakeAndAcceleratorsOffWhileOneIsFocused)
{
   ASSERT_NE(window(), nullptr);
   GuiTextEditCtrl* first = makeEdit("", false);
   ASSERT_NE(first, nullptr);
   eval("new GuiTextEditCtrl(Second) { profile = EditProfile; position = \"100 200\"; }; Content.add(Second);");
   EXPECT_EQ(GuiTextEditCtrl::getAwakeCount(), 2);
   EXPECT_TRUE(window()->getKeyboardTranslation());
   eval("Second.delete();");
   EXPECT_TRUE(window()->getKeyboardTranslation()) << "one edit is still awake";

   first->setFirstResponder();
   EXPECT_FALSE(window()->getAcceleratorsEnabled());
   first->clearFirstResponder(true);
   EXPECT_TRUE(window()->getAcceleratorsEnabled());

   // A focused edit that goes to sleep gives the accelerators back.
   first->setFirstResponder();
   EXPECT_FALSE(window()->getAcceleratorsEnabled());
   eval("Content.remove(Edit);");
   EXPECT_EQ(GuiTextEditCtrl::getAwakeCount(), 0);
   EXPECT_FALSE(window()->getKeyboardTranslation());
   EXPECT_TRUE(window()->getAcceleratorsEnabled());
   first->deleteObject();
}

TEST_F(TextEditKeysTest, TheMouseSelectsAndADragPastTheLeftEdgeMovesTheCursorOneCharacterAFrame)
{
   GuiTextEditCtrl* edit = makeEdit("text = \"abcdefghij\";", false);
   ASSERT_NE(edit, nullptr);
   frame();
   // The text starts 3 pixels in: characters are 8 pixels wide from canvas x 103.
   ASSERT_EQ(edit->getTextOffset().x, 103);
   const struct
   {
      S32 x;
      S32 position;
   } hits[] = {{99, -1}, {100, 0}, {110, 0}, {111, 1}, {150, 5}, {299, 10}, {300, -2}};
   for (const auto& h : hits)
   {
      SCOPED_TRACE(h.x);
      EXPECT_EQ(edit->getCursorPosAt(Point2I(h.x, 110)), h.position);
   }

   moveTo(150, 110);
   press(0);
   EXPECT_TRUE(edit->isFirstResponder());
   EXPECT_EQ(edit->getCursorPos(), 5);
   moveTo(130, 110);
   EXPECT_EQ(edit->getCursorPos(), 3);
   EXPECT_EQ(selection(edit), "3..5");
   moveTo(50, 110);
   EXPECT_EQ(edit->getCursorPos(), 3) << "left of the control the cursor waits for the frames";
   for (S32 expected : {2, 1, 0, 0})
   {
      frame();
      EXPECT_EQ(edit->getCursorPos(), expected);
   }
   // The selection follows at the next drag event.
   moveTo(51, 110);
   EXPECT_EQ(selection(edit), "0..5");
   release(0);
   frame();
   moveTo(150, 110);
   EXPECT_EQ(edit->getCursorPos(), 0) << "released, nothing follows the pointer";

   // A double click selects everything.
   advanceVirtual(2000);
   click();
   press(0);
   release(0);
   EXPECT_EQ(selection(edit), "0..10");
}

TEST_F(TextEditKeysTest, TheDeniedSoundIsForgottenWhenDeletedAndCanBeChanged)
{
   GuiTextEditCtrl* edit = makeEdit("maxLength = 1; text = \"a\";");
   ASSERT_NE(edit, nullptr);
   keys("'b");
   EXPECT_EQ(takeSounds(), "InputDeniedSound");
   eval("InputDeniedSound.delete();");
   keys("'c");
   EXPECT_EQ(takeSounds(), "");
   eval("Edit.deniedSound = PressSound;");
   keys("'d");
   EXPECT_EQ(takeSounds(), "PressSound");
   EXPECT_EQ(eval("return Edit.deniedSound;"), "PressSound");
   eval("Edit.deniedSound = \"\";");
   keys("'e");
   EXPECT_EQ(takeSounds(), "");
   EXPECT_EQ(text(edit), "a");
}
