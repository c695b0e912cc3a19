// What a script author sees in the terminal: errors of a start-up script that never turns the console
// window on reach standard error with their file and line, and every console line shows exactly once, on
// standard output while the window is on and on standard error while it is off.
#include "app/launcherRun.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Steps one character past the start of a match, so overlapping matches count too: "aa" is
   // found twice in "aaa".
   size_t count(const std::string& text, const std::string& what)
   {
      size_t n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
         ++n;
      return n;
   }

   // Compares whole lines, unlike count: "in the window" is also part of "an error in the window",
   // which must not be taken for it.
   size_t countLines(const std::string& text, const std::string& line)
   {
      std::istringstream in(text);
      size_t n = 0;
      for (std::string got; std::getline(in, got);)
         n += got == line;
      return n;
   }
}

class ScriptErrors : public LauncherRun
{
protected:
   /// Runs main.cs from the user's directory; a script that never ends is stopped.
   ToolResult runMain() const
   {
      ToolOptions options;
      options.workingDirectory = dir();
      options.captureErrors = true;
      // When the 30 seconds run out, timeout exits with 124, so the tests' check for exit code 0
      // fails.
      return runTool({"/usr/bin/timeout", "30", launcher(), "main.cs"}, std::string(), options);
   }
   // The script's name as the engine's messages show it: the full host path behind "host:".
   std::string mainName() const { return "host:" + (*this / "main.cs"); }
};

TEST_F(ScriptErrors, ASyntaxErrorOfTheStartUpScriptReachesStandardErrorWithItsReport)
{
   write("main.cs", "quit();\n"
                    "echo(\"two\");\n"
                    "%x = ;\n"
                    "echo(\"four\");\n");
   const ToolResult result = runMain();
   EXPECT_EQ(result.exitCode, 0) << result.errors;
   EXPECT_EQ(result.output, "");
   const std::string report = mainName() + " Line: 3 - parse error\n"
                              ">>> Advanced script error report.  Line 3.\n"
                              ">>> Some error context, with ## on sides of error halt:\n"
                              "quit();\n"
                              "echo(\"two\");\n"
                              "%x = ;##\n"
                              "##echo(\"four\");\n"
                              ">>> Error report complete.\n"
                              "\n";
   EXPECT_EQ(count(result.errors, report), 1u) << result.errors;
}

TEST_F(ScriptErrors, RunTimeErrorsOfTheStartUpScriptNameTheirLines)
{
   struct Case
   {
      const char* title;
      const char* script;
      const char* error; ///< after the script's name
   };
   const Case cases[] = {
      {"a missing function in the last statement", "quit();\n\nnoSuchFunction();\n",
       " (3): Unable to find function noSuchFunction\n"},
      {"a missing function in the last statement, without a line end", "quit();\nnoSuchFunction();",
       " (2): Unable to find function noSuchFunction\n"},
      {"a recursion without end", "quit();\nfunction down(%n) { return down(%n + 1); }\ndown(0);\n",
       " (2): script stack overflow"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.title);
      write("main.cs", c.script);
      const ToolResult result = runMain();
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(count(result.errors, mainName() + c.error), 1u) << result.errors;
   }
}

TEST_F(ScriptErrors, EveryLineShowsOnceWhereTheConsoleWindowSendsIt)
{
   write("main.cs", "echo(\"before the window\");\n"
                    "enableWinConsole(true);\n"
                    "echo(\"in the window\");\n"
                    "error(\"an error in the window\");\n"
                    "enableWinConsole(false);\n"
                    "error(\"an error after the window\");\n"
                    "echo(\"after the window\");\n"
                    "quit();\n");
   const ToolResult result = runMain();
   EXPECT_EQ(result.exitCode, 0) << result.errors;
   // Standard output must match in full, order included; standard error may hold other start-up
   // lines, so there the lines are counted.
   EXPECT_EQ(result.output, "in the window\nan error in the window\n");
   for (const char* line : {"before the window", "an error after the window", "after the window"})
      EXPECT_EQ(countLines(result.errors, line), 1u) << line << "\n" << result.errors;
   for (const char* line : {"in the window", "an error in the window"})
      EXPECT_EQ(countLines(result.errors, line), 0u) << line << "\n" << result.errors;
}
