// README's first window, run as a newcomer runs it: its lines, read from README itself, given to the
// launcher from a directory outside the tree on the program's Xvfb; the frame it shows, saved by
// "screenShot", equals what PIL draws from the same description, pixel for pixel.
#include "../guiTestFixture.h"
#include "support/launcherScript.h"
#include "support/xvfbServer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace guitest;

namespace
{
   /// The indented script block that follows README's "A first window" item, without its indent.
   std::string firstWindowLines()
   {
      std::ifstream readme(std::string(SKELMORE_SOURCE_DIR) + "/README.md");
      std::string line, script;
      bool inItem = false, inBlock = false;
      while (std::getline(readme, line))
      {
         if (line.rfind("- A first window:", 0) == 0)
            inItem = true;
         else if (inItem && line.rfind("      ", 0) == 0)
         {
            inBlock = true;
            script += line.substr(6) + "\n";
         }
         else if (inBlock)
            break;
      }
      return script;
   }
}

TEST(FirstWindow, READMEsLinesShowTheFramedPanelPythonDraws)
{
   SKELMORE_REQUIRE_XVFB();
   const std::string lines = firstWindowLines();
   ASSERT_NE(lines.find("new GuiCanvas(Canvas);"), std::string::npos) << "README's first window was not found";
   fstest::TempDir shots;
   const std::string shot = shots / "first.png", reference = shots / "reference.png";
   const launchertest::ScriptRun run = launchertest::runScript(
      lines + "schedule(600, 0, screenShot, \"" + shot + "\", \"PNG\");\nschedule(1500, 0, quit);\n", 60, false);
   EXPECT_EQ(run.exitCode, 0) << run.output;
   EXPECT_EQ(run.output.find("rror"), std::string::npos) << "a newcomer's first window prints no errors:\n"
                                                         << run.output;
   ASSERT_TRUE(std::filesystem::exists(shot)) << run.output;

   const ToolResult size =
      runTool({pythonPath(), "-c", "import sys\nfrom PIL import Image\nprint(*Image.open(sys.argv[1]).size)\n", shot});
   ASSERT_EQ(size.exitCode, 0) << size.output;
   EXPECT_EQ(size.output, "800 600\n") << "the window takes the initial mode";
   std::istringstream wh(size.output);
   std::string w, h;
   wh >> w >> h;
   const ToolResult drawn = runTool({pythonPath(), sourcePath("gui/core/firstWindowReference.py"), w, h, reference});
   ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
   const ToolResult compared =
      runTool({pythonPath(), "-c",
               "import sys\nfrom PIL import Image, ImageChops\na = Image.open(sys.argv[1]).convert('RGB')\n"
               "b = Image.open(sys.argv[2]).convert('RGB')\nprint(ImageChops.difference(a, b).getbbox())\n",
               shot, reference});
   EXPECT_EQ(compared.output, "None\n") << "the pixels that differ lie in that box";
}
