// The telnet console over loopback, with python3 socket clients: the greeting, the password states, full
// access that runs lines and returns their output, listen-only access, the line editor and the listening
// parameters.
#include "console/consoleCapture.h"
#include "console/lineClientSession.h"
#include "console/objects/simEvents.h"
#include "console/remote/telnetConsole.h"
#include "core/fsTestSupport.h"
#include "core/stream/fileStream.h"
#include "platform/platformVolume.h"
#include "support/descriptorLimit.h"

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

TEST_F(TelnetConsoleTest, EditingEchoes)
{
   listen("secret", "listen", true);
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
                                   "show(c.expect(b'% '))\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'\\r\\n% '\n"
                  "b''\n"
                  "b'$telnetEdited = 12'\n"
                  "b'\\x08 \\x08'\n"
                  "b'3;\\r\\n% '\n");
   EXPECT_EQ(std::string(Con::getVariable("$telnetEdited")), "13");
}

TEST_F(TelnetConsoleTest, ALineLongerThanItsBufferIsRefusedWholeInEveryState)
{
   listen("secret", "listen", true);
   // A first statement, 600 blanks, a second one: cutting the line at 511 characters would run the first.
   const std::string longLine = "$telnetLong = 1;" + std::string(600, ' ') + "$telnetLong = 2;";
   const std::string fits = "$telnetFits = \"" + std::string(511 - 17, 'a') + "\";";
   ASSERT_EQ(fits.size(), 511u);
   Con::setVariable("$telnetLong", "");
   Con::setVariable("$telnetFits", "");
   const std::string refused = "b'Line too long: a line holds at most 511 characters; nothing was run.\\r\\n'";
   const std::string out = session(std::string(Greeting) +
                                   // At the password prompt it counts as a wrong password.
                                   "c.send(b'secret" + std::string(600, 'x') + "\\n')\n"
                                   "show(c.expect(b'\\r\\n'))\n"
                                   "show(c.expect(b'run.\\r\\n'))\n"
                                   "show(c.expect(b'Enter Password:'))\n"
                                   "c.send(b'secret\\n')\n"
                                   "c.expect(b'% ')\n"
                                   "c.send(b'" + longLine + "\\n')\n"
                                   "got = c.expect(b'run.\\r\\n')\n"
                                   "print(len(got))\n"
                                   "show(c.expect(b'% '))\n"
                                   // A line of exactly 511 characters still runs.
                                   "c.send(b'" + fits + "\\n')\n"
                                   "c.expect(b'% ')\n"
                                   "c.send(b'echo(\"after\");\\n')\n"
                                   "c.expect(b'after\\x00\\r\\n')\n"
                                   // Listen-only clients get the same answer.
                                   "r = Client(PORT)\n"
                                   "r.expect(b'Enter Password:\\x00')\n"
                                   "r.send(b'listen\\n')\n"
                                   "r.expect(b'Connected.\\r\\n')\n"
                                   "r.send(b'" + std::string(700, 'y') + "\\n')\n"
                                   "show(r.expect(b'run.\\r\\n'))\n");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'\\r\\n'\n" + refused + "\n"
                  "b'Nope... try agian.\\r\\nEnter Password:'\n"
                  "583\n" // 511 characters echoed, the line end and the error line
                  "b'% '\n"
                  "b'\\r\\n" + refused.substr(2) + "\n");
   EXPECT_EQ(std::string(Con::getVariable("$telnetLong")), "");
   EXPECT_EQ(std::string(Con::getVariable("$telnetFits")), std::string(511 - 17, 'a'));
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

TEST_F(TelnetConsoleTest, OnlyAFewClientsWaitAtThePasswordPrompt)
{
   listen();
   // Four wait by default; the fifth is turned away. Logged-in clients do not count.
   const std::string waitFour = "w = [Client(PORT) for i in range(4)]\n"
                                "for x in w: x.expect(b'Enter Password:\\x00')\n"
                                "f = Client(PORT)\n"
                                "show(f.expect_closed())\n"
                                "w[0].send(b'secret\\n')\n"
                                "w[0].expect(b'% ')\n"
                                "n = Client(PORT)\n"
                                "show(n.expect(b'Enter Password:\\x00'))\n";
   ConsoleCapture capture;
   EXPECT_EQ(session(waitFour), "b'Too many connections... try again later.\\r\\n'\n"
                                "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n");
   EXPECT_TRUE(capture.contains("TelnetConsole - connection refused: too many clients are waiting to log in."));

   // The setting changes the number.
   Con::setIntVariable("$Pref::Telnet::MaxPendingLogins", 1);
   const std::string waitOne = "a = Client(PORT)\n"
                               "a.expect(b'Enter Password:\\x00')\n"
                               "b = Client(PORT)\n"
                               "show(b.expect_closed())\n";
   EXPECT_EQ(session(waitOne), "b'Too many connections... try again later.\\r\\n'\n");
   Con::setVariable("$Pref::Telnet::MaxPendingLogins", "");
}

TEST_F(TelnetConsoleTest, AClientThatDoesNotLogInInTimeIsDropped)
{
   listen();
   Con::setFloatVariable("$Pref::Telnet::LoginTimeout", 0.3f);
   // The idle one goes; the one that logged in stays past the time-out.
   const std::string out = session(std::string(Greeting) +
                                   "s = Client(PORT)\n"
                                   "s.expect(b'Enter Password:\\x00')\n"
                                   "s.send(b'secret\\n')\n"
                                   "s.expect(b'% ')\n"
                                   "show(c.expect_closed(timeout=5))\n"
                                   "s.send(b'echo(\"still here\");\\n')\n"
                                   "show(s.expect(b'still here\\x00\\r\\n'))\n");
   Con::setVariable("$Pref::Telnet::LoginTimeout", "");
   EXPECT_EQ(out, "b'Varnok Telnet Remote Console\\r\\n\\r\\nEnter Password:\\x00'\n"
                  "b'\\r\\nToo slow... cya.\\r\\n'\n"
                  "b'echo(\"still here\");\\r\\n% still here\\x00\\r\\n'\n");
}

TEST_F(TelnetConsoleTest, IdlePeersNeverTakeTheDescriptorsTheEngineNeeds)
{
   listen();
   // No limit on waiting clients here: the descriptor reserve alone must keep files openable.
   Con::setIntVariable("$Pref::Telnet::MaxPendingLogins", 1000);
   fstest::TempDir temp;
   fstest::writeHostFile(temp / "probe.txt", "probe");
   Varnok::FS::FileSystemRef disk = Platform::FS::createNativeFS(temp.path().c_str());
   Varnok::FS::Mount("telnetprobe", disk);
   const String file("telnetprobe:/probe.txt");
   DescriptorLimit limit(30);
   ASSERT_TRUE(limit.applied()) << limit.reason();

   // Sixty peers connect and stay silent; every few frames the engine opens files.
   bool openFailed = false;
   int frames = 0;
   const std::string body = "import resource\n"
                            "hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]\n"
                            "resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))\n"
                            "import time\n"
                            "peers = []\n"
                            "for i in range(60):\n"
                            "    peers.append(Client(PORT))\n"
                            "    time.sleep(0.01)\n"   // the backlog holds only four
                            "time.sleep(0.5)\n"
                            "print('done')\n";
   const ToolResult result = linetest::runClient(port, body, [&]() {
      frame();
      if (++frames % 10 == 0)
      {
         std::vector<FileStream*> streams;
         for (int i = 0; i < 4; ++i)
            streams.push_back(FileStream::createAndOpen(file, FileStream::Read));
         for (FileStream* stream : streams)
         {
            openFailed = openFailed || !stream;
            delete stream;
         }
      }
   });
   limit.restore();
   Varnok::FS::Unmount(disk);
   Con::setVariable("$Pref::Telnet::MaxPendingLogins", "");
   EXPECT_EQ(result.output, "done\n");
   EXPECT_FALSE(openFailed);
   EXPECT_LT(telnet().getClientCount(), 30u);
}

TEST_F(TelnetConsoleTest, AClientThatStopsReadingCostsNothingAndIsDroppedOnceItsQueueIsFull)
{
   listen();
   Con::setVariable("$telnetStallReady", "");
   // One client logs in, asks for the output to start and never reads again (its receive buffer is small);
   // a listen-only one reads everything.
   const std::string body = "import socket\n"
                            "TOTAL = " + std::to_string(linetest::LineFlood::Total) + "\n"
                            "class Stalled(Client):\n"
                            "    def __init__(self, port):\n"
                            "        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)\n"
                            "        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)\n"
                            "        self.sock.settimeout(TIMEOUT)\n"
                            "        self.sock.connect(('127.0.0.1', port))\n"
                            "        self.buf = b''\n"
                            "def lines(data):\n"
                            "    out = data.split(b'\\x00\\r\\n')\n"
                            "    return [l for l in out[:-1] if l.startswith(b'stall line ')], out[-1]\n"
                            "s = Stalled(PORT)\n"
                            "s.expect(b'Enter Password:\\x00')\n"
                            "s.send(b'secret\\n')\n"
                            "s.expect(b'% ')\n"
                            "r = Client(PORT)\n"
                            "r.expect(b'Enter Password:\\x00')\n"
                            "r.send(b'listen\\n')\n"
                            "r.expect(b'Connected.\\r\\n')\n"
                            "s.send(b'$telnetStallReady = 1;\\n')\n"
                            // Read in large pieces, looking only at what is new: expect() would go over
                            // megabytes again for every piece and fall behind.
                            "got = bytearray(r.buf)\n"
                            "r.sock.settimeout(60)\n"
                            // The last line's start is remembered once seen: its end can come in a later piece.
                            "looked = 0\n"
                            "at = -1\n"
                            "while True:\n"
                            "    if at < 0:\n"
                            "        at = got.find(b'stall line %04d ' % (TOTAL - 1), max(0, looked - 20))\n"
                            "    if at >= 0 and got.find(b'\\x00\\r\\n', max(at, looked - 3)) >= 0:\n"
                            "        break\n"
                            "    looked = len(got)\n"
                            "    chunk = r.sock.recv(1 << 20)\n"
                            "    if not chunk:\n"
                            "        sys.exit('the reading client was closed')\n"
                            "    got += chunk\n"
                            "seen, rest = lines(bytes(got))\n"
                            "print('reader', len(seen), all(l == b'stall line %04d ' % i + b'x' * 4000 for i, l in enumerate(seen)))\n"
                            "stalled = s.expect_closed(timeout=60)\n"
                            "seen, rest = lines(stalled[stalled.index(b'stall line '):])\n"
                            "whole = all(l == b'stall line %04d ' % i + b'x' * 4000 for i, l in enumerate(seen))\n"
                            "print('stalled', 0 < len(seen) < TOTAL, whole, len(rest) < 4020)\n";
   ConsoleCapture capture;
   linetest::LineFlood flood("$telnetStallReady");
   const ToolResult result = linetest::runClient(port, body, [&]() {
      frame();
      flood.burst();
   });
   EXPECT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(result.output, "reader " + std::to_string(linetest::LineFlood::Total) + " True\nstalled True True True\n");
   EXPECT_TRUE(flood.done());
   EXPECT_LT(flood.longest, std::chrono::milliseconds(250));
   size_t drops = 0;
   for (const std::string& text : capture.texts())
      drops += text == "TelnetConsole - a client was dropped: its output could not be delivered." ? 1 : 0;
   EXPECT_EQ(drops, 1u);
   frame();
   EXPECT_EQ(telnet().getClientCount(), 0u);
}
