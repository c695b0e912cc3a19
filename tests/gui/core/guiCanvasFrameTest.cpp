// The canvas's frame: what the OpenGL back end leaves in the window (read back through "screenShot" and
// PIL), video modes chosen from the device's list, and the fences of the recording back end in the order
// the frames issue and wait on them.
#include "../canvasTestFixture.h"
#include "V3D/gameFrameworkHooks.h"

#include <filesystem>
#include <set>

using namespace guitest;
using namespace pcD3D9Test;

namespace
{
   // Keeps the fixture's own back end, whose session records the device calls; the fence and draw
   // tests below read those calls instead of pixels.
   class CanvasFrameTest : public CanvasTest
   {
   };

   // Draws with OpenGL so that real pixels can be read back, and reduces a frame to its distinct
   // colours and how often each occurs.
   class CanvasPixelTest : public CanvasTest
   {
   protected:
      const char* backend() const override { return "opengl"; }

      /// The next frame's colours by PIL: "PNG w h" and "rrggbb count" lines.
      std::string frameColours()
      {
         const std::string file = host("frame.png");
         // Without this, a screenshot that failed to be written would go unnoticed, because the
         // picture of an earlier call would be read again.
         std::filesystem::remove(file);
         // This only asks for the picture; the frame drawn next produces it, so the request has to
         // come before frame().
         eval("screenShot(\"" + file + "\", \"PNG\");");
         frame();
         const ToolResult colours = runTool({pythonPath(), sourcePath("gui/colours.py"), file});
         EXPECT_EQ(colours.exitCode, 0) << colours.output;
         return colours.output;
      }
   };
}

TEST_F(CanvasPixelTest, TheFrameShowsTheClearColourAndTransparentBlackWithoutLayers)
{
   // Set before the canvas is made, so that its window opens at this size; 640 x 480 gives the
   // 307200 pixels expected below.
   Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
   const ColorI oldColour = GameFramework::getCanvasClearColor();
   GameFramework::setCanvasClearColor(ColorI(10, 200, 30, 255));
   eval("new GuiControlProfile(Bare) { opaque = 0; border = 0; };");
   ASSERT_NE(makeCanvas("new GuiControl(Content) { profile = Bare; };"), nullptr);
   ASSERT_NE(window(), nullptr);
   eval("Canvas.setContent(Content);");
   // 10, 200, 30 is 0a c8 1e in hex. A single colour line with the full count means that no pixel
   // differs.
   EXPECT_EQ(frameColours(), "PNG 640 480\n0ac81e 307200\n") << "a layer that draws nothing shows the clear colour";
   eval("new GuiControlProfile(Red) { opaque = 1; fillColor = \"255 0 0 255\"; border = 0; };"
        "Canvas.pushDialog(new GuiControl(Hidden) { profile = Red; visible = 0; }, 1);");
   EXPECT_EQ(frameColours(), "PNG 640 480\n0ac81e 307200\n") << "a hidden layer is not drawn";
   eval("Hidden.setVisible(1);");
   EXPECT_EQ(frameColours(), "PNG 640 480\nff0000 307200\n");
   eval("Canvas.popDialog(Hidden);");
   // Content is the last layer left, so popping it by name empties the canvas.
   eval("Canvas.popDialog(Content);");
   EXPECT_EQ(frameColours(), "PNG 640 480\n000000 307200\n") << "no layers: cleared again, to transparent black";
   GameFramework::setCanvasClearColor(oldColour);
}

TEST_F(CanvasFrameTest, AMissingDimensionComesFromTheFirstModeThatHasTheOther)
{
   Con::setVariable("$pref::Video::mode", "800 600 false 32 60 0");
   ASSERT_NE(makeCanvas(), nullptr);
   ASSERT_NE(window(), nullptr);
   const Vector<GFXDisplayMode>& modes = *canvas()->getVideoModes();
   ASSERT_FALSE(modes.empty());
   EXPECT_EQ(eval("Canvas.getModeCount();"), std::to_string(modes.size()));
   EXPECT_EQ(eval("Canvas.getMode(" + std::to_string(modes.size() - 1) + ");"), modes.last().toString().utf8());
   // The resolution the first listed mode with that width (height) gives, else the one kept.
   auto firstWith = [&](S32 width, S32 height, const char* kept)
   {
      // A zero dimension switches off its half of the test: for (0, 768) only the height decides.
      // The first match in list order wins, so the result depends on the order of the device's
      // modes.
      for (const GFXDisplayMode& m : modes)
         if ((width && m.width == width) || (height && m.height == height))
            return std::to_string(m.width) + " " + std::to_string(m.height);
      return std::string(kept);
   };
   const std::string for768 = firstWith(0, 768, "800 600");
   ASSERT_EQ(for768, "1024 768") << "the device lists a mode 768 high";
   // The fallback is 1024 768 because the cases below run in sequence on one canvas, and that is
   // the mode in force when 640 is asked for.
   const std::string for640 = firstWith(640, 0, "1024 768");
   const struct
   {
      std::string call;
      std::string used; ///< the resolution the error names, "" for no error
      std::string mode;
   } cases[] = {
      {"0, 768, false", for768, for768 + " false 32 60 0"},
      {"0, 0, false", for768, for768 + " false 32 60 0"},
      {"640, 0, false", for640, for640 + " false 32 60 0"},
      {"0, 701, false", firstWith(0, 701, for640.c_str()), firstWith(0, 701, for640.c_str()) + " false 32 60 0"},
      {"800, 600, false, 16", "", "800 600 false 16 60 0"},
      {"-5, -7, false", "800 600", "800 600 false 16 60 0"},
      {"700, 500, false, \"\", 75, 2", "", "700 500 false 16 75 2"},
   };
   // Each case starts from the mode the one before it left, so their order matters: "0, 0" keeps
   // the resolution found for 768, "-5, -7" keeps 800 600 along with the 16 set just before, and
   // the empty argument in the last case keeps that 16 too.
   for (const auto& c : cases)
   {
      // A new capture for each case, so the errors compared are those of this call alone.
      ConsoleCapture console;
      eval("Canvas.setVideoMode(" + c.call + ");");
      std::vector<std::string> expected;
      // With no resolution named the expected list stays empty, and the comparison then demands
      // that the call logs no error.
      if (!c.used.empty())
      {
         // Cuts the two numbers out of the call as written: "640, 0, false" gives "640, 0", while
         // the used "640 480" is rewritten as "640, 480".
         const std::string requested = c.call.substr(0, c.call.find(", false"));
         expected.push_back("GuiCanvas::setVideoMode(): Error - Invalid resolution of (" + requested +
                            ") - attempting (" + c.used.substr(0, c.used.find(' ')) + ", " +
                            c.used.substr(c.used.find(' ') + 1) + ")");
      }
      EXPECT_EQ(console.errors(), expected) << c.call;
      EXPECT_EQ(eval("Canvas.getVideoMode();"), c.mode) << c.call;
      EXPECT_EQ(std::string(Con::getVariable("$pref::Video::mode")), c.mode) << c.call;
   }
   // The last case has to reach the real window, not only the stored mode string.
   EXPECT_EQ(window()->getClientExtent(), Point2I(700, 500));
}

TEST_F(CanvasFrameTest, WithTwoFencesEachFrameIssuesOneAndWaitsOnTheOther)
{
   ASSERT_NE(makeCanvas("numFences = 2;"), nullptr);
   ASSERT_NE(window(), nullptr);
   EXPECT_EQ(canvas()->getNumFences(), 2);
   // Drops what making the canvas recorded, so the list starts with the first frame.
   session().takeCalls();
   std::vector<std::string> fenceCalls;
   for (int i = 0; i < 3; ++i)
   {
      frame();
      for (const std::string& call : session().takeCalls())
      {
         if (call.find(".Issue(") == std::string::npos && call.find(".GetData(") == std::string::npos)
            continue;
         // A wait asks until the fence has passed: its repeated asks count once.
         const std::string asked = call.substr(0, call.find(" ->"));
         if (fenceCalls.empty() || fenceCalls.back() != asked)
            fenceCalls.push_back(asked);
      }
      // Marks the end of a frame, and also keeps equal calls on either side of it from being
      // merged into one.
      fenceCalls.push_back("--");
   }
   // One issue and a marker for the first frame, then issue, wait and marker for the next two: 2 +
   // 3 + 3 = 8. It must be fatal, since entries 0 and 2 are read below.
   ASSERT_EQ(fenceCalls.size(), 8u) << ::testing::PrintToString(fenceCalls);
   // The first frame waits on a fence never issued: nothing to wait for.
   const std::string first = fenceCalls[0].substr(0, fenceCalls[0].find('.'));
   const std::string second = fenceCalls[2].substr(0, fenceCalls[2].find('.'));
   EXPECT_NE(first, second);
   EXPECT_EQ(fenceCalls, (std::vector<std::string>{first + ".Issue(END)", "--", second + ".Issue(END)",
                                                   first + ".GetData(0, FLUSH)", "--", first + ".Issue(END)",
                                                   second + ".GetData(0, FLUSH)", "--"}));
}

TEST_F(CanvasFrameTest, AFenceCountBeyondTheBoundMakesOnlyTheBoundsFences)
{
   // A GUI file's count is outside input: a billion fences would not fit in memory.
   ASSERT_NE(makeCanvas("numFences = 1000000000;"), nullptr);
   ASSERT_NE(window(), nullptr);
   EXPECT_EQ(canvas()->getNumFences(), 1000000000) << "the field keeps what it was given";
   session().takeCalls();
   std::set<std::string> issued;
   // Twice as many frames as the bound: a longer ring would go on to issue fences with new names,
   // while one of the right length comes round again and adds none to the set.
   for (int i = 0; i < 2 * GuiCanvas::MaxFences; ++i)
   {
      frame();
      for (const std::string& call : session().takeCalls())
         if (call.find(".Issue(") != std::string::npos)
            issued.insert(call.substr(0, call.find('.')));
   }
   EXPECT_EQ(issued.size(), size_t(GuiCanvas::MaxFences));
}

TEST_F(CanvasFrameTest, TheSoftwareCursorIsDrawnWhileThePlatformsIsHiddenAndADeletedOneIsForgotten)
{
   const ToolResult made =
      runTool({pythonPath(), "-c",
               "import sys\nfrom PIL import Image\nImage.new('RGBA', (4, 4), (255, 0, 0, 255)).save(sys.argv[1])\n",
               host("arrow.png")});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   eval("new GuiCursor(DefaultCursor) { bitmapName = \"" + host("arrow.png") + "\"; hotSpot = \"1 1\"; };");
   ASSERT_NE(makeCanvas("new GuiControl(Content);"), nullptr);
   ASSERT_NE(window(), nullptr);
   EXPECT_EQ(canvas()->getDefaultCursor(), object<GuiCursor>("DefaultCursor"));
   eval("Canvas.setContent(Content);");
   moveTo(100, 100);
   // The draws of a frame: the software cursor adds one.
   auto draws = [this]
   {
      // Empties the record first, so only the draws of this one frame are counted.
      session().takeCalls();
      frame();
      return callsWith(session().takeCalls(), "DrawPrimitive").size();
   };
   const size_t withPlatformCursor = draws();
   window()->setCursorVisible(false);
   const size_t withSoftwareCursor = draws();
   EXPECT_EQ(withSoftwareCursor, withPlatformCursor + 1);
   eval("Canvas.hideCursor();");
   EXPECT_EQ(draws(), withPlatformCursor) << "the canvas's own wish to hide it";
   // Shown again before the deletion, so that the missing draw below is due to the deleted cursor
   // and not to the earlier hideCursor.
   eval("Canvas.showCursor(); DefaultCursor.delete();");
   window()->setCursorVisible(false);
   EXPECT_EQ(canvas()->getDefaultCursor(), nullptr) << "held weakly: a deleted cursor is gone";
   EXPECT_EQ(draws(), withPlatformCursor);
}
