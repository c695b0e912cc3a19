// Net events: the three guarantees under simulated loss and latency, the 126-event ordered window,
// resending after loss, refused posts, and packets whose event section is malformed.
#include "netTestSupport.h"

#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
   // A test that deletes an end itself must null the member afterwards, because TearDown deletes
   // whatever is still non-null. SetUp resets TestEvent because its logs and counts are static and
   // would carry over from the test before.
   class NetEventTest : public ::testing::Test
   {
   protected:
      void SetUp() override { TestEvent::reset(); }
      void TearDown() override
      {
         for (NetConnection* connection : {static_cast<NetConnection*>(client), static_cast<NetConnection*>(server)})
            if (connection)
               connection->deleteObject();
      }
      WireConnection* client = nullptr;
      WireConnection* server = nullptr;
   };

   /// The bytes of a data packet from the peer's side: its header, no rate changes, then the event bits
   /// the writer adds.
   std::vector<U8> handMadePacket(WireConnection* from, const std::function<void(BitStream&)>& events)
   {
      std::vector<U8> bytes(BitStream::MaxPacketDataSize);
      BitStream stream(bytes.data(), S32(bytes.size()));
      // The sender builds the header from its own connection state, so the receiver gets past it
      // and the outcome depends on the bits added afterwards.
      from->buildSendPacketHeader(&stream, ConnectionProtocol::DataPacket);
      stream.writeFlag(false);
      stream.writeFlag(false);
      events(stream);
      // The buffer starts at the full packet size and is cut to the bytes written; otherwise zero
      // padding would follow the event bits.
      bytes.resize(stream.getPosition());
      return bytes;
   }

   U32 testEventClassId()
   {
      return U32(TestEvent::dynClassRep.getClassId(0));
   }
}

TEST_F(NetEventTest, GuaranteesHoldUnderLossAndLatency)
{
   PairConnection *local = nullptr, *remote = nullptr;
   ASSERT_TRUE(makeLocalPair(&local, &remote));
   local->setSimulatedNetParams(0.3f, 200);
   remote->setSimulatedNetParams(0.3f, 200);
   const U32 count = 200;
   for (U32 i = 0; i < count; ++i)
   {
      local->postNetEvent(TestEvent::make(NetEvent::GuaranteedOrdered, i));
      local->postNetEvent(TestEvent::make(NetEvent::Guaranteed, i));
      local->postNetEvent(TestEvent::make(NetEvent::Unguaranteed, i));
   }
   runFor(20000, {local, remote});

   std::vector<U32> expected(count);
   for (U32 i = 0; i < count; ++i)
      expected[i] = i;
   EXPECT_EQ(TestEvent::processed()[NetEvent::GuaranteedOrdered], expected);

   // Arrival order is not promised here, so a copy is sorted. Sorting keeps duplicates, so an
   // event processed twice would still fail the comparison.
   std::vector<U32> guaranteed = TestEvent::processed()[NetEvent::Guaranteed];
   std::sort(guaranteed.begin(), guaranteed.end());
   EXPECT_EQ(guaranteed, expected);

   // Unguaranteed: each reported once; those reported delivered are exactly those processed.
   const auto& reports = TestEvent::delivered()[NetEvent::Unguaranteed];
   EXPECT_EQ(reports.size(), count);
   std::vector<U32> madeIt, lost;
   for (const auto& [number, delivered] : reports)
      (delivered ? madeIt : lost).push_back(number);
   std::vector<U32> unguaranteed = TestEvent::processed()[NetEvent::Unguaranteed];
   std::sort(unguaranteed.begin(), unguaranteed.end());
   std::sort(madeIt.begin(), madeIt.end());
   EXPECT_EQ(unguaranteed, madeIt);
   // Guards against a run in which the simulated loss did nothing. At a loss of 0.3 about 60 of
   // 200 should vanish; asking for more than 20 leaves room for chance.
   EXPECT_GT(lost.size(), count / 10);
   EXPECT_EQ(lost.size() + madeIt.size(), count);

   // Ordered events are reported delivered in order, each once.
   const auto& orderedReports = TestEvent::delivered()[NetEvent::GuaranteedOrdered];
   ASSERT_EQ(orderedReports.size(), count);
   for (U32 i = 0; i < count; ++i)
      EXPECT_EQ(orderedReports[i], std::make_pair(i, true));
   // This pair is held in locals that TearDown cannot see, so the test deletes both ends itself.
   local->deleteObject();
   remote->deleteObject();
}

TEST_F(NetEventTest, AtMost126OrderedEventsAreOutstanding)
{
   makeWirePair(&client, &server);
   // The numbers run from 0 to 126, one event more than the window holds, so exactly one has to
   // stay behind.
   for (U32 i = 0; i < 127; ++i)
      client->postNetEvent(TestEvent::make(NetEvent::GuaranteedOrdered, i));
   // The server never answers, so nothing is acknowledged.
   for (int i = 0; i < 30; ++i)
      client->checkPacketSend(true);
   // Thirty forced sends leave packet space to spare, so it is the window, not the packet size,
   // that stops the count at 126.
   EXPECT_EQ(TestEvent::processed()[NetEvent::GuaranteedOrdered].size(), 126u);
   // Once the server acknowledges, the last one follows.
   server->checkPacketSend(true);
   client->checkPacketSend(true);
   EXPECT_EQ(TestEvent::processed()[NetEvent::GuaranteedOrdered].size(), 127u);
   EXPECT_EQ(TestEvent::processed()[NetEvent::GuaranteedOrdered].back(), 126u);
}

TEST_F(NetEventTest, ALostPacketsOrderedEventsGoAgainAheadOfNewerOnes)
{
   makeWirePair(&client, &server);
   // Held packets pile up in the client until flush, which lets the test choose the ones that
   // arrive.
   client->holdPackets = true;
   for (U32 i = 0; i < 3; ++i)
      client->postNetEvent(TestEvent::make(NetEvent::GuaranteedOrdered, i));
   client->postNetEvent(TestEvent::make(NetEvent::Unguaranteed, 100));
   client->postNetEvent(TestEvent::make(NetEvent::Guaranteed, 200));
   client->postNetEvent(TestEvent::make(NetEvent::Guaranteed, 201));
   client->checkPacketSend(true);                    // packet 1: lost
   client->postNetEvent(TestEvent::make(NetEvent::GuaranteedOrdered, 3));
   client->checkPacketSend(true);                    // packet 2: event 3, which must wait
   // The predicate selects what is thrown away: index 0 is packet 1, so packet 2 alone gets
   // through.
   client->flush([](size_t index) { return index == 0; });
   EXPECT_TRUE(TestEvent::processed()[NetEvent::GuaranteedOrdered].empty());
   EXPECT_EQ(server->waitQueueLength(), 1u);

   server->checkPacketSend(true); // acknowledges packet 2 only: packet 1 is reported lost
   EXPECT_EQ(TestEvent::delivered()[NetEvent::Unguaranteed],
             (std::vector<std::pair<U32, bool>>{{100, false}}));
   // Event 4 is posted before the resend, so old and new events share the next packet. 0, 1 and 2
   // must be written first; their arrival releases the waiting 3, and then 4 is processed.
   client->postNetEvent(TestEvent::make(NetEvent::GuaranteedOrdered, 4));
   client->holdPackets = false;
   client->checkPacketSend(true);
   EXPECT_EQ(TestEvent::processed()[NetEvent::GuaranteedOrdered], (std::vector<U32>{0, 1, 2, 3, 4}));
   // Guaranteed events go back to the front one by one, so they arrive the other way round.
   EXPECT_EQ(TestEvent::processed()[NetEvent::Guaranteed], (std::vector<U32>{201, 200}));
   EXPECT_TRUE(TestEvent::processed()[NetEvent::Unguaranteed].empty());
}

TEST_F(NetEventTest, EventsPostedWhileSendingIsOffAreDeleted)
{
   makeWirePair(&client, &server);
   client->setSendingEvents(false);
   // The connection takes over the event even when it refuses it, so the caller must neither use
   // nor free it after a false return.
   EXPECT_FALSE(client->postNetEvent(TestEvent::make(NetEvent::GuaranteedOrdered, 1)));
   EXPECT_FALSE(client->postNetEvent(TestEvent::make(NetEvent::Unguaranteed, 2)));
   EXPECT_EQ(TestEvent::destroyed(), 2u);
   client->setSendingEvents(true);
   client->checkPacketSend(true);
   EXPECT_TRUE(TestEvent::processed()[NetEvent::GuaranteedOrdered].empty());
   EXPECT_TRUE(TestEvent::processed()[NetEvent::Unguaranteed].empty());
}

TEST_F(NetEventTest, MalformedEventSectionsDropTheConnection)
{
   const U32 classBits = AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent);
   const U32 classCount = AbstractClassRep::getNetClassCount(0, AbstractClassRep::NetClassTypeEvent);
   struct Case
   {
      const char* why;
      std::function<void(BitStream&)> events;
      const char* error;
   };
   // Writes one ordered event with an explicit sequence: an event follows, it is not simply the
   // next in order, then the 7-bit sequence, the class id and the 16-bit number that is
   // TestEvent's payload.
   auto ordered = [&](BitStream& s, S32 sequence, U32 number) {
      s.writeFlag(true);
      s.writeFlag(false);
      s.writeInt(sequence, 7);
      s.writeInt(S32(testEventClassId()), S32(classBits));
      s.writeInt(S32(number), 16);
   };
   const Case cases[] = {
      {"a class id past the table",
       [&](BitStream& s) {
          s.writeFlag(true);
          s.writeFlag(true); // the next in order
          // All bits set gives the largest id the field can hold, for example 7 in 3 bits. The
          // assertion below makes sure no class owns it.
          s.writeInt(S32((1u << classBits) - 1), S32(classBits));
       },
       "Invalid packet. (bad event class id)"},
      {"an ordered event 127 ahead", [&](BitStream& s) { ordered(s, 127, 1); },
       "Invalid packet. (bad event sequence)"},
      {"the same waiting event twice",
       [&](BitStream& s) {
          // Sequence 5 has to wait because 0 to 4 never came, so the second copy meets the first
          // one still waiting.
          ordered(s, 5, 1);
          ordered(s, 5, 2);
       },
       "Invalid packet. (bad event sequence)"},
   };
   ASSERT_LT(classCount, 1u << classBits) << "every id is taken; the first case needs a free one";
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.why);
      makeWirePair(&client, &server);
      // This pointer turns null when the server is deleted, so the test can ask whether it
      // survived without touching freed memory.
      SimObjectPtr<WireConnection> alive = server;
      std::vector<U8> bytes = handMadePacket(client, [&](BitStream& s) {
         s.writeFlag(false); // no unordered events
         c.events(s);
         s.writeFlag(false);
      });
      const std::string error = [&] {
         client->deliver(bytes);
         return alive.isNull() ? std::string("dropped") : server->lastError;
      }();
      EXPECT_EQ(error, "dropped");
      EXPECT_STREQ(NetConnection::getLastError(), c.error);
      EXPECT_TRUE(TestEvent::processed()[NetEvent::GuaranteedOrdered].empty());
      // The server is already gone, so its pointer is just cleared. The client is deleted by hand
      // because the next round makes a new pair.
      server = nullptr;
      client->deleteObject();
      client = nullptr;
   }
}

TEST_F(NetEventTest, AnOrderedEventWaitsForTheOneBeforeIt)
{
   makeWirePair(&client, &server);
   // Keeps the server alive should a packet be refused, so that errorCount can still be read at
   // the end.
   server->dropOnError = false;
   const U32 classBits = AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent);
   auto event = [&](BitStream& s, S32 sequence, U32 number) {
      s.writeFlag(true);
      s.writeFlag(false);
      s.writeInt(sequence, 7);
      s.writeInt(S32(testEventClassId()), S32(classBits));
      s.writeInt(S32(number), 16);
   };
   client->deliver(handMadePacket(client, [&](BitStream& s) {
      s.writeFlag(false);
      event(s, 1, 11);
      s.writeFlag(false);
   }));
   EXPECT_TRUE(TestEvent::processed()[NetEvent::GuaranteedOrdered].empty());
   client->deliver(handMadePacket(client, [&](BitStream& s) {
      s.writeFlag(false);
      event(s, 0, 10);
      s.writeFlag(false);
   }));
   EXPECT_EQ(TestEvent::processed()[NetEvent::GuaranteedOrdered], (std::vector<U32>{10, 11}));
   EXPECT_EQ(server->errorCount, 0u);
   // Sequences 0 and 1 are used up, the latter from the wait queue, so the receiver now expects 2.
   EXPECT_EQ(server->nextRecvEventSeq(), 2);
}
