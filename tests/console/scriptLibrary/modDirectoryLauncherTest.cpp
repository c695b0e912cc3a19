// "~/" in a game started by the launcher: the running script's mod directory, the first directory below
// the start-up script's, whether the start-up script was named by a full or a relative path.
#include "support/launcherScript.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ModDirectoryLauncher, TildeIsTheModDirectoryForFullAndRelativeStartUpPaths)
{
   fstest::TempDir dir;
   ASSERT_TRUE(dir.made());
   // run.cs lies directly in game, which makes game the start-up directory and mod the first
   // directory below it. Its own "~/" therefore has nothing to expand to.
   fstest::writeHostFile(dir / "game/run.cs", "enableWinConsole(true);\n"
                                              "exec(\"./mod/scripts/inner.cs\");\n"
                                              "echo(\"main: [\" @ expandFilename(\"~/x.png\") @ \"]\");\n"
                                              "quit();\n");
   fstest::writeHostFile(dir / "game/mod/scripts/inner.cs",
                         "echo(expandFilename(\"~/data/x.png\") SPC getModNameFromPath(expandFilename(\"./x\")));\n"
                         "%f = new FileObject();\n"
                         "if (%f.openForRead(\"~/data/note.txt\")) echo(%f.readLine());\n"
                         "%f.delete();\n");
   fstest::writeHostFile(dir / "game/mod/data/note.txt", "found beside the mod\n");

   // The inner script's lines come first because exec runs it before the echo. The failed
   // expansion logs its error and leaves the brackets empty.
   const std::string expected = "host:<dir>/game/mod/data/x.png mod\n"
                                "found beside the mod\n"
                                "Illegal CodeBlock path detected (no mod directory): host:<dir>/game/run.cs\n"
                                "main: []\n";
   ToolOptions fromParent;
   fromParent.workingDirectory = dir.path();
   // The relative name is resolved from the parent directory, and both runs must print the same
   // full host: paths.
   for (const std::string& named : {dir / "game/run.cs", std::string("game/run.cs")})
   {
      // The time limit ends a launcher that never reaches quit, so the test fails instead of
      // hanging.
      ToolResult result = runTool({"/usr/bin/timeout", "30", launchertest::launcherPath(), named}, "", fromParent);
      // The temporary directory differs from run to run, so it is replaced by a fixed marker
      // before comparing.
      for (size_t at; (at = result.output.find(dir.path())) != std::string::npos;)
         result.output.replace(at, dir.path().size(), "<dir>");
      EXPECT_EQ(result.exitCode, 0) << named << ":\n" << result.output;
      EXPECT_EQ(result.output, expected) << named;
   }
}
