// The console's log file, checked from outside: file names, the date header and CR LF line ends are read
// back with python's re.
#include "console/consoleCapture.h"
#include "console/scriptDirFixture.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
   const char* const Python = "/usr/bin/python3";

   /// Python that checks a log file: argv[1] the file, argv[2] the expected lines joined by '\n' (each
   /// must end in CR LF), argv[3] the number of date headers expected before them. Prints "ok" or why not.
   const char* const CheckLog = R"PY(
import re, sys
data = open(sys.argv[1], 'rb').read()
expected = sys.argv[2].split('\n') if sys.argv[2] else []
headers = int(sys.argv[3])
if b'\n' in data.replace(b'\r\n', b''):
    print('a line does not end in CR LF'); sys.exit()
lines = data.decode('latin-1').split('\r\n')
if lines[-1] != '':
    print('the file does not end with CR LF'); sys.exit()
lines = lines[:-1]
header = re.compile(r'^//-------------------------- (1[0-2]|[1-9])/([1-9]|[12][0-9]|3[01])/(2[0-9]{3}) -- '
                    r'([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9] -----$')
found = [l for l in lines if header.match(l)]
if len(found) != headers:
    print('%d headers instead of %d: %r' % (len(found), headers, lines)); sys.exit()
rest = [l for l in lines if not header.match(l)]
if rest != expected:
    print('lines %r instead of %r' % (rest, expected)); sys.exit()
if headers and not header.match(lines[0]):
    print('the file does not start with its header'); sys.exit()
print('ok')
)PY";

   std::string checkLog(const std::string& path, const std::vector<std::string>& lines, int headers)
   {
      std::string joined;
      for (size_t i = 0; i < lines.size(); ++i)
         joined += (i ? "\n" : "") + lines[i];
      const ToolResult result = runTool({Python, "-c", CheckLog, path, joined, std::to_string(headers)});
      EXPECT_EQ(result.exitCode, 0);
      return result.output;
   }

   class ConsoleLogFile : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         Con::setLogMode(0);
         Con::setNewLogFile(false);
      }
      void TearDown() override
      {
         Con::setLogMode(0);
         Con::setNewLogFile(false);
         ScriptDirTest::TearDown();
      }

      /// The dated files under ./log.
      std::vector<std::string> datedLogs() const
      {
         std::vector<std::string> names;
         if (!std::filesystem::is_directory(host("log")))
            return names;
         for (const auto& entry : std::filesystem::directory_iterator(host("log")))
            names.push_back(entry.path().filename().string());
         return names;
      }
   };
}

TEST_F(ConsoleLogFile, ModeOneAppendsEveryLineWithOneHeader)
{
   ASSERT_TRUE(toolAvailable(Python));
   write("console.log", "");
   std::filesystem::remove(host("console.log"));

   Con::setLogMode(1);
   EXPECT_TRUE(Con::isNewLogFile());
   Con::printf("a\tb\nc");
   Con::warnf("second");
   EXPECT_FALSE(Con::isNewLogFile());
   EXPECT_EQ(checkLog(host("console.log"), {"a^b", "c", "second"}, 1), "ok\n");

   // The file is closed after every line: what is on disk is complete at any time.
   Con::errorf("third");
   EXPECT_EQ(checkLog(host("console.log"), {"a^b", "c", "second", "third"}, 1), "ok\n");
}

TEST_F(ConsoleLogFile, ModeTwoWritesADatedFileUnderLog)
{
   ASSERT_TRUE(toolAvailable(Python));
   Con::setLogMode(2);
   Con::printf("first line");
   Con::printf("second line");

   const std::vector<std::string> logs = datedLogs();
   ASSERT_EQ(logs.size(), 1u);
   const ToolResult name = runTool({Python, "-c",
                                    "import re,sys; print(bool(re.fullmatch(r'console_2[0-9]{3}\\.(0[1-9]|1[0-2])\\."
                                    "(0[1-9]|[12][0-9]|3[01])_([01][0-9]|2[0-3])\\.[0-5][0-9]\\.[0-6][0-9]\\.log', "
                                    "sys.argv[1])))",
                                    logs[0]});
   EXPECT_EQ(name.output, "True\n") << logs[0];
   EXPECT_EQ(std::string(Con::getLogFileName()), "./log/" + logs[0]);

   // The kept-open file already holds every line.
   EXPECT_EQ(checkLog(host("log/" + logs[0]), {"first line", "second line"}, 1), "ok\n");

   // Mode 1 now appends to the dated file, without a second header.
   Con::setLogMode(1);
   Con::printf("in mode one");
   EXPECT_EQ(checkLog(host("log/" + logs[0]), {"first line", "second line", "in mode one"}, 1), "ok\n");
   EXPECT_FALSE(std::filesystem::exists(host("console.log")));

   // Logging off and on again starts a new header.
   Con::setLogMode(0);
   Con::printf("not logged");
   Con::setLogMode(1);
   Con::printf("back");
   EXPECT_EQ(checkLog(host("log/" + logs[0]), {"first line", "second line", "in mode one", "back"}, 2), "ok\n");
}

TEST_F(ConsoleLogFile, FlagFourWritesTheBufferedLinesFirst)
{
   ASSERT_TRUE(toolAvailable(Python));
   Con::cls();
   Con::printf("buffered one");
   Con::printf("buffered\ttwo");

   Con::setLogMode(5);
   Con::printf("new line");
   EXPECT_EQ(Con::getLogMode(), 1);
   EXPECT_EQ(checkLog(host(Con::getLogFileName()), {"buffered one", "buffered^two", "new line"}, 1), "ok\n");

   // The same low bits again change nothing: the flag is not taken up.
   Con::setLogMode(5);
   EXPECT_EQ(Con::getLogMode(), 1);
   Con::printf("later");
   EXPECT_EQ(checkLog(host(Con::getLogFileName()), {"buffered one", "buffered^two", "new line", "later"}, 1),
             "ok\n");
}

TEST_F(ConsoleLogFile, AFileThatCannotBeOpenedLosesOnlyTheLogLine)
{
   // A directory where the log file should be.
   std::filesystem::create_directories(host(Con::getLogFileName()));
   ConsoleCapture capture;
   Con::setLogMode(1);
   Con::printf("still printed");
   EXPECT_TRUE(capture.contains("still printed"));
   EXPECT_TRUE(std::filesystem::is_directory(host(Con::getLogFileName())));
}

TEST_F(ConsoleLogFile, TheScriptFunctionSelectsTheMode)
{
   const char* argv[] = {"setLogMode", "1"};
   Con::executeGlobal(2, argv);
   EXPECT_EQ(Con::getLogMode(), 1);
   Con::printf("through script");
   EXPECT_EQ(checkLog(host(Con::getLogFileName()), {"through script"}, 1), "ok\n");
}
