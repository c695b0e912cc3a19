// What the connection tests share: a test event of each guarantee, a pair of connections joined by a wire
// the test controls, and stepping the virtual clock and the simulation time together.
#pragma once

#include "../../fuzz/connectionPair.h"
#include "support/packetOutbox.h"

#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "platform/platformTime.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

/// Carries a number; records what each side did with it, per guarantee type. The guarantee is the
/// class's (a received event is made by its class): TestEvent itself is ordered.
class TestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   explicit TestEvent(U32 number = 0) : mNumber(number) { mGuaranteeType = GuaranteedOrdered; }
   /// A new event of the class for the guarantee.
   static TestEvent* make(S32 guarantee, U32 number);
   ~TestEvent() override { destroyed()++; }

   void pack(NetConnection*, BitStream* stream) override { stream->writeInt(S32(mNumber), 16); }
   void unpack(NetConnection*, BitStream* stream) override { mNumber = U32(stream->readInt(16)); }
   void process(NetConnection*) override { processed()[mGuaranteeType].push_back(mNumber); }
   void notifyDelivered(NetConnection*, bool madeIt) override
   {
      delivered()[mGuaranteeType].push_back({mNumber, madeIt});
   }

   static std::vector<U32>* processed()
   {
      static std::vector<U32> lists[3];
      return lists;
   }
   static std::vector<std::pair<U32, bool>>* delivered()
   {
      static std::vector<std::pair<U32, bool>> lists[3];
      return lists;
   }
   static U32& destroyed()
   {
      static U32 count = 0;
      return count;
   }
   static void reset()
   {
      for (int i = 0; i < 3; ++i)
      {
         processed()[i].clear();
         delivered()[i].clear();
      }
      destroyed() = 0;
   }

   U32 mNumber;

   DECLARE_CONOBJECT(TestEvent);
};

class TestGuaranteedEvent : public TestEvent
{
   typedef TestEvent Parent;

public:
   explicit TestGuaranteedEvent(U32 number = 0) : TestEvent(number) { mGuaranteeType = Guaranteed; }
   DECLARE_CONOBJECT(TestGuaranteedEvent);
};

class TestUnguaranteedEvent : public TestEvent
{
   typedef TestEvent Parent;

public:
   explicit TestUnguaranteedEvent(U32 number = 0) : TestEvent(number) { mGuaranteeType = Unguaranteed; }
   DECLARE_CONOBJECT(TestUnguaranteedEvent);
};

inline TestEvent* TestEvent::make(S32 guarantee, U32 number)
{
   if (guarantee == Guaranteed)
      return new TestGuaranteedEvent(number);
   if (guarantee == Unguaranteed)
      return new TestUnguaranteedEvent(number);
   return new TestEvent(number);
}

/// A connection whose packets go over a wire the test controls: delivered at once, or held for the test
/// to deliver or drop.
class WireConnection : public PacketOutbox<PairConnection>
{
public:
   WireConnection() { holdPackets = false; }
};

/// A client and a server connection joined by a wire, both established.
inline void makeWirePair(WireConnection** client, WireConnection** server)
{
   *client = new WireConnection;
   *server = new WireConnection;
   (*client)->registerObject();
   (*server)->registerObject();
   (*client)->peer = *server;
   (*server)->peer = *client;
   (*client)->onConnectionEstablished(true);
   (*server)->onConnectionEstablished(false);
   (*client)->setEstablished();
   (*server)->setEstablished();
}

/// Advances the virtual clock and the simulation time by ms, 1 ms at a time, letting each connection
/// send when it may after every step.
inline void runFor(U32 ms, std::initializer_list<NetConnection*> connections)
{
   for (U32 i = 0; i < ms; ++i)
   {
      Platform::advanceTime(1);
      Sim::advanceTime(1);
      for (NetConnection* connection : connections)
         connection->checkPacketSend(false);
   }
}
