// Runs a script the way a user does: written to a fresh directory and given to the stand-alone launcher by
// its full path. The launcher is stopped after a time-out, so a script that hangs the engine fails the test
// instead of stalling the run.
#pragma once

#include "core/fsTestSupport.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace launchertest
{
   struct ScriptRun
   {
      int exitCode = -1;   ///< 0 for a clean end; 124 when the time-out stopped it; a sanitizer report gives 1
      std::string output;  ///< the console lines, with the directory the script ran in written as "<dir>"
   };

   inline std::string launcherPath()
   {
      return (std::filesystem::path(SKELMORE_LIBRARY_PATH).parent_path() / "skelmore").string();
   }

   /// Runs body after a line that shows the console and sets $Test::dir to the script's own directory (a
   /// place for the files it writes); with quitAtEnd, a final quit() ends the run once the body has run,
   /// else the body's own scheduled calls must end it.
   inline ScriptRun runScript(const std::string& body, int timeoutSeconds = 30, bool quitAtEnd = true)
   {
      fstest::TempDir dir;
      const std::string script = dir / "run.cs";
      fstest::writeHostFile(script, "enableWinConsole(true); $Test::dir = \"" + dir.path() + "\";\n" + body +
                                       (quitAtEnd ? "\nquit();\n" : "\n"));
      const ToolResult result =
         runTool({"/usr/bin/timeout", std::to_string(timeoutSeconds), launcherPath(), script});

      ScriptRun run;
      run.exitCode = result.exitCode;
      run.output = result.output;
      for (size_t at; (at = run.output.find(dir.path())) != std::string::npos;)
         run.output.replace(at, dir.path().size(), "<dir>");
      return run;
   }

   /// One script and the console output it must give, ending cleanly.
   struct ScriptCase
   {
      const char* name;
      const char* body;
      const char* expected;
   };

   inline void expectOutput(const ScriptCase& c)
   {
      const ScriptRun run = runScript(c.body);
      EXPECT_EQ(run.exitCode, 0) << c.name << ":\n" << run.output;
      EXPECT_EQ(run.output, c.expected) << c.name;
   }
}
