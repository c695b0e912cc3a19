// The script debugger over loopback, with python3 socket clients: the login, breakpoints set before and
// after a script loads (moved, refused, counted, conditional, one-shot), stopping with the stack, variable
// queries and evaluation in a frame, stepping in, over and out, and the protocol's errors.
#include "console/interpreter/codeBlock.h"
#include "console/consoleCapture.h"
#include "console/lineClientSession.h"
#include "console/objects/simEvents.h"
#include "console/remote/telnetDebugger.h"
#include "core/fsTestSupport.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include <gtest/gtest.h>

namespace
{
   namespace FS = Varnok::FS;

   // Line numbers matter: the sessions below name them.
   const char* const SampleScript = "function dbgInner(%x)\n"          // 1
                                    "{\n"                              // 2
                                    "   %y = %x * 2;\n"                // 3
                                    "   return %y + 1;\n"              // 4
                                    "}\n"                              // 5
                                    "\n"                               // 6
                                    "function dbgOuter(%a)\n"          // 7
                                    "{\n"                              // 8
                                    "   %b = %a + 10;\n"               // 9
                                    "   %c = dbgInner(%b);\n"          // 10
                                    "   echo(\"outer got \" @ %c);\n"  // 11
                                    "   return %c;\n"                  // 12
                                    "}\n"                              // 13
                                    "\n"                               // 14
                                    "// a comment line\n"              // 15
                                    "$dbgResult = dbgOuter(5);\n"      // 16
                                    "echo(\"done \" @ $dbgResult);\n"; // 17

   // A loop for counting breakpoint hits: line 4 runs once per round with %i = 0, 1, 2 ...
   const char* const LoopScript = "function dbgLoop(%n)\n"                 // 1
                                  "{\n"                                    // 2
                                  "   for (%i = 0; %i < %n; %i++)\n"       // 3
                                  "      $dbgLoopSeen = $dbgLoopSeen @ %i;\n" // 4
                                  "   return $dbgLoopSeen;\n"              // 5
                                  "}\n";                                   // 6

   const char* const SumScript = "function dbgSum(%n)\n"        // 1
                                 "{\n"                          // 2
                                 "   for (%i = 0; %i < %n; %i++)\n" // 3
                                 "      %sum = %sum + %i * 2;\n"    // 4
                                 "   return %sum;\n"               // 5
                                 "}\n";                          // 6

   class TelnetDebuggerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         Con::setVariable("$Scripts::ignoreDSOs", "1");
         fstest::writeHostFile(temp / "sample.cs", SampleScript);
         fstest::writeHostFile(temp / "loop.cs", LoopScript);
         fstest::writeHostFile(temp / "sum.cs", SumScript);
         scripts = Platform::FS::createNativeFS(temp.path().c_str());
         FS::Mount("dbgscripts", scripts);
         TelnetDebugger::create();
         port = linetest::freePort();
      }
      void TearDown() override
      {
         TelnetDebugger::destroy();
         FS::Unmount(scripts);
         Con::setVariable("$Scripts::ignoreDSOs", "");
         Con::setVariable("Pref::Net::BindAddress", "");
         Net::shutdown();
      }

      TelnetDebugger& debugger() { return *TelnetDebugger::get(); }

      void listen(const char* password = "dbgpass")
      {
         // Another test program may have taken the free port in the meantime: try a few.
         for (int attempt = 0; attempt < 5 && !debugger().isListening(); ++attempt)
         {
            if (attempt)
               port = linetest::freePort();
            debugger().setDebugParameters(port, password, false);
         }
         ASSERT_TRUE(debugger().isListening());
      }

      /// One frame: the debugger's poll, then the simulation step that runs queued console input.
      static void frame()
      {
         if (TelnetDebugger* d = TelnetDebugger::get())
            d->process();
         Sim::advanceTime(1);
      }

      // After a few frames the sample script has run to its end, and no client or breakpoint is left.
      void expectTheScriptFinishedWithNobodyConnected()
      {
         for (int i = 0; i < 5; ++i)
            frame();
         EXPECT_EQ(std::string(Con::getVariable("$dbgResult")), "31");
         EXPECT_FALSE(debugger().isPaused());
         EXPECT_EQ(debugger().getState(), TelnetDebugger::NotConnected);
         EXPECT_EQ(debugger().getBreakpointCount(), 0u);
      }

      std::string session(const std::string& body)
      {
         const ToolResult result = linetest::runClient(port, body, frame);
         EXPECT_EQ(result.exitCode, 0) << result.output;
         return result.output;
      }

      fstest::TempDir temp;
      FS::FileSystemRef scripts;
      U16 port = 0;
   };

   const char* const Login = "c = Client(PORT)\n"
                             "c.send(b'dbgpass\\n')\n"
                             "show(c.expect(b'\\r\\n'))\n";
}

TEST_F(TelnetDebuggerTest, PublishesItsProtocolVersion)
{
   EXPECT_EQ(std::string(Con::getVariable("$dbgVersion")), "2");
}

TEST_F(TelnetDebuggerTest, StopsAtABreakpointShowsTheStackAndStepsInOverAndOut)
{
   listen();
   const std::string out = session(std::string(Login) +
                                   // Set before the file is loaded: placed when it loads.
                                   "c.send(b'BRKSET dbgscripts:/sample.cs 9 0 0 true\\n')\n"
                                   "c.send(b'CEVAL %top = 7; exec(\"dbgscripts:/sample.cs\");\\n')\n"
                                   "show(line_of(c, b'BREAK'))\n"
                                   "c.send(b'EVAL a 0 %a\\n')\n"
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'EVAL b 0 %b\\n')\n"            // not assigned yet
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'STEPOVER\\n')\n"
                                   "show(line_of(c, b'RUNNING'))\n"
                                   "show(line_of(c, b'BREAK'))\n"           // line 10
                                   "c.send(b'STEPIN\\n')\n"
                                   "show(line_of(c, b'RUNNING'))\n"
                                   "show(line_of(c, b'BREAK'))\n"           // inside dbgInner
                                   "c.send(b'EVAL x 0 %x\\n')\n"
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'EVAL outer 1 %a @ \"/\" @ %b\\n')\n"
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'EVAL deep 99 %top\\n')\n"      // beyond the stack: the outermost
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'STEPOUT\\n')\n"
                                   "show(line_of(c, b'RUNNING'))\n"
                                   "show(line_of(c, b'BREAK'))\n"           // back in dbgOuter, line 11
                                   "c.send(b'EVAL c 0 %c\\n')\n"
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'STEPOVER\\n')\n"
                                   "show(line_of(c, b'RUNNING'))\n"
                                   "show(line_of(c, b'COUT outer got'))\n"
                                   "show(line_of(c, b'BREAK'))\n"           // line 12
                                   "c.send(b'STEPOVER\\n')\n"               // returns: next statement of the file
                                   "show(line_of(c, b'RUNNING'))\n"
                                   "show(line_of(c, b'BREAK'))\n"
                                   "c.send(b'CONTINUE\\n')\n"
                                   "show(line_of(c, b'RUNNING'))\n"
                                   "show(line_of(c, b'COUT done'))\n");
   EXPECT_EQ(out, "b'PASS Connected.\\r\\n'\n"
                  "b'BREAK dbgscripts:/sample.cs 9 dbgOuter dbgscripts:/sample.cs 16 <none> <none> 1 <none>\\r\\n'\n"
                  "b'EVALOUT a 5\\r\\n'\n"
                  "b'EVALOUT b \"\"\\r\\n'\n"
                  "b'RUNNING\\r\\n'\n"
                  "b'BREAK dbgscripts:/sample.cs 10 dbgOuter dbgscripts:/sample.cs 16 <none> <none> 1 <none>\\r\\n'\n"
                  "b'RUNNING\\r\\n'\n"
                  "b'BREAK dbgscripts:/sample.cs 3 dbgInner dbgscripts:/sample.cs 10 dbgOuter "
                  "dbgscripts:/sample.cs 16 <none> <none> 1 <none>\\r\\n'\n"
                  "b'EVALOUT x 15\\r\\n'\n"
                  "b'EVALOUT outer 5/15\\r\\n'\n"
                  "b'EVALOUT deep 7\\r\\n'\n"
                  "b'RUNNING\\r\\n'\n"
                  "b'BREAK dbgscripts:/sample.cs 11 dbgOuter dbgscripts:/sample.cs 16 <none> <none> 1 <none>\\r\\n'\n"
                  "b'EVALOUT c 31\\r\\n'\n"
                  "b'RUNNING\\r\\n'\n"
                  "b'COUT outer got 31\\r\\n'\n"
                  "b'BREAK dbgscripts:/sample.cs 12 dbgOuter dbgscripts:/sample.cs 16 <none> <none> 1 <none>\\r\\n'\n"
                  "b'RUNNING\\r\\n'\n"
                  "b'BREAK dbgscripts:/sample.cs 17 <none> <none> 1 <none>\\r\\n'\n"
                  "b'RUNNING\\r\\n'\n"
                  "b'COUT done 31\\r\\n'\n");
   EXPECT_EQ(std::string(Con::getVariable("$dbgResult")), "31");
}

TEST_F(TelnetDebuggerTest, BreakpointsOnLoadedFilesMoveToCodeOrAreRefused)
{
   listen();
   ConsoleCapture capture;
   Con::executefGlobal2("exec", "dbgscripts:/sample.cs");
   ASSERT_TRUE(capture.contains("done 31"));

   const std::string out = session(std::string(Login) +
                                   "c.send(b'FILELIST\\n')\n"
                                   "show(line_of(c, b'FILELISTOUT'))\n"
                                   "c.send(b'BREAKLIST dbgscripts:/sample.cs\\n')\n"
                                   "show(line_of(c, b'BREAKLISTOUT'))\n"
                                   "c.send(b'BREAKLIST dbgscripts:/missing.cs\\n')\n"
                                   "show(line_of(c, b'DBGERR'))\n"
                                   "c.send(b'BRKSET dbgscripts:/sample.cs 15 0 0 true\\n')\n" // a comment line
                                   "show(line_of(c, b'BRK'))\n"
                                   "c.send(b'BRKSET dbgscripts:/sample.cs 14 0 0 true\\n')\n" // would move onto 16 too
                                   "show(line_of(c, b'BRK'))\n"
                                   "c.send(b'BRKSET dbgscripts:/sample.cs 40 0 0 true\\n')\n" // after the last statement
                                   "show(line_of(c, b'BRK'))\n"
                                   "c.send(b'BRKSET dbgscripts:/sample.cs 4 0 0 true\\n')\n"  // on code: no answer
                                   "c.send(b'BRKVARSET $x 1 true\\n')\n"
                                   "show(line_of(c, b'add'))\n"
                                   "c.send(b'BRKVARCLR $x\\n')\n"
                                   "show(line_of(c, b'remove'))\n"
                                   "c.send(b'\\r\\nNON\\x00SENSE here\\n')\n"  // a zero byte becomes '_'
                                   "show(line_of(c, b'DBGERR'))\n"
                                   "c.send(b'CONTINUE extra\\n')\n"                           // whole-line forms only
                                   "show(line_of(c, b'DBGERR'))\n"
                                   "c.send(b'BRKCLR dbgscripts:/sample.cs 4\\n')\n"
                                   "c.send(b'FILELIST\\n')\n"
                                   "line_of(c, b'FILELISTOUT')\n");
   // The file list names every loaded script; other tests in this program may have loaded some before.
   const std::string fileList = out.substr(0, out.find("b'BREAKLISTOUT"));
   EXPECT_EQ(fileList.rfind("b'PASS Connected.\\r\\n'\nb'FILELISTOUT ", 0), 0u) << out;
   EXPECT_NE(fileList.find(" dbgscripts:/sample.cs"), std::string::npos) << out;
   EXPECT_NE(out.find("b'DBGERR No such file!\\r\\n'\n"
                      "b'BRKMOV dbgscripts:/sample.cs 15 16\\r\\n'\n"
                      "b'BRKCLR dbgscripts:/sample.cs 14\\r\\n'\n"
                      "b'BRKCLR dbgscripts:/sample.cs 40\\r\\n'\n"
                      "b'addVariableBreakpoint\\r\\n'\n"
                      "b'removeVariableBreakpoint\\r\\n'\n"
                      "b'DBGERR Invalid command(NON_SENSE here\\n)!\\r\\n'\n"
                      "b'DBGERR Invalid command(CONTINUE extra\\n)!\\r\\n'\n"),
             std::string::npos)
      << out;

   // The breakable lines as (gap, run) pairs: lines 3-5 (the closing brace returns), 9-13 and 16-17.
   EXPECT_NE(out.find("b'BREAKLISTOUT dbgscripts:/sample.cs 3 2 3 3 5 2 2\\r\\n'\n"), std::string::npos) << out;

   // The client has gone: its breakpoints went with it, and the code is as it was.
   frame();
   EXPECT_EQ(debugger().getState(), TelnetDebugger::NotConnected);
   EXPECT_EQ(debugger().getBreakpointCount(), 0u);
   capture.clear();
   Con::executefGlobal2("dbgOuter", "1");
   EXPECT_TRUE(capture.contains("outer got 23"));
}

TEST_F(TelnetDebuggerTest, PassCountsAndConditionsDecideWhenABreakpointStops)
{
   listen();
   Con::executefGlobal2("exec", "dbgscripts:/loop.cs");
   const std::string out = session(std::string(Login) +
                                   "c.send(b'BRKSET dbgscripts:/loop.cs 4 0 3 true\\n')\n"
                                   "c.send(b'CEVAL $dbgLoopSeen = \"\"; dbgLoop(7); echo(\"first done\");\\n')\n"
                                   "line_of(c, b'BREAK')\n"
                                   "c.send(b'EVAL i 0 %i\\n')\n"
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'CONTINUE\\n')\n"
                                   "line_of(c, b'RUNNING')\n"
                                   "line_of(c, b'BREAK')\n"                              // counting starts again
                                   "c.send(b'EVAL i 0 %i\\n')\n"
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'BRKCLR dbgscripts:/loop.cs 4\\n')\n"
                                   "c.send(b'CONTINUE\\n')\n"
                                   "line_of(c, b'RUNNING')\n"
                                   // Lines sent while the engine is still stopped are handled before it
                                   // resumes: the next breakpoint waits for the end of this run.
                                   "line_of(c, b'COUT first done')\n"
                                   // One-shot, every second round where %i divides by 3: 0 and 3 count,
                                   // 1 and 2 do not.
                                   "c.send(b'BRKSET dbgscripts:/loop.cs 4 1 2 %i % 3 == 0\\n')\n"
                                   "c.send(b'CEVAL $dbgLoopSeen = \"\"; dbgLoop(7);\\n')\n"
                                   "line_of(c, b'BREAK')\n"
                                   "c.send(b'EVAL i 0 %i\\n')\n"
                                   "show(line_of(c, b'EVALOUT'))\n"
                                   "c.send(b'CONTINUE\\n')\n"
                                   "line_of(c, b'RUNNING')\n"
                                   "c.send(b'CEVAL echo(\"seen \" @ dbgLoop(7));\\n')\n"  // gone: runs through
                                   "show(line_of(c, b'COUT seen'))\n"
                                   // A condition that never holds never stops.
                                   "c.send(b'BRKSET dbgscripts:/loop.cs 4 0 0 false\\n')\n"
                                   "c.send(b'CEVAL $dbgLoopSeen = \"\"; echo(\"again \" @ dbgLoop(3));\\n')\n"
                                   "show(line_of(c, b'COUT again'))\n");
   EXPECT_EQ(out, "b'PASS Connected.\\r\\n'\n"
                  "b'EVALOUT i 2\\r\\n'\n"
                  "b'EVALOUT i 5\\r\\n'\n"
                  "b'EVALOUT i 3\\r\\n'\n"
                  "b'COUT seen 01234560123456\\r\\n'\n"
                  "b'COUT again 012\\r\\n'\n");
}

TEST_F(TelnetDebuggerTest, ABreakpointInANumericLoopStopsInEveryRound)
{
   listen();
   Con::executefGlobal2("exec", "dbgscripts:/sum.cs");
   const std::string out = session(std::string(Login) +
                                   "c.send(b'BRKSET dbgscripts:/sum.cs 4 0 0 true\\n')\n"
                                   "c.send(b'CEVAL echo(\"sum \" @ dbgSum(50));\\n')\n"
                                   "for round in range(3):\n"
                                   "   line_of(c, b'BREAK')\n"
                                   "   c.send(b'EVAL i 0 %i SPC %sum\\n')\n"
                                   "   show(line_of(c, b'EVALOUT'))\n"
                                   "   c.send(b'CONTINUE\\n')\n"
                                   "   line_of(c, b'RUNNING')\n"
                                   "line_of(c, b'BREAK')\n"
                                   "c.send(b'BRKCLR dbgscripts:/sum.cs 4\\n')\n"
                                   "c.send(b'CONTINUE\\n')\n"
                                   "line_of(c, b'RUNNING')\n"
                                   "show(line_of(c, b'COUT sum'))\n");
   EXPECT_EQ(out, "b'PASS Connected.\\r\\n'\n"
                  "b'EVALOUT i 0 \\r\\n'\n"
                  "b'EVALOUT i 1 0\\r\\n'\n"
                  "b'EVALOUT i 2 2\\r\\n'\n"
                  "b'COUT sum 2450\\r\\n'\n");
}

TEST_F(TelnetDebuggerTest, BreakNextStopsAtTheNextStatementOfLoadedCode)
{
   listen();
   Con::executefGlobal2("exec", "dbgscripts:/sample.cs");
   const std::string out = session(std::string(Login) +
                                   "c.send(b'BRKNEXT\\n')\n"
                                   "c.send(b'CEVAL dbgOuter(1);\\n')\n"
                                   "show(line_of(c, b'BREAK'))\n"
                                   "c.send(b'STEPOUT\\n')\n"        // at the outermost script frame: runs on
                                   "show(line_of(c, b'RUNNING'))\n"
                                   "show(line_of(c, b'COUT outer got'))\n"
                                   "c.send(b'FILELIST\\n')\n"
                                   "line_of(c, b'FILELISTOUT')\n");
   EXPECT_EQ(out, "b'PASS Connected.\\r\\n'\n"
                  "b'BREAK dbgscripts:/sample.cs 9 dbgOuter <none> 1 <none>\\r\\n'\n"
                  "b'RUNNING\\r\\n'\n"
                  "b'COUT outer got 23\\r\\n'\n");
}

TEST_F(TelnetDebuggerTest, ADroppedConnectionWhileStoppedLetsTheScriptFinish)
{
   listen();
   Con::setVariable("$dbgResult", "");
   const std::string out = session(std::string(Login) +
                                   "c.send(b'BRKSET dbgscripts:/sample.cs 3 0 0 true\\n')\n"
                                   "c.send(b'CEVAL exec(\"dbgscripts:/sample.cs\");\\n')\n"
                                   "line_of(c, b'BREAK')\n"
                                   "c.close()\n");
   EXPECT_EQ(out, "b'PASS Connected.\\r\\n'\n");
   expectTheScriptFinishedWithNobodyConnected();
}

TEST_F(TelnetDebuggerTest, AConditionThatDisconnectsDoesNotStopAndLetsTheScriptFinish)
{
   listen();
   Con::setVariable("$dbgResult", "");
   // The condition's own code drops the client and with it every breakpoint, the one being tested too.
   const std::string out = session(std::string(Login) +
                                   "c.send(b'BRKSET dbgscripts:/sample.cs 9 0 0 (dbgDisconnect() $= \"\")\\n')\n"
                                   "c.send(b'CEVAL exec(\"dbgscripts:/sample.cs\");\\n')\n"
                                   "show(c.expect_closed())\n");
   EXPECT_EQ(out, "b'PASS Connected.\\r\\n'\nb''\n");
   expectTheScriptFinishedWithNobodyConnected();
}

TEST_F(TelnetDebuggerTest, WrongPasswordsSecondClientsAndEndlessLinesAreTurnedAway)
{
   listen();
   ConsoleCapture capture;
   const std::string out = session("c = Client(PORT)\n"
                                   "c.send(b'guess\\n')\n"
                                   "show(c.expect_closed())\n"
                                   "a = Client(PORT)\n"
                                   "a.send(b'dbgpass\\n')\n"
                                   "a.expect(b'PASS Connected.\\r\\n')\n"
                                   "b = Client(PORT)\n"                 // one client at a time
                                   "show(b.expect_closed())\n"
                                   "a.send(b'x' * 2048)\n"              // no line end in a full buffer
                                   "show(a.expect_closed())\n");
   EXPECT_EQ(out, "b'PASS WrongPassword.\\r\\n'\nb''\nb''\n");
   EXPECT_TRUE(capture.contains("Debugger connection from 127.0.0.1"));
   EXPECT_FALSE(capture.mentions("guess"));
   EXPECT_FALSE(capture.mentions("dbgpass"));
}

TEST_F(TelnetDebuggerTest, APeerThatDoesNotLogInInTimeGivesUpTheClientsPlace)
{
   listen();
   Con::setFloatVariable("$Pref::Debugger::LoginTimeout", 0.3f);
   // The silent peer holds the one place until its time is up; then the IDE gets in, and a logged-in
   // client stays past the time-out.
   const std::string out = session("idle = Client(PORT)\n"
                                   "show(idle.expect_closed(timeout=5))\n"
                                   "a = Client(PORT)\n"
                                   "a.send(b'dbgpass\\n')\n"
                                   "show(a.expect(b'PASS Connected.\\r\\n'))\n"
                                   "import time\n"
                                   "time.sleep(0.5)\n"
                                   "a.send(b'EVAL t 0 1 + 2\\n')\n"
                                   "show(line_of(a, b'EVALOUT'))\n");
   Con::setVariable("$Pref::Debugger::LoginTimeout", "");
   EXPECT_EQ(out, "b''\nb'PASS Connected.\\r\\n'\nb'EVALOUT t 3\\r\\n'\n");
}

TEST_F(TelnetDebuggerTest, AnEmptyPasswordAdmitsNobody)
{
   listen("");
   const std::string out = session("c = Client(PORT)\n"
                                   "c.send(b'\\n\\n')\n" // the empty lines are skipped; nothing can match
                                   "c.send(b'_\\n')\n"
                                   "show(c.expect_closed())\n");
   EXPECT_EQ(out, "b'PASS WrongPassword.\\r\\n'\n");

   // Waiting for a client that can never log in would hang the engine: it does not wait.
   ConsoleCapture capture;
   debugger().setDebugParameters(port, "", true);
   EXPECT_TRUE(capture.contains("TelnetDebugger::setDebugParameters - not waiting for a client: no password is set."));
   debugger().setDebugParameters(0, "dbgpass", true);
   EXPECT_FALSE(debugger().isListening());
}

TEST_F(TelnetDebuggerTest, WaitingForTheClientEndsWithItsFirstContinue)
{
   bool waited = false;
   bool connectedAfterWait = false;
   const ToolResult result = linetest::runClient(port,
                                                 "c = Client(PORT)\n"
                                                 "c.send(b'dbgpass\\n')\n"
                                                 "show(c.expect(b'\\r\\n'))\n"
                                                 "c.send(b'FILELIST\\n')\n" // answered while the engine waits
                                                 "line_of(c, b'FILELISTOUT')\n"
                                                 "c.send(b'CONTINUE\\n')\n"
                                                 "show(line_of(c, b'COUT waited'))\n",
                                                 [&]() {
                                                    if (!waited)
                                                    {
                                                       waited = true;
                                                       debugger().setDebugParameters(port, "dbgpass", true);
                                                       connectedAfterWait = debugger().isConnected();
                                                       Con::printf("waited");
                                                    }
                                                    frame();
                                                 });
   EXPECT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(result.output, "b'PASS Connected.\\r\\n'\nb'COUT waited\\r\\n'\n");
   EXPECT_TRUE(connectedAfterWait);
}

TEST_F(TelnetDebuggerTest, ScriptFunctionsSetQueryAndDisconnect)
{
   const std::string portText = std::to_string(port);
   const char* set[] = {"dbgSetParameters", portText.c_str(), "dbgpass"};
   Con::executeGlobal(3, set);
   EXPECT_TRUE(debugger().isListening());
   const char* isConnected[] = {"dbgIsConnected"};
   EXPECT_STREQ(Con::executeGlobal(1, isConnected), "0");

   std::string during;
   const ToolResult result = linetest::runClient(port, std::string(Login) + "show(c.expect_closed())\n", [&]() {
      frame();
      if (debugger().isConnected())
      {
         during = Con::executeGlobal(1, isConnected);
         const char* drop[] = {"dbgDisconnect"};
         Con::executeGlobal(1, drop);
      }
   });
   EXPECT_EQ(result.output, "b'PASS Connected.\\r\\n'\nb''\n");
   EXPECT_EQ(during, "1");
   EXPECT_STREQ(Con::executeGlobal(1, isConnected), "0");
}

TEST_F(TelnetDebuggerTest, AClientThatStopsReadingCostsNothingAndIsDroppedOnceItsQueueIsFull)
{
   listen();
   Con::setVariable("$dbgStallReady", "");
   // The client logs in, asks for the output to start and reads nothing more until the engine has
   // printed it all and dropped the client (a file tells it so); its receive buffer is small.
   const std::string marker = temp / "dropped";
   const std::string body = "import os, socket, time\n"
                            "s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)\n"
                            "s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)\n"
                            "s.settimeout(TIMEOUT)\n"
                            "s.connect(('127.0.0.1', PORT))\n"
                            "c = Client.__new__(Client)\n"
                            "c.sock, c.buf = s, b''\n"
                            "c.send(b'dbgpass\\n')\n"
                            "c.expect(b'PASS Connected.\\r\\n')\n"
                            "c.send(b'CEVAL $dbgStallReady = 1;\\n')\n"
                            "end = time.time() + 60\n"
                            "while not os.path.exists('" + marker + "') and time.time() < end:\n"
                            "    time.sleep(0.01)\n"
                            "got = c.expect_closed(timeout=60)\n"
                            "parts = got[got.index(b'COUT stall line '):].split(b'\\r\\n')\n"
                            "seen = [p for p in parts[:-1] if p.startswith(b'COUT stall line ')]\n"
                            "whole = all(p == b'COUT stall line %04d ' % i + b'x' * 4000 for i, p in enumerate(seen))\n"
                            "print(0 < len(seen) < " + std::to_string(linetest::LineFlood::Total) + ", whole, len(parts[-1]) < 4030)\n";
   ConsoleCapture capture;
   linetest::LineFlood flood("$dbgStallReady");
   const ToolResult result = linetest::runClient(port, body, [&]() {
      frame();
      flood.burst();
      if (flood.done() && debugger().getState() == TelnetDebugger::NotConnected)
         fstest::writeHostFile(marker, "");
   });
   EXPECT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(result.output, "True True True\n");
   EXPECT_LT(flood.longest, std::chrono::milliseconds(250));
   EXPECT_TRUE(capture.contains("TelnetDebugger - the client was dropped: its output could not be delivered."));
   EXPECT_EQ(debugger().getState(), TelnetDebugger::NotConnected);
}
