// Net connections: send rates and their negotiation, the send credit, simulated loss and latency, pings
// and time-outs on the virtual clock, the in-process pair and the connection list.
#include "netTestSupport.h"

#include "console/consoleCapture.h"
#include "sim/netStringTable.h"

#include <gtest/gtest.h>

IMPLEMENT_CONNECTION_PAIR_CLASSES;
IMPLEMENT_CO_NETEVENT_V1(TestEvent);
IMPLEMENT_CO_NETEVENT_V1(TestGuaranteedEvent);
IMPLEMENT_CO_NETEVENT_V1(TestUnguaranteedEvent);

namespace
{
   /// Restores the rate preferences a test changes.
   struct RatePreferences
   {
      // The preferences are static and shared by all connections, so they are captured on
      // construction and put back even if an assertion leaves the test early.
      S32 toServer = NetConnection::smPacketRateToServer;
      S32 toClient = NetConnection::smPacketRateToClient;
      S32 size = NetConnection::smPacketSize;
      ~RatePreferences()
      {
         NetConnection::smPacketRateToServer = toServer;
         NetConnection::smPacketRateToClient = toClient;
         NetConnection::smPacketSize = size;
      }
   };

   /// Counts the packets a connection sends over a span of steady sending.
   U32 packetsPerSecond(WireConnection* client, WireConnection* server)
   {
      runFor(2048, {client, server}); // past any credit left from before
      const U32 before = client->sent;
      // Delays are whole parts of 1024 ms, so a span of 1024 ms holds as many packets as the rate:
      // at 32 the delay is 32 ms and 1024 / 32 = 32.
      runFor(1024, {client, server});
      return client->sent - before;
   }

   void destroy(std::initializer_list<NetConnection*> connections)
   {
      for (NetConnection* connection : connections)
         if (connection)
            connection->deleteObject();
   }
}

TEST(NetConnection, AClientSendsAtItsPreferredRate)
{
   struct Case
   {
      S32 preference;
      S32 effective;
      U32 perSecond;
   };
   // A preference of 4 is below the minimum and becomes 8; the other two are in range and stay.
   const Case cases[] = {{32, 32, 32}, {4, 8, 8}, {16, 16, 16}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.preference);
      RatePreferences saved;
      NetConnection::smPacketRateToServer = c.preference;
      WireConnection *client, *server;
      makeWirePair(&client, &server);
      // Limits the preference in place and derives the send period from it, which is why the
      // static variable itself is checked next.
      client->checkMaxRate();
      EXPECT_EQ(NetConnection::smPacketRateToServer, c.effective);
      const U32 sent = packetsPerSecond(client, server);
      // One packet either way, because the span need not start on a send.
      EXPECT_GE(sent, c.perSecond - 1);
      EXPECT_LE(sent, c.perSecond + 1);
      destroy({client, server});
      // The saved values return only at the end of the block, after the probe has run, so this one
      // is restored by hand first.
      NetConnection::smPacketRateToServer = saved.toServer;
      WireConnection probe;
      probe.checkMaxRate(); // the process-wide send period follows the restored preference
   }
}

TEST(NetConnection, TheServerSettlesTheRateWithinItsMaximum)
{
   struct Case
   {
      S32 rateToClient, packetSize; // the server's preferences: its maximum rate
      U32 toldDelay, toldSize;      // what the client asks for
      U32 usedDelay, usedSize;
   };
   // Ten packets a second means 1024 / 10 = 102 ms between them, and 20 means 51. The server uses
   // the longer delay and the smaller size of what it allows and what it is asked.
   const Case cases[] = {
      {10, 200, 20, 1000, 102, 200}, // asked faster and bigger than allowed
      {20, 300, 20, 1000, 51, 300},
      {10, 200, 256, 150, 256, 150}, // slower and smaller is taken as asked
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.toldDelay);
      RatePreferences saved;
      WireConnection *client, *server;
      makeWirePair(&client, &server);
      NetConnection::smPacketRateToClient = c.rateToClient;
      NetConnection::smPacketSize = c.packetSize;
      // Both ends live in one process and read the same preferences. The server's maximum must be
      // taken before they are overwritten with the client's wishes.
      server->checkMaxRate();
      NetConnection::smPacketRateToClient = S32(1024 / c.toldDelay);
      NetConnection::smPacketSize = S32(c.toldSize);
      client->checkMaxRate();
      // The wish passes through a whole rate: 20 ms gives 1024 / 20 = 51 a second, and 1024 / 51
      // is 20 again.
      ASSERT_EQ(client->getMaxRate().updateDelay, 1024 / (1024 / c.toldDelay));
      runFor(1000, {client, server});
      EXPECT_EQ(server->getCurrentRate().updateDelay, c.usedDelay);
      EXPECT_EQ(server->getCurrentRate().packetSize, c.usedSize);
      // The server reported what it settled on; the client now uses the same.
      if (c.usedDelay != 102 || c.usedSize != 200)
      {
         EXPECT_EQ(client->getCurrentRate().updateDelay, c.usedDelay);
         EXPECT_EQ(client->getCurrentRate().packetSize, c.usedSize);
      }
      destroy({client, server});
   }
}

TEST(NetConnection, ALostRateChangeIsSentAgain)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   server->setCurrentRate(300, 400);
   server->holdPackets = true;
   server->checkPacketSend(true);
   server->flush([](size_t) { return true; }); // the packet with the change is lost
   server->holdPackets = false;
   // The change went out with the first packet and is no longer pending. The server does not yet
   // know of the loss, so this packet does not repeat it.
   server->checkPacketSend(true); // arrives, without the change
   EXPECT_EQ(client->getCurrentRate().updateDelay, 102u);
   // The client's acknowledgement shows the first packet lost; the server's next one carries the change.
   client->checkPacketSend(true);
   server->checkPacketSend(true);
   EXPECT_EQ(client->getCurrentRate().updateDelay, 300u);
   EXPECT_EQ(client->getCurrentRate().packetSize, 400u);
   destroy({client, server});
}

TEST(NetConnection, TheSendCreditIsCappedAtOneSecond)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   // A first call before the jump, so the credit is measured from here.
   server->checkPacketSend(false);
   Platform::advanceTime(5000);
   server->checkPacketSend(false);
   EXPECT_EQ(server->sendDelayCredit(), NetConnection::MaxSendDelayCredit);
   // A late frame's unused time lets the next packets leave sooner, never beyond the window.
   const U32 before = server->sent;
   // No time passes between these calls, so each packet is paid for out of the saved credit.
   for (int i = 0; i < 5; ++i)
      server->checkPacketSend(false);
   EXPECT_EQ(server->sent - before, 5u);
   destroy({client, server});
}

TEST(NetConnection, AConnectionMadeLateInARunSendsAtItsRateFromTheStart)
{
   for (U32 lateBy : {0u, 5000u})
   {
      SCOPED_TRACE(lateBy);
      // The clocks move before the pair exists. If a new connection counted this time as credit,
      // it would begin with a burst and first would exceed steady.
      Platform::advanceTime(lateBy);
      Sim::advanceTime(lateBy);
      WireConnection *client, *server;
      makeWirePair(&client, &server);
      runFor(1024, {server});
      const U32 first = server->sent;
      runFor(1024, {server});
      const U32 steady = server->sent - first;
      EXPECT_GE(steady, 9u);
      EXPECT_LE(first, steady + 1);
      destroy({client, server});
   }
}

TEST(NetConnection, ANegativeScriptDelayMeansNone)
{
   // Read as an unsigned 32-bit number, -2000000000 would be a delay of 2294967296 ms, so the
   // limit has to apply while the value is still signed.
   for (const char* delay : {"-5", "-2000000000"})
   {
      SCOPED_TRACE(delay);
      WireConnection *client, *server;
      makeWirePair(&client, &server);
      Con::evaluate((std::to_string(client->getId()) + ".setSimulatedNetParams(0, " + delay + ");").c_str());
      client->checkPacketSend(true);
      // Moves the clocks by one millisecond with no connection sending, so that only the packet
      // already on its way can arrive.
      runFor(1, {});
      EXPECT_EQ(server->getLastSeqRecvd(), 1u);
      destroy({client, server});
   }
}

TEST(NetConnection, TotalLossStopsTheSenderAtAFullWindow)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   client->setSimulatedNetParams(1.0f, 0);
   runFor(3000, {client});
   // Counts packets that got past the simulated loss. The sequence number below advances even for
   // dropped ones, until the window is full of unacknowledged packets.
   EXPECT_EQ(client->sent, 0u);
   EXPECT_EQ(server->getLastSeqRecvd(), 0u);
   EXPECT_EQ(client->getLastSendSeq(), ConnectionProtocol::MaxUnackedPackets);
   EXPECT_TRUE(client->windowFull());
   destroy({client, server});
}

TEST(NetConnection, LatencyDelaysEveryPacketInSimulationTime)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   client->setSimulatedNetParams(0.0f, 200);
   client->checkPacketSend(true);
   // One millisecond short of the delay, so this and the next step pin down the exact moment of
   // arrival.
   runFor(199, {});
   EXPECT_EQ(server->getLastSeqRecvd(), 0u);
   runFor(1, {});
   EXPECT_EQ(server->getLastSeqRecvd(), 1u);
   destroy({client, server});
}

TEST(NetConnection, ASilentPeerIsPingedFifteenTimesThenTimesOut)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   // Only network connections are subject to time-outs; the server side is left without the flag
   // for the last check.
   client->setNetworkConnection(true);
   client->peer = nullptr; // nothing answers
   // Restarts the silence timer, so the measurement begins at start.
   client->keepAlive();
   const U32 start = Platform::getVirtualMilliseconds();
   std::vector<U32> pings;
   U32 timedOutAt = 0;
   // Fifteen pings and the last wait take about 16 * 4600 = 73600 ms, so the limit only stops a
   // loop that never times out.
   for (U32 elapsed = 0; elapsed < 120000 && !timedOutAt; elapsed += 100)
   {
      Platform::advanceTime(100);
      const U32 sentBefore = client->sent;
      if (client->checkTimeout(Platform::getVirtualMilliseconds()))
         timedOutAt = Platform::getVirtualMilliseconds() - start;
      // A ping is recognised by the packet it sends, as nothing else here makes the client send.
      if (client->sent != sentBefore)
         pings.push_back(Platform::getVirtualMilliseconds() - start);
   }
   ASSERT_EQ(pings.size(), NetConnection::PingRetryCount);
   for (size_t i = 1; i < pings.size(); ++i)
      EXPECT_EQ(pings[i] - pings[i - 1], 4600u); // the first step past 4.5 s
   // The last ping gets the same waiting time as the others before the connection is given up.
   EXPECT_EQ(timedOutAt, pings.back() + 4600);
   EXPECT_EQ(client->getPingSendCount(), NetConnection::PingRetryCount);

   // A connection that is not a network connection never times out.
   EXPECT_FALSE(server->checkTimeout(Platform::getVirtualMilliseconds() + 1000000));
   destroy({client, server});
}

TEST(NetConnection, AnAnsweredPingResetsTheCount)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   client->setNetworkConnection(true);
   // One step past the 4.5 s limit, so a single check sends exactly one ping.
   Platform::advanceTime(4600);
   EXPECT_FALSE(client->checkTimeout(Platform::getVirtualMilliseconds()));
   EXPECT_EQ(client->getPingSendCount(), 0u); // the server acknowledged the ping at once
   destroy({client, server});
}

TEST(NetConnection, PacketLossIsTheShareLostOfTheLastPackets)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   client->holdPackets = true;
   for (int i = 0; i < 8; ++i)
      client->checkPacketSend(true);
   // Indexes 0 and 4 are dropped. The later packets do arrive, so the server's acknowledgement can
   // show the gaps.
   client->flush([](size_t index) { return index % 4 == 0; }); // 2 of 8 lost
   // The client works out its loss from acknowledgements, so the server must send once before the
   // figure changes.
   server->checkPacketSend(true);
   EXPECT_FLOAT_EQ(client->getPacketLoss(), 0.25f);
   // Scripts get a whole percentage, not the fraction the method returns: 0.25 becomes 25.
   EXPECT_STREQ(Con::evaluatef("return %s.getPacketLoss();", client->getIdString()), "25");
   destroy({client, server});
}

TEST(NetConnection, ConnectLocalMakesAnEstablishedPair)
{
   PairConnection *client = nullptr, *server = nullptr;
   ASSERT_TRUE(makeLocalPair(&client, &server));
   // The local client connection is the server's end of the pair, the one that stands for the
   // client in this process.
   EXPECT_EQ(NetConnection::getLocalClientConnection(), server);
   EXPECT_STREQ(server->getName(), "LocalClientConnection");
   EXPECT_TRUE(client->isConnectionToServer());
   EXPECT_FALSE(server->isConnectionToServer());
   EXPECT_TRUE(server->getTypeFlags() & NetConnection::LocalClientConnection);
   EXPECT_TRUE(client->isEstablishedConnection() && server->isEstablishedConnection());
   EXPECT_EQ(server->getRemoteConnection(), client);
   EXPECT_EQ(NetConnection::getConnectionToServer(), client);
   EXPECT_STREQ(Con::evaluatef("return %s.getAddress();", client->getIdString()), "local");

   // Both sides list themselves; removing one unlinks it.
   int listed = 0;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      listed += walk == client || walk == server;
   EXPECT_EQ(listed, 2);
   server->deleteObject();
   EXPECT_EQ(NetConnection::getLocalClientConnection(), nullptr);
   // The surviving side must drop its link to the deleted one, or it would go on delivering to an
   // object that no longer exists.
   EXPECT_FALSE(client->isLocalConnection());
   client->deleteObject();
   EXPECT_EQ(NetConnection::getConnectionToServer(), nullptr);
}

TEST(NetConnection, ConnectLocalFailuresDeleteTheCaller)
{
   struct Case
   {
      const char* className;
      U32 classGroup;
      const char* error;
   };
   const Case cases[] = {
      {"RefusingConnection", 0, "Unknown Error"}, // the class may not be created by a peer
      {"PairConnection", 1, "CHR_INVALID"},       // the sides number their classes differently
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.className);
      NetConnection* connection = static_cast<NetConnection*>(ConsoleObject::create(c.className));
      ASSERT_TRUE(connection->registerObject());
      connection->setNetClassGroup(c.classGroup);
      // Saved beforehand, because the pointer must not be used once connectLocal has deleted the
      // object.
      const SimObjectId id = connection->getId();
      // Through the script method, which returns after its own object has been deleted.
      EXPECT_STREQ(Con::evaluatef("return %u.connectLocal();", id), c.error);
      EXPECT_EQ(Sim::findObject(id), nullptr);
      EXPECT_EQ(NetConnection::getLocalClientConnection(), nullptr);
      // Neither the caller nor the other side may stay listed after a failure. This also relies on
      // earlier tests having removed their connections.
      EXPECT_EQ(NetConnection::getConnectionList(), nullptr);
   }
}

TEST(NetConnection, TheRatePreferencesAreConsoleVariables)
{
   RatePreferences saved;
   // Both values are below their minimums; checkMaxRate raises them to 1 and 100 and writes them
   // back, so scripts see the values in use.
   Con::evaluate("$pref::Net::PacketRateToClient = 0; $pref::Net::PacketSize = 50;");
   WireConnection probe;
   probe.checkMaxRate();
   EXPECT_EQ(Con::getIntVariable("pref::Net::PacketRateToClient"), 1);
   EXPECT_EQ(Con::getIntVariable("pref::Net::PacketSize"), 100);
   // One packet a second gives 1024 / 1 = 1024 ms.
   EXPECT_EQ(probe.getMaxRate().updateDelay, 1024u);
}

TEST(NetConnection, EstablishedNetworkConnectionsAreFoundByAddress)
{
   NetAddress first, second;
   ASSERT_TRUE(Net::parseAddress("IP:10.0.0.1:28000", &first));
   ASSERT_TRUE(Net::parseAddress("IP:10.0.0.128:28000", &second)); // the same bucket: 127 apart
   WireConnection* a = new WireConnection;
   WireConnection* b = new WireConnection;
   a->registerObject();
   b->registerObject();
   a->setNetAddress(first);
   b->setNetAddress(second);
   a->setNetworkConnection(true);
   b->setNetworkConnection(true);
   // Having an address and the network flag is not enough; setEstablished is what makes a
   // connection available to lookup.
   EXPECT_EQ(NetConnection::lookup(&first), nullptr); // not established yet
   a->setEstablished();
   b->setEstablished();
   EXPECT_EQ(NetConnection::lookup(&first), a);
   EXPECT_EQ(NetConnection::lookup(&second), b);
   NetAddress otherPort = first;
   // The port is part of the match, so another port on the same host finds nothing.
   otherPort.port = 28001;
   EXPECT_EQ(NetConnection::lookup(&otherPort), nullptr);
   // Removes one of two connections sharing a bucket; the other must still be reachable through
   // it.
   a->deleteObject();
   EXPECT_EQ(NetConnection::lookup(&first), nullptr);
   EXPECT_EQ(NetConnection::lookup(&second), b);
   b->deleteObject();
}

TEST(NetConnection, AnInProcessPairUsesTheFastRate)
{
   PairConnection *client = nullptr, *server = nullptr;
   ASSERT_TRUE(makeLocalPair(&client, &server));
   client->checkMaxRate();
   // Both ends share the process, so the preferences are passed over for a fixed 8 ms and 1024
   // bytes.
   EXPECT_EQ(client->getMaxRate().updateDelay, 8u);
   EXPECT_EQ(client->getMaxRate().packetSize, 1024u);
   client->deleteObject();
   server->deleteObject();
   // The fast period set by the pair is shared by the whole process and would otherwise carry over
   // into later tests.
   WireConnection probe;
   probe.checkMaxRate(); // the process-wide client period follows the preferences again
}
