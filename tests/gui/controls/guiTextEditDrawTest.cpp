// The text edit on the OpenGL back end: where each draw starts the text (against a python table of the
// scroll rule, its glyph blocks read back by pixel), password masks, the selection's colours, and the
// cursor's blink on the virtual clock.
#include "pixelButtonFixture.h"
#include "textEditTestFixture.h"

using namespace guitest;

namespace
{
   class TextEditDrawTest : public PixelTestOf<TextEditTest>
   {
   protected:
      std::string reference(const std::vector<std::string>& args)
      {
         return python("gui/controls/textEditReference.py", args);
      }

      /// Blocks and blanks by turns: "a a a ...", length characters.
      static std::string pattern(S32 length)
      {
         std::string text;
         for (S32 i = 0; i < length; ++i)
            text += i % 2 == 0 ? 'a' : ' ';
         return text;
      }
   };
}

TEST_F(TextEditDrawTest, EachDrawStartsTheTextWhereTheScrollRuleSaysAndItsBlocksAreThere)
{
   eval("new GuiControlProfile(RightEdit : EditProfile) { justify = \"right\"; };"
        "new GuiControlProfile(CentreEdit : EditProfile) { justify = \"center\"; };"
        "new GuiControlProfile(PaddedEdit : EditProfile) { textOffset = \"10 0\"; };");
   const struct
   {
      const char* profile;
      const char* justify;
      S32 pad;
      S32 length;
      S32 cursor;
      bool focused;
   } cases[] = {
      {"EditProfile", "left", 0, 3, 3, true},     {"EditProfile", "left", 0, 30, 30, true},
      {"EditProfile", "left", 0, 30, 25, true},   {"EditProfile", "left", 0, 40, 20, true},
      {"EditProfile", "left", 0, 40, 30, true},   {"EditProfile", "left", 0, 40, 30, false},
      {"EditProfile", "left", 0, 36, 33, true},   {"PaddedEdit", "left", 10, 30, 30, true},
      {"RightEdit", "right", 0, 3, 0, true},      {"RightEdit", "right", 0, 40, 0, true},
      {"RightEdit", "right", 0, 40, 10, true},    {"RightEdit", "right", 0, 40, 40, true},
      {"CentreEdit", "center", 0, 5, 2, true},    {"CentreEdit", "center", 0, 40, 2, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.length) + " cursor " + std::to_string(c.cursor) +
                   (c.focused ? " focused" : ""));
      GuiTextEditCtrl* edit = makeEdit(std::string("profile = ") + c.profile + ";", c.focused);
      ASSERT_NE(edit, nullptr);
      const std::string text = pattern(c.length);
      edit->setText(text.c_str());
      edit->setCursorPos(c.cursor);
      const std::string shot = takeShot();
      const std::string expected =
         reference({"start", "100", "200", std::to_string(c.pad), c.justify, "8", std::to_string(c.length),
                    std::to_string(c.cursor), c.focused ? "1" : "0"});
      EXPECT_EQ(std::to_string(edit->getTextOffset().x), expected);
      // The blocks inside the control, clear of its edges, lie where that start puts them.
      EXPECT_EQ(reference({"blocks", shot, "108", "102", "297", expected, "8", text}), "ok");
      edit->deleteObject();
   }
}

TEST_F(TextEditDrawTest, APasswordShowsOneMaskPerCharacterAndTheSelectionItsColours)
{
   GuiTextEditCtrl* edit = makeEdit("password = 1; text = \"a b\";", false);
   ASSERT_NE(edit, nullptr);
   const std::string shot = takeShot();
   // Three masks where the text has a blank in its middle.
   EXPECT_EQ(reference({"blocks", shot, "108", "101", "298", "103", "8", "***"}), "ok");
   eval("Edit.password = 0;");
   EXPECT_EQ(reference({"blocks", takeShot(), "108", "101", "298", "103", "8", "a b"}), "ok");

   // Focused: the fill turns "fillColorHL"; the selected character is drawn in "fontColorHL" over a
   // "fontColorSEL" box as tall as the control, reaching one pixel past the selection.
   edit->setFirstResponder();
   eval("Edit.selectAllText();");
   edit->setCursorPos(0);
   EXPECT_EQ(probe({{150, 101}, {105, 108}, {111, 108}, {111, 101}, {127, 108}, {128, 108}}),
             "000078 000000 ffff00 ffff00 ffff00 000078");
   edit->clearSelectedText();
   edit->clearFirstResponder(true);
   EXPECT_EQ(probe({{150, 101}, {105, 108}, {111, 108}}), "000050 ffffff 000050");
}

TEST_F(TextEditDrawTest, TheCursorBlinksOnTheVirtualClockOnlyWhileFocused)
{
   GuiTextEditCtrl* edit = makeEdit("text = \"ab\";");
   ASSERT_NE(edit, nullptr);
   // The cursor after "ab" is at x 103 + 16, from the text's top (y 102) over the font's 16 pixels.
   const std::vector<Point2I> line = {{119, 103}, {119, 110}, {119, 117}};
   advanceVirtual(1000);
   std::string phases;
   for (S32 frameNo = 0; frameNo < 14; ++frameNo)
   {
      frame();
      phases += edit->isCursorOn() ? '1' : '0';
      advanceVirtual(200);
   }
   // A phase lasts more than 500 ms and more than three frames: it flips on the fourth frame after the last
   // flip at 200 ms a frame.
   EXPECT_EQ(phases, "00011110000111");
   EXPECT_EQ(probe(line), "ff0000 ff0000 ff0000");
   advanceVirtual(200);
   frame();
   frame();
   frame();
   EXPECT_EQ(probe(line), "000078 000078 000078") << "the next phase is off";

   // Unfocused, the phase stays and no cursor is drawn.
   edit->clearFirstResponder(true);
   const bool phase = edit->isCursorOn();
   for (S32 frameNo = 0; frameNo < 10; ++frameNo)
   {
      advanceVirtual(600);
      frame();
      EXPECT_EQ(edit->isCursorOn(), phase);
   }
   EXPECT_EQ(probe(line), "000050 000050 000050");
}
