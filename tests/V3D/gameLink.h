// Two real game connections on a wire the test controls: every packet waits in its sender's outbox until
// the test delivers or drops it, so a test sees the packets' bytes and decides their fate. The server
// drives a TestControlObject that is ghosted to the client the way a game does it.
#pragma once

#include "V3D/gameConnection.h"
#include "V3D/gameProcess.h"
#include "V3D/moveManager.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "gameRun/testControlObject.h"
#include "platform/platformTime.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

class GameLink : public GameConnection
{
   typedef GameConnection Parent;

public:
   NetResult sendPacket(BitStream* stream) override
   {
      outbox.emplace_back(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
      return NetResult::Ok;
   }

   /// A packet now, whatever the rate says; false when the window is full.
   bool send()
   {
      const size_t before = outbox.size();
      checkPacketSend(true);
      return outbox.size() > before;
   }
   /// Delivers (or, where drop says so for a packet's position, loses) every waiting packet in order.
   void flush(const std::function<bool(size_t)>& drop = {})
   {
      size_t index = 0;
      while (!outbox.empty())
      {
         std::vector<U8> bytes = std::move(outbox.front());
         outbox.pop_front();
         if (!drop || !drop(index))
            deliver(std::move(bytes));
         index++;
      }
   }
   void deliver(std::vector<U8> bytes)
   {
      if (!peer)
         return;
      const S32 size = S32(bytes.size());
      bytes.resize(BitStream::MaxPacketDataSize);
      BitStream stream(bytes.data(), size);
      SimObjectPtr<GameLink> alive = peer;
      peer->processRawPacket(&stream);
   }

   /// Whether events wait to be written into a packet.
   bool hasQueuedEvents() const { return mSendEventQueueHead || mUnorderedSendEventQueueHead; }

   SimObjectPtr<GameLink> peer;
   std::deque<std::vector<U8>> outbox;

   DECLARE_CONOBJECT(GameLink);
};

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
      client->peer = server;
      server->peer = client;
      client->onConnectionEstablished(true);
      server->onConnectionEstablished(false);
      client->setEstablished();
      server->setEstablished();
      client->setCurrentRate(32, 1000);
      server->setCurrentRate(32, 1000);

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

   /// Both clocks on by ms.
   static void advance(U32 ms)
   {
      Platform::advanceTime(ms);
      Sim::advanceTime(ms);
   }

   /// One packet each way, the client's first, each delivered unless drop says otherwise.
   void exchange(const std::function<bool(size_t)>& drop = {})
   {
      advance(32);
      client->send();
      client->flush(drop);
      server->send();
      server->flush(drop);
   }

   SimObjectPtr<GameLink> client;
   SimObjectPtr<GameLink> server;
   SimObjectPtr<TestControlObject> serverObject;
   SimObjectPtr<TestControlObject> clientObject;
};
