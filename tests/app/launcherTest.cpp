// The stand-alone program as a Linux program: scripts named relative to the shell's directory, arguments
// that reach scripts exactly as the shell passed them, clear errors for a script that cannot be opened, and
// its own --help and --version.
#include "app/launcherRun.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
   /// Prints every argument the script was given, one per line, in brackets; a tab shows as \t, since the
   /// console window shows control characters as '^'.
   const char* const ArgumentsScript = R"(echo("argc " @ $Game::argc);
for (%i = 0; %i < $Game::argc; %i++)
   echo("argv" @ %i @ " [" @ strreplace($Game::argv[%i], "\t", "\\t") @ "]");
quit();
)";

   using Lines = std::vector<std::string>;
}

class Launcher : public LauncherRun
{
};

TEST_F(Launcher, ArgumentsReachScriptsExactlyAsTheShellPassedThem)
{
   write("main.cs", std::string("enableWinConsole(true);\n") + ArgumentsScript);
   const Lines args = {
      "two words",
      "",
      "\"quoted words\"",
      "say \"hi\" twice",
      "back\\slash\\",
      "C:\\Program Files\\x",
      "  padded  ",
      "tab\there",
      "it's",
      "$HOME *.cs ;|&",
      "-window",
      "--help",
      "",
   };
   Lines argv = {"main.cs"};
   argv.insert(argv.end(), args.begin(), args.end());
   const ToolResult result = run(argv);
   EXPECT_EQ(result.exitCode, 0) << result.errors;

   Lines expected = {"argc " + std::to_string(args.size() + 2), "argv0 [" + launcher() + "]",
                     "argv1 [" + (*this / "main.cs") + "]"};
   for (size_t i = 0; i < args.size(); ++i)
   {
      std::string shown = args[i];
      for (size_t tab; (tab = shown.find('\t')) != std::string::npos;)
         shown.replace(tab, 1, "\\t");
      expected.push_back("argv" + std::to_string(i + 2) + " [" + shown + "]");
   }
   Lines got = linesStartingWith(result.output, "argc ");
   const Lines argvLines = linesStartingWith(result.output, "argv");
   got.insert(got.end(), argvLines.begin(), argvLines.end());
   EXPECT_EQ(got, expected) << result.output;
}

TEST_F(Launcher, ARelativeScriptCountsFromTheShellsDirectory)
{
   // The program's own directory has a main.cs too: a relative name must not reach it.
   write("main.cs", std::string("enableWinConsole(true);\n") + ArgumentsScript);
   write("mygame/start.cs", std::string("enableWinConsole(true);\necho(\"mygame's start.cs\");\n") + ArgumentsScript);
   std::filesystem::create_directories(*this / "empty");
   struct Case
   {
      const char* given;
      std::string runs;
   } cases[] = {
      {"main.cs", *this / "main.cs"},
      {"./main.cs", *this / "main.cs"},
      {"empty/../main.cs", *this / "main.cs"},
      {"mygame/start.cs", *this / "mygame/start.cs"},
      {"mygame//./start.cs", *this / "mygame/start.cs"},
   };
   for (const Case& c : cases)
   {
      const ToolResult result = run({c.given, "more"});
      EXPECT_EQ(result.exitCode, 0) << c.given << "\n" << result.errors;
      EXPECT_EQ(linesStartingWith(result.output, "argv1 "), Lines{"argv1 [" + c.runs + "]"})
         << c.given << "\n" << result.output;
      EXPECT_EQ(linesStartingWith(result.output, "argv2 "), Lines{"argv2 [more]"}) << c.given;
   }

   // A full name is passed on as it is.
   const std::string full = *this / "mygame/start.cs";
   const ToolResult result = run({full});
   EXPECT_EQ(linesStartingWith(result.output, "mygame's"), Lines{"mygame's start.cs"}) << result.output;
   EXPECT_EQ(linesStartingWith(result.output, "argv1 "), Lines{"argv1 [" + full + "]"});
}

TEST_F(Launcher, AScriptThatCannotBeOpenedIsAnError)
{
   std::filesystem::create_directories(*this / "folder.cs");
   for (const char* given : {"x.cs", "no/such/dir/x.cs", "folder.cs", "/no/such/place/main.cs"})
   {
      const ToolResult result = run({given, "more"});
      EXPECT_EQ(result.exitCode, 1) << given;
      EXPECT_EQ(result.errors, std::string("skelmore: cannot open '") + given + "'\n") << given;
      EXPECT_EQ(result.output, "") << given;
   }
}

TEST_F(Launcher, HelpAndVersionAnswerWithoutStartingTheEngine)
{
   for (const char* option : {"--help", "-h"})
   {
      const ToolResult result = run({option});
      EXPECT_EQ(result.exitCode, 0) << option;
      EXPECT_EQ(result.output.rfind("usage: skelmore [script.cs] [argument ...]\n", 0), 0u) << result.output;
      EXPECT_NE(result.output.find("--version"), std::string::npos) << result.output;
      EXPECT_EQ(result.errors, "") << option;
   }

   const ToolResult version = run({"--version"});
   EXPECT_EQ(version.exitCode, 0);
   EXPECT_EQ(version.errors, "");
   // The same name and version that scripts see.
   write("version.cs", "enableWinConsole(true);\necho(\"engine \" @ getEngineName() SPC getVersionString() @ "
                       "\" (version \" @ getVersionNumber() @ \")\");\nquit();\n");
   const ToolResult engine = run({"version.cs"});
   EXPECT_EQ(linesStartingWith(engine.output, "engine "), Lines{"engine " + version.output.substr(0, version.output.size() - 1)})
      << version.output << engine.output;
   EXPECT_EQ(version.output, "Skelmore 2009 (version 1010)\n");
}

TEST_F(Launcher, ExitStatusIsOneWhenTheEngineCannotStart)
{
   // A copy of the program and its library in a directory without main.cs: there is no script to run.
   const std::filesystem::path built = std::filesystem::path(launcher()).parent_path();
   const std::filesystem::path bare = *this / "bare";
   std::filesystem::create_directories(bare);
   std::filesystem::copy_file(built / "skelmore", bare / "skelmore");
   std::filesystem::copy_file(built / "libSkelmore.so", bare / "libSkelmore.so");
   ToolOptions options;
   options.workingDirectory = dir();
   options.captureErrors = true;
   const ToolResult result = runTool({(bare / "skelmore").string(), "-window", "1"}, std::string(), options);
   EXPECT_EQ(result.exitCode, 1) << result.output << result.errors;
}
