/*
 * Tests a text console from the far end of its streams: keys or lines are written into a
 * pseudo-terminal or a pipe, process() is run by hand, and the result is read back. Typed lines
 * come out of the console through Con::consoleInputSignal, where TypedLines gathers them, while
 * printed lines are read from the master side or the pipe. On the terminal the console edits and
 * redraws a prompt; on a pipe it takes whole lines and writes plain text. Streams have to be set
 * before the console is enabled, and the console is destroyed before its descriptors are closed.
 */
#include "console/console.h"
#include "console/consoleInputSignal.h"
#include "platform/platformDebugOutput.h"
#include "platform/platformTime.h"
#include "platformWin32/winConsole.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace
{
   // Receiver for the input signal. A line arrives as raw bytes whose size counts a closing zero,
   // so "abc" comes with size 4.
   struct TypedLines
   {
      std::vector<std::string> lines;
      bool terminated = true;
      void onLine(RawData data)
      {
         // Leaves the method on an empty block, since size - 1 below would otherwise wrap around.
         ASSERT_GT(data.size, 0u);
         // Sticky: a single line without its zero keeps this false for the rest of the test.
         terminated = terminated && data.data[data.size - 1] == 0;
         lines.push_back(std::string(reinterpret_cast<const char*>(data.data), data.size - 1));
      }
   };

   // Collects output until the descriptor has been quiet for 50 ms, so an empty result means that
   // nothing came in that time. Each call uses up what it returns.
   std::string readAvailable(int fd)
   {
      std::string text;
      char buffer[4096];
      pollfd ready = {fd, POLLIN, 0};
      // A closed far end can wake poll with a hangup alone; testing POLLIN ends the loop then
      // instead of spinning.
      while (::poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN))
      {
         const ssize_t n = ::read(fd, buffer, sizeof(buffer));
         if (n <= 0)
            break;
         text.append(buffer, size_t(n));
      }
      return text;
   }

   // A console on a pseudo-terminal: the test types on the master side and reads what the console shows.
   class WinConsoleTerminal : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
         // process.
         mMaster = posix_openpt(O_RDWR | O_NOCTTY);
         ASSERT_GE(mMaster, 0);
         // The slave can be opened only after the master has been granted and unlocked, so these
         // calls keep this order.
         ASSERT_EQ(grantpt(mMaster), 0);
         ASSERT_EQ(unlockpt(mMaster), 0);
         mSlave = ::open(ptsname(mMaster), O_RDWR | O_NOCTTY);
         ASSERT_GE(mSlave, 0);
         WinConsole::create();
         // The slave serves as both input and output, and is set before enable(), which takes over
         // the terminal and shows the prompt.
         WinConsole::get()->setStreams(mSlave, mSlave);
         Con::consoleInputSignal.notify(&mTyped, &TypedLines::onLine);
         WinConsole::get()->enable(true);
         // Takes the first prompt off the master, so that the tests find it in mShown and later
         // reads start after it.
         mShown = readAvailable(mMaster);
      }
      void TearDown() override
      {
         // The signal holds a pointer into this fixture, so it has to be dropped before the
         // fixture goes away.
         Con::consoleInputSignal.remove(&mTyped, &TypedLines::onLine);
         WinConsole::destroy();
         ::close(mSlave);
         ::close(mMaster);
      }

      // Types the keys and runs frames until the console has taken them all.
      void type(const std::string& keys)
      {
         // Ends the helper if the terminal does not take the keys in one write.
         ASSERT_EQ(::write(mMaster, keys.data(), keys.size()), ssize_t(keys.size()));
         const U32 start = Platform::getRealMilliseconds();
         // Stops once the slave has no input left and at least 20 ms have passed, which leaves the
         // keys time to cross the terminal. The limit of 2000 ms keeps a console that never drains
         // its input from hanging the test.
         do
         {
            pollfd ready = {mSlave, POLLIN, 0};
            if (::poll(&ready, 1, 0) == 0 && Platform::getRealMilliseconds() - start > 20)
               break;
            WinConsole::get()->process();
         } while (Platform::getRealMilliseconds() - start < 2000);
         // One more frame after the input has run dry, before the output is gathered.
         WinConsole::get()->process();
         mShown += readAvailable(mMaster);
      }

      int mMaster = -1, mSlave = -1;
      TypedLines mTyped;
      std::string mShown;
   };
}

TEST_F(WinConsoleTerminal, EnablingShowsThePromptAndTypedLinesReachTheConsole)
{
   EXPECT_TRUE(WinConsole::isEnabled());
   EXPECT_NE(mShown.find("% "), std::string::npos);
   type("echo(\"hi\");\r");
   // The carriage return ends the line and is not part of what is delivered.
   ASSERT_EQ(mTyped.lines, (std::vector<std::string>{"echo(\"hi\");"}));
   EXPECT_TRUE(mTyped.terminated);
   EXPECT_NE(mShown.find("echo(\"hi\");"), std::string::npos); // echoed as typed
}

TEST_F(WinConsoleTerminal, HistoryWalksBackAndForward)
{
   type("one();\rtwo();\rthree();\r");
   type("\033[A\033[A\033[B\r"); // Up shows the third, Up the second, Down the third again
   ASSERT_EQ(mTyped.lines.size(), 4u);
   EXPECT_EQ(mTyped.lines[3], "three();");
   // The line went back into the slot it was taken from; two more steps back is the second.
   type("\033[A\033[A\r");
   // Had the repeated "three();" been added as a fourth entry, two steps up would land on the
   // older "three();" instead of "two();".
   ASSERT_EQ(mTyped.lines.size(), 5u);
   EXPECT_EQ(mTyped.lines[4], "two();");
}

TEST_F(WinConsoleTerminal, UpWithAnEmptyHistoryLeavesTheLineAlone)
{
   // The console is new for this test, so Up finds no entry. The escape sequence must neither
   // clear "ab" nor leave its own bytes in the line.
   type("ab\033[Ac\r");
   EXPECT_EQ(mTyped.lines, (std::vector<std::string>{"abc"}));
}

TEST_F(WinConsoleTerminal, BackspaceRemovesWholeCharacters)
{
   // Traced: x and é are typed, 0x7F takes both bytes of é, y is typed, the backspace takes it,
   // and the last y leaves "xy". Removing one byte at a time would leave a stray 0xC3.
   type("x\xC3\xA9\x7Fy\by\r"); // é is two bytes; the terminal's 0x7F and a plain backspace both erase
   EXPECT_EQ(mTyped.lines, (std::vector<std::string>{"xy"}));
}

TEST_F(WinConsoleTerminal, TabCompletesTheWordBeforeTheCursor)
{
   type("startPrecisionTi\t\r");
   // The word starts after the bracket, so "echo(" stays in front of the completed name.
   type("echo(startPrecisionTi\t\r");
   ASSERT_EQ(mTyped.lines.size(), 2u);
   EXPECT_EQ(mTyped.lines[0], "startPrecisionTimer");
   EXPECT_EQ(mTyped.lines[1], "echo(startPrecisionTimer");
   type("startPrecisionTi\033[Z\r"); // Shift+Tab completes backwards: the same single match
   EXPECT_EQ(mTyped.lines.back(), "startPrecisionTimer");
}

TEST_F(WinConsoleTerminal, OverlongLinesStopAtTheBuffer)
{
   type(std::string(600, 'q') + "\r");
   ASSERT_EQ(mTyped.lines.size(), 1u);
   // Of the 600 characters 511 are kept and the other 89 are dropped, not carried into a second
   // line; the carriage return still ends the line.
   EXPECT_EQ(mTyped.lines[0], std::string(511, 'q'));
}

TEST_F(WinConsoleTerminal, ConsoleLinesShowAboveTheRedrawnPrompt)
{
   type("par");
   Con::printf("engine\tline\x03");
   mShown = readAvailable(mMaster);
   // The console returns to column 0, clears the prompt line, writes the text there and draws the
   // prompt again with the unfinished "par". The tab shows as ^ and the 0x03 is gone.
   EXPECT_NE(mShown.find("\r\033[Kengine^line\r\n% par"), std::string::npos) << mShown;
}

namespace
{
   int makePipe(int fds[2])
   {
      // Close-on-exec keeps the pipe ends out of programs started later; an inherited write end
      // would hold back the end of input.
      return ::pipe2(fds, O_CLOEXEC);
   }
}

TEST(WinConsolePlain, PipedInputIsTakenLineByLineAndOutputIsPlain)
{
   int in[2], out[2];
   ASSERT_EQ(makePipe(in), 0);
   ASSERT_EQ(makePipe(out), 0);
   TypedLines typed;
   Con::consoleInputSignal.notify(&typed, &TypedLines::onLine);
   WinConsole::create();
   WinConsole::get()->setStreams(in[0], out[1]);
   const char* enable[] = {"enableWinConsole", "true"};
   // Enables the console through its script function rather than enable(); the count of 2 includes
   // the function name.
   Con::executeGlobal(2, enable);
   ASSERT_TRUE(WinConsole::isEnabled());

   const std::string first = "first();\nsecond();\r\npart";
   ASSERT_EQ(::write(in[1], first.data(), first.size()), ssize_t(first.size()));
   WinConsole::get()->process();
   // Both "\n" and "\r\n" end a line, and "part" is held back until the rest of it arrives.
   EXPECT_EQ(typed.lines, (std::vector<std::string>{"first();", "second();"}));
   const std::string rest = "ial();\n" + std::string(700, 'z') + "\nlast();";
   ASSERT_EQ(::write(in[1], rest.data(), rest.size()), ssize_t(rest.size()));
   WinConsole::get()->process();
   ::close(in[1]);
   WinConsole::get()->process(); // the end of the input ends its last line
   ASSERT_EQ(typed.lines.size(), 5u);
   EXPECT_EQ(typed.lines[2], "partial();");
   // The limit of 511 characters holds for piped lines too: the rest of the 700 is skipped up to
   // the line end, so "last();" starts cleanly.
   EXPECT_EQ(typed.lines[3], std::string(511, 'z'));
   EXPECT_EQ(typed.lines[4], "last();");

   Con::printf("plain line");
   Con::warnf("a\twarning");
   // On a pipe there is no prompt, no carriage return and no clearing sequence, just the text and
   // its line end.
   EXPECT_EQ(readAvailable(out[0]), "plain line\na^warning\n");
   // Colour codes and control bytes go; text beyond ASCII is UTF-8 and stays whole.
   Con::printf("\x02" "caf\xC3\xA9 \x01\x0B\xE2\x82\xAC\x11!\x12");
   // 0x02, 0x01, 0x0B and 0x11 are dropped but 0x12 passes, so the filter is not simply everything
   // below a space.
   EXPECT_EQ(readAvailable(out[0]), "caf\xC3\xA9 \xE2\x82\xAC!\x12\n");

   const char* disable[] = {"enableWinConsole", "0"};
   Con::executeGlobal(2, disable);
   EXPECT_FALSE(WinConsole::isEnabled());
   Con::printf("not shown");
   EXPECT_EQ(readAvailable(out[0]), "");

   Con::consoleInputSignal.remove(&typed, &TypedLines::onLine);
   WinConsole::destroy();
   EXPECT_FALSE(WinConsole::isEnabled());
   ::close(in[0]);
   ::close(out[0]);
   ::close(out[1]);
}

namespace
{
   std::string sDebugText;
   // A plain function that appends to a global, because the capture hook is given a bare function.
   // Tests clear the text before the lines they check.
   void captureDebug(const char* text) { sDebugText += text; }
}

namespace
{
   // An enabled console whose output is a pipe the test reads.
   class WinConsolePiped : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_EQ(makePipe(mIn), 0);
         ASSERT_EQ(makePipe(mOut), 0);
         WinConsole::create();
         WinConsole::get()->setStreams(mIn[0], mOut[1]);
         WinConsole::get()->enable(true);
      }
      void TearDown() override
      {
         // The console still holds two of these descriptors, so it goes first.
         WinConsole::destroy();
         for (int fd : {mIn[0], mIn[1], mOut[0], mOut[1]})
            ::close(fd);
      }
      std::string shown() { return readAvailable(mOut[0]); }

      // With -1 as the start value, a SetUp that stops early leaves TearDown closing an invalid
      // number, which merely fails.
      int mIn[2] = {-1, -1};
      int mOut[2] = {-1, -1};
   };
}

TEST_F(WinConsolePiped, LongLinesAreWrittenWholeWithTheirLineEnds)
{
   // The longest line the console makes, then the next one: neither is cut nor glued to the other.
   const std::string longest(4095, 'x');
   // With its line end this makes 4096 bytes, one more than the text itself, which is where a
   // buffer sized for the text alone would lose the newline.
   Con::printf("%s", longest.c_str());
   Con::printf("next");
   EXPECT_EQ(shown(), longest + "\nnext\n");

   const std::string longer = std::string(9000, 'y') + "\t" + std::string(100, 'z');
   // Calls the console directly, so the text of 9101 characters does not pass through Con::printf.
   WinConsole::get()->printf("%s\n", longer.c_str());
   EXPECT_EQ(shown(), std::string(9000, 'y') + "^" + std::string(100, 'z') + "\n");
}

TEST_F(WinConsolePiped, BytesOutsideWellFormedUtf8AreRemoved)
{
   struct Case
   {
      const char* text;
      const char* shownAs;
   };
   // Bad bytes are removed and their neighbours stay: "\xE2\x82x" loses two bytes and keeps the x.
   // The second literal is split because b is a hex digit and would otherwise join the escape
   // before it.
   const Case cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}, // 2, 3, 4 bytes
      {"a\x80" "b\xBF", "ab"},                     // continuation bytes alone
      {"\xE2\x82x \xF0\x9F\x98y", "x y"},         // characters cut short
      {"\xC0\xAF\xE0\x80\xAF\xF0\x8F\xBF\xBF.", "."}, // overlong forms
      {"\xED\xA0\x80\xED\xBF\xBF.", "."},          // surrogates
      {"\xF4\x90\x80\x80\xF5\x80\x80\x80.", "."},  // beyond U+10FFFF
      {"\xFE\xFF\xC1\xBF.", "."},                   // bytes that never start a character
      {"\xF4\x8F\xBF\xBF\xED\x9F\xBF", "\xF4\x8F\xBF\xBF\xED\x9F\xBF"}, // the last valid ones
      {"end\xC3", "end"},                            // cut at the end of the text
   };
   std::string all;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.shownAs);
      Con::printf("%s", c.text);
      const std::string line = shown();
      EXPECT_EQ(line, std::string(c.shownAs) + "\n");
      all += line;
   }
   // An outside decoder agrees that what is shown is UTF-8 throughout.
   const std::string iconv = "/usr/bin/iconv";
   ASSERT_TRUE(toolAvailable(iconv));
   // Converting UTF-8 to itself leaves valid text unchanged and fails on malformed input, so exit
   // code and output both count.
   const ToolResult check = runTool({iconv, "-f", "UTF-8", "-t", "UTF-8"}, all);
   EXPECT_EQ(check.exitCode, 0);
   EXPECT_EQ(check.output, all);
}

TEST_F(WinConsolePiped, StandardErrorGetsEveryLineTheWindowDoesNotShowAndNoOther)
{
   // SetUp has enabled the console, so it is switched off first to reach the state before a window
   // exists.
   WinConsole::get()->enable(false);
   testing::internal::CaptureStderr();
   Con::printf("before the window");
   Con::errorf("an early error");
   WinConsole::get()->enable(true);
   Con::printf("in the window");
   Con::errorf("an error in the window");
   WinConsole::get()->enable(false);
   // With the window off and this preference off, normal lines go nowhere, while errors still
   // reach standard error.
   Con::setBoolVariable("pref::Console::alwaysUseDebugOutput", false);
   Con::printf("a quiet line");
   Con::errorf("an error while quiet");
   // The variable outlives the test, and later tests count on it being on.
   Con::setBoolVariable("pref::Console::alwaysUseDebugOutput", true);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "before the window\nan early error\nan error while quiet\n");
   EXPECT_EQ(shown(), "in the window\nan error in the window\n");
}

TEST(WinConsolePlain, ConsoleLinesReachTheDebuggerOutputEvenWhenDisabled)
{
   WinConsole::create();
   // Keeps the earlier hook so that it can be put back at the end. The console is created but
   // never enabled here.
   const Platform::DebugOutputCapture previous = Platform::setDebugOutputCapture(captureDebug);
   sDebugText.clear();
   Con::printf("normal line");
   EXPECT_EQ(sDebugText, "normal line\n"); // the preference is on by default

   Con::setBoolVariable("pref::Console::alwaysUseDebugOutput", false);
   sDebugText.clear();
   Con::printf("quiet line");
   Con::errorf("error line");
   // The preference silences the normal line only; the error passes regardless.
   EXPECT_EQ(sDebugText, "error line\n");
   Con::setBoolVariable("pref::Console::alwaysUseDebugOutput", true);

   Platform::setDebugOutputCapture(previous);
   WinConsole::destroy();
}

TEST_F(WinConsoleTerminal, AnInterruptedProcessGivesTheTerminalBackItsSettings)
{
   termios editing;
   ASSERT_EQ(tcgetattr(mSlave, &editing), 0);
   ASSERT_EQ(editing.c_lflag & ICANON, 0u); // the console reads key by key

   // The terminal's settings belong to the device, so a child killed by a signal restores them for all.
   const pid_t child = fork();
   ASSERT_GE(child, 0);
   if (child == 0)
   {
      // The child shares the terminal and inherits the signal handling set up by the console, so
      // its death has to restore the device that the parent reads below.
      std::raise(SIGTERM);
      // Reached only if the signal did not kill the child; the exit status then makes the check on
      // WIFSIGNALED fail.
      _exit(0);
   }
   int status = 0;
   ASSERT_EQ(waitpid(child, &status, 0), child);
   // Restoring the settings must not swallow the signal: the child still has to die of SIGTERM.
   EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);

   termios after;
   ASSERT_EQ(tcgetattr(mSlave, &after), 0);
   EXPECT_NE(after.c_lflag & ICANON, 0u);
   EXPECT_NE(after.c_lflag & ECHO, 0u);
}
