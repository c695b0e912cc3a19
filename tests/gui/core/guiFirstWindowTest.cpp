// README's first window, run as a newcomer runs it: its lines, read from README itself, written to a
// directory outside the tree and given to the launcher on the program's Xvfb; the frame it shows, saved by
// "screenShot", equals what PIL draws from the same description, with its "Hello" composited from the
// font cache file the run left beside the script, within 1 per channel.
#include "../guiTestFixture.h"
#include "readmeLines.h"
#include "support/launcherScript.h"
#include "support/xvfbServer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace guitest;

TEST(FirstWindow, READMEsLinesShowTheFramedPanelAndItsHelloPythonDraws)
{
   SKELMORE_REQUIRE_XVFB();
   const std::string lines = readmeScriptBlock("- A first window:");
   ASSERT_NE(lines.find("new GuiCanvas(Canvas);"), std::string::npos) << "README's first window was not found";
   // The script's own directory outlives the run: the font cache is written there when the engine stops.
   fstest::TempDir dir;
   const std::string script = dir / "first.cs", shot = dir / "first.png", reference = dir / "reference.png";
   fstest::writeHostFile(script, "enableWinConsole(true);\n" + lines + "schedule(600, 0, screenShot, \"" + shot +
                                    "\", \"PNG\");\nschedule(1500, 0, quit);\n");
   const ToolResult run = runTool({"/usr/bin/timeout", "60", launchertest::launcherPath(), script});
   EXPECT_EQ(run.exitCode, 0) << run.output;
   EXPECT_EQ(run.output.find("rror"), std::string::npos) << "a newcomer's first window prints no errors:\n"
                                                         << run.output;
   ASSERT_TRUE(std::filesystem::exists(shot)) << run.output;
   std::string font;
   for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().extension() == ".uft" && entry.path().filename().string().rfind("DejaVu Sans 14", 0) == 0)
         font = entry.path().string();
   ASSERT_FALSE(font.empty()) << "the run leaves the font's cache beside the script";

   const ToolResult size =
      runTool({pythonPath(), "-c", "import sys\nfrom PIL import Image\nprint(*Image.open(sys.argv[1]).size)\n", shot});
   ASSERT_EQ(size.exitCode, 0) << size.output;
   EXPECT_EQ(size.output, "800 600\n") << "the window takes the initial mode";
   std::istringstream wh(size.output);
   std::string w, h;
   wh >> w >> h;
   const ToolResult drawn =
      runTool({pythonPath(), sourcePath("gui/core/firstWindowReference.py"), w, h, reference, font});
   ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
   // The largest difference of any channel, and the box of the pixels that differ by more than 1.
   const ToolResult compared = runTool(
      {pythonPath(), "-c",
       "import sys\nfrom PIL import Image, ImageChops\na = Image.open(sys.argv[1]).convert('RGB')\n"
       "b = Image.open(sys.argv[2]).convert('RGB')\nd = ImageChops.difference(a, b)\n"
       "print(max(high for _, high in d.getextrema()), d.point(lambda v: 255 if v > 1 else 0).getbbox())\n",
       shot, reference});
   EXPECT_EQ(compared.exitCode, 0) << compared.output;
   EXPECT_EQ(compared.output.substr(compared.output.find(' ') + 1), "None\n") << compared.output;
   // And "Hello" is there: dark glyph pixels on the panel inside the text control.
   const ToolResult inked = runTool(
      {pythonPath(), "-c",
       "import sys\nfrom PIL import Image\na = Image.open(sys.argv[1]).convert('RGB').crop((240, 180, 360, 204))\n"
       "print(sum(1 for p in a.getdata() if sum(p) < 200))\n",
       shot});
   EXPECT_GT(std::atoi(inked.output.c_str()), 40) << inked.output;
}
