// Two real game connections on a wire the test controls (their packets wait in an outbox, packetOutbox.h).
// The fixture's server drives a TestControlObject that is ghosted to the client the way a game does it.
#pragma once

#include "V3D/gameConnection.h"
#include "V3D/gameProcess.h"
#include "V3D/moveManager.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "gameRun/testControlObject.h"
#include "support/packetOutbox.h"
#include "platform/platformTime.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

class GameLink : public PacketOutbox<GameConnection>
{
   typedef PacketOutbox<GameConnection> Parent;

public:
   /// Whether events wait to be written into a packet.
   bool hasQueuedEvents() const { return mSendEventQueueHead || mUnorderedSendEventQueueHead; }
   GameLink* peerLink() const { return static_cast<GameLink*>(peer.getObject()); }

   DECLARE_CONOBJECT(GameLink);
};

/// Joins the two as the client and the server of an established pair, with room for long packets.
inline void linkPair(GameLink* client, GameLink* server)
{
   client->peer = server;
   server->peer = client;
   client->onConnectionEstablished(true);
   server->onConnectionEstablished(false);
   client->setEstablished();
   server->setEstablished();
   client->setCurrentRate(32, 1000);
   server->setCurrentRate(32, 1000);
}

/// Both clocks on by ms.
inline void advanceClocks(U32 ms)
{
   Platform::advanceTime(ms);
   Sim::advanceTime(ms);
}

/// 32 ms on, then one packet each way, the client's first, each delivered unless drop says otherwise.
inline void exchangePackets(GameLink* client, GameLink* server, const std::function<bool(size_t)>& drop = {})
{
   advanceClocks(32);
   if (client)
   {
      client->send();
      client->flush(drop);
   }
   if (server)
   {
      server->send();
      server->flush(drop);
   }
}

/// A client and a server GameLink, established; the server controls a TestControlObject ghosted to the
/// client, which controls the ghost.
class GameLinkTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      MoveManager::init();
      Con::evaluate("function GameLink::initialControlSet(%this) { $initialControlSet++; }");
      Con::setVariable("$initialControlSet", "0");
      client = new GameLink;
      server = new GameLink;
      ASSERT_TRUE(client->registerObject());
      ASSERT_TRUE(server->registerObject());
      linkPair(client, server);

      serverObject = new TestControlObject;
      ASSERT_TRUE(serverObject->registerObject());
      // Scoping finds what it ghosts in the root group, where a script's new objects go.
      Sim::getRootGroup()->addObject(serverObject);
      server->setControlObject(serverObject);
      server->activateGhosting();
      // The ghost-always start-up, the creating update and its acknowledgement.
      for (U32 i = 0; i < 12 && !client->getControlObject(); ++i)
         exchange();
      clientObject = dynamic_cast<TestControlObject*>(client->getControlObject());
      ASSERT_NE(clientObject.getObject(), nullptr);
   }
   void TearDown() override
   {
      for (SimObjectPtr<GameLink>* connection : {&client, &server})
         if (*connection)
            (*connection)->deleteObject();
      if (serverObject)
         serverObject->deleteObject();
      Con::setVariable("mvRightAction", "0");
   }

   static void advance(U32 ms) { advanceClocks(ms); }
   void exchange(const std::function<bool(size_t)>& drop = {}) { exchangePackets(client, server, drop); }

   SimObjectPtr<GameLink> client;
   SimObjectPtr<GameLink> server;
   SimObjectPtr<TestControlObject> serverObject;
   SimObjectPtr<TestControlObject> clientObject;
};
