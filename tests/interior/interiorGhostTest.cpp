// Placed interiors between a server and a client joined in one process: the ghost made from the server's
// object loads the same file and registers its zones, follows the server's moves and skin, goes when the
// server's object does; a client whose file differs refuses it with the checksum error; and a material
// swap on the server reaches the batches the client draws.
#include "../../fuzz/connectionPair.h"
#include "support/localGhosting.h"
#include "placedInteriorFixture.h"

#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialList.h"
#include "platform/platformTime.h"

#include <gtest/gtest.h>

#include <set>

using namespace interiortest;

IMPLEMENT_CONNECTION_PAIR_CLASSES;

namespace
{
   class InteriorGhostTest : public PlacedInteriorTest
   {
   protected:
      void TearDown() override
      {
         if (server)
            server->deleteObject();
         if (client)
            client->deleteObject();
         for (SimObjectPtr<SimObject>& m : materials)
            if (m)
               m->deleteObject();
         PlacedInteriorTest::TearDown();
      }

      void connect()
      {
         PairConnection *clientSide = nullptr, *serverSide = nullptr;
         ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
         clientSide->dropOnError = false; // the test reads the error the client met
         client = clientSide;
         server = serverSide;
         startLocalGhosting(client, server);
         deliver();
      }

      void deliver() { runLocalPair(server, client, 200); }

      /// The tower's three texture names mapped to materials of these names.
      void mapMaterials(const char* stone, const char* oak, const char* slate)
      {
         for (auto [name, mapTo] : {std::pair<const char*, const char*>{stone, "stone_wall"},
                                    {oak, "oak_floor"}, {slate, "slate_roof"}})
            material(name, mapTo);
      }

      Material* material(const char* name, const char* mapTo)
      {
         auto* m = new Material;
         m->mMapTo = mapTo;
         EXPECT_TRUE(m->registerObjectNamed(name));
         materials.push_back(m);
         return m;
      }

      /// The names of the materials a level's batches draw with.
      static std::multiset<std::string> batchMaterials(const Interior& level)
      {
         std::multiset<std::string> names;
         for (const Vector<Interior::RenderNode>& zone : level.zoneRenderNodes)
            for (const Interior::RenderNode& node : zone)
            {
               const Material* m = node.matInst ? node.matInst->getMaterial() : nullptr;
               names.insert(m && m->getName() ? m->getName() : "none");
            }
         return names;
      }

      SimObjectPtr<PairConnection> client;
      SimObjectPtr<PairConnection> server;
      std::vector<SimObjectPtr<SimObject>> materials;
   };
}

TEST_F(InteriorGhostTest, TheGhostLoadsTheFileFollowsTheServerAndGoesWithIt)
{
   InteriorInstance* object = serverInstance(writeBuilding("tower.dif"));
   ASSERT_NE(object, nullptr);
   const U32 zonesBefore = gClientSceneGraph->getNumLiveZones();
   connect();
   ASSERT_TRUE(client && server && server->isGhosting()) << (client ? client->lastError : "no client");
   auto* ghost = dynamic_cast<InteriorInstance*>(object->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isClientObject());
   EXPECT_EQ(ghost->getCRC(), object->getCRC());
   EXPECT_STREQ(ghost->getModelFile(), object->getModelFile());
   EXPECT_TRUE(ghost->getDetailLevel(0)->renderPrepared);
   EXPECT_EQ(gClientSceneGraph->getNumLiveZones(), zonesBefore + 4);
   EXPECT_EQ(gClientSceneGraph->getZoneOwner(U32(ghost->getZoneRangeStart())), ghost);

   // A move and a new skin reach the ghost on later updates.
   MatrixF at(Point3F(0, 0, 0.5f));
   at.setPosition(Point3F(40, -8, 3));
   object->setTransform(at);
   object->setSkinBase("winter");
   deliver();
   EXPECT_TRUE(ghost->getTransform().isAffine());
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(ghost->getTransform()[i], at[i], 1e-5f) << i;
   EXPECT_STREQ(ghost->getSkinBase(), "winter");

   // Removing the server's object removes the ghost and its zones.
   SimObjectPtr<InteriorInstance> watched = ghost;
   object->deleteObject();
   deliver();
   EXPECT_TRUE(watched.isNull());
   EXPECT_EQ(gClientSceneGraph->getNumLiveZones(), zonesBefore);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
}

TEST_F(InteriorGhostTest, AClientWhoseFileDiffersRefusesTheGhost)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* object = serverInstance(file);
   ASSERT_NE(object, nullptr);
   object->setCRC(object->getCRC() ^ 0x10);
   connect();
   ASSERT_TRUE(client);
   EXPECT_EQ(std::string(client->getMissingFileMessage()),
             "Local interior file '" + file + "' does not match version on server.");
   EXPECT_EQ(object->getClientObject(), nullptr);
}

TEST_F(InteriorGhostTest, AMaterialSwapOnTheServerReachesTheClientsBatches)
{
   mapMaterials("PairStone", "PairOak", "PairSlate");
   Material* marble = material("PairMarble", "marble");
   InteriorInstance* object = serverInstance(writeBuilding("tower.dif"));
   ASSERT_NE(object, nullptr);
   connect();
   auto* ghost = dynamic_cast<InteriorInstance*>(object->getClientObject());
   ASSERT_NE(ghost, nullptr);
   const Interior& drawn = *ghost->getDetailLevel(0);
   const std::multiset<std::string> before = batchMaterials(drawn);
   const size_t stoneBatches = before.count("PairStone");
   ASSERT_GT(stoneBatches, 0u);
   ASSERT_EQ(before.count("PairMarble"), 0u);

   // A name no level holds changes nothing.
   object->changeMaterial("no_such_texture", "PairStone", "PairMarble");
   EXPECT_EQ(batchMaterials(drawn), before);
   EXPECT_EQ(marble->mMapTo, String("marble"));

   object->changeMaterial("stone_wall", "PairStone", "PairMarble");
   std::multiset<std::string> expected = before;
   expected.erase("PairStone");
   for (size_t i = 0; i < stoneBatches; ++i)
      expected.insert("PairMarble");
   EXPECT_EQ(batchMaterials(drawn), expected);
   EXPECT_EQ(marble->mMapTo, String("stone_wall"));
   EXPECT_EQ(static_cast<Material*>(Sim::findObject("PairStone"))->mMapTo, String("unmapped_mat"));
   // Both sides' lists name the new material at the entry.
   for (InteriorInstance* side : {object, ghost})
   {
      MaterialList* list = side->getDetailLevel(0)->materialList;
      ASSERT_NE(list, nullptr);
      for (U32 i = 0; i < list->size(); ++i)
         if (list->getMaterialName(i) == String("stone_wall"))
         {
            ASSERT_NE(list->getMaterialInst(i), nullptr);
            EXPECT_EQ(list->getMaterialInst(i)->getMaterial(), marble);
         }
   }
}
