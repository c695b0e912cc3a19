// The sky tests' server and client connections, joined in one process: each keeps the bytes of every
// packet it sends, and the reference beside the tests reads the ghost updates out of them.
#pragma once

#include "skyTestSupport.h"

#include "../../fuzz/connectionPair.h"
#include "support/localGhosting.h"

#include "sim/netConnection.h"

/// A connection of the in-process pair that keeps the bytes of every packet it sends.
class SkyWire : public PairConnection
{
   typedef PairConnection Parent;

public:
   NetResult sendPacket(BitStream* stream) override
   {
      sent.emplace_back(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
      return Parent::sendPacket(stream);
   }
   std::vector<std::vector<U8>> sent;
   DECLARE_CONOBJECT(SkyWire);
};


class SkyWireTest : public skytest::SkyTest
{
protected:
   void TearDown() override
   {
      for (SimObjectPtr<SkyWire>* side : {&server, &client})
         if (*side)
            (*side)->deleteObject();
      SkyTest::TearDown();
   }

   void connect()
   {
      SkyWire *clientSide = nullptr, *serverSide = nullptr;
      ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
      client = clientSide;
      server = serverSide;
      client->dropOnError = false;
      startLocalGhosting(client, server);
      deliver();
   }

   /// Half a second: the server sends a few packets.
   void deliver() { runLocalPair(server, client, 500); }

   /// The reader's answer for each packet the server sent since the last call; the one that carried an
   /// update of the ghost (exactly one is expected).
   /// The request names the reference's packet reader and any arguments that come before the ghost index.
   std::string updatePacket(NetObject* object, const char* reference, const std::string& request)
   {
      const S32 index = server->getGhostIndex(object);
      EXPECT_GE(index, 0);
      std::string requests;
      for (const std::vector<U8>& packet : server->sent)
         requests += request + " " + std::to_string(index) + " " + envtest::hex(packet) + "\n";
      server->sent.clear();
      std::string found;
      U32 carrying = 0;
      for (const std::string& answer : envtest::referenceLines(reference, requests))
      {
         EXPECT_EQ(answer.find("events="), std::string::npos) << answer;
         EXPECT_EQ(answer.find("other="), std::string::npos) << answer;
         if (answer.find("kind=0") == std::string::npos || answer.find("updates=0") != std::string::npos)
            continue;
         ++carrying;
         found = answer;
      }
      EXPECT_EQ(carrying, 1u);
      return found;
   }

   SimObjectPtr<SkyWire> client;
   SimObjectPtr<SkyWire> server;
};
