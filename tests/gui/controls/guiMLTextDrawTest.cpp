// The rich text control drawn on the OpenGL back end and read back by pixel. The control sits at (100, 100)
// on a "0 0 80" fill; a glyph of the test face is a block 8 wide from 2 to 11 pixels below its line's top,
// and a link's underline lies 14 below it.
#include "mlTextCanvasFixture.h"
#include "pixelButtonFixture.h"

using namespace guitest;

namespace
{
   typedef PixelTestOf<MLCanvasTest> MLDrawTest;
}

TEST_F(MLDrawTest, RunsShadowsDivsBitmapsAndUnderlinesDrawWhereTheLayoutPutThem)
{
   const std::string picture = host("red.png");
   const ToolResult png = runTool({pythonPath(), "-c",
                                   "import sys; from PIL import Image; "
                                   "Image.new('RGBA', (40, 20), (255, 0, 0, 255)).save(sys.argv[1])",
                                   picture});
   ASSERT_EQ(png.exitCode, 0) << png.output;
   GuiMLTextCtrl* ml = makeML("");
   ASSERT_NE(ml, nullptr);
   const struct
   {
      std::string text;
      std::vector<Point2I> points;
      const char* colours;
   } cases[] = {
      // Each run in its colour; the blank between glyph blocks and the fill beside them.
      {"<color:ff0000>ab<color:00ff00>c", {{104, 106}, {112, 106}, {120, 106}, {128, 106}, {104, 101}},
       "ff0000 ff0000 00ff00 000050 000050"},
      // The shadow 2 right and 3 down, under the text.
      {"<shadow:2:3><shadowcolor:ffff00>a", {{104, 106}, {108, 113}, {101, 113}, {103, 104}},
       "ffffff ffff00 000050 ffffff"},
      // A div line is filled across the control's width; the line after the newline is not.
      {"<div:1>ab\ncd", {{150, 101}, {299, 115}, {150, 117}, {104, 106}}, "007800 007800 000050 ffffff"},
      // The underline covers the link's characters only.
      {"x<a:t>ab</a>y", {{104, 106}, {112, 106}, {107, 114}, {108, 114}, {123, 114}, {125, 114}, {128, 114}},
       "ffffff 0000ff 000050 0000ff 0000ff 000050 000050"},
      // A link whose target starts "GameLink" has no underline.
      {"x<a:GameLink1>ab</a>y", {{112, 106}, {112, 114}}, "0000ff 000050"},
      // A bitmap at the top left, the text beside it.
      {"<bitmap:" + picture + ">a", {{110, 110}, {139, 119}, {144, 106}, {141, 101}}, "ff0000 ff0000 ffffff 000050"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.text);
      ml->setText(c.text.c_str());
      EXPECT_EQ(probe(c.points), c.colours);
   }
}

TEST_F(MLDrawTest, ASelectionAcrossPartOfALinkHighlightsItsCharactersOnly)
{
   // "x", the link "ab" (positions 6 and 7), "y" at 12.
   GuiMLTextCtrl* ml = makeML("x<a:t>ab</a>y");
   ASSERT_NE(ml, nullptr);
   // From "y" back into the link's second character: "b" through the closing tag.
   dragFromTo({128, 104}, {117, 104});
   ASSERT_EQ(selection(ml), "7..11");
   // "a" keeps the link colour and its underline; "b" is "fontColorHL" on a "fillColorHL" box one pixel
   // wider and taller than the character and line, its underline still in the link colour; "y" is plain.
   EXPECT_EQ(probe({{112, 106}, {112, 114}, {120, 106}, {120, 101}, {124, 116}, {120, 114}, {128, 106}, {116, 116}}),
             "0000ff 0000ff 000000 007800 007800 0000ff ffffff 007800");
}

TEST_F(MLDrawTest, SetAlphaScalesTheTextAndItsShadowButNotTheHighlight)
{
   GuiMLTextCtrl* ml = makeML("<shadow:2:3><shadowcolor:ffff00>a");
   ASSERT_NE(ml, nullptr);
   eval("ML.setAlpha(0.5);");
   // 0.5 of 255 truncates to 127.
   const std::string text = python("gui/controls/pixelProbe.py", {"blend", "ffffff7f", "000050"});
   const std::string shadow = python("gui/controls/pixelProbe.py", {"blend", "ffff007f", "000050"});
   const std::string both =
      python("gui/controls/pixelProbe.py", {"blend", "ffffff7f", python("gui/controls/pixelProbe.py",
                                                                         {"blend", "ffff007f", "000050"})});
   EXPECT_EQ(probe({{101, 103}, {108, 113}, {104, 106}}), text + " " + shadow + " " + both);
   eval("ML.setAlpha(0);");
   EXPECT_EQ(probe({{101, 103}, {108, 113}}), "000050 000050");
}
