// The telnet console over loopback, with python3 socket clients: the greeting, the password states, full
// access that runs lines and returns their output, listen-only access, the line editor and the listening
// parameters.
#include "console/consoleCapture.h"
#include "console/lineClientSession.h"
#include "console/objects/simEvents.h"
#include "console/remote/telnetConsole.h"

#include <gtest/gtest.h>

namespace
{
   class TelnetConsoleTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         TelnetConsole::create();
         port = linetest::freePort();
      }
      void TearDown() override
      {
         TelnetConsole::destroy();
         Con::setVariable("Pref::Net::BindAddress", "");
         Net::shutdown();
      }

      TelnetConsole& telnet() { return *TelnetConsole::get(); }

      void listen(const char* consolePass = "secret", const char* listenPass = "listen", bool echo = false)
      {
         // Another test program may have taken the free port in the meantime: try a few.
         for (int attempt = 0; attempt < 5 && !telnet().isListening(); ++attempt)
         {
            if (attempt)
               port = linetest::freePort();
            telnet().setTelnetParameters(port, consolePass, listenPass, echo);
         }
         ASSERT_TRUE(telnet().isListening());
      }

      /// One frame of the engine: the telnet poll, then the simulation step that runs queued lines.
      static void frame()
      {
         if (TelnetConsole* console = TelnetConsole::get())
            console->process();
         Sim::advanceTime(1);
      }

      std::string session(const std::string& body)
      {
         const ToolResult result = linetest::runClient(port, body, frame);
         EXPECT_EQ(result.exitCode, 0) << result.output;
         return result.output;
      }

      U16 port = 0;
   };

   const char* const Greeting = "c = Client(PORT)\nshow(c.expect(b'Enter Password:\\x00'))\n";
}

TEST_F(TelnetConsoleTest, FullAccessRunsALineAtTheNextStepAndReturnsItsOutput)
{
   listen();
   const std::string out = session(std::string(Greeting) +
                                   "c.send(b'nope\\n')\n"
                                   "show(c.expect(b'Enter Password:'))\n"
                                   "c.send(b'secret\\r\\n')\n"
                                   "show(c.expect(b'% '))\n"
                                   "c.send(b'echo(\"hello\" @ 1 + 1);\\n')\n"
                                   "show(c.expect(b'% '))\n"
                                   "show(c.expect(b'\\r\\n'))\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'Nope... try agian.\\r\\nEnter Password:'\n"
                  "b'\\r\\n% '\n"
                  "b'echo(\"hello\" @ 1 + 1);\\r\\n% '\n"
                  "b'hello2\\x00\\r\\n'\n");
}

TEST_F(TelnetConsoleTest, ThirdWrongPasswordClosesTheConnection)
{
   listen();
   ConsoleCapture capture;
   const std::string out = session(std::string(Greeting) +
                                   "c.send(b'one\\n')\n"
                                   "show(c.expect(b'Enter Password:'))\n"
                                   "c.send(b'two\\n')\n"
                                   "show(c.expect(b'Enter Password:'))\n"
                                   "c.send(b'three\\n')\n"
                                   "show(c.expect_closed())\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'Nope... try agian.\\r\\nEnter Password:'\n"
                  "b'Nope... try agian.\\r\\nEnter Password:'\n"
                  "b'Too many tries... cya.'\n");
   EXPECT_TRUE(capture.contains("Telnet connection from 127.0.0.1"));
   EXPECT_FALSE(capture.mentions("one"));
   EXPECT_FALSE(capture.mentions("secret")); // passwords are never printed
   frame();
   EXPECT_EQ(telnet().getClientCount(), 0u);
}

TEST_F(TelnetConsoleTest, ListenOnlyReceivesOutputAndRunsNothing)
{
   listen();
   Con::setVariable("$telnetListenRan", "");
   const std::string out = session(std::string(Greeting) +
                                   "c.send(b'listen\\n')\n"
                                   "show(c.expect(b'Connected.\\r\\n'))\n"
                                   "c.send(b'$telnetListenRan = 1;\\n')\n"
                                   "show(c.expect(b'\\r\\n'))\n"
                                   "f = Client(PORT)\n"
                                   "f.expect(b'Enter Password:\\x00')\n"
                                   "show(c.expect(b'\\r\\n'))\n"
                                   "f.send(b'secret\\n')\n"
                                   "f.expect(b'% ')\n"
                                   "f.send(b'echo(\"broadcast\");\\n')\n"
                                   "f.expect(b'% ')\n"
                                   "show(f.expect(b'\\r\\n'))\n"
                                   "show(c.expect(b'\\r\\n'))\n"
                                   "show(c.quiet())\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'\\r\\nConnected.\\r\\n'\n"
                  "b'\\r\\n'\n"
                  "b'Telnet connection from 127.0.0.1\\x00\\r\\n'\n"
                  "b'broadcast\\x00\\r\\n'\n"
                  "b'broadcast\\x00\\r\\n'\n"
                  "b''\n");
   EXPECT_EQ(std::string(Con::getVariable("$telnetListenRan")), "");
}

TEST_F(TelnetConsoleTest, NoOutputReachesAClientBeforeItsPassword)
{
   listen();
   const std::string out = session(std::string(Greeting) +
                                   "f = Client(PORT)\n"
                                   "f.expect(b'Enter Password:\\x00')\n"
                                   "f.send(b'secret\\n')\n"
                                   "f.expect(b'% ')\n"
                                   "f.send(b'echo(\"private\");\\n')\n"
                                   "f.expect(b'private\\x00\\r\\n')\n"
                                   "show(c.quiet())\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\nb''\n");
}

TEST_F(TelnetConsoleTest, AnEmptyPasswordAdmitsNobody)
{
   listen("", "");
   const std::string out = session(std::string(Greeting) +
                                   "c.send(b'\\n')\n"
                                   "show(c.expect(b'Enter Password:'))\n"
                                   "c.send(b'\\n')\n"
                                   "show(c.expect(b'Enter Password:'))\n"
                                   "c.send(b'\\n')\n"
                                   "show(c.expect_closed())\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'Nope... try agian.\\r\\nEnter Password:'\n"
                  "b'Nope... try agian.\\r\\nEnter Password:'\n"
                  "b'Too many tries... cya.'\n");

   // With only the console password empty, the listen password still works and runs nothing.
   TelnetConsole::destroy();
   TelnetConsole::create();
   port = linetest::freePort();
   listen("", "listen");
   const std::string listenOnly = session(std::string(Greeting) +
                                          "c.send(b'\\n')\n"
                                          "show(c.expect(b'Enter Password:'))\n"
                                          "c.send(b'listen\\n')\n"
                                          "show(c.expect(b'Connected.\\r\\n'))\n");
   EXPECT_EQ(listenOnly, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                         "b'Nope... try agian.\\r\\nEnter Password:'\n"
                         "b'\\r\\nConnected.\\r\\n'\n");
}

TEST_F(TelnetConsoleTest, EditingEchoesAndLongLinesAreCut)
{
   listen("secret", "listen", true);
   // 600 characters: the first 511 form a whole statement, the rest is never seen.
   const std::string statement = "$telnetCut = \"" + std::string(511 - 16, 'a') + "\";";
   ASSERT_EQ(statement.size(), 511u);
   const std::string longLine = statement + std::string(600 - 511, '!');
   Con::setVariable("$telnetCut", "");
   Con::setVariable("$telnetEdited", "");
   const std::string out = session(std::string(Greeting) +
                                   "c.send(b'secret\\n')\n"
                                   "show(c.expect(b'% '))\n"
                                   "c.send(b'\\x08')\n"          // nothing to erase: no echo at all
                                   "show(c.quiet())\n"
                                   "c.send(b'$telnetEdited = 12')\n"
                                   "show(c.expect(b'12'))\n"
                                   "c.send(b'\\x08')\n"
                                   "show(c.expect(b'\\x08 \\x08'))\n"
                                   "c.send(b'3;\\n')\n"
                                   "show(c.expect(b'% '))\n"
                                   "c.send(b'" + longLine + "\\n')\n"
                                   "got = c.expect(b'% ')\n"
                                   "print(len(got))\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'\\r\\n% '\n"
                  "b''\n"
                  "b'$telnetEdited = 12'\n"
                  "b'\\x08 \\x08'\n"
                  "b'3;\\r\\n% '\n"
                  "515\n"); // 511 characters echoed, the line end and the prompt
   EXPECT_EQ(std::string(Con::getVariable("$telnetEdited")), "13");
   EXPECT_EQ(std::string(Con::getVariable("$telnetCut")), std::string(511 - 16, 'a'));
}

TEST_F(TelnetConsoleTest, ParametersOfTheCurrentPortChangeNothingAndPortZeroKeepsConnections)
{
   listen("first", "firstListen");
   telnet().setTelnetParameters(port, "second", "secondListen", true);
   const std::string out = session(std::string(Greeting) +
                                   "c.send(b'second\\n')\n"
                                   "show(c.expect(b'Enter Password:'))\n"
                                   "c.send(b'first\\n')\n"
                                   "show(c.expect(b'% '))\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'Nope... try agian.\\r\\nEnter Password:'\n"
                  "b'\\r\\n% '\n");

   // A connection that stays open while listening stops: it still gets console lines.
   Con::setVariable("$telnetReady", "");
   bool stopped = false;
   const std::string kept = linetest::runClient(port, std::string(Greeting) +
                                                         "c.send(b'first\\n')\n"
                                                         "c.expect(b'% ')\n"
                                                         "c.send(b'$telnetReady = 1;\\n')\n"
                                                         "show(c.expect(b'after port zero\\x00\\r\\n'))\n",
                                                [&]() {
                                                   frame();
                                                   if (!stopped && Con::getBoolVariable("$telnetReady"))
                                                   {
                                                      stopped = true;
                                                      telnet().setTelnetParameters(0, "", "", false);
                                                      Con::printf("after port zero");
                                                   }
                                                })
                               .output;
   EXPECT_NE(kept.find("after port zero\\x00\\r\\n'"), std::string::npos) << kept;
   EXPECT_FALSE(telnet().isListening());
   EXPECT_EQ(telnet().getPort(), 0);
}

TEST_F(TelnetConsoleTest, APortThatCouldNotBeOpenedCanBeTriedAgain)
{
   // Someone else listens on the port: the first call fails and must not count as the current port.
   NetSocket blocker = InvalidSocket;
   for (int attempt = 0; attempt < 5; ++attempt)
   {
      blocker = Net::openSocket();
      if (Net::bind(blocker, port) == NetResult::Ok && Net::listen(blocker, 1) == NetResult::Ok)
         break;
      Net::closeSocket(blocker);
      blocker = InvalidSocket;
      port = linetest::freePort();
   }
   ASSERT_NE(blocker, InvalidSocket);
   {
      ConsoleCapture capture;
      telnet().setTelnetParameters(port, "secret", "listen", false);
      EXPECT_TRUE(capture.contains("TelnetConsole::setTelnetParameters - could not listen on port " +
                                   std::to_string(port) + "."));
   }
   EXPECT_FALSE(telnet().isListening());

   Net::closeSocket(blocker);
   telnet().setTelnetParameters(port, "secret", "listen", false);
   EXPECT_TRUE(telnet().isListening());
   EXPECT_EQ(telnet().getPort(), S32(port));
}

TEST_F(TelnetConsoleTest, ScriptFunctionSetsTheParameters)
{
   const std::string portText = std::to_string(port);
   const char* argv[] = {"telnetSetParameters", portText.c_str(), "secret", "listen", "true"};
   Con::executeGlobal(5, argv);
   EXPECT_TRUE(telnet().isListening());
   EXPECT_EQ(telnet().getPort(), S32(port));
   const char* stop[] = {"telnetSetParameters", "0", "", ""};
   Con::executeGlobal(4, stop);
   EXPECT_FALSE(telnet().isListening());

   // Without the telnet console the function does nothing.
   TelnetConsole::destroy();
   Con::executeGlobal(5, argv);
   EXPECT_EQ(TelnetConsole::get(), nullptr);
   TelnetConsole::create();
}
