// Progress bars: the fraction's clamping, the mirrored variable, the flat bar's fill from either side and
// the bitmap bar's pieces, read back by pixel.
#include "gui/controls/guiProgressBitmapCtrl.h"
#include "gui/controls/guiProgressCtrl.h"
#include "pixelButtonFixture.h"

using namespace guitest;

namespace
{
   typedef PixelButtonTest ProgressTest;

   // Counts the places where a text occurs. The search resumes one character after each match, so
   // overlapping matches would count too.
   size_t count(const std::string& text, const std::string& what)
   {
      size_t found = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
         ++found;
      return found;
   }
}

TEST_F(ProgressTest, ValuesAreClampedAndTheVariableIsFollowed)
{
   for (const char* cls : {"GuiProgressCtrl", "GuiProgressBitmapCtrl"})
   {
      SCOPED_TRACE(cls);
      eval(std::string("new ") + cls + "(Bar) { variable = \"$progress\"; }; Content.add(Bar);");
      const struct
      {
         const char* value;
         // Text that is no number counts as 0. "nan" needs its own case because every ordered
         // comparison with NaN is false, so a plain range check could let it through.
         const char* stored;
      } cases[] = {{"1.5", "1"}, {"-2", "0"}, {"abc", "0"}, {"0.25", "0.25"}, {"", "0"}, {"nan", "0"}};
      for (const auto& c : cases)
      {
         eval(std::string("Bar.setValue(\"") + c.value + "\");");
         EXPECT_EQ(eval("return Bar.getValue();"), c.stored) << c.value;
      }
      eval("$progress = 0.75;");
      // The bar picks up its variable when a frame runs, so the value is read only after one. A
      // value from the variable is clamped as well: 7 becomes 1.
      frame();
      EXPECT_EQ(eval("return Bar.getValue();"), "0.75");
      eval("$progress = 7;");
      frame();
      EXPECT_EQ(eval("return Bar.getValue();"), "1");
      // Frees the name for the second class's bar.
      eval("Bar.delete();");
   }
}

TEST_F(ProgressTest, TheFlatBarFillsItsFractionFromTheLeftOrReversedFromTheRight)
{
   eval("new GuiControlProfile(Bars : Sounding) { border = 0; fillColor = \"0 200 0 255\"; };"
        "new GuiProgressCtrl(Bar) { profile = Bars; position = \"100 100\"; extent = \"200 20\"; };"
        "Content.add(Bar); Bar.setValue(0.5);");
   // The bar spans x 100 to 299, so half of it is 100 pixels. The points at 199 and 200 sit on
   // either side of the edge and would show an error of one pixel.
   const std::vector<Point2I> across = {{100, 110}, {199, 110}, {200, 110}, {299, 110}};
   EXPECT_EQ(probe(across), "00c800 00c800 000000 000000");
   eval("Bar.reverse = 1;");
   EXPECT_EQ(probe(across), "000000 000000 00c800 00c800");
   eval("Bar.setValue(0.004);"); // less than a pixel: nothing
   // 0.004 of 200 pixels is 0.8, which is cut to 0 rather than rounded up.
   EXPECT_EQ(probe(across), "000000 000000 000000 000000");
}

TEST_F(ProgressTest, TheBitmapBarDrawsItsCapsAndMiddleAndWarnsWithTwoPieces)
{
   const std::string three = host("three.png"), two = host("two.png");
   // Each piece is 20 pixels wide: red, green and blue for the left cap, middle and right cap. The
   // second sheet has no third piece.
   for (const auto& [path, band] : {std::pair<std::string, std::string>{three, "20:20=ff0000ff,20=00ff00ff,20=0000ffff"},
                                    std::pair<std::string, std::string>{two, "20:20=ff0000ff,20=00ff00ff"}})
   {
      const ToolResult made = runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), path, "ff00ffff", band});
      ASSERT_EQ(made.exitCode, 0) << made.output;
   }
   eval("new GuiControlProfile(Three : Sounding) { border = 0; bitmap = \"" + three + "\"; };"
        "new GuiControlProfile(Two : Three) { bitmap = \"" + two + "\"; };"
        "new GuiProgressBitmapCtrl(Bar) { profile = Three; position = \"100 100\"; extent = \"200 20\"; };"
        "Content.add(Bar);");
   const std::vector<Point2I> across = {{100, 110}, {119, 110}, {120, 110}, {179, 110}, {180, 110}, {199, 110},
                                        {200, 110}};
   // 0.05 of 200 is 10 pixels, less than a cap, yet the left cap is drawn at its full 20.
   eval("Bar.setValue(0.05);");
   EXPECT_EQ(probe(across), "ff0000 ff0000 000000 000000 000000 000000 000000");
   // At 100 pixels the caps take 20 each and the middle is stretched over the 60 between them, x
   // 120 to 179.
   eval("Bar.setValue(0.5);");
   EXPECT_EQ(probe(across), "ff0000 ff0000 00ff00 00ff00 0000ff 0000ff 000000");

   eval("Bar.setProfile(Two);");
   ConsoleCapture console;
   const std::string bar = probe(across);
   frame();
   EXPECT_EQ(bar, "000000 000000 000000 000000 000000 000000 000000");
   // The warning comes with every drawing: once for the probe and once for the extra frame.
   EXPECT_EQ(count(console.text(), "guiProgressBitmapCtrl only processes an array of bitmaps == 1 or >= 3"), 2u)
      << console.text();
}
