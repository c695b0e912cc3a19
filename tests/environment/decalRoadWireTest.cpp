// The decal road over the in-process connection pair: a new node reaches the client's ghost only when the
// delayed rebuild fires, and the ghost then builds its geometry on the terrain the connection ghosted too.
#include "decalRoadTestSupport.h"

#include "../../fuzz/connectionPair.h"
#include "support/localGhosting.h"

using namespace decalroadtest;

class DecalRoadWireTest : public DecalRoadTest
{
protected:
   // Both connections go before the base class deletes the roads and terrain they ghost. The
   // pointers are tested because a test can stop before connect has set them.
   void TearDown() override
   {
      for (SimObjectPtr<PairConnection>* side : {&server, &client})
         if (*side)
            (*side)->deleteObject();
      DecalRoadTest::TearDown();
   }

   void connect()
   {
      PairConnection *clientSide = nullptr, *serverSide = nullptr;
      ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
      client = clientSide;
      server = serverSide;
      // Keeps the connection up after a bad packet, so the test can read errorCount and lastError.
      client->dropOnError = false;
      startLocalGhosting(client, server);
      runLocalPair(server, client, 500);
   }

   SimObjectPtr<PairConnection> client;
   SimObjectPtr<PairConnection> server;
};

TEST_F(DecalRoadWireTest, ANewNodeAppearsOnTheClientAfterTheUpdateDelay)
{
   // No hand-made client block: the connection has to ghost the terrain as well as the road.
   planarTerrain({0, 0, 64, 0, 0}, false);
   DecalRoad* road = this->road(nodeFields({{10, 10, 0, 4}}));
   ASSERT_NE(road, nullptr);
   connect();
   // A failed ASSERT inside connect leaves only that method, so the pair is checked again here.
   ASSERT_TRUE(client && server);
   auto* ghost = dynamic_cast<DecalRoad*>(road->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
   EXPECT_EQ(ghost->getNodeCount(), 1u);
   // One node makes no segment, so there is nothing to batch yet.
   EXPECT_TRUE(ghost->mBatches.empty());

   EXPECT_EQ(road->addNode(Point3F(20, 10, 0), 4), 1);
   runLocalPair(server, client, 450);
   EXPECT_EQ(ghost->getNodeCount(), 1u) << "nothing is sent before the delay is over";
   // 450 + 200 = 650 passes the delay of 500 and leaves 150 for the update to travel.
   runLocalPair(server, client, 200);
   ASSERT_EQ(ghost->getNodeCount(), 2u);
   EXPECT_EQ(ghost->getNodePosition(1), Point3F(20, 10, 0));
   EXPECT_FALSE(ghost->mBatches.empty()) << "the ghost rebuilt its geometry on the client terrain";
   // Each side builds its own edges from the nodes and its own terrain; the counts must agree.
   EXPECT_EQ(ghost->mEdges.size(), road->mEdges.size());
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
}
