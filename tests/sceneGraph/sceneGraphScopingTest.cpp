// Scoping on an in-process connection pair: the distance rule, the zones the managers say are seen, the
// climb from the camera's zone to the outer managers, and managers that cannot be climbed through.
#include "../../fuzz/connectionPair.h"
#include "sceneGraph/sceneRoot.h"
#include "sim/netObject.h"
#include "testZoneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

IMPLEMENT_CONNECTION_PAIR_CLASSES;

namespace
{
   Box3F cube(F32 x, F32 y, F32 z, F32 size)
   {
      return Box3F(x, y, z, x + size, y + size, z + size);
   }

   class SceneScoping : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         graph = gServerSceneGraph;
         PairConnection* clientSide = nullptr;
         PairConnection* serverSide = nullptr;
         ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
         client = clientSide;
         server = serverSide;
         server->setGhostFrom(true);
         client->setGhostTo(true);
         server->activateGhosting();
         ASSERT_TRUE(server->isScoping());
      }
      void TearDown() override
      {
         for (SimObjectPtr<SceneObject>& object : objects)
            if (object)
            {
               object->removeFromScene();
               object->deleteObject();
            }
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
         SceneGraph::destroyGameSceneGraphs();
      }
      /// A ghostable object whose world sphere has the given centre and radius.
      ScopedTestObject* object(const Point3F& centre, F32 radius)
      {
         const F32 half = radius / std::sqrt(3.0f);
         auto* made = new ScopedTestObject(StaticObjectType, Box3F(-half, -half, -half, half, half, half));
         EXPECT_TRUE(made->registerObject());
         made->setPosition(centre);
         made->addToScene();
         objects.push_back(made);
         return made;
      }
      TestZoneManager* manager(const char* name, const std::vector<Box3F>& boxes, bool passOn)
      {
         auto* made = new TestZoneManager;
         made->setZones(boxes);
         made->passOn = passOn;
         EXPECT_TRUE(made->registerObjectNamed(name));
         made->addToScene();
         objects.push_back(made);
         return made;
      }
      void scope(const Point3F& camera, F32 visibleDistance)
      {
         CameraScopeQuery query;
         query.pos = camera;
         query.visibleDistance = visibleDistance;
         graph->scopeScene(query, server);
      }
      bool inScope(NetObject* object) const
      {
         const GhostInfo* info = server->findGhostInfo(object);
         return info && (info->flags & GhostInfo::InScope) != 0;
      }
      /// Takes the root out, so that the first manager registered later is the outermost.
      void withoutRoot() { graph->removeObjectFromScene(gServerSceneRoot); }

      SceneGraph* graph = nullptr;
      SimObjectPtr<NetConnection> client;
      SimObjectPtr<NetConnection> server;
      std::vector<SimObjectPtr<SceneObject>> objects;
   };
}

TEST_F(SceneScoping, ObjectsWithinTheVisibleDistanceOfTheirSphereAreScoped)
{
   struct Case
   {
      F32 distance;
      F32 radius;
      bool scoped;
   } cases[] = {
      {600.0f, 150.0f, true},  // the sphere reaches within 500
      {700.0f, 150.0f, false}, // 550 away at its nearest
      {499.0f, 0.5f, true},    // the centre itself is within 500
      {520.0f, 10.0f, false},
      {505.0f, 10.0f, true},
   };
   std::vector<ScopedTestObject*> made;
   for (const Case& c : cases)
      made.push_back(object(Point3F(-c.distance * 0.6f, c.distance * 0.8f, 0.0f), c.radius));
   scope(Point3F(0, 0, 0), 500.0f);
   for (U32 i = 0; i < made.size(); ++i)
      EXPECT_EQ(inScope(made[i]), cases[i].scoped) << cases[i].distance << " " << cases[i].radius;

   // A larger visible distance takes in the far one on the next pass.
   scope(Point3F(0, 0, 0), 560.0f);
   EXPECT_TRUE(inScope(made[1]));
}

TEST_F(SceneScoping, TheDistanceRuleNeverScopesNonGhostableOrScopeAlwaysObjects)
{
   ScopedTestObject* plain = object(Point3F(10, 0, 0), 1.0f);
   ScopedTestObject* local = object(Point3F(20, 0, 0), 1.0f);
   local->clearNetFlags(NetObject::Ghostable);
   ScopedTestObject* always = object(Point3F(30, 0, 0), 1.0f);
   always->addNetFlags(NetObject::ScopeAlways);
   scope(Point3F(0, 0, 0), 500.0f);
   EXPECT_TRUE(inScope(plain));
   EXPECT_EQ(server->findGhostInfo(local), nullptr);
   EXPECT_EQ(server->findGhostInfo(always), nullptr);
}

TEST_F(SceneScoping, OnlyZonesThatAManagerFlagsAreScoped)
{
   // Two zones of a building that holds what is inside it; from outside only the first is seen.
   TestZoneManager* building = manager("Building", {cube(100, 0, 0, 50), cube(200, 0, 0, 50)}, false);
   building->seenZones = {0};
   // A building inside the unseen zone is not asked, and its zones stay unseen.
   TestZoneManager* annex = manager("Annex", {cube(210, 10, 10, 20)}, false);
   annex->seenZones = {0};
   ASSERT_EQ(annex->getZoneRefHead()->zone, S32(building->zoneId(1)));

   ScopedTestObject* outdoors = object(Point3F(50, 0, 0), 1.0f);
   ScopedTestObject* seen = object(Point3F(120, 20, 20), 1.0f);
   ScopedTestObject* unseen = object(Point3F(205, 40, 40), 1.0f);
   ScopedTestObject* inAnnex = object(Point3F(220, 20, 20), 1.0f);
   ASSERT_EQ(inAnnex->getZoneRefHead()->zone, S32(annex->zoneId(0)));

   scope(Point3F(0, 0, 0), 500.0f);
   EXPECT_TRUE(inScope(outdoors));
   EXPECT_TRUE(inScope(seen));
   EXPECT_FALSE(inScope(unseen));
   EXPECT_FALSE(inScope(inAnnex));
   EXPECT_EQ(building->scopeCalls, 1u);
   EXPECT_EQ(annex->scopeCalls, 0u);
   // Managers are not ghostable here, so nothing put them in scope.
   EXPECT_EQ(server->findGhostInfo(building), nullptr);

   // From inside the seen zone the climb starts at the building, scopes it and goes on outdoors.
   building->addNetFlags(NetObject::Ghostable);
   ScopedTestObject* farOutdoors = object(Point3F(-300, 0, 0), 1.0f);
   scope(Point3F(125, 25, 25), 500.0f);
   EXPECT_TRUE(inScope(building));
   EXPECT_TRUE(inScope(farOutdoors));
   EXPECT_FALSE(inScope(inAnnex));
   EXPECT_EQ(building->scopeCalls, 2u);
}

TEST_F(SceneScoping, AManagerInTwoZonesStopsTheClimb)
{
   ConsoleCapture capture;
   TestZoneManager* outer = manager("Outer", {cube(0, 0, 0, 100), cube(100, 0, 0, 100)}, false);
   outer->seenZones = {0, 1};
   // Across both of the outer zones, so it has two references and no one parent.
   TestZoneManager* hangar = manager("Hangar", {cube(90, 10, 10, 20)}, false);
   hangar->seenZones = {0};
   ASSERT_EQ(hangar->getNumCurrZones(), 2u);
   ScopedTestObject* inside = object(Point3F(100, 20, 20), 1.0f);
   ScopedTestObject* outdoors = object(Point3F(-50, 0, 0), 1.0f);
   capture.clear();

   scope(Point3F(105, 15, 15), 500.0f);
   EXPECT_TRUE(capture.contains("Error, must have one and only one zone to be a traversal root.  Hangar has 2"));
   EXPECT_TRUE(inScope(inside));
   // Neither the outer manager nor the root was climbed to.
   EXPECT_EQ(outer->scopeCalls, 0u);
   EXPECT_FALSE(inScope(outdoors));
}

TEST_F(SceneScoping, AManagerWithNoZoneToClimbThroughEndsTheClimb)
{
   // With no root, the first manager is in no zone at all, yet it asks for its parent.
   withoutRoot();
   ConsoleCapture capture;
   TestZoneManager* outpost = manager("Outpost", {cube(0, 0, 0, 100)}, false);
   outpost->seenZones = {0};
   ASSERT_EQ(outpost->getNumCurrZones(), 0u);
   ScopedTestObject* inside = object(Point3F(50, 50, 50), 1.0f);

   scope(Point3F(40, 40, 40), 500.0f);
   EXPECT_TRUE(capture.contains("Error, must have one and only one zone to be a traversal root.  Outpost has 0"));
   EXPECT_EQ(outpost->scopeCalls, 1u);
   EXPECT_TRUE(inScope(inside));
}

TEST_F(SceneScoping, ManagersThatHoldEachOtherAreEachAskedOnce)
{
   withoutRoot();
   // Overlapping without either surrounding the other: each is filed in the other's zone.
   TestZoneManager* east = manager("East", {cube(0, 0, 0, 100)}, false);
   TestZoneManager* west = manager("West", {cube(50, 0, 0, 100)}, false);
   ASSERT_EQ(east->getZoneRefHead()->zone, S32(west->zoneId(0)));
   ASSERT_EQ(west->getZoneRefHead()->zone, S32(east->zoneId(0)));
   east->seenZones = {0};
   west->seenZones = {0};

   SceneObject* found = nullptr;
   U32 zone = 0;
   graph->findZone(Point3F(75, 50, 50), found, zone);
   EXPECT_EQ(found, west);

   scope(Point3F(75, 50, 50), 500.0f);
   EXPECT_EQ(east->scopeCalls, 1u);
   EXPECT_EQ(west->scopeCalls, 1u);
}
