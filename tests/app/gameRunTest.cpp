// The main job: the stand-alone program runs game/main.cs from its own directory and ends by itself.
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

TEST(GameRun, TheLauncherRunsMainCsToItsEnd)
{
   const std::string launcher = (std::filesystem::path(SKELMORE_LIBRARY_PATH).parent_path() / "skelmore").string();
   ASSERT_TRUE(toolAvailable(launcher)) << launcher;

   const ToolResult run = runTool({launcher});
   EXPECT_EQ(run.exitCode, 0);

   std::vector<std::string> lines;
   std::istringstream in(run.output);
   for (std::string line; std::getline(in, line);)
      lines.push_back(line);
   ASSERT_FALSE(lines.empty());
   // The first line names the build; its date is the compiler's.
   EXPECT_EQ(lines[0].rfind("Skelmore 2009 (version 1010, built ", 0), 0u) << lines[0];
   lines.erase(lines.begin());
   const std::vector<std::string> expected = {
      "Platform: windows",
      "",
      "Objects: 3 lanterns in the group Lanterns",
      "   AmberLantern burns amber for 6 hours",
      "   GreenLantern burns green for 4 hours",
      "   VioletLantern burns violet for 9 hours",
      "   together they burn for 19 hours",
      "",
      "Packages:",
      "   Good evening, traveller.",
      "   Good evening, traveller. The lanterns are lit tonight!",
      "   Good evening, traveller.",
      "",
      "Scheduled calls:",
      "   chime 1 at 100 ms",
      "   chime 2 at 200 ms",
      "   chime 3 at 300 ms",
      "   AmberLantern dims",
      "",
      "That is all: shutting down.",
   };
   EXPECT_EQ(lines, expected) << run.output;
}
