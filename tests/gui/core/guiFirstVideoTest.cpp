// README's first video, run as a newcomer runs it: the first window's lines and the video's, read from
// README itself, beside an ffmpeg clip of two plain colours, given to the launcher on the program's Xvfb;
// a "screenShot" in each colour, with the video paused there, shows it over the control as python's
// conversion of the decoded frame gives it, within 1 per channel.
#include "../guiTestFixture.h"
#include "readmeLines.h"
#include "support/launcherScript.h"
#include "support/xvfbServer.h"

#include <filesystem>

using namespace guitest;

TEST(FirstVideo, READMEsLinesPlayBothColoursOfTheClipOverThePanel)
{
   SKELMORE_REQUIRE_XVFB();
   const std::string window = readmeScriptBlock("- A first window:");
   const std::string video = readmeScriptBlock("- A first video:");
   ASSERT_NE(video.find("GuiTheoraCtrl"), std::string::npos) << "README's first video was not found";
   fstest::TempDir dir;
   const std::string script = dir / "video.cs", clip = dir / "clip.ogv";
   // Two seconds of each colour at 25 frames a second: frames 25 and 75 are the middles.
   const ToolResult made = runTool(
      {"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0xc02040:s=320x240:r=25:d=2", "-f",
       "lavfi", "-i", "color=c=0x20c040:s=320x240:r=25:d=2", "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0",
       "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "8", clip});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   const std::string shots[2] = {dir / "first.png", dir / "second.png"};
   // Each shot is taken with the video paused inside its colour's second half-window (from 1 s and from 3 s
   // of playback), so that a slow frame on a loaded machine cannot carry the picture past its colour.
   const std::string shooter =
      "function shootAt(%from, %file, %then) {\n"
      "   if (Video.getCurrentTime() < %from) { schedule(20, 0, shootAt, %from, %file, %then); return; }\n"
      "   Video.pause();\n"
      "   schedule(300, 0, screenShot, %file, \"PNG\");\n"
      "   schedule(600, 0, %then);\n"
      "}\n"
      "function secondShot() { Video.play(); shootAt(3, \"" + shots[1] + "\", quit); }\n"
      "shootAt(1, \"" + shots[0] + "\", secondShot);\n";
   fstest::writeHostFile(script, "enableWinConsole(true);\n" + window + video + shooter);
   const ToolResult run = runTool({"/usr/bin/timeout", "60", launchertest::launcherPath(), script});
   EXPECT_EQ(run.exitCode, 0) << run.output;
   EXPECT_EQ(run.output.find("rror"), std::string::npos) << run.output;

   // The panel is at 220 160 and the video 20 20 inside it: the clip's centre is at 400 300.
   const int frames[2] = {25, 75};
   for (int i = 0; i < 2; ++i)
   {
      ASSERT_TRUE(std::filesystem::exists(shots[i])) << run.output;
      const ToolResult expected =
         runTool({pythonPath(), sourcePath("gui/controls/videoColour.py"), clip, "320", "240",
                  std::to_string(frames[i]), "160", "120"});
      ASSERT_EQ(expected.exitCode, 0) << expected.output;
      const ToolResult shown = runTool({pythonPath(), sourcePath("gui/controls/pixelProbe.py"), shots[i], "400,300",
                                        "241,181", "558,418"});
      ASSERT_EQ(shown.exitCode, 0) << shown.output;
      const std::string colour = expected.output.substr(0, 6);
      std::istringstream words(shown.output);
      for (std::string word; words >> word;)
         for (size_t c = 0; c < 6; c += 2)
            EXPECT_LE(std::abs(std::stoi(word.substr(c, 2), nullptr, 16) - std::stoi(colour.substr(c, 2), nullptr, 16)),
                      1)
               << "shot " << i << ": " << shown.output << " against python's " << colour;
   }
}
