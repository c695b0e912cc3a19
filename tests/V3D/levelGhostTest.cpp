// Level objects between a server and a client joined in one process: which zones a camera's scoping pass
// reaches through portals and which it scopes (what is filed in them reaching the client or leaving it),
// and the level info and mission area following the server's edits on the client.
#include "../../fuzz/connectionPair.h"
#include "support/localGhosting.h"

#include "V3D/levelInfo.h"
#include "V3D/missionArea.h"
#include "V3D/portal.h"
#include "V3D/zone.h"
#include "console/console.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

IMPLEMENT_CONNECTION_PAIR_CLASSES;

namespace
{
   MatrixF at(const Point3F& position)
   {
      MatrixF m(true);
      m.setPosition(position);
      return m;
   }
}

/// A small ghostable box filed in the zones it overlaps, as placed objects are.
class ScopeProbe : public SceneObject
{
   typedef SceneObject Parent;

public:
   ScopeProbe()
   {
      mNetFlags |= Ghostable;
      mTypeMask = StaticObjectType;
      mObjBox = Box3F(-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f);
   }
   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      resetWorldBox();
      addToScene();
      return true;
   }
   void onRemove() override
   {
      removeFromScene();
      Parent::onRemove();
   }
   DECLARE_CONOBJECT(ScopeProbe);
};

IMPLEMENT_CO_NETOBJECT_V1(ScopeProbe);

/// The connection's camera: each packet it scopes the server's scene from its point and distance, as the
/// control object does.
class ScopeEye : public NetObject
{
public:
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query) override
   {
      query->pos = position;
      query->visibleDistance = distance;
      gServerSceneGraph->scopeScene(*query, connection);
   }
   Point3F position;
   F32 distance = 100.0f;
};

namespace
{
   class LevelGhostTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         eye = new ScopeEye;
         ASSERT_TRUE(eye->registerObject());
      }
      void TearDown() override
      {
         disconnect();
         if (eye)
            eye->deleteObject();
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (*it)
               (*it)->deleteObject();
         SceneGraph::destroyGameSceneGraphs();
      }

      void disconnect()
      {
         if (server)
            server->deleteObject();
         if (client)
            client->deleteObject();
      }
      /// A new client joins and the pair runs until its ghosts have arrived.
      void connect()
      {
         disconnect();
         PairConnection *clientSide = nullptr, *serverSide = nullptr;
         ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
         clientSide->dropOnError = false; // the test reads the error the client met
         client = clientSide;
         server = serverSide;
         server->setScopeObject(eye);
         startLocalGhosting(client, server);
         // The ghost-always objects first, then what the camera scopes.
         deliver();
         deliver();
      }
      void deliver() { runLocalPair(server, client, 200); }

      template <class T> T* add(T* object, const MatrixF& place, const Point3F& scale)
      {
         object->setScale(scale);
         object->setTransform(place);
         EXPECT_TRUE(object->registerObject());
         made.push_back(object);
         return object;
      }
      Zone* zone(const Point3F& centre) { return add(new Zone, at(centre), Point3F(10, 10, 10)); }
      Portal* portal(const Point3F& centre) { return add(new Portal, at(centre), Point3F(2, 0.25f, 2)); }
      ScopeProbe* probe(const Point3F& centre) { return add(new ScopeProbe, at(centre), Point3F(1, 1, 1)); }
      template <class T> T* object(const std::vector<std::pair<const char*, const char*>>& fields)
      {
         auto* made = new T;
         for (const auto& [name, value] : fields)
            made->setDataField(StringTable::insert(name), nullptr, value);
         EXPECT_TRUE(made->registerObject());
         this->made.push_back(made);
         return made;
      }

      SimObjectPtr<ScopeEye> eye;
      SimObjectPtr<PairConnection> client;
      SimObjectPtr<PairConnection> server;
      std::vector<SimObjectPtr<SimObject>> made;
   };
}

TEST_F(LevelGhostTest, ThePortalsAndTheVisibleDistanceDecideWhatReachesTheClient)
{
   // Rooms a, b, c along y joined by doorways at 4.9 and 14.9; c is wide, and a side room d beside b opens
   // only into c. A probe in each room, the one in c near its doorway, so that the probes' own distances
   // never decide.
   Zone* rooms[] = {zone(Point3F(0, 0, 0)), zone(Point3F(0, 10, 0)),
                    add(new Zone, at(Point3F(0, 20, 0)), Point3F(30, 10, 10)), zone(Point3F(10, 10, 0))};
   portal(Point3F(0, 4.9f, 0));
   portal(Point3F(0, 14.9f, 0));
   portal(Point3F(10, 14.9f, 0));
   ScopeProbe* probes[] = {probe(Point3F(0, 0, 0)), probe(Point3F(0, 10, 0)), probe(Point3F(0, 15.5f, 0)),
                           probe(Point3F(10, 10, 0))};
   for (U32 i = 0; i < 4; ++i)
   {
      ASSERT_NE(probes[i]->getZoneRefHead(), nullptr);
      EXPECT_EQ(gServerSceneGraph->getZoneOwner(U32(probes[i]->getZoneRefHead()->zone)), rooms[i]) << i;
      EXPECT_EQ(probes[i]->getZoneRefHead()->nextInObj, nullptr) << i;
   }

   struct Case
   {
      const char* what;
      Point3F camera;
      F32 distance;
      std::vector<bool> onClient; // the probes of rooms a, b, c, d
   };
   const Case cases[] = {
      {"camera and room centre on one side of every doorway", Point3F(0, -2, 0), 100, {true, true, true, true}},
      // c's centre is 22 away, its probe 17.5: c is not scoped, but the flood goes on through it to d
      // (centre and probe 15.6 away), which nothing else leads to.
      {"a room beyond the visible distance", Point3F(0, -2, 0), 18, {true, true, false, true}},
      // Past the first doorway's plane (still in a, beside the doorway): the doorway faces the camera and
      // a's centre differently and is not followed, though b's probe is near.
      {"camera past the first doorway's plane", Point3F(3, 4.95f, 0), 100, {true, false, false, false}},
      {"camera in b", Point3F(0, 12, 0), 100, {true, true, true, true}},
      {"camera in b past the second doorway's plane", Point3F(3, 14.95f, 0), 100, {true, true, false, false}},
   };
   // Each case is a client joining afresh: a ghost with nothing more to send keeps its place on a client
   // that has it, so what a scoping pass leaves out shows on a new client.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      eye->position = c.camera;
      eye->distance = c.distance;
      connect();
      ASSERT_TRUE(client && server && server->isGhosting()) << (client ? client->lastError : "no client");
      for (Zone* room : rooms)
         EXPECT_NE(room->getClientObject(), nullptr) << "zones are ghosted to every client";
      for (U32 i = 0; i < 4; ++i)
         EXPECT_EQ(probes[i]->getClientObject() != nullptr, c.onClient[i]) << i;
      EXPECT_EQ(client->errorCount, 0u) << client->lastError;
   }
}

TEST_F(LevelGhostTest, LevelInfoEditsReachTheClientsSceneGraph)
{
   LevelInfo* level = object<LevelInfo>({{"nearClip", "0"}, {"visibleDistance", "800"}, {"fogColor", "0.2 0.4 0.6 1"}});
   connect();
   ASSERT_TRUE(client && server && server->isGhosting()) << (client ? client->lastError : "no client");
   auto* ghost = dynamic_cast<LevelInfo*>(level->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_FLOAT_EQ(ghost->getNearClip(), 0.001f);
   EXPECT_FLOAT_EQ(gClientSceneGraph->getNearClip(), 0.001f);
   EXPECT_FLOAT_EQ(gClientSceneGraph->getVisibleDistance(), 800.0f);
   EXPECT_FLOAT_EQ(gClientSceneGraph->getFogData().color.green, 102.0f / 255.0f);

   // An edit in the editor is applied and sent on.
   level->setDataField(StringTable::insert("visibleDistance"), nullptr, "250");
   level->setDataField(StringTable::insert("nearClip"), nullptr, "0.25");
   level->inspectPostApply();
   deliver();
   EXPECT_FLOAT_EQ(gClientSceneGraph->getVisibleDistance(), 250.0f);
   EXPECT_FLOAT_EQ(gClientSceneGraph->getNearClip(), 0.25f);
   EXPECT_FLOAT_EQ(ghost->getNearClip(), 0.25f);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
}

TEST_F(LevelGhostTest, TheMissionAreaSetOnTheServerReachesTheClient)
{
   MissionArea* area = object<MissionArea>({});
   connect();
   ASSERT_TRUE(client && server && server->isGhosting()) << (client ? client->lastError : "no client");
   auto* ghost = dynamic_cast<MissionArea*>(area->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->getArea(), RectI(768, 768, 512, 512));

   Con::evaluate(("return " + std::to_string(area->getId()) + ".setArea(-10, 20, 300, 400);").c_str());
   deliver();
   EXPECT_EQ(ghost->getArea(), RectI(-10, 20, 300, 400));
   EXPECT_EQ(MissionArea::getServerObject(), area);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
}
