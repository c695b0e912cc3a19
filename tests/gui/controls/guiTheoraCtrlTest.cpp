// The video control: an ffmpeg clip takes the control's size, plays in its colours (against python's
// conversion of the decoded frame) and ends; pause, sleep and a missing file.
#include "gui/controls/guiTheoraCtrl.h"
#include "pixelButtonFixture.h"
#include "platform/platform.h"

using namespace guitest;

namespace
{
   // Every clip is generated by ffmpeg when the test runs, and the control is always the console
   // object named "Video", so a test creates it by script before it calls video() and deletes it
   // at its end.
   class TheoraCtrlTest : public PixelButtonTest
   {
   protected:
      /// A 320 x 240 clip of one colour at 25 frames a second; its path.
      std::string makeClip(const std::string& name, const char* colour, const char* seconds)
      {
         const std::string path = host(name);
         // With "-v error" the output holds only ffmpeg's complaints, which the check below prints
         // on failure; "-y" lets a clip of the same name be overwritten.
         const ToolResult made =
            runTool({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                     std::string("color=c=") + colour + ":s=320x240:r=25:d=" + seconds, "-pix_fmt", "yuv420p",
                     "-c:v", "libtheora", "-q:v", "8", path});
         EXPECT_EQ(made.exitCode, 0) << made.output;
         return path;
      }

      GuiTheoraCtrl* video() { return object<GuiTheoraCtrl>("Video"); }

      /// Draws frames about every 10 ms of real time until done says so or ms pass; whether it did.
      template <class Done>
      bool drawUntil(U32 ms, Done done)
      {
         // Playback is awaited in real time. The unsigned difference from start stays right even
         // if the millisecond counter wraps.
         const U32 start = Platform::getRealMilliseconds();
         while (Platform::getRealMilliseconds() - start < ms)
         {
            // The frame is drawn before done is asked, so the answer reflects what this draw
            // changed.
            frame();
            if (done())
               return true;
            Platform::sleep(10);
         }
         return false;
      }
   };
}

TEST_F(TheoraCtrlTest, AClipTakesItsSizePlaysInItsColoursAndEnds)
{
   const std::string clip = makeClip("red.ogv", "0xc02040", "1.5");
   // The 50 x 50 extent differs from the clip's on purpose: reading 320 x 240 afterwards proves
   // that loading resized the control.
   eval("new GuiTheoraCtrl(Video) { position = \"10 10\"; extent = \"50 50\"; backgroundColor = \"0 0 200 255\";"
        "   theoraFile = \"" + clip + "\"; }; Content.add(Video);");
   EXPECT_EQ(eval("return Video.extent;"), "320 240");
   EXPECT_EQ(eval("return Video.isPlaybackDone();"), "0");
   ASSERT_TRUE(drawUntil(2000, [&] { return video()->getVideo().getCurrentFrame() != nullptr; }));
   const std::string expected = python("gui/controls/videoColour.py", {clip, "320", "240", "0", "160", "120"});
   // The control covers x 10 to 329 and y 10 to 249, so (170, 130) is clip pixel (160, 120) and
   // the other two lie near opposite corners. One reference serves all three because the clip has
   // a single colour.
   EXPECT_EQ(probe({{170, 130}, {12, 12}, {328, 248}}), expected + " " + expected + " " + expected);
   EXPECT_EQ(probe({{331, 130}}), "000000");

   ASSERT_TRUE(drawUntil(5000, [&] { return eval("return Video.isPlaybackDone();") == "1"; }));
   EXPECT_EQ(probe({{170, 130}}), "0000c8"); // closed: the background

   ConsoleCapture console;
   eval("Content.remove(Video);"); // asleep after the end: a pause of nothing
   EXPECT_NE(console.text().find("GuiTheoraCtrl::pause - not playing"), std::string::npos) << console.text();
   eval("Video.delete();");
}

TEST_F(TheoraCtrlTest, PauseNeedsAPlayingVideoAndSleepPausesOrStops)
{
   const std::string clip = makeClip("green.ogv", "0x20c040", "2");
   {
      ConsoleCapture console;
      eval("new GuiTheoraCtrl(Idle); Idle.pause();");
      EXPECT_NE(console.text().find("GuiTheoraCtrl::pause - not playing"), std::string::npos) << console.text();
      // Not playing is not the same as done: a control that never had a file reports 0.
      EXPECT_EQ(eval("return Idle.isPlaybackDone();"), "0");
      eval("Idle.delete();");
   }
   eval("new GuiTheoraCtrl(Video) { theoraFile = \"" + clip + "\"; }; Content.add(Video);");
   ASSERT_TRUE(video()->getVideo().isPlaying());
   EXPECT_EQ(eval("return Video.isPlaybackDone();"), "0");
   // Without stopOnSleep, removal only pauses, and adding the control again resumes playback with
   // no call to play.
   eval("Content.remove(Video);");
   EXPECT_TRUE(video()->getVideo().isPaused());
   eval("Content.add(Video);");
   EXPECT_TRUE(video()->getVideo().isPlaying());

   eval("Video.stopOnSleep = 1; Content.remove(Video);");
   EXPECT_FALSE(video()->getVideo().isPlaying());
   EXPECT_EQ(eval("return Video.isPlaybackDone();"), "1");
   eval("Video.delete();");
}

TEST_F(TheoraCtrlTest, AMissingFileShowsTheBackgroundColour)
{
   eval("new GuiTheoraCtrl(Video) { position = \"10 10\"; extent = \"40 40\"; backgroundColor = \"0 0 200 255\";"
        "   theoraFile = \"" + host("nowhere.ogv") + "\"; }; Content.add(Video); Video.play();");
   EXPECT_EQ(eval("return Video.extent;"), "40 40");
   EXPECT_FALSE(video()->getVideo().isPlaying());
   // The extent stays 40 x 40, so (49, 49) is the last pixel inside and (51, 51) is outside; blue
   // 200 reads back as c8.
   EXPECT_EQ(probe({{20, 20}, {49, 49}, {51, 51}}), "0000c8 0000c8 000000");
}
