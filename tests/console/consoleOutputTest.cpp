/*
 * Checks how printed text travels through the console: from printf, warnf, errorf or a script
 * function to the registered consumers and, split into lines, to the log buffer. Some tests record
 * the consumer side with ConsoleCapture, others with consumers of their own that write to a shared
 * list. The log side is read through a lock, usually from a size noted beforehand, since the
 * buffer also holds lines of earlier tests. Settings such as time stamps or tracing are global and
 * are switched back within the test.
 */
#include "console/consoleInternal.h"
#include "consoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Shared by the consumers below, which are plain functions without state of their own. Tests
   // that use it clear it first.
   std::vector<std::string> sOrder;

   void firstConsumer(U32, const char* line)
   {
      sOrder.push_back(std::string("first:") + line);
   }
   void secondConsumer(U32, const char* line)
   {
      sOrder.push_back(std::string("second:") + line);
   }
   // Prints while a print is being delivered. If that inner line were delivered too, this function
   // would call itself without end.
   void printingConsumer(U32, const char* line)
   {
      sOrder.push_back(line);
      Con::printf("printed from inside a consumer");
   }

   // A copy of one log entry, with its text in a std::string so that it stays valid after the log
   // is unlocked.
   struct LogLine
   {
      S32 level;
      S32 type;
      std::string text;
   };

   // The log buffer's lines from index start on.
   std::vector<LogLine> logFrom(U32 start)
   {
      ConsoleLogEntry* log = nullptr;
      U32 size = 0;
      Con::getLockLog(log, size);
      std::vector<LogLine> out;
      for (U32 i = start; i < size; ++i)
         out.push_back({log[i].mLevel, log[i].mType, log[i].mString});
      // Unlocked only after the copying, because the entries belong to the console and new lines
      // may change the buffer from here on.
      Con::unlockLog();
      return out;
   }

   U32 logSize()
   {
      ConsoleLogEntry* log = nullptr;
      U32 size = 0;
      Con::getLockLog(log, size);
      Con::unlockLog();
      return size;
   }
}

TEST(ConsoleOutput, ConsumersSeeEveryLineInTheOrderAdded)
{
   sOrder.clear();
   Con::addConsumer(firstConsumer);
   Con::addConsumer(secondConsumer);
   // The same function may be added twice and is then called twice for each line.
   Con::addConsumer(firstConsumer);
   Con::printf("one %d", 1);
   // Removes one registration, the earliest, which leaves second and then first for the next line.
   Con::removeConsumer(firstConsumer);
   Con::printf("two");
   Con::removeConsumer(firstConsumer);
   Con::removeConsumer(secondConsumer);
   // Nothing is left to remove by now, and the extra call must do no harm.
   Con::removeConsumer(secondConsumer);
   Con::printf("three");
   EXPECT_EQ(sOrder, (std::vector<std::string>{"first:one 1", "second:one 1", "first:one 1", "second:two",
                                                "first:two"}));
}

TEST(ConsoleOutput, LevelsReachConsumersAndTheLogBuffer)
{
   ConsoleCapture capture;
   const U32 start = logSize();
   Con::printf("normal");
   Con::warnf("warning");
   Con::errorf("error");
   Con::warnfTyped(ConsoleLogEntry::Script, "script warning");
   Con::errorfTyped(ConsoleLogEntry::Network, "network error");

   ASSERT_EQ(capture.all().size(), 5u);
   EXPECT_EQ(capture.all()[0].level, 0u);
   EXPECT_EQ(capture.all()[1].level, 1u);
   EXPECT_EQ(capture.all()[2].level, 2u);

   // Reads only what this test printed; the type given to the Typed calls is kept in the log,
   // while the consumer checks above look at the level.
   std::vector<LogLine> log = logFrom(start);
   ASSERT_EQ(log.size(), 5u);
   EXPECT_EQ(log[0].text, "normal");
   EXPECT_EQ(log[0].level, 0);
   EXPECT_EQ(log[1].level, 1);
   EXPECT_EQ(log[3].level, 1);
   EXPECT_EQ(log[3].type, S32(ConsoleLogEntry::Script));
   EXPECT_EQ(log[4].level, 2);
   EXPECT_EQ(log[4].type, S32(ConsoleLogEntry::Network));
}

TEST(ConsoleOutput, LogBufferSplitsLinesAndMarksTabs)
{
   ConsoleCapture capture;
   const U32 start = logSize();
   Con::printf("a\tb\nsecond line\n");
   ASSERT_EQ(capture.all().size(), 1u);
   EXPECT_EQ(capture.all()[0].text, "a\tb\nsecond line\n");
   std::vector<LogLine> log = logFrom(start);
   // Two line breaks make three lines, the last of them empty because the text ends in a break.
   // The log shows a tab as "^", but consumers get the text unchanged.
   ASSERT_EQ(log.size(), 3u);
   EXPECT_EQ(log[0].text, "a^b");
   EXPECT_EQ(log[1].text, "second line");
   EXPECT_EQ(log[2].text, "");
}

TEST(ConsoleOutput, LockedLogTakesNoLinesAndIsNotCleared)
{
   const U32 start = logSize();
   ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   Con::getLockLog(log, size);
   // Neither this line nor the cls after it may touch the buffer while it is locked; otherwise the
   // entries being read could change. Both are dropped, not postponed, so the size is the same
   // after unlocking.
   Con::printf("while locked");
   Con::cls();
   Con::unlockLog();
   EXPECT_EQ(logSize(), start);

   Con::printf("after");
   EXPECT_EQ(logSize(), start + 1);
   const char* argv[] = {"cls"};
   Con::executeGlobal(1, argv);
   // Without a lock cls does empty the buffer, earlier tests' lines included, and its own call
   // leaves no line behind.
   EXPECT_EQ(logSize(), 0u);
}

TEST(ConsoleOutput, DisabledLogBufferKeepsNothing)
{
   const U32 start = logSize();
   Con::setBoolVariable("Con::logBufferEnabled", false);
   Con::printf("not kept");
   // Switched on again before the size is checked, so that later tests find the buffer working.
   Con::setBoolVariable("Con::logBufferEnabled", true);
   EXPECT_EQ(logSize(), start);
}

TEST(ConsoleOutput, PrintsFromInsideAPrintAreDropped)
{
   sOrder.clear();
   Con::addConsumer(printingConsumer);
   Con::printf("outer");
   Con::removeConsumer(printingConsumer);
   EXPECT_EQ(sOrder, (std::vector<std::string>{"outer"}));
}

TEST(ConsoleOutput, EchoWarnAndErrorJoinTheirArguments)
{
   ConsoleCapture capture;
   const char* echo[] = {"echo", "a", "b", "c"};
   // The count includes the function's name, so 4 stands for three texts, which are joined without
   // a separator.
   Con::executeGlobal(4, echo);
   const char* warn[] = {"warn", "w", "1"};
   Con::executeGlobal(3, warn);
   const char* error[] = {"error", "e"};
   Con::executeGlobal(2, error);
   ASSERT_EQ(capture.all().size(), 3u);
   EXPECT_EQ(capture.all()[0].text, "abc");
   EXPECT_EQ(capture.all()[0].level, 0u);
   EXPECT_EQ(capture.all()[1].text, "w1");
   EXPECT_EQ(capture.all()[1].level, 1u);
   EXPECT_EQ(capture.all()[2].text, "e");
   EXPECT_EQ(capture.all()[2].level, 2u);

   capture.clear();
   const char* bare[] = {"echo"};
   // With no text at all the function does not run; the argument check prints an error and the
   // usage line instead.
   Con::executeGlobal(1, bare);
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"::echo - wrong number of arguments.", "usage: echo(text [, ... ])"}));
}

TEST(ConsoleOutput, DebugvPrintsNameAndValue)
{
   ConsoleCapture capture;
   // Set without the "$" and printed with it: both spellings mean the same variable.
   Con::setVariable("outTestDebugv", "42");
   const char* argv[] = {"debugv", "$outTestDebugv"};
   Con::executeGlobal(2, argv);
   ASSERT_EQ(capture.all().size(), 1u);
   EXPECT_EQ(capture.all()[0].text, "$outTestDebugv = 42");
   EXPECT_EQ(capture.all()[0].level, 2u);
}

TEST(ConsoleOutput, TraceIndentsByThreeSpacesPerFrame)
{
   ConsoleCapture capture;
   gEvalState.pushFrame(StringTable::insert("a"), nullptr);
   gEvalState.pushFrame(StringTable::insert("b"), nullptr);
   Con::printf("untraced");
   gEvalState.traceOn = true;
   Con::printf("traced");
   gEvalState.traceOn = false;
   gEvalState.popFrame();
   gEvalState.popFrame();
   // Two frames at three spaces each make six, and lines are indented only while tracing is on.
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"untraced", "      traced"}));
}

TEST(ConsoleOutput, TimeStampsCountFromTheFirstStampedLine)
{
   ConsoleCapture capture;
   Con::setBoolVariable("pref::Console::useTimestamp", true);
   Con::printf("stamped");
   Con::setBoolVariable("pref::Console::useTimestamp", false);
   Con::printf("plain");
   ASSERT_EQ(capture.all().size(), 2u);
   // "[+%4d.%03d]" a moment after the first stamped line: "[+   0.0dd]".
   const std::string& stamped = capture.all()[0].text;
   // The stamp takes 11 characters and "stamped" another 7, which makes 18.
   ASSERT_EQ(stamped.size(), 18u) << stamped;
   // The fixed "0.0" allows less than 100 milliseconds since the first stamped line of the run.
   EXPECT_EQ(stamped.substr(0, 8), "[+   0.0") << stamped;
   EXPECT_TRUE(dIsdigit(stamped[8]) && dIsdigit(stamped[9])) << stamped;
   EXPECT_EQ(stamped.substr(10), "]stamped");
   EXPECT_EQ(capture.all()[1].text, "plain");
}

TEST(ConsoleOutput, LongLinesComeOutWholeThenTheNextLine)
{
   ConsoleCapture capture;
   const U32 logStart = logSize();
   std::vector<std::string> printed;
   // Around the size of the line buffer, and far beyond it; each line ends in a mark.
   for (size_t length : {size_t(4094), size_t(4095), size_t(4096), size_t(100000)})
      printed.push_back(std::string(length - 1, 'x') + "$");
   for (const std::string& text : printed)
      Con::printf("%s", text.c_str());
   // A short line after the long ones shows that nothing of them is left over in the output.
   Con::printf("next %d", 1);
   // A long text of two lines reaches consumers as it was printed and the log buffer as two lines.
   const std::string first(6000, 'a'), second(6000, 'b');
   Con::warnf("%s\n%s", first.c_str(), second.c_str());

   std::vector<std::string> expected = printed;
   expected.push_back("next 1");
   expected.push_back(first + "\n" + second);
   EXPECT_EQ(capture.texts(), expected);

   std::vector<std::string> logged;
   for (const LogLine& line : logFrom(logStart))
      logged.push_back(line.text);
   // Takes off the joined two-line text, which the log holds as two separate entries.
   expected.pop_back();
   expected.push_back(first);
   expected.push_back(second);
   EXPECT_EQ(logged, expected);
}

TEST(ConsoleOutput, SetLogModeStoresTheMode)
{
   const char* argv[] = {"setLogMode", "0"};
   Con::executeGlobal(2, argv);
   EXPECT_EQ(Con::getLogMode(), 0);
}
