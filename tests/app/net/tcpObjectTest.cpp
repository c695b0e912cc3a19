// TCPObject: line splitting, the socket table, construction, and conversations with socat and nc on
// loopback (connecting out, listening and adopting, name lookups).
#include "app/net/netScriptFixture.h"
#include "console/consoleCapture.h"

#include <fcntl.h>

using nettest::callbackLog;

namespace
{
   // Many tests here need no network: adopt files an object under an invented socket number, and
   // receive or a triggered state change raises the engine's signal for that number. The tests
   // that do open sockets pump frames until the callback log or the peer shows the result.
   class TCPObjectTest : public nettest::NetScriptTest
   {
   protected:
      /// A TCPObject of that name filed under the socket number (its construction argument).
      TCPObject* adopt(const char* name, NetSocket socket)
      {
         defineCallbacks(name);
         Con::evaluatef("new TCPObject(%s, %d);", name, S32(socket));
         return object(name);
      }
      // Takes the string by value because RawData is given a non-const pointer; the copy lives
      // until the trigger has returned.
      static void receive(NetSocket socket, std::string bytes)
      {
         Net::streamDataReceived.trigger(socket, RawData(reinterpret_cast<S8*>(bytes.data()), U32(bytes.size())));
      }
   };

   // The log shows an empty line as "T onLine" with no space after it, which the prefix does not
   // match, so that form is handled apart and yields "". Entries of other objects and callbacks
   // are left out.
   std::vector<std::string> lines(const std::string& name)
   {
      std::vector<std::string> out;
      const std::string prefix = name + " onLine ";
      for (const std::string& logged : callbackLog())
         if (logged.rfind(prefix, 0) == 0)
            out.push_back(logged.substr(prefix.size()));
         else if (logged == name + " onLine")
            out.push_back("");
      return out;
   }
}

TEST_F(TCPObjectTest, ReceivedBytesSplitIntoLines)
{
   // The chunks are separate reads. In the first case "ab" is complete after one read while "cd"
   // is held, and the "e" of the second read joins it to give "cde".
   struct Case
   {
      std::vector<std::string> chunks;
      std::vector<std::string> lines;
   } cases[] = {
      {{"ab\r\ncd", "e\n"}, {"ab", "cde"}},
      {{std::string("x\0y\n", 4)}, {"x", "y"}},  // NUL ends a line like a line feed
      {{"\n"}, {""}},
      {{"\r\n\r\n"}, {"", ""}},
      {{"a\r", "\n"}, {"a"}},                     // the carriage return of a line split across reads
      {{"one", "two", "three\nfour\n"}, {"onetwothree", "four"}},
      {{"a\rb\n"}, {"a\rb"}},                     // only a final carriage return goes
   };
   for (const Case& c : cases)
   {
      callbackLog().clear();
      TCPObject* t = adopt("T", 7);
      ASSERT_TRUE(t);
      for (const std::string& chunk : c.chunks)
         receive(7, chunk);
      EXPECT_EQ(lines("T"), c.lines) << c.chunks[0];
      // Frees the name T and socket number 7 for the next case.
      t->deleteObject();
   }
}

TEST_F(TCPObjectTest, APartialLineIsDeliveredBeforeTheDisconnect)
{
   TCPObject* t = adopt("T", 5);
   ASSERT_TRUE(t);
   EXPECT_EQ(TCPObject::find(5), t);
   receive(5, "last");
   // The unfinished "last" is handed over first, then onDisconnect. The object also gives up its
   // socket and its place in the table, so number 5 belongs to nobody when "late" arrives.
   Net::socketStateChanged.trigger(5, U32(Net::Disconnected));
   EXPECT_EQ(callbackLog(), (std::vector<std::string>{"T onLine last", "T onDisconnect"}));
   EXPECT_EQ(t->getSocket(), InvalidSocket);
   EXPECT_EQ(TCPObject::find(5), nullptr);
   ConsoleCapture capture;
   receive(5, "late\n");
   EXPECT_TRUE(capture.contains("Got bad connected receive event."));
}

TEST_F(TCPObjectTest, AnEndlessLineIsDeliveredInPiecesOfTheLimit)
{
   Con::setVariable("Pref::TCPObject::maxLineLength", "4");
   TCPObject* t = adopt("T", 9);
   ASSERT_TRUE(t);
   ConsoleCapture capture;
   // No end within the limit of 4: "abcd" goes out and "ef" is held. The next read completes it to
   // "efgh", whose line feed must not add an empty line.
   receive(9, "abcdef");
   receive(9, "gh\n");
   receive(9, "ijkl\n"); // exactly the limit, ended in the same read: one line
   receive(9, "0123456789\n"); // a whole line in one read is never held, so it is not cut
   EXPECT_EQ(lines("T"), (std::vector<std::string>{"abcd", "efgh", "ijkl", "0123456789"}));
   EXPECT_TRUE(capture.mentions("TCPObject::splitLine - a line reached 4 bytes without an end"));
}

TEST_F(TCPObjectTest, ObjectsSharingABucketSeeOnlyTheirOwnSocket)
{
   TCPObject* low = adopt("Low", 3);
   // 259 is 3 + 256, so the two numbers agree in their low eight bits.
   TCPObject* high = adopt("High", 259);
   ASSERT_TRUE(low && high);
   receive(3, "for low\n");
   receive(259, "for high\n");
   Net::socketStateChanged.trigger(259, U32(Net::Connected));
   // A failed connect takes Low out of the table; High, in the same bucket, must still be found
   // afterwards.
   Net::socketStateChanged.trigger(3, U32(Net::ConnectFailed));
   EXPECT_EQ(callbackLog(), (std::vector<std::string>{"Low onLine for low", "High onLine for high",
                                                      "High onConnected", "Low onConnectFailed"}));
   EXPECT_EQ(TCPObject::find(259), high);
   EXPECT_EQ(TCPObject::find(3), nullptr);
}

TEST_F(TCPObjectTest, ConstructionTakesAtMostOneArgument)
{
   defineCallbacks("Two");
   Con::evaluate("new TCPObject(Two, 1, 2);");
   EXPECT_EQ(object("Two"), nullptr);
   defineCallbacks("None");
   Con::evaluate("new TCPObject(None);");
   ASSERT_TRUE(object("None"));
   EXPECT_EQ(object("None")->getSocket(), InvalidSocket);
   EXPECT_EQ(object("None")->getGroup(), Sim::getTCPGroup());
}

TEST_F(TCPObjectTest, ACallbackThatDeletesItsObjectEndsTheDelivery)
{
   defineCallbacks("T", "onLine", "%this.delete();");
   Con::evaluate("new TCPObject(T, 11);");
   ASSERT_TRUE(object("T"));
   // All three lines come in one read. The first onLine deletes T, so the delivery has to stop
   // before "two" rather than go on with a dead object.
   receive(11, "one\ntwo\nthree\n");
   EXPECT_EQ(callbackLog(), std::vector<std::string>{"T onLine one"});
   EXPECT_EQ(object("T"), nullptr);
}

TEST_F(TCPObjectTest, ConversationWithSocat)
{
   ASSERT_TRUE(toolAvailable("/usr/bin/socat"));
   const U16 port = loopback::freePort();
   // socat sends its input, then waits for the engine to close; what it receives is its output.
   std::string burst;
   for (int i = 0; i < 4600; ++i)
      burst += "line " + std::to_string(i) + std::string(50, '.') + "\n";
   // The 4600 lines are 57 to 60 bytes long, 274890 in all, against the 262144 asked for here.
   ASSERT_GT(burst.size(), 256u * 1024);
   // The explicit length keeps the bytes after the NUL, where a plain literal would end at "x".
   // The opening gives "ab", "cd", "", "x" and "y"; "tail" has no end and arrives at the
   // disconnect.
   const std::string input = "ab\r\ncd" + std::string("\n\n", 2) + std::string("x\0y\n", 4) + burst + "tail";
   loopback::Peer peer({"/usr/bin/socat", "-t", "10", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr", "STDIO"},
                       input);
   // A connect made before the peer listens would be refused, so the port is awaited first.
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isListening(port); }));

   defineCallbacks("T", "onConnected", "%this.send(\"a\", \"b\");");
   Con::evaluatef("new TCPObject(T); T.connect(\"127.0.0.1:%d\");", S32(port));
   const ToolResult& result = peer.finish(frame);
   EXPECT_EQ(result.exitCode, 0) << result.errors;
   EXPECT_EQ(result.output, "ab"); // nothing between or after the two texts

   const std::vector<std::string> got = lines("T");
   // Five opening lines, the burst and the tail; got[5 + n] is therefore "line n" of the burst.
   ASSERT_EQ(got.size(), 5u + 4600 + 1);
   EXPECT_EQ(got[0], "ab");
   EXPECT_EQ(got[1], "cd");
   EXPECT_EQ(got[2], "");
   EXPECT_EQ(got[3], "x");
   EXPECT_EQ(got[4], "y");
   EXPECT_EQ(got[5 + 4599], "line 4599" + std::string(50, '.'));
   EXPECT_EQ(got.back(), "tail");
   EXPECT_EQ(callbackLog().front(), "T onConnected");
   EXPECT_EQ(callbackLog().back(), "T onDisconnect");
   EXPECT_EQ(object("T")->getSocket(), InvalidSocket);
}

TEST_F(TCPObjectTest, ConversationWithNetcat)
{
   ASSERT_TRUE(toolAvailable("/usr/bin/nc"));
   const U16 port = loopback::freePort();
   // With -N netcat shuts down its sending side at the end of its input, which ends the
   // conversation; "world" then comes out as a line though it has no line feed.
   loopback::Peer peer({"/usr/bin/nc", "-N", "-l", "127.0.0.1", std::to_string(port)}, "hello\nworld");
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isListening(port); }));
   defineCallbacks("T", "onConnected", "%this.send(\"to nc\\n\");");
   Con::evaluatef("new TCPObject(T); T.connect(\"ip:127.0.0.1:%d\");", S32(port));
   ASSERT_TRUE(waitFor("T onDisconnect"));
   EXPECT_EQ(callbackLog(), (std::vector<std::string>{"T onConnected", "T onLine hello", "T onLine world",
                                                      "T onDisconnect"}));
   const ToolResult& result = peer.finish(frame);
   EXPECT_EQ(result.output, "to nc\n");
}

TEST_F(TCPObjectTest, ListeningObjectHandsConnectionsToNewObjects)
{
   ASSERT_TRUE(toolAvailable("/usr/bin/socat"));
   const U16 port = loopback::freePort();
   // The handler passes the new connection's %socket to a second object, which files itself under
   // it and gets the later callbacks; Server keeps its own listening socket.
   defineCallbacks("Server", "onConnectRequest", "new TCPObject(Client, %socket);");
   defineCallbacks("Client", "onConnected", "%this.send(\"welcome\\n\");");
   Con::evaluatef("new TCPObject(Server); Server.listen(%d);", S32(port));
   ASSERT_NE(object("Server")->getSocket(), InvalidSocket);

   loopback::Peer peer({"/usr/bin/socat", "-t", "10", "STDIO", "TCP:127.0.0.1:" + std::to_string(port)},
                       "one\ntwo\n");
   const ToolResult& result = peer.finish(frame);
   // The peer can exit before the engine has seen the close, so pumping goes on until Client has
   // its last callback.
   ASSERT_TRUE(waitFor("Client onDisconnect"));
   EXPECT_EQ(result.output, "welcome\n");

   // Guards the index and the iterator below: one request and four Client entries.
   ASSERT_GE(callbackLog().size(), 5u);
   const std::string& request = callbackLog()[0];
   // The peer's port is picked by the system, so the entry is compared up to the colon before it.
   EXPECT_EQ(request.rfind("Server onConnectRequest IP:127.0.0.1:", 0), 0u) << request;
   EXPECT_EQ(std::vector<std::string>(callbackLog().begin() + 1, callbackLog().end()),
             (std::vector<std::string>{"Client onConnected", "Client onLine one", "Client onLine two",
                                       "Client onDisconnect"}));
   // The listener goes on listening.
   EXPECT_TRUE(loopback::isListening(port));
}

TEST_F(TCPObjectTest, ConnectingAgainClosesTheOldSocket)
{
   U16 port = 0;
   // A bare listening socket is enough: the kernel completes the connect without an accept.
   const int listener = loopback::listenOn(&port);
   defineCallbacks("T");
   Con::evaluatef("new TCPObject(T); T.connect(\"127.0.0.1:%d\");", S32(port));
   const NetSocket first = object("T")->getSocket();
   ASSERT_NE(first, InvalidSocket);
   Con::evaluatef("T.listen(%d);", S32(loopback::freePort()));
   const NetSocket second = object("T")->getSocket();
   ASSERT_NE(second, InvalidSocket);
   EXPECT_EQ(TCPObject::find(second), object("T"));
   // The first socket was closed (its number may have been taken again by the second).
   if (second != first)
   {
      // fcntl fails with -1 on a number that is not open. Had the second socket reused the number,
      // this would look at the new socket instead.
      EXPECT_EQ(fcntl(first, F_GETFD), -1);
   }
   Con::evaluate("T.disconnect();");
   EXPECT_EQ(object("T")->getSocket(), InvalidSocket);
   EXPECT_EQ(fcntl(second, F_GETFD), -1);
   ::close(listener);
}

TEST_F(TCPObjectTest, HostNamesResolveBeforeTheConnect)
{
   U16 port = 0;
   const int listener = loopback::listenOn(&port);
   defineCallbacks("T");
   Con::evaluatef("new TCPObject(T); T.connect(\"localhost:%d\");", S32(port));
   ASSERT_TRUE(waitFor("T onConnected"));
   // A loopback connect may complete at once, which reports no separate resolution.
   const std::vector<std::string> resolvedFirst{"T onDNSResolved", "T onConnected"};
   const std::vector<std::string> direct{"T onConnected"};
   EXPECT_TRUE(callbackLog() == resolvedFirst || callbackLog() == direct);
   ::close(listener);

   callbackLog().clear();
   // This resolver fails for any name, so the outcome does not depend on the machine's DNS.
   Net::setNameResolver([](const char*, U8*) { return false; });
   Con::evaluate("T.connect(\"nowhere.invalid:80\");");
   ASSERT_TRUE(waitFor("T onDNSFailed"));
   EXPECT_EQ(callbackLog(), std::vector<std::string>{"T onDNSFailed"});
   EXPECT_EQ(object("T")->getSocket(), InvalidSocket);
}
