// The net interface over real UDP on 127.0.0.1 against a python peer: the cookie, the server's and the
// client's side of the handshake, retries and time-outs on the virtual clock, the send passes, and the
// secret key through the journal.
#include "netTestSupport.h"

#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "core/util/journal/journal.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "platform/platformVolume.h"
#include "sim/netInterface.h"
#include "V3D/gameConnection.h"
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // The log lives outside the connections because tests read it after the connection that wrote
   // to it has been deleted. It is shared by all tests of the process, so SetUp empties it.
   std::vector<std::string>& hookLog()
   {
      static std::vector<std::string> log;
      return log;
   }
}

/// A connection that peers may create and that writes down every handshake outcome.
class HandshakeTestConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   // The constructor and destructor keep a count of living instances. Tests use it to see that a
   // connection was replaced or removed, and TearDown expects it back at 0, which exposes a leaked
   // connection.
   HandshakeTestConnection() { live()++; }
   ~HandshakeTestConnection() override { live()--; }
   // The connect steps that name no class end up building this one, so without this override the
   // server would have nothing it may create for them.
   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool isInitiator) override
   {
      hookLog().push_back(std::string("established ") + (isInitiator ? "1" : "0"));
   }
   void onTimedOut() override { hookLog().push_back("timedOut"); }
   void onConnectTimedOut() override
   {
      // The virtual time goes into the text because the connection is gone when the test looks.
      // AServerThatNeverAnswersGetsFiveChallenges cuts the number out again by the length of the
      // prefix, so the two wordings must stay the same.
      hookLog().push_back("connectTimedOut at " + std::to_string(Platform::getVirtualMilliseconds()));
   }
   void onDisconnect(const char* reason) override { hookLog().push_back(std::string("disconnect ") + reason); }
   void onConnectionRejected(const char* reason) override
   {
      hookLog().push_back(std::string("rejected ") + reason);
   }
   void handleStartupError(const char* text) override { hookLog().push_back(std::string("startupError ") + text); }
   bool readConnectAccept(BitStream* stream, const char** errorString) override
   {
      // When refusing, the stream is left unread and the text set here comes back through
      // handleStartupError. The literal has static lifetime, so the pointer stays valid after the
      // return.
      if (!refuseAccept())
         return Parent::readConnectAccept(stream, errorString);
      *errorString = "accept refused";
      return false;
   }
   /// Whether a client of this class finds every accept wanting.
   static bool& refuseAccept()
   {
      // The flag is static and outlives a test, so whoever sets it has to put it back to false or
      // later clients would refuse their accepts too.
      static bool refuse = false;
      return refuse;
   }

   static S32& live()
   {
      static S32 count = 0;
      return count;
   }

   DECLARE_CONOBJECT(HandshakeTestConnection);
};

/// A class a peer names but must never get built.
class ConstructionCounter : public SimObject
{
   typedef SimObject Parent;

public:
   // Counting in the constructor catches even an object that is built and thrown away at once,
   // which a look at the connection list would miss.
   ConstructionCounter() { constructed()++; }
   static U32& constructed()
   {
      static U32 count = 0;
      return count;
   }
   DECLARE_CONOBJECT(ConstructionCounter);
};

// Registration makes both names known to the class table. Without it ConstructionCounter would be
// turned down as an unknown name, and the test could not show that a known class of the wrong kind
// is refused.
IMPLEMENT_CONOBJECT(HandshakeTestConnection);
IMPLEMENT_CONOBJECT(ConstructionCounter);

namespace
{
   const std::string Python = "/usr/bin/python3";
   const std::string PeerScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/handshakePeer.py";

   /// Waits until the peer program has bound its UDP port: a fixed pause is too short when the machine is
   /// loaded and the first datagram would go nowhere.
   void waitUntilBound(U16 port)
   {
      // The step function is empty because nothing in the engine has to run for the peer to bind.
      // A time-out fails the test but leaves just this helper, so the caller carries on.
      ASSERT_TRUE(loopback::pumpUntil([] {}, [port] { return loopback::isBoundUdp(port); }, 20));
   }

   // Eight hex digits per word, zero-padded, in the form the peer prints, so cookies can be
   // compared as text. Four words, three blanks and the terminator take 36 of the 40 bytes.
   std::string hexWords(const U32 words[4])
   {
      char text[40];
      std::snprintf(text, sizeof(text), "%08x %08x %08x %08x", words[0], words[1], words[2], words[3]);
      return text;
   }

   class NetInterfaceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         // Set before the port is opened, so that the socket is bound to the loopback address.
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         mPort = loopback::freePort(SOCK_DGRAM);
         ASSERT_TRUE(Net::openUdpPort(mPort));
         // The interface has to exist before the next line, since attachToSocketLayer takes no
         // argument and works on the interface built last.
         mInterface = new NetInterface;
         NetInterface::attachToSocketLayer();
         hookLog().clear();
         ConstructionCounter::constructed() = 0;
      }
      void TearDown() override
      {
         for (NetConnection* walk = NetConnection::getConnectionList(); walk;)
         {
            // The successor is fetched first, because deleting the connection takes it out of the
            // list being walked.
            NetConnection* next = walk->getNext();
            walk->deleteObject();
            walk = next;
         }
         // Works on a copy, because deleting a pending connection removes it from the interface's
         // own list and would upset the iteration. The copied pointers turn null if a connection
         // goes away in the meantime.
         for (SimObjectPtr<NetConnection> pending : std::vector<SimObjectPtr<NetConnection>>(
                 mInterface->getPendingConnections().begin(), mInterface->getPendingConnections().end()))
            if (pending)
               pending->deleteObject();
         EXPECT_EQ(HandshakeTestConnection::live(), 0);
         // Detached before the delete, so that no datagram can be handed to an interface that no
         // longer exists.
         NetInterface::detachFromSocketLayer();
         delete mInterface;
         Net::closeUdpPort();
         Con::setVariable("Pref::Net::BindAddress", "");
         Net::shutdown();
      }

      /// Runs the python peer in client mode from localPort while the engine polls; its output lines.
      std::vector<std::string> runClient(U16 localPort, const std::vector<std::string>& steps, U32 crc = 0,
                                         bool overrideCrc = false)
      {
         // The peer normally reports this program's own class CRC so that the server accepts it.
         // The separate overrideCrc flag is needed because any number, 0 included, could be a CRC,
         // so none can mean "not given".
         std::vector<std::string> argv = {Python, PeerScript, "client", std::to_string(mPort),
                                          std::to_string(localPort), "0",
                                          std::to_string(overrideCrc ? crc : AbstractClassRep::getClassCRC(0))};
         argv.insert(argv.end(), steps.begin(), steps.end());
         loopback::Peer peer(argv);
         // The server runs in this process, so Net::poll has to be called for as long as the peer
         // runs; otherwise its datagrams would lie unread and the steps would print no answer.
         const ToolResult& result = peer.finish([] { Net::poll(); });
         EXPECT_EQ(result.exitCode, 0) << result.errors;
         return loopback::lines(result.output);
      }

      /// The cookie this server gives 127.0.0.1:port for the sequence.
      std::string expectedCookie(U16 port, U32 sequence) const
      {
         // Needs the server's key, which is made on the first challenge, so a test has to run a
         // challenge before it asks for this value.
         U32 cookie[4];
         NetInterface::computeNetMD5(loopback::address(port), sequence, mInterface->getRandomKey(), cookie);
         return hexWords(cookie);
      }

      /// One step of a client's life: the socket layer polled, the virtual clock moved on, the checks run.
      void clientStep(U32 ms)
      {
         // Polling comes first so that an answer already received counts before the time-outs are
         // checked. The virtual clock then jumps by ms, while the short real sleep lets the peer
         // process do its work.
         Net::poll();
         Platform::advanceTime(ms);
         mInterface->processConnections();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }

      U16 mPort = 0;
      NetInterface* mInterface = nullptr;
   };
}

// Needs no socket or fixture, because computeNetMD5 is static and takes everything it hashes as
// arguments. The peer script computes the same cookies on its own, and the two lists must agree.
TEST(NetInterfaceCookie, MatchesAnIndependentBlockStep)
{
   struct Case
   {
      S32 type;
      U8 ip[4];
      U16 port;
      U32 sequence;
      U32 keyBase;
      U32 keyStep;
   };
   const Case cases[] = {
      {0, {127, 0, 0, 1}, 28000, 5, 1, 1},
      {0, {127, 0, 0, 1}, 28001, 5, 1, 1},           // one port apart
      {0, {192, 168, 200, 7}, 65535, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
      {0, {10, 0, 0, 1}, 1, 0, 0, 0},                 // an all-zero key
      {1, {255, 1, 128, 0}, 443, 123456789, 0x9E3779B9u, 0x7F4A7C15u},
   };
   std::string input;
   std::vector<std::string> expected;
   for (const Case& c : cases)
   {
      NetAddress address;
      address.type = c.type;
      dMemcpy(address.ip, c.ip, 4);
      address.port = c.port;
      U32 key[NetInterface::KeyWords];
      // Makes a whole key from two numbers. A step of 0 repeats one word throughout, and the sums
      // wrap at 32 bits: in the last case word 1 is 0x9E3779B9 + 0x7F4A7C15, which leaves
      // 0x1D81F5CE.
      for (U32 i = 0; i < NetInterface::KeyWords; ++i)
         key[i] = c.keyBase + i * c.keyStep;
      U32 cookie[4];
      NetInterface::computeNetMD5(address, c.sequence, key, cookie);
      expected.push_back(hexWords(cookie));

      // One line per case, all in decimal: type, address, port, sequence, then the key words. The
      // script answers with one line each in the same order, so a single run covers the table.
      input += std::to_string(c.type) + " " + std::to_string(c.ip[0]) + "." + std::to_string(c.ip[1]) + "." +
               std::to_string(c.ip[2]) + "." + std::to_string(c.ip[3]) + " " + std::to_string(c.port) + " " +
               std::to_string(c.sequence);
      for (U32 word : key)
         input += " " + std::to_string(word);
      input += "\n";
   }
   const ToolResult result = runTool({Python, PeerScript, "cookie"}, input);
   ASSERT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(loopback::lines(result.output), expected);
   // The first two cases differ by one port number, so this shows that the port takes part in the
   // cookie.
   EXPECT_NE(expected[0], expected[1]);
}

TEST_F(NetInterfaceTest, AServerAcceptsOnlyItsOwnCookieAndResendsALostAccept)
{
   const U16 a = loopback::freePort(SOCK_DGRAM);
   U16 b = loopback::freePort(SOCK_DGRAM);
   // The test depends on two different source ports, and freePort may return the same one twice.
   while (b == a)
      b = loopback::freePort(SOCK_DGRAM);
   const std::string atB = "@" + std::to_string(b);
   ConsoleCapture capture;
   // The steps run in order: a cookie for a, two requests with it, a cookie for b, and finally a
   // request sent from b that carries the cookie given to a.
   const std::vector<std::string> out = runClient(
      a, {"challenge:100", "connect:100", "connect:100", "challenge:100" + atB,
          "forged:100:" + std::to_string(a) + atB});

   ASSERT_EQ(out.size(), 5u);
   // The number behind the arrow is the type of the answer: 30 for a challenge response, 36 for an
   // accept. "none" means that no answer came.
   EXPECT_EQ(out[0], "challenge 100 -> 30 100 " + expectedCookie(a, 100));
   EXPECT_EQ(out[1], "connect 100 -> 36 100");
   EXPECT_EQ(out[2], "connect 100 -> 36 100"); // the same connection accepted again
   EXPECT_EQ(out[3], "challenge 100 -> 30 100 " + expectedCookie(b, 100));
   // The first 24 characters, "challenge 100 -> 30 100 ", are the same in both lines, so cutting
   // them off compares the cookies alone.
   EXPECT_NE(out[0].substr(24), out[3].substr(24));
   EXPECT_EQ(out[4], "forged 100 -> none");

   EXPECT_EQ(HandshakeTestConnection::live(), 1);
   // A single entry for two accepted requests: the second was answered from the existing
   // connection, without building another or calling the hook again.
   EXPECT_EQ(hookLog(), std::vector<std::string>{"established 0"});
   const NetAddress fromA = loopback::address(a);
   NetConnection* connection = NetConnection::lookup(&fromA);
   ASSERT_NE(connection, nullptr);
   EXPECT_EQ(connection->getConnectSequence(), 100u);
   EXPECT_TRUE(connection->isNetworkConnection());
   EXPECT_FALSE(connection->isConnectionToServer());
   EXPECT_EQ(std::string(connection->getClassName()), "HandshakeTestConnection");
   EXPECT_TRUE(capture.contains("Got Connect challenge Request from IP:127.0.0.1:" + std::to_string(a)));
   EXPECT_TRUE(capture.contains("Got Connect Request"));
}

TEST_F(NetInterfaceTest, AHigherSequenceReplacesTheConnectionAndALowerOneIsIgnored)
{
   const U16 a = loopback::freePort(SOCK_DGRAM);
   const std::vector<std::string> out =
      runClient(a, {"challenge:100", "connect:100", "challenge:200", "connect:200", "challenge:50", "connect:50"});
   ASSERT_EQ(out.size(), 6u);
   EXPECT_EQ(out[1], "connect 100 -> 36 100");
   EXPECT_EQ(out[3], "connect 200 -> 36 200");
   EXPECT_EQ(out[5], "connect 50 -> none");
   // Two connections were established but one is alive, so the newer request removed the older
   // connection. The log below shows that this happens without a disconnect or time-out hook.
   EXPECT_EQ(HandshakeTestConnection::live(), 1);
   const NetAddress fromA = loopback::address(a);
   ASSERT_NE(NetConnection::lookup(&fromA), nullptr);
   EXPECT_EQ(NetConnection::lookup(&fromA)->getConnectSequence(), 200u);
   EXPECT_EQ(hookLog(), (std::vector<std::string>{"established 0", "established 0"}));
}

TEST_F(NetInterfaceTest, OnlyConnectionClassesPeersMayCreateAreBuilt)
{
   const U16 a = loopback::freePort(SOCK_DGRAM);
   // Four ways to be turned down: a connection class that peers may not create, a registered class
   // that is no connection, a name nobody registered, and an engine class that is no connection
   // either.
   const std::vector<std::string> out =
      runClient(a, {"challenge:10", "connect:10:RefusingConnection", "challenge:11", "connect:11:ConstructionCounter",
                    "challenge:12", "connect:12:NoSuchClass", "challenge:13", "connect:13:SimGroup"});
   ASSERT_EQ(out.size(), 8u);
   // Challenges sit at the even places and are answered as usual; the odd places hold the connect
   // requests.
   for (size_t i = 1; i < out.size(); i += 2)
      EXPECT_EQ(out[i].substr(out[i].size() - 4), "none") << out[i];
   // Zero means the class was judged before an object was made, not built first and deleted
   // afterwards.
   EXPECT_EQ(ConstructionCounter::constructed(), 0u);
   EXPECT_EQ(NetConnection::getConnectionList(), nullptr);

   // Class sets that differ are refused with the reason.
   const std::vector<std::string> refused =
      runClient(a, {"challenge:14", "connect:14"}, AbstractClassRep::getClassCRC(0) + 1, true);
   ASSERT_EQ(refused.size(), 2u);
   // Type 34 is the refusal. The requests above got silence, whereas a differing class CRC gets an
   // answer that carries the request's sequence.
   EXPECT_EQ(refused[1], "connect 14 -> 34 14");
   EXPECT_EQ(HandshakeTestConnection::live(), 0);
}

TEST_F(NetInterfaceTest, WithConnectionsNotAllowedChallengesAndRequestsAreIgnored)
{
   const U16 a = loopback::freePort(SOCK_DGRAM);
   ASSERT_EQ(runClient(a, {"challenge:20"}).size(), 1u); // the key is made
   Con::evaluate("allowConnections(false);");
   ASSERT_FALSE(mInterface->doesAllowConnections());

   // The server will not answer a challenge now, so the cookie is worked out here. The request is
   // then valid in every other respect, and the switch is the one thing that can stop it; the last
   // step proves this by using the same cookie.
   std::string cookie = expectedCookie(a, 21);
   // The peer splits its steps at colons, so the blanks between the four words have to become
   // colons.
   for (char& c : cookie)
      if (c == ' ')
         c = ':';
   ConsoleCapture capture;
   const std::vector<std::string> out = runClient(a, {"challenge:21", "cookie:21:" + cookie, "connect:21"});
   // Three steps give two lines because the cookie step sends nothing and prints nothing.
   EXPECT_EQ(out, (std::vector<std::string>{"challenge 21 -> none", "connect 21 -> none"}));
   EXPECT_EQ(NetConnection::getConnectionList(), nullptr);
   EXPECT_TRUE(capture.contains("Got Connect challenge Request from IP:127.0.0.1:" + std::to_string(a)));
   // The challenge is still logged before it is ignored, but the connect request is ignored before
   // its log line.
   EXPECT_FALSE(capture.contains("Got Connect Request"));

   Con::evaluate("allowConnections(1);");
   EXPECT_EQ(runClient(a, {"cookie:21:" + cookie, "connect:21"}),
             std::vector<std::string>{"connect 21 -> 36 21"});
}

TEST_F(NetInterfaceTest, ADisconnectNeedsTheConnectionsSequence)
{
   const U16 a = loopback::freePort(SOCK_DGRAM);
   // The ping's answer shows that the disconnect before it was read (one socket's datagrams arrive in
   // order) and left the connection alive.
   const std::vector<std::string> out = runClient(a, {"challenge:300", "connect:300", "disconnect:299", "ping:300"});
   ASSERT_EQ(out.size(), 4u);
   EXPECT_EQ(out[3], "ping 300 -> answered");
   ASSERT_EQ(HandshakeTestConnection::live(), 1);
   // The peer ends as soon as it has sent the disconnect, which may then still be on its way.
   runClient(a, {"disconnect:300"});
   EXPECT_TRUE(loopback::pumpUntil([] { Net::poll(); }, [] { return HandshakeTestConnection::live() == 0; }, 10));
   // A single disconnect entry shows that the one with sequence 299 did not reach the hook either.
   EXPECT_EQ(hookLog(), (std::vector<std::string>{"established 0", "disconnect bye"}));
}

TEST_F(NetInterfaceTest, AClientResendsItsRequestUntilAcceptedThenTimesOutWhenThePeerFallsSilent)
{
   const U16 serverPort = loopback::freePort(SOCK_DGRAM);
   loopback::Peer peer({Python, PeerScript, "server", std::to_string(serverPort), "1", "4"});
   waitUntilBound(serverPort);

   ConsoleCapture capture;
   HandshakeTestConnection* client = new HandshakeTestConnection;
   ASSERT_TRUE(client->registerObject());
   client->setNetAddress(loopback::address(serverPort));
   const U32 started = Platform::getVirtualMilliseconds();
   mInterface->startConnection(client);
   // The sequence is the virtual time at the start, which lets the test predict the numbers the
   // peer will print.
   EXPECT_EQ(client->getConnectSequence(), started);
   // The interface deletes the client when it times out. From then on the raw pointer must not be
   // used, and held tells when that has happened.
   SimObjectPtr<NetConnection> held(client);

   ASSERT_TRUE(loopback::pumpUntil([this] { clientStep(20); }, [&] { return client->isEstablishedConnection(); }));
   EXPECT_TRUE(client->isConnectionToServer());
   EXPECT_TRUE(client->isNetworkConnection());
   // Acceptance moves the connection from the pending list to the address table, where later
   // datagrams find it.
   EXPECT_TRUE(mInterface->getPendingConnections().empty());
   const NetAddress server = loopback::address(serverPort);
   EXPECT_EQ(NetConnection::lookup(&server), client);
   // The sending of the request is logged once although the peer receives it twice, so a resend
   // leaves no line of its own.
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"Adding a pending connection", "Sending Connect challenge Request",
                                       "Got Connect challenge Response", "Sending Connect Request"}));

   // The peer answers nothing more: pings go unanswered until the connection gives up.
   ASSERT_TRUE(loopback::pumpUntil([this] { clientStep(500); }, [&] { return !held; }));
   EXPECT_EQ(hookLog(), (std::vector<std::string>{"established 1", "timedOut"}));

   const std::string seq = std::to_string(started);
   // Two request lines mean the first went unanswered. The resend repeats the same sequence and
   // the same cookie instead of starting over with a new challenge.
   const ToolResult& result = peer.finish([] { Net::poll(); });
   EXPECT_EQ(loopback::lines(result.output), (std::vector<std::string>{"challenge " + seq, "request " + seq + " cookie returned",
                                                            "request " + seq + " cookie returned"}));
}

TEST_F(NetInterfaceTest, ARejectedOrUnacceptableClientIsToldWhyAndDeleted)
{
   struct Case
   {
      const char* reason;    ///< the server's reject reason; null: it accepts
      bool refuseAccept;     ///< the client finds the accept wanting
      const char* expected;
   };
   const Case cases[] = {{"CHR_INVALID", false, "rejected CHR_INVALID"},
                         {nullptr, true, "startupError accept refused"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.expected);
      hookLog().clear();
      // Set before the client starts, since the accept may be read during any of the steps that
      // follow.
      HandshakeTestConnection::refuseAccept() = c.refuseAccept;
      const U16 serverPort = loopback::freePort(SOCK_DGRAM);
      std::vector<std::string> argv = {Python, PeerScript, "server", std::to_string(serverPort), "0", "1.5"};
      // Left out when null, because a std::string cannot be built from a null pointer; without a
      // reason the peer accepts.
      if (c.reason)
         argv.push_back(c.reason);
      loopback::Peer peer(argv);
      waitUntilBound(serverPort);

      HandshakeTestConnection* client = new HandshakeTestConnection;
      ASSERT_TRUE(client->registerObject());
      client->setNetAddress(loopback::address(serverPort));
      mInterface->startConnection(client);
      SimObjectPtr<NetConnection> held(client);
      EXPECT_TRUE(loopback::pumpUntil([this] { clientStep(20); }, [&] { return !held; }, 5));
      // Exactly one entry: the failure is reported through its own hook, and neither an
      // established nor a time-out hook is called as well.
      EXPECT_EQ(hookLog(), std::vector<std::string>{c.expected});
      // The client must be gone from both lists, since it was deleted during the handshake and a
      // leftover entry would refer to a dead object.
      EXPECT_TRUE(mInterface->getPendingConnections().empty());
      EXPECT_EQ(NetConnection::getConnectionList(), nullptr);
      peer.finish([] { Net::poll(); });
   }
   HandshakeTestConnection::refuseAccept() = false;
}

TEST_F(NetInterfaceTest, AServerThatNeverAnswersGetsFiveChallenges)
{
   const U16 serverPort = loopback::freePort(SOCK_DGRAM);
   loopback::Peer peer({Python, PeerScript, "silent", std::to_string(serverPort), "3"});
   waitUntilBound(serverPort);

   HandshakeTestConnection* client = new HandshakeTestConnection;
   ASSERT_TRUE(client->registerObject());
   client->setNetAddress(loopback::address(serverPort));
   const U32 started = Platform::getVirtualMilliseconds();
   mInterface->startConnection(client);
   SimObjectPtr<NetConnection> held(client);
   ASSERT_TRUE(loopback::pumpUntil([this] { clientStep(100); }, [&] { return !held; }));
   ASSERT_EQ(hookLog().size(), 1u);
   // Five sends 2.5 s apart, each late by up to one 1.5 s check, then one more check to give up.
   const U32 after = U32(std::stoul(hookLog()[0].substr(sizeof("connectTimedOut at ") - 1))) - started;
   // With a retry time of 2500 ms and a check every 1500 ms, the client must give up after more
   // than 12500 ms and by 20500 ms at the latest. The extra 100 in the upper bound is one
   // clientStep.
   EXPECT_GT(after, 5 * NetInterface::ConnectRetryTime);
   EXPECT_LE(after, 5 * (NetInterface::ConnectRetryTime + NetInterface::TimeoutCheckInterval + 100));
   EXPECT_TRUE(mInterface->getPendingConnections().empty());

   const ToolResult& result = peer.finish([] { Net::poll(); });
   // One sequence for five challenges: a retry repeats the number chosen at the start.
   EXPECT_EQ(loopback::lines(result.output),
             (std::vector<std::string>{"challenges 5", "sequences " + std::to_string(started)}));
}

TEST_F(NetInterfaceTest, AConnectionDeletedWhilePendingLeavesThePendingList)
{
   HandshakeTestConnection* client = new HandshakeTestConnection;
   ASSERT_TRUE(client->registerObject());
   // Nothing listens on this port, so no answer can take the client off the pending list before
   // the test does.
   client->setNetAddress(loopback::address(loopback::freePort(SOCK_DGRAM)));
   mInterface->startConnection(client);
   mInterface->startConnection(client); // connecting again does not list it twice
   EXPECT_EQ(mInterface->getPendingConnections().size(), 1u);
   client->deleteObject();
   EXPECT_TRUE(mInterface->getPendingConnections().empty());
   // Twenty virtual seconds cover several retry times of 2.5 s, so a leftover entry would be used
   // here.
   for (int i = 0; i < 20; ++i)
      clientStep(1000); // retries would touch the freed connection
}

TEST_F(NetInterfaceTest, TheSendPassesServeTheirOwnSideOfAnInProcessPair)
{
   PairConnection* client = nullptr;
   PairConnection* server = nullptr;
   ASSERT_TRUE(makeLocalPair(&client, &server));
   // Moves the clock on so that both ends are due to send; otherwise an unchanged counter would
   // say nothing about which pass serves which end.
   Platform::advanceTime(2000);
   const U32 clientSent = client->getLastSendSeq();
   const U32 serverSent = server->getLastSendSeq();
   // Sends for the connections on which this process is the server, so just the server end's
   // counter rises by one. processClient then does the same for the other end.
   mInterface->processServer();
   EXPECT_EQ(client->getLastSendSeq(), clientSent);
   EXPECT_EQ(server->getLastSendSeq(), serverSent + 1);
   mInterface->processClient();
   EXPECT_EQ(client->getLastSendSeq(), clientSent + 1);
   EXPECT_EQ(server->getLastSendSeq(), serverSent + 1);
}

TEST_F(NetInterfaceTest, TheKeyComesFromTheJournalWhenOnePlaysBack)
{
   fstest::TempDir dir;
   Varnok::FS::FileSystemRef fs = Platform::FS::createNativeFS(dir.path().c_str());
   Varnok::FS::Mount("keyjnl", fs);
   const char* path = "keyjnl:/key.jrn";
   // A complete challenge request: the type byte, then the sequence 1 with its low byte first. It
   // is passed straight to the interface, so no socket takes part.
   U8 challenge[5] = {NetInterface::ConnectChallengeRequest, 1, 0, 0, 0};
   const NetAddress peer = loopback::address(loopback::freePort(SOCK_DGRAM));

   // Recording has to start before the first challenge, because that is when the key is made and
   // written to the journal.
   Journal::record(path);
   ASSERT_TRUE(Journal::isRecording());
   mInterface->processPacketReceiveEvent(peer, RawData(reinterpret_cast<S8*>(challenge), 5));
   Journal::stop();
   ASSERT_TRUE(mInterface->isRandomKeyMade());
   std::vector<U32> recorded(mInterface->getRandomKey(), mInterface->getRandomKey() + NetInterface::KeyWords);
   EXPECT_NE(recorded, std::vector<U32>(NetInterface::KeyWords, 0u));

   {
      // A new interface has no key yet, so its first challenge has to obtain one, this time while
      // the journal plays back.
      NetInterface replay;
      Journal::play(path);
      ASSERT_TRUE(Journal::isPlaying());
      replay.processPacketReceiveEvent(peer, RawData(reinterpret_cast<S8*>(challenge), 5));
      // Playback must end before the next interface gets its challenge, or its key would not come
      // from the system.
      Journal::stop();
      ASSERT_TRUE(replay.isRandomKeyMade());
      EXPECT_EQ(std::vector<U32>(replay.getRandomKey(), replay.getRandomKey() + NetInterface::KeyWords), recorded);

      // A fresh key is drawn from the system outside playback.
      NetInterface fresh;
      // The interface built last is the current one. At the end of the block fresh goes before
      // replay, in reverse order of construction, so each can give the place back to its
      // predecessor.
      EXPECT_EQ(NetInterface::get(), &fresh);
      fresh.processPacketReceiveEvent(peer, RawData(reinterpret_cast<S8*>(challenge), 5));
      EXPECT_NE(std::vector<U32>(fresh.getRandomKey(), fresh.getRandomKey() + NetInterface::KeyWords), recorded);
   }
   // The interfaces made inside the process's own hand it back as they go.
   EXPECT_EQ(NetInterface::get(), mInterface);
   Varnok::FS::Unmount(fs);
}

TEST_F(NetInterfaceTest, DatagramsReachOnlyTheAttachedInterface)
{
   struct Counting : NetInterface
   {
      U32 infoPackets = 0;
      void handleInfoPacket(const NetAddress*, U8, BitStream*) override { infoPackets++; }
   };
   Counting outer;
   NetInterface::attachToSocketLayer();
   // A type outside the handshake, which the interface passes to handleInfoPacket, where it can be
   // counted.
   U8 info[1] = {16};
   Counting inner;
   NetInterface::attachToSocketLayer(); // in place of outer
   // Triggers the socket layer's signal directly. If attaching added a receiver instead of
   // replacing the old one, outer would count this datagram too.
   Net::datagramReceived.trigger(loopback::address(1), RawData(reinterpret_cast<S8*>(info), 1));
   EXPECT_EQ(outer.infoPackets, 0u);
   EXPECT_EQ(inner.infoPackets, 1u);
}

namespace
{
   /// Bits written for the body of a data packet, as the peer script takes them ("hex:bits").
   struct Body
   {
      // The buffer must stay declared ahead of the stream, which is built over it. It also limits
      // a body to 64 bytes.
      U8 bytes[64] = {};
      BitStream stream{bytes, sizeof(bytes)};
      std::string text()
      {
         std::string hex;
         static const char digits[] = "0123456789abcdef";
         for (U32 i = 0; i < stream.getPosition(); ++i)
         {
            hex += digits[bytes[i] >> 4];
            hex += digits[bytes[i] & 15];
         }
         // The digits cover whole bytes while the suffix counts bits, so the peer knows where the
         // body really ends: 11 bits become two bytes, four digits and ":11". An empty body still
         // gets one byte, with a count of 0.
         return (hex.empty() ? std::string("00") : hex) + ":" + std::to_string(stream.getCurPos());
      }
   };

   // The name must belong to a registered class, because the result of the lookup is used without
   // a check.
   U32 eventClassId(const char* name)
   {
      return U32(AbstractClassRep::findClassRep(name)->getClassId(0));
   }

   /// A game client's data packet body: no rate changes, game data with no moves and nothing changed,
   /// then the events the writer adds.
   std::string eventBody(const std::function<void(BitStream*)>& events)
   {
      Body body;
      body.stream.writeFlag(false);
      body.stream.writeFlag(false);
      // With the two rate flags, the fields up to the events take 2 + 32 + 5 + 4 = 43 bits. The
      // server reads them by position, so leaving one out would shift all that follows.
      body.stream.writeInt(0, 32); // the first move's index
      body.stream.writeInt(0, 5);  // no moves
      for (int flag = 0; flag < 4; ++flag) // blend, full update, first person, field of view
         body.stream.writeFlag(false);
      events(&body.stream);
      return body.text();
   }

   // The width follows from the number of registered event classes, so it is asked for each time;
   // a fixed width would break as soon as a class is added.
   void writeEventClass(BitStream* stream, U32 classId)
   {
      stream->writeInt(S32(classId), S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent)));
   }
}

TEST_F(NetInterfaceTest, MalformedDatagramsAreDroppedOrDropTheirConnectionAndTheOtherClientIsServed)
{
   const U16 other = loopback::freePort(SOCK_DGRAM);
   U16 victim = loopback::freePort(SOCK_DGRAM);
   while (victim == other)
      victim = loopback::freePort(SOCK_DGRAM);
   const std::string atOther = "@" + std::to_string(other);
   // The bystander connects before the first case and stays connected to the end. Just the first
   // 16 characters are compared, which show the accept and its sequence.
   ASSERT_EQ(runClient(other, {"challenge:1", "game:1"}).back().substr(0, 16), "game 1 -> 36 1 0");

   const U32 eventBits = AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent);
   const U32 eventCount = AbstractClassRep::getNetClassCount(0, AbstractClassRep::NetClassTypeEvent);
   // The out-of-range case uses the largest id the field can hold, which is free only if the
   // classes do not fill the whole range.
   ASSERT_LT(eventCount, 1u << eventBits) << "no event class id lies out of range";

   struct Case
   {
      const char* name;
      std::string step;   ///< what the victim sends once connected (a "packet:" body, or a raw datagram)
      const char* error;  ///< the text its connection is dropped with; null: the datagram is dropped
   };
   const Case cases[] = {
      {"challenge cut short", "raw:1a00", nullptr},
      {"connect request cut short", "raw:20010000", nullptr},
      {"unknown types", "raw:18000000001c00000000280000000000fe", nullptr},
      {"accept sent to a server", "raw:2405000000", nullptr},
      {"header cut short", "raw:01", nullptr},
      {"disconnect with another sequence", "raw:26090000000000", nullptr},
      {"event class id out of range",
       "packet:SEQ:" + eventBody([&](BitStream* s) {
          // The first flag opens an unordered event, so this case fails in the section that comes
          // before the ordered events.
          s->writeFlag(true);
          writeEventClass(s, (1u << eventBits) - 1);
       }),
       "Invalid packet. (bad event class id)"},
      {"an ordered event far past the window",
       "packet:SEQ:" + eventBody([&](BitStream* s) {
          s->writeFlag(false);
          s->writeFlag(true);
          s->writeFlag(false);
          // 127 is the largest value 7 bits can hold and lies beyond the 126 events that may be
          // outstanding, so a proper sender never gets that far ahead.
          s->writeInt(127, 7);
          writeEventClass(s, eventClassId("SimpleMessageEvent"));
          s->writeString("far");
          s->writeFlag(false);
       }),
       "Invalid packet. (bad event sequence)"},
      {"a message longer than the datagram",
       "packet:SEQ:" + eventBody([&](BitStream* s) {
          s->writeFlag(false);
          s->writeFlag(true);
          s->writeFlag(true);
          writeEventClass(s, eventClassId("SimpleMessageEvent"));
          s->writeFlag(false);
          // The text claims 255 characters but just four bytes follow, so the reader runs out of
          // packet in the middle of the string.
          s->writeInt(255, 8);
          s->writeInt(0x41414141, 32);
       }),
       "Invalid packet. (event cut short)"},
      {"ghost-always start without a ghost table",
       "packet:SEQ:" + eventBody([&](BitStream* s) {
          s->writeFlag(false);
          s->writeFlag(true);
          s->writeFlag(false);
          // Sequence 0 is the first the server expects, so the event is processed at once instead
          // of waiting, and the error arises from the message itself.
          s->writeInt(0, 7);
          writeEventClass(s, eventClassId("ConnectionMessageEvent"));
          s->write(U32(1));
          s->writeInt(NetConnection::GhostAlwaysStarting, 3);
          s->writeInt(1, 13);
          s->writeFlag(false);
       }),
       "Invalid packet. (not ghosting)"},
      {"a ghost section with a 15 width field and index 4096",
       "packet:SEQ:" + eventBody([&](BitStream* s) {
          s->writeFlag(false);
          s->writeFlag(false);
          s->writeFlag(true);
          s->writeInt(15, 4);
          s->writeFlag(true);
          s->writeInt(4096, 18);
          s->writeFlag(true);
       }),
       nullptr}, // a server holds no ghosts of its clients: the section is not read
   };

   U32 sequence = 10;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // All cases use the same port, and a request replaces an existing connection only with a
      // higher sequence. The first case gets 12, so the disconnect above with sequence 9 can never
      // match.
      sequence += 2;
      const std::string seq = std::to_string(sequence);
      std::string step = c.step;
      // The table is built before the sequences are known, so the placeholder is filled in here;
      // 11 is the length of "packet:SEQ:".
      if (step.rfind("packet:SEQ:", 0) == 0)
         step = "packet:" + seq + ":" + step.substr(11);
      ConsoleCapture capture;
      const std::vector<std::string> out =
         runClient(victim, {"challenge:" + seq, "game:" + seq, step, "ping:1" + atOther});
      ASSERT_EQ(out.size(), 4u);
      ASSERT_EQ(out[1], "game " + seq + " -> 36 " + seq + " 0c000000");
      // The ping from the other port is sent after the victim's datagram, so its answer shows both
      // that the bad one has been read and that the other client is still served.
      EXPECT_EQ(out[3], "ping 1 -> answered");

      const NetAddress fromVictim = loopback::address(victim);
      NetConnection* connection = NetConnection::lookup(&fromVictim);
      if (c.error)
      {
         EXPECT_EQ(connection, nullptr);
         const std::string line = std::string("packet error: ") + c.error + ".";
         bool reported = false;
         // Looks at the end of each line, because the text in front of "packet error: " is not
         // part of what is tested.
         for (const std::string& text : capture.texts())
            reported = reported || (text.size() >= line.size() &&
                                    text.compare(text.size() - line.size(), line.size(), line) == 0);
         EXPECT_TRUE(reported) << capture.text();
      }
      else
      {
         // Dropping a datagram must leave the connection as it was: still listed, with the same
         // sequence and without an error in the log.
         ASSERT_NE(connection, nullptr);
         EXPECT_EQ(connection->getConnectSequence(), sequence);
         EXPECT_TRUE(capture.errors().empty()) << capture.text();
      }
      const NetAddress fromOther = loopback::address(other);
      ASSERT_NE(NetConnection::lookup(&fromOther), nullptr);
   }

   // A class name of 255 characters names no class.
   const U16 third = loopback::freePort(SOCK_DGRAM);
   EXPECT_EQ(runClient(third, {"challenge:5", "connect:5:" + std::string(255, 'N')}).back(), "connect 5 -> none");
   const NetAddress fromThird = loopback::address(third);
   EXPECT_EQ(NetConnection::lookup(&fromThird), nullptr);
}

TEST_F(NetInterfaceTest, AServerWhoseFileChunkRunsPastItsSizeIsLeft)
{
   // The python server accepts as a game server, then sends one data packet: a file of 70 bytes announced,
   // and two chunks of 63 bytes.
   U8 bytes[256] = {};
   BitStream s(bytes, sizeof(bytes));
   s.writeFlag(false); // no rate changes
   s.writeFlag(false);
   s.writeInt(0, 32); // game data: no move acknowledged, nothing to view or control, nothing changed
   for (int flag = 0; flag < 5; ++flag)
      s.writeFlag(false);
   s.writeFlag(false); // no unordered events
   s.writeFlag(true);
   s.writeFlag(false);
   // Sequence 0 lets the size message be processed first. The chunks are marked as the next in
   // order, so they follow it within the same packet.
   s.writeInt(0, 7);
   writeEventClass(&s, eventClassId("ConnectionMessageEvent"));
   s.write(U32(70));
   s.writeInt(NetConnection::FileDownloadSizeMessage, 3);
   s.writeInt(0, 13);
   for (int chunk = 0; chunk < 2; ++chunk)
   {
      s.writeFlag(true);
      s.writeFlag(true); // the next in order
      writeEventClass(&s, eventClassId("FileChunkEvent"));
      // A full chunk: its length can be 0 to 63, which takes 6 bits. The first brings the file to
      // 63 of 70 bytes, and the second would bring it to 126.
      s.writeRangedU32(63, 0, 63);
      for (int i = 0; i < 63; ++i)
         s.writeInt(i, 8);
   }
   s.writeFlag(false);
   s.writeFlag(false); // no ghost section
   std::string body;
   static const char digits[] = "0123456789abcdef";
   // The same "hex:bits" form that Body::text makes, written out here because two chunks need more
   // than Body's 64 bytes.
   for (U32 i = 0; i < s.getPosition(); ++i)
      body += std::string(1, digits[bytes[i] >> 4]) + digits[bytes[i] & 15];
   body += ":" + std::to_string(s.getCurPos());

   const U16 serverPort = loopback::freePort(SOCK_DGRAM);
   loopback::Peer peer(
      {Python, PeerScript, "server", std::to_string(serverPort), "0", "4", "body=" + body, "version=12"});
   waitUntilBound(serverPort);

   ConsoleCapture capture;
   GameConnection* client = new GameConnection;
   ASSERT_TRUE(client->registerObject());
   // The client must be waiting for a file, or the announced size would belong to no download.
   ASSERT_TRUE(client->addMissingFile("wanted.bin"));
   client->setNetAddress(loopback::address(serverPort));
   const U32 started = Platform::getVirtualMilliseconds();
   mInterface->startConnection(client);
   SimObjectPtr<NetConnection> held(client);
   // The client deletes itself on the error, so the test waits for held to turn null and does not
   // touch client again.
   ASSERT_TRUE(loopback::pumpUntil([this] { clientStep(20); }, [&] { return !held; }));
   EXPECT_TRUE(capture.contains("Connection error: Invalid file chunk from server..")) << capture.text();

   const std::string seq = std::to_string(started);
   const ToolResult& result = peer.finish([] { Net::poll(); });
   // The client does not just vanish: the last thing the peer sees is a disconnect with the
   // connection's own sequence.
   EXPECT_EQ(loopback::lines(result.output).back(), "disconnect " + seq);
}
