// The fading pictures on the stepped tick clock, read back over a white picture against python's
// blending; the eight-piece frame and its error; the chunked, background and movie stand-in controls.
#include "gui/controls/guiBitmapBorderCtrl.h"
#include "gui/controls/guiChunkedBitmapCtrl.h"
#include "gui/controls/guiFadeinBitmapCtrl.h"
#include "pixelButtonFixture.h"

using namespace guitest;

namespace
{
   // Pictures are drawn on a canvas whose time moves only when a test advances SteppedClock, so
   // each fade can be sampled at an exact millisecond.
   class FadeBitmapTest : public PixelButtonTest
   {
   protected:
      void SetUp() override
      {
         PixelButtonTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         mWhite = host("white.png");
         const ToolResult made = runTool(
            {pythonPath(), sourcePath("gui/controls/bitmapTiling.py"), "solid", mWhite, "16", "16", "ffffff"});
         ASSERT_EQ(made.exitCode, 0) << made.output;
         // Without a border, the sampled pixels show only the picture and its fade.
         eval("new GuiControlProfile(Plain : Sounding) { border = 0; };");
      }

      void TearDown() override
      {
         // One test sets this console variable; clearing it here keeps it from reaching later
         // tests even if that one stops early.
         Con::setVariable("$InGuiEditor", "");
         PixelButtonTest::TearDown();
      }

      /// What python says a colour of the given alpha shows over a background.
      std::string blend(const std::string& rgb, int alpha, const std::string& under)
      {
         // Eight hex digits and the terminator fit easily: black at alpha 127 becomes "0000007f".
         char fg[16];
         snprintf(fg, sizeof(fg), "%s%02x", rgb.c_str(), alpha);
         return python("gui/controls/pixelProbe.py", {"blend", fg, under});
      }

      /// The colour at the centre of the control at 100 100, 40 x 40.
      std::string centre() { return probe({{120, 120}}); }

      // Compares two "rrggbb" strings channel by channel, so "808080" and "7f7f7f" are within 1.
      // Both must hold six hex digits, as std::stoi throws on anything else.
      static bool within(const std::string& a, const std::string& b, int levels)
      {
         for (size_t c = 0; c < 6; c += 2)
            if (std::abs(std::stoi(a.substr(c, 2), nullptr, 16) - std::stoi(b.substr(c, 2), nullptr, 16)) > levels)
               return false;
         return a.size() == b.size();
      }

      std::string mWhite;
   };
}

TEST_F(FadeBitmapTest, TheBlackOverlayComesAndGoesAndOnDoneRunsEachFrameAfterTheEnd)
{
   eval("function Fader::onDone(%this) { $log = $log @ \"done \"; }"
        "new GuiFadeinBitmapCtrl(Fader) { profile = Plain; position = \"100 100\"; extent = \"40 40\";"
        "   bitmap = \"" + mWhite + "\"; }; Content.add(Fader);");
   // Milliseconds since wake and the overlay's alpha then.
   const struct
   {
      // Times count from the wake, not from the previous row. The defaults they trace are 1000 ms
      // of fading in, 2000 of waiting and 1000 of fading out; halfway through a fade, 255 / 2
      // gives 127. The 3999 row is already black but not yet done.
      U32 at;
      int alpha;
   } steps[] = {{0, 255}, {500, 127}, {1000, 0}, {2999, 0}, {3500, 127}, {3999, 255}, {4000, 255}, {9000, 255}};
   U32 now = 0;
   for (const auto& s : steps)
   {
      // The clock takes a step, not a time, hence the difference from the previous row.
      SteppedClock::advance(s.at - now);
      now = s.at;
      // Sampling the pixel draws the frame that runs onDone, so it has to come before the log is
      // read; each step past the end then logs exactly one "done ".
      const std::string drawn = centre(), expected = blend("000000", s.alpha, "ffffff");
      EXPECT_TRUE(within(drawn, expected, 1)) << s.at << " ms: " << drawn << " vs " << expected;
      const bool ended = s.at >= 4000;
      EXPECT_EQ(eval("return Fader.done;"), ended ? "1" : "0") << s.at;
      EXPECT_EQ(takeLog(), ended ? "done " : "") << s.at;
   }
   frame();
   frame();
   EXPECT_EQ(takeLog(), "done done ");

   // With this variable set the callback is held back, although the fade is still over.
   eval("$InGuiEditor = 1;");
   frame();
   EXPECT_EQ(takeLog(), "");
}

TEST_F(FadeBitmapTest, WithoutAFadeOutThePictureStaysAndAClickCallsTheScript)
{
   eval("function Fader::click(%this) { $log = $log @ \"click \"; }"
        "new GuiFadeinBitmapCtrl(Fader) { profile = Plain; position = \"100 100\"; extent = \"40 40\";"
        "   fadeoutTime = 0; bitmap = \"" + mWhite + "\"; }; Content.add(Fader);");
   // 3000 ms is the fade in plus the wait. With no fade out the control is done at that point, and
   // the picture is still fully white a minute later.
   SteppedClock::advance(3000);
   EXPECT_EQ(centre(), "ffffff");
   EXPECT_EQ(eval("return Fader.done;"), "1");
   SteppedClock::advance(60000);
   EXPECT_EQ(centre(), "ffffff");
   moveTo(120, 120);
   click();
   EXPECT_EQ(takeLog(), "click ");
}

TEST_F(FadeBitmapTest, TheIdleCameraPictureFadesItselfInAndOut)
{
   eval("new GuiIdleCamFadeBitmapCtrl(Idle) { profile = Plain; position = \"100 100\"; extent = \"40 40\";"
        "   bitmap = \"" + mWhite + "\"; }; Content.add(Idle);");
   EXPECT_EQ(centre(), "000000"); // no fade yet: transparent
   // The rows run in order on one control, each starting a new fade. A quarter of the default 1000
   // ms gives 255 / 4 = 63 going in and 255 - 63.75 = 191 going out.
   const struct
   {
      const char* fade;
      U32 after;
      int alpha;
      const char* done;
   } cases[] = {{"fadeIn", 250, 63, "0"}, {"fadeIn", 1000, 255, "1"}, {"fadeOut", 250, 191, "0"},
                {"fadeOut", 1000, 0, "1"}};
   for (const auto& c : cases)
   {
      eval(std::string("Idle.") + c.fade + "();");
      SteppedClock::advance(c.after);
      // White over black, the reverse of the overlay test: here the picture's own alpha changes
      // and the empty canvas shows through.
      const std::string drawn = centre(), expected = blend("ffffff", c.alpha, "000000");
      EXPECT_TRUE(within(drawn, expected, 1)) << c.fade << " " << c.after << ": " << drawn << " vs " << expected;
      EXPECT_EQ(eval("return Idle.done;"), c.done) << c.fade << " " << c.after;
   }
   // Fade times of 0 end at once, without dividing by them.
   eval("Idle.fadeinTime = 0; Idle.fadeIn();");
   // The last row left the picture transparent and the clock has not moved since, so white can
   // only come from the immediate end.
   EXPECT_EQ(centre(), "ffffff");
}

TEST_F(FadeBitmapTest, TheFrameIsCutFromEightPiecesAndSevenGiveOneErrorPerWake)
{
   const std::string eight = host("eight.png"), seven = host("seven.png");
   const std::string script = sourcePath("gui/core/bitmapSheet.py");
   // Three rows of pieces, each given as width=colour. As the probes below confirm, the order is
   // top left, top right, top edge; left, right; then bottom left, bottom edge, bottom right. The
   // edge comes last in the first row but in the middle of the last one.
   ASSERT_EQ(runTool({pythonPath(), script, eight, "ff00ffff", "4:4=ff0000ff,4=00ff00ff,6=0000ffff",
                      "6:4=ffff00ff,4=00ffffff", "4:4=800080ff,6=ffffffff,4=ff8000ff"})
                .exitCode,
             0);
   // The same sheet without its bottom right piece.
   ASSERT_EQ(runTool({pythonPath(), script, seven, "ff00ffff", "4:4=ff0000ff,4=00ff00ff,6=0000ffff",
                      "6:4=ffff00ff,4=00ffffff", "4:4=800080ff,6=ffffffff"})
                .exitCode,
             0);
   eval("new GuiControlProfile(Eight) { border = 0; opaque = 1; fillColor = \"0 0 200 255\"; bitmap = \"" + eight +
        "\"; };"
        "new GuiControlProfile(Seven : Eight) { bitmap = \"" + seven + "\"; };"
        "new GuiBitmapBorderCtrl(Frame) { profile = Eight; position = \"100 100\"; extent = \"60 40\"; };"
        "Content.add(Frame);");
   // Corners at their size, edges stretched between them, the fill inside.
   const std::vector<Point2I> points = {{100, 100}, {103, 103}, {104, 101}, {155, 102}, {156, 100}, {159, 103},
                                        {101, 104}, {102, 135}, {157, 120}, {101, 137}, {130, 138}, {158, 139},
                                        {130, 120}, {160, 120}};
   // The points sit on both sides of the joins: with 4-pixel corners in a 60 x 40 frame, the top
   // edge runs from x 104 to 155 and the sides from y 104 to 135. The last point is one pixel
   // outside and must stay black.
   EXPECT_EQ(probe(points), "ff0000 ff0000 0000ff 0000ff 00ff00 00ff00 ffff00 ffff00 00ffff 800080 ffffff ff8000 "
                            "0000c8 000000");
   eval("Eight.opaque = 0;");
   EXPECT_EQ(probe({{130, 120}}), "000000");

   ConsoleCapture console;
   const std::string error = "GuiBitmapBorderCtrl: Could not construct bitmap array for profile 'Seven'";
   eval("Frame.setProfile(Seven);");
   frame();
   // Seven copied opaque = 1 when it was created, before Eight was changed, so black in the middle
   // shows that the fill is dropped along with the pieces.
   EXPECT_EQ(probe({{100, 100}, {130, 101}, {130, 120}}), "000000 000000 000000");
   EXPECT_NE(console.text().find(error), std::string::npos) << console.text();
   // First and last occurrence coincide, so the error appeared once although several frames have
   // been drawn.
   EXPECT_EQ(console.text().find(error), console.text().rfind(error)) << console.text();
   EXPECT_FALSE(object<GuiBitmapBorderCtrl>("Frame")->hasFrame());
   // Taking the control out and putting it back wakes it again, which must report the error a
   // second time.
   eval("Content.remove(Frame); Content.add(Frame);");
   const std::string& text = console.text();
   EXPECT_NE(text.find(error), text.rfind(error)) << text;
}

TEST_F(FadeBitmapTest, TheChunkedPictureComesFromItsNameOrItsVariable)
{
   const std::string red = host("red.png");
   ASSERT_EQ(runTool({pythonPath(), sourcePath("gui/controls/bitmapTiling.py"), "solid", red, "8", "8", "ff0000"})
                .exitCode,
             0);
   eval("$backdrop = \"" + red + "\";"
        "new GuiChunkedBitmapCtrl(Chunk) { position = \"100 100\"; extent = \"40 40\"; variable = \"$backdrop\";"
        "   bitmap = \"" + mWhite + "\"; }; Content.add(Chunk);");
   // The 16 x 16 picture reaches both corners of the 40 x 40 control and nothing beyond. The
   // variable is named but useVariable is off, so the bitmap field decides.
   EXPECT_EQ(probe({{101, 101}, {138, 138}, {141, 120}}), "ffffff ffffff 000000");
   eval("Chunk.useVariable = 1; Chunk.setBitmap(\"" + mWhite + "\");"); // the variable wins
   EXPECT_EQ(centre(), "ff0000");
   eval("Chunk.useVariable = 0; Chunk.setBitmap(\"" + host("missing.png") + "\");");
   // A file that cannot be loaded drops the previous texture, so the red picture does not linger.
   EXPECT_EQ(object<GuiChunkedBitmapCtrl>("Chunk")->getTexture(), nullptr);
   EXPECT_EQ(centre(), "000000");
}

TEST_F(FadeBitmapTest, TheBackgroundDrawsOnlyItsChildrenAndTheMovieStandInIsDone)
{
   eval("new GuiControlProfile(Filled) { opaque = 1; fillColor = \"0 200 0 255\"; border = 1;"
        "   borderColor = \"200 0 0 255\"; };"
        "new GuiBackgroundCtrl(Back) { profile = Filled; position = \"100 100\"; extent = \"40 40\";"
        "   new GuiControl() { profile = Filled; position = \"10 10\"; extent = \"10 10\"; }; };"
        "Content.add(Back); new GuiAviBitmapCtrl(Movie);");
   // The first two points would be the control's own border and fill, yet both stay black; the
   // child has the same profile and does show its fill, 200 being c8.
   EXPECT_EQ(probe({{100, 100}, {105, 105}, {115, 115}}), "000000 000000 00c800");
   EXPECT_EQ(eval("return Back.isContainer;"), "1");
   // Movie is never added to the canvas, so it is done without waking or drawing.
   EXPECT_EQ(eval("return Movie.done;"), "1");
}
