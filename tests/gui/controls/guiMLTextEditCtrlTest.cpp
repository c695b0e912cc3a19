// The editable rich text control under keys and characters as the canvas's window gives them: typing over
// a selection, the clipboard keys, Backspace and Delete at the ends, the "maxChars" room and the denied
// sound, the caret keys with their remembered column, Escape, and the caret drawn.
#include "mlTextCanvasFixture.h"
#include "pixelButtonFixture.h"
#include "gui/controls/guiScrollCtrl.h"
#include "platform/platformClipboard.h"

using namespace guitest;

namespace
{
   class MLEditTest : public MLCanvasTest
   {
   protected:
      /// An editable "ML" over text, focused, with the caret at position.
      GuiMLTextEditCtrl* edit(const std::string& text, U32 caret = 0, const std::string& fields = "")
      {
         GuiMLTextEditCtrl* control = makeEditML(text, fields);
         if (!control)
            return nullptr;
         control->setFirstResponder();
         control->setCaretClamped(S32(caret));
         frame();
         return control;
      }
   };

   typedef PixelTestOf<MLEditTest> MLEditDrawTest;
}

TEST_F(MLEditTest, TypingAndTheClipboardKeysReplaceTheSelection)
{
   GuiMLTextEditCtrl* ml = edit("abcdefgh");
   ASSERT_NE(ml, nullptr);
   Platform::setClipboard("");
   // "cde" selected by the mouse, then a letter typed: one letter where the three were.
   dragFromTo({117, 104}, {141, 104});
   ASSERT_EQ(selection(ml), "2..4");
   EXPECT_TRUE(typeChar('Z'));
   EXPECT_EQ(text(ml), "abZfgh");
   EXPECT_EQ(ml->getCaret(), 3u);
   EXPECT_EQ(selection(ml), "-");

   // The key of a plain character inserts nothing by itself.
   EXPECT_TRUE(hit(EngineKey::A + 16));
   EXPECT_EQ(text(ml), "abZfgh");

   // Ctrl+C copies and puts the caret after the selection, which stays; Ctrl+X takes all three away.
   frame();
   dragFromTo({109, 104}, {133, 104});
   ASSERT_EQ(selection(ml), "1..3");
   keys("C-C");
   EXPECT_EQ(std::string(Platform::getClipboard()), "bZf");
   EXPECT_EQ(ml->getCaret(), 4u);
   EXPECT_EQ(selection(ml), "1..3");
   keys("C-X");
   EXPECT_EQ(text(ml), "agh");
   EXPECT_EQ(ml->getCaret(), 1u);
   EXPECT_EQ(selection(ml), "-");
   EXPECT_EQ(std::string(Platform::getClipboard()), "bZf");

   // Ctrl+V inserts at the caret; an empty clipboard changes nothing and the keys are taken either way.
   keys("End C-V");
   EXPECT_EQ(text(ml), "aghbZf");
   Platform::setClipboard("");
   EXPECT_TRUE(hit(EngineKey::A + 21, InputModifier::LeftCtrl));
   EXPECT_EQ(text(ml), "aghbZf");
   EXPECT_TRUE(hit(EngineKey::A + 2, InputModifier::LeftCtrl)) << "Ctrl+C without a selection";

   // Tab and Return insert their characters; the text is laid out again, the newline starting a line.
   keys("Home Tab Return");
   EXPECT_EQ(text(ml), "\t\naghbZf");
   frame();
   ASSERT_NE(ml->getLines(), nullptr);
   ASSERT_NE(ml->getLines()->next, nullptr);
   EXPECT_EQ(ml->getLines()->next->y, 16);
   EXPECT_EQ(takeLog(), "") << "an editable control never follows links";
}

TEST_F(MLEditTest, BackspaceAndDeleteStopAtTheEndsAndTakeTheSelectionFirst)
{
   const struct
   {
      const char* key;
      S32 times;
      U32 caret;
      const char* text;
      U32 caretAfter;
   } cases[] = {
      {"Backspace", 1, 0, "abc", 0}, {"Delete", 1, 3, "abc", 3}, {"Backspace", 1, 3, "ab", 2},
      {"Delete", 1, 0, "bc", 0},     {"Backspace", 1, 1, "bc", 0}, {"Delete", 4, 0, "", 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.key) + " x" + std::to_string(c.times) + " at " + std::to_string(c.caret));
      GuiMLTextEditCtrl* ml = edit("abc", c.caret);
      ASSERT_NE(ml, nullptr);
      for (S32 i = 0; i < c.times; ++i)
         EXPECT_TRUE(hit(keyCode(c.key))) << "handled even when nothing changes";
      EXPECT_EQ(text(ml), c.text);
      EXPECT_EQ(ml->getCaret(), c.caretAfter);
      ml->deleteObject();
   }

   GuiMLTextEditCtrl* ml = edit("abcdef");
   ASSERT_NE(ml, nullptr);
   dragFromTo({109, 104}, {133, 104});
   ASSERT_EQ(selection(ml), "1..3");
   keys("Delete");
   EXPECT_EQ(text(ml), "aef");
   EXPECT_EQ(ml->getCaret(), 1u);
}

TEST_F(MLEditTest, MaxCharsLeavesRoomForOneLessAndDeniesWhatDoesNotFit)
{
   const struct
   {
      const char* start;
      const char* clipboard; // null: the letter "x" typed
      const char* text;
      const char* sounds;
   } cases[] = {
      {"abcdefghi", nullptr, "abcdefghi", "InputDeniedSound"},
      {"abcdefgh", nullptr, "abcdefghx", ""},
      {"abcdefg", "XYZ", "abcdefgXY", ""},
      // Two-byte characters count as one each: two of three fit, none is split.
      {"abcdefg", "\xC3\xA9\xC3\xA9\xC3\xA9", "abcdefg\xC3\xA9\xC3\xA9", ""},
      {"abcdefghi", "XYZ", "abcdefghi", "InputDeniedSound"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.start) + " + " + (c.clipboard ? c.clipboard : "x"));
      GuiMLTextEditCtrl* ml = edit(c.start, 99, "maxChars = 10;");
      ASSERT_NE(ml, nullptr);
      takeSounds();
      if (c.clipboard)
      {
         Platform::setClipboard(c.clipboard);
         keys("C-V");
      }
      else
         typeChar('x');
      EXPECT_EQ(text(ml), c.text);
      EXPECT_EQ(takeSounds(), c.sounds);
      ml->deleteObject();
   }
}

TEST_F(MLEditTest, CaretKeysWalkLinesAndKeepTheColumnOfTheFirstVerticalMove)
{
   // Lines: "abcdef" (0-6), "ab" (7-9), "abcdef" (10-16).
   GuiMLTextEditCtrl* ml = edit("abcdef\nab\nabcdef", 5);
   ASSERT_NE(ml, nullptr);
   const struct
   {
      const char* keys;
      U32 caret;
   } steps[] = {
      {"Down", 9}, {"Down", 15}, {"Up", 9}, {"Up", 5}, {"Up", 5}, {"Home", 0}, {"End", 6}, {"Right", 7},
      {"Right Right Right Right", 11}, {"Left", 10}, {"Down", 10}, {"End Right Right", 16}, {"Home", 10},
      {"S-Left", 10},
   };
   for (const auto& s : steps)
   {
      keys(s.keys);
      EXPECT_EQ(ml->getCaret(), s.caret) << s.keys;
   }
}

TEST_F(MLEditTest, UpOnTheFirstLineLeavesTheScrollWhereItIs)
{
   eval("new GuiScrollCtrl(Scroll) { profile = MLCanvasProfile; position = \"100 100\"; extent = \"220 40\";"
        "   hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\"; }; Content.add(Scroll);"
        "new GuiMLTextEditCtrl(ML) { profile = MLCanvasProfile; extent = \"200 16\"; }; Scroll.add(ML);");
   auto* ml = object<GuiMLTextEditCtrl>("ML");
   ASSERT_NE(ml, nullptr);
   ml->setText("one\ntwo\nthree\nfour\nfive\nsix");
   frame();
   frame();
   ml->setFirstResponder();
   eval("Scroll.setScrollPosition(0, 30);");
   const std::string scrolled = eval("return Scroll.getScrollPositionY();");
   ASSERT_NE(scrolled, "0");
   ml->setCaretClamped(2);
   keys("Up");
   EXPECT_EQ(ml->getCaret(), 2u);
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), scrolled);
   // Down moves and brings the caret's line into view.
   keys("Down");
   EXPECT_EQ(ml->getCaret(), 6u);
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), "16");
   // The control is at least as tall as its parent.
   EXPECT_GE(ml->getHeight(), 6 * 16);
   eval("Scroll.delete();");
}

TEST_F(MLEditTest, EscapeRunsItsCommandOrGoesToTheParent)
{
   GuiMLTextEditCtrl* ml = edit("abc");
   ASSERT_NE(ml, nullptr);
   EXPECT_FALSE(hit(EngineKey::Escape)) << "no one above takes it";
   eval("ML.escapeCommand = \"" + logs("escaped") + "\";");
   EXPECT_TRUE(hit(EngineKey::Escape));
   EXPECT_EQ(takeLog(), "escaped ");
   // Shift+Tab goes to the parent too, and inserts nothing.
   EXPECT_FALSE(hit(EngineKey::Tab, InputModifier::LeftShift));
   EXPECT_EQ(text(ml), "abc");
}

TEST_F(MLEditDrawTest, TheCaretIsDrawnOnlyWhileFocused)
{
   GuiMLTextEditCtrl* ml = edit("ab<color:00ff00>cd", 1);
   ASSERT_NE(ml, nullptr);
   // After "a": a line at x 108 over the line's 16 pixels, in "cursorColor".
   EXPECT_EQ(probe({{108, 101}, {108, 114}, {109, 114}}), "ff0000 ff0000 000050");
   ml->clearFirstResponder(true);
   EXPECT_EQ(probe({{108, 101}, {108, 114}}), "000050 000050");
}
