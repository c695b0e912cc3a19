// The rich text control on a canvas: clicks and drags placing the caret and selecting, links pressed and
// released ("onURL"), the hand cursor, copying, the caret's clamping, the text and its "maxChars" limit,
// and the scroll parent shown parts of the text. Characters are 8 pixels wide and lines 16 high, the text
// starts at (100, 100).
#include "mlTextCanvasFixture.h"
#include "gui/controls/guiScrollCtrl.h"
#include "platform/platformClipboard.h"

#include "../../windowManager/windowTestSupport.h" // X11 last: its macros clash with the engine's key names

using namespace guitest;

TEST_F(MLCanvasTest, AClickPlacesTheCaretAndDropsTheSelectionWhileADragSelects)
{
   GuiMLTextCtrl* ml = makeML("abcdefgh\nijklmnop");
   ASSERT_NE(ml, nullptr);
   const struct
   {
      Point2I from, to;
      const char* selection;
      U32 caret;
   } cases[] = {
      // Across a character boundary but less than 3 pixels: a click at the release point.
      {{115, 104}, {117, 104}, "-", 2},
      {{101, 104}, {101, 105}, "-", 0},
      // 3 pixels and more keep what the drag selected, either way round.
      {{115, 104}, {118, 104}, "1..1", 2},
      {{101, 104}, {125, 104}, "0..2", 3},
      {{125, 104}, {101, 104}, "0..2", 0},
      // Onto the next line; below every line the position is the last character.
      {{117, 104}, {109, 120}, "2..9", 10},
      {{101, 104}, {150, 180}, "0..15", 16},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " to " + std::to_string(c.to.x) +
                   "," + std::to_string(c.to.y));
      dragFromTo(c.from, c.to);
      EXPECT_EQ(selection(ml), c.selection);
      EXPECT_EQ(ml->getCaret(), c.caret);
   }
   EXPECT_EQ(takeLog(), "");
}

TEST_F(MLCanvasTest, ReleasingAPressedLinkOverItselfCallsOnURLWithTheWholeTarget)
{
   // "go " is 24 pixels, the link 32 (x 124 to 155), " now" after it.
   GuiMLTextCtrl* ml = makeML("go <a:http://x.y:8080/a:b>link</a> now");
   ASSERT_NE(ml, nullptr);
   const struct
   {
      std::vector<Point2I> path; // press at the first point, moves through the rest, release at the last
      const char* log;
   } cases[] = {
      {{{130, 104}}, "url[http://x.y:8080/a:b] "},
      {{{125, 104}, {154, 110}}, "url[http://x.y:8080/a:b] "},
      {{{130, 104}, {170, 104}}, ""},
      {{{130, 104}, {170, 104}, {140, 104}}, "url[http://x.y:8080/a:b] "},
      {{{130, 104}, {130, 130}}, ""},
      {{{105, 104}, {130, 104}}, ""},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.path.size()) + " points from " + std::to_string(c.path[0].x));
      moveTo(c.path[0].x, c.path[0].y);
      press(0);
      for (size_t i = 1; i < c.path.size(); ++i)
         moveTo(c.path[i].x, c.path[i].y);
      release(0);
      EXPECT_EQ(takeLog(), c.log);
   }

   // The editable control never presses a link: the click places the caret.
   ml->deleteObject();
   GuiMLTextEditCtrl* edit = makeEditML("go <a:http://x.y>link</a> now");
   ASSERT_NE(edit, nullptr);
   moveTo(130, 104);
   click();
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(edit->getCaret(), 3u + 14u);
}

TEST_F(MLCanvasTest, TheHandCursorShowsOverLinksOnlyWhenAskedAndNeverWhileEditing)
{
   const struct
   {
      const char* className;
      const char* fields;
      Point2I at;
      S32 shape;
   } cases[] = {
      {"GuiMLTextCtrl", "useURLMouseCursor = 1;", {130, 104}, 9},
      {"GuiMLTextCtrl", "useURLMouseCursor = 1;", {105, 104}, -1},
      {"GuiMLTextCtrl", "", {130, 104}, -1},
      {"GuiMLTextEditCtrl", "useURLMouseCursor = 1;", {130, 104}, -1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.className) + " " + c.fields + " at " + std::to_string(c.at.x));
      GuiMLTextCtrl* ml = makeML("go <a:http://x.y>link</a> now", c.fields, c.className);
      ASSERT_NE(ml, nullptr);
      moveTo(c.at.x, c.at.y);
      frame();
      EXPECT_EQ(canvas()->getCursorShape(), c.shape);
      // Off the link the pushed shape goes again.
      moveTo(105, 104);
      frame();
      EXPECT_EQ(canvas()->getCursorShape(), -1);
      ml->deleteObject();
   }
}

TEST_F(MLCanvasTest, CtrlCPutsTheSelectionOnTheClipboardAsUTF8)
{
   GuiMLTextCtrl* ml = makeML("ab<color:ff0000>cd\xC3\xA9" "fg");
   ASSERT_NE(ml, nullptr);
   Platform::setClipboard("before");
   // Nothing selected: the key is taken and the clipboard stays.
   moveTo(101, 104);
   click();
   EXPECT_TRUE(hit(EngineKey::A + 2, InputModifier::LeftCtrl));
   EXPECT_EQ(std::string(Platform::getClipboard()), "before");

   // From "b" through the tag to the accented letter (no glyph in the test face, so no width): the selection
   // covers text positions, tags and all.
   dragFromTo({109, 104}, {135, 104});
   ASSERT_EQ(selection(ml), "1..18");
   EXPECT_TRUE(hit(EngineKey::A + 2, InputModifier::RightCtrl));
   EXPECT_EQ(std::string(Platform::getClipboard()), "b<color:ff0000>cd\xC3\xA9");
   windowTest::pumpFor(50);
   const ToolResult copied = windowTest::xtool("xclip", {"-o", "-selection", "clipboard"});
   EXPECT_EQ(copied.exitCode, 0);
   EXPECT_EQ(copied.output, "b<color:ff0000>cd\xC3\xA9");
}

TEST_F(MLCanvasTest, SetCursorPositionClampsAndSaysWhetherItHadTo)
{
   GuiMLTextCtrl* ml = makeML("abcdef");
   ASSERT_NE(ml, nullptr);
   const struct
   {
      const char* position;
      const char* clamped;
      U32 caret;
   } cases[] = {{"-5", "1", 0}, {"6", "1", 6}, {"5", "0", 5}, {"0", "0", 0}, {"99999999999", "1", 6}};
   for (const auto& c : cases)
   {
      EXPECT_EQ(eval(std::string("ML.setCursorPosition(") + c.position + ");"), c.clamped) << c.position;
      EXPECT_EQ(ml->getCaret(), c.caret) << c.position;
   }
}

TEST_F(MLCanvasTest, TextKeepsItsTagsAndMaxCharsCutsOnWholeCharacters)
{
   GuiMLTextCtrl* ml = makeML("");
   ASSERT_NE(ml, nullptr);
   EXPECT_EQ(eval("return ML.getText();"), "");
   eval("ML.setText(\"<color:ff0000>red<br>\");");
   EXPECT_EQ(eval("return ML.getText();"), "<color:ff0000>red<br>");

   const struct
   {
      const char* maxChars;
      const char* text;
      const char* kept;
   } cases[] = {
      {"0", "abc", ""},
      {"-1", "abcdef", "abcdef"},
      {"3", "abc", "abc"},
      {"3", "abcd", "abc"},
      // A limit inside a two-byte character keeps the characters before it.
      {"2", "a\xC3\xA9z", "a"},
      {"3", "a\xC3\xA9z", "a\xC3\xA9"},
      {"4", "a\xE2\x82\xAC", "a\xE2\x82\xAC"},
      {"3", "a\xE2\x82\xAC", "a"},
   };
   for (const auto& c : cases)
   {
      eval(std::string("ML.maxChars = ") + c.maxChars + "; ML.setText(\"" + c.text + "\");");
      EXPECT_EQ(text(ml), c.kept) << c.maxChars << " " << c.text;
   }

   // An added text as long as the limit or longer is refused whole; a shorter one is appended.
   eval("ML.maxChars = 5; ML.setText(\"ab\"); ML.addText(\"cdefg\", true);");
   EXPECT_EQ(text(ml), "ab");
   eval("ML.addText(\"cdef\", \"TRUE\");");
   EXPECT_EQ(text(ml), "abcdef") << "the limit counts the added text only";
   eval("ML.maxChars = -1; ML.setCursorPosition(3);");
   // Without reformat nothing moves and the next layout waits; with it the caret goes back to 0.
   eval("ML.addText(\"gh\", 0);");
   EXPECT_EQ(text(ml), "abcdefgh");
   EXPECT_EQ(ml->getCaret(), 3u);
   eval("ML.addText(\"i\", 1);");
   EXPECT_EQ(ml->getCaret(), 0u);
   EXPECT_TRUE(ml->isLayoutDirty());
}

TEST_F(MLCanvasTest, ScrollingShowsTagsTopAndBottomAndAReflowNeedsAnAwakeControl)
{
   eval("new GuiScrollCtrl(Scroll) { profile = MLCanvasProfile; position = \"100 100\"; extent = \"220 64\";"
        "   hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\"; };"
        "Content.add(Scroll);"
        "new GuiMLTextCtrl(ML) { profile = MLCanvasProfile; extent = \"200 16\"; };"
        "Scroll.add(ML);");
   auto* ml = object<GuiMLTextCtrl>("ML");
   ASSERT_NE(ml, nullptr);
   std::string text;
   for (S32 line = 0; line < 30; ++line)
      text += (line == 20 ? "<tag:7>" : "") + std::string("line\n");
   ml->setText(text.c_str());
   frame();
   frame();
   ASSERT_EQ(ml->getHeight(), 30 * 16 + 16);
   eval("ML.scrollToTag(7);");
   const S32 atTag = std::stoi(eval("return Scroll.getScrollPositionY();"));
   // The marker's y (320) is in view.
   EXPECT_LE(atTag, 320);
   EXPECT_GT(atTag + 64, 320);
   eval("ML.scrollToTop();");
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), "0");
   eval("ML.scrollToBottom();");
   EXPECT_GT(std::stoi(eval("return Scroll.getScrollPositionY();")), atTag);

   {
      ConsoleCapture capture;
      eval("ML.scrollToTag(8);");
      EXPECT_TRUE(capture.contains("GuiMLTextCtrl::scrollToTag - tag id 8 not found!"));
   }

   // A control outside the canvas sleeps: a reflow there prints its error and lays nothing out.
   eval("new GuiMLTextCtrl(Sleeper) { profile = MLCanvasProfile; extent = \"200 16\"; text = \"a\"; };");
   auto* sleeper = object<GuiMLTextCtrl>("Sleeper");
   ASSERT_NE(sleeper, nullptr);
   ConsoleCapture capture;
   eval("Sleeper.forceReflow();");
   EXPECT_TRUE(capture.contains("GuiMLTextCtrl::forceReflow can only be called on visible controls."));
   EXPECT_EQ(sleeper->getLines(), nullptr);
   eval("Scroll.delete(); Sleeper.delete();");
}
