// Programs started from script, through the launcher: the watcher's callback, arguments kept whole
// without a shell, and the openers.
#include "core/fsTestSupport.h"
#include "platformWin32/winSpawn.h"
#include "support/launcherScript.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
   /// A helper program that writes its arguments, one a line, and its working directory to a file.
   std::string writeRecorder(const fstest::TempDir& dir, const std::string& output)
   {
      // The script empties the output file before writing, so each start replaces the record of
      // the one before. Brackets around each argument make blanks and empty arguments visible, and
      // the working directory is the last line.
      const std::string path = dir / "record.sh";
      fstest::writeHostFile(path, "#!/bin/sh\n: > '" + output + "'\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" +
                                      output + "'; done\npwd >> '" + output + "'\n");
      // Without the execute permission the file could not be started as a program.
      chmod(path.c_str(), 0755);
      return path;
   }
}

TEST(ShellExecution, ArgumentTextsSplitAtBlanksWithQuotesGrouping)
{
   // Quotes group but are dropped, and they may begin inside a word: a"b c"d becomes "ab cd". An
   // empty pair still yields an empty word, and an unclosed quote runs to the end. Characters
   // special to a shell stay as they are.
   const struct
   {
      const char* text;
      std::vector<std::string> words;
   } cases[] = {
      {"", {}},
      {"  one   two ", {"one", "two"}},
      {"\"one two\" three", {"one two", "three"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"$HOME * `id` ;ls", {"$HOME", "*", "`id`", ";ls"}},
      {"tab\tseparated", {"tab", "separated"}},
      {"\"unclosed quote", {"unclosed quote"}},
   };
   for (const auto& c : cases)
      EXPECT_EQ(WinSpawn::splitArguments(c.text), c.words) << c.text;
}

TEST(ShellExecution, TheWatcherReportsTheEndOfTheProgram)
{
   const launchertest::ScriptRun run = launchertest::runScript(
      "function onExecuteDone(%ok) { echo(\"done\" SPC %ok SPC (getRealTime() - $start < 1500)); quit(); }\n"
      "$start = getRealTime();\n"
      "echo(shellExecute(\"/bin/true\"));\n"
      "schedule(10000, 0, quit);\n",
      30, false);
   EXPECT_EQ(run.exitCode, 0);
   // The first 1 is what shellExecute returned; the second line holds the callback's %ok and
   // whether it came within 1500 ms. The quit scheduled after ten seconds only ends a run whose
   // callback never comes.
   EXPECT_EQ(run.output, "1\ndone 1 1\n");
}

TEST(ShellExecution, AProgramThatCannotStartGivesNoCallback)
{
   // Covers a missing program and a missing working directory. The script stays alive for 700 ms
   // so that a wrong callback would have time to print "done".
   const launchertest::ScriptRun run = launchertest::runScript(
      "function onExecuteDone(%ok) { echo(\"done\" SPC %ok); }\n"
      "echo(shellExecute(\"/no/such/program\"));\n"
      "echo(shellExecute(\"true\", \"\", $Test::dir @ \"/missing\"));\n"
      "schedule(700, 0, quit);\n",
      30, false);
   EXPECT_EQ(run.exitCode, 0);
   EXPECT_EQ(run.output.find("done"), std::string::npos) << run.output;
   EXPECT_NE(run.output.find("0\n"), std::string::npos) << run.output;
   EXPECT_NE(run.output.find("could not start /no/such/program"), std::string::npos) << run.output;
}

TEST(ShellExecution, ArgumentsStayWholeAndTheDirectoryIsHonoured)
{
   fstest::TempDir dir;
   const std::string output = dir / "argv.txt";
   const std::string recorder = writeRecorder(dir, output);
   std::filesystem::create_directories(dir / "work dir");
   const launchertest::ScriptRun run = launchertest::runScript(
      "function onExecuteDone(%ok) { echo(\"done\" SPC %ok); quit(); }\n"
      "shellExecute(\"" + recorder + "\", \"\\\"one two\\\" three $HOME * ;id\", \"" + dir.path() + "/work dir\");\n"
      "schedule(10000, 0, quit);\n",
      30, false);
   EXPECT_EQ(run.output, "done 1\n");
   // $HOME, * and ;id arrive literally, which shows that no shell expanded or ran them. The last
   // line is the directory passed as the third argument, blank included.
   EXPECT_EQ(fstest::readHostFile(output), "[one two]\n[three]\n[$HOME]\n[*]\n[;id]\n" + dir.path() + "/work dir\n");

   // The executable alone: no arguments, in the current directory (the start-up script's, shown as <dir>).
   const launchertest::ScriptRun alone = launchertest::runScript(
      "function onExecuteDone(%ok) {\n"
      "   %f = new FileObject(); %f.openForRead(\"" + output + "\");\n"
      "   echo(%ok SPC %f.readLine() SPC %f.isEOF()); %f.delete(); quit();\n"
      "}\n"
      "shellExecute(\"" + recorder + "\");\n"
      "schedule(10000, 0, quit);\n",
      30, false);
   // Without arguments the recorder writes just its working directory, so that is the first line
   // read, and the final 1 confirms that nothing follows it.
   EXPECT_EQ(alone.output, "1 <dir> 1\n");
}

TEST(ShellExecution, ShellExecStartsWithoutWatching)
{
   fstest::TempDir dir;
   const std::string output = dir / "argv.txt";
   const std::string recorder = writeRecorder(dir, output);
   const launchertest::ScriptRun run = launchertest::runScript(
      "echo(shellExec(\"" + recorder + "\", \"a \\\"b c\\\"\"));\n"
      "echo(shellExec(\"no-such-program-here\", \"x\"));\n"
      "schedule(500, 0, quit);\n",
      30, false);
   // The log shows the argument text as it was passed, quotes included; splitting shows only in
   // the recorded file. The 1 and 0 are the returned values.
   EXPECT_EQ(run.output, "*** shellExecute " + recorder + " a \"b c\"\n*** shellExecute success!\n1\n"
                         "*** shellExecute no-such-program-here x\n*** shellExecute fail!\n0\n");
   // The working directory is not fixed here, so only its leading slash is compared: 4 characters
   // for "[a]", 6 for "[b c]", each with its line end, and 1 for the slash.
   EXPECT_EQ(fstest::readHostFile(output).substr(0, 11), "[a]\n[b c]\n/");
}

TEST(ShellExecution, WebPagesReachTheBrowserAsOneArgument)
{
   fstest::TempDir dir;
   const std::string output = dir / "argv.txt";
   const std::string recorder = writeRecorder(dir, output);
   const launchertest::ScriptRun run = launchertest::runScript(
      "$pref::Platform::webBrowser = \"\\\"" + recorder + "\\\" \\\"%1\\\"\";\n"
      "gotoWebPage(\"https://example.com/a?b=1&c=$(id);d\");\n"
      "gotoWebPage(\"ftp://example.com/x\");\n"
      "gotoWebPage(\"file:///no/such/page.html\");\n"
      "schedule(700, 0, quit);\n",
      30, false);
   const std::string recorded = fstest::readHostFile(output);
   // The whole address stays one argument although it holds characters a shell would act on. The
   // recorder empties its file at each start, so had a refused address reached it, this first line
   // would be different.
   EXPECT_EQ(recorded.substr(0, recorded.find('\n') + 1), "[https://example.com/a?b=1&c=$(id);d]\n");
   EXPECT_NE(run.output.find("'ftp://example.com/x' is not an http or https address"), std::string::npos) << run.output;
   EXPECT_NE(run.output.find("'file:///no/such/page.html' is not"), std::string::npos) << run.output;
}
