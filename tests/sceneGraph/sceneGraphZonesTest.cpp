// Zones: filing under the root alone, managers coming and going, the 128-zone cap and the order of an
// object's references, point zones through nested managers, and objects following their boxes.
#include "sceneGraph/sceneRoot.h"
#include "testZoneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
   Box3F cube(F32 x, F32 y, F32 z, F32 size)
   {
      return Box3F(x, y, z, x + size, y + size, z + size);
   }

   MatrixF at(F32 x, F32 y, F32 z)
   {
      MatrixF m(true);
      m.setPosition(Point3F(x, y, z));
      return m;
   }

   /// The zone ids of an object's references, head first.
   std::vector<U32> zonesOf(const SceneObject* object)
   {
      std::vector<U32> zones;
      for (const SceneObjectZoneRef* ref = object->getZoneRefHead(); ref; ref = ref->nextInObj)
         zones.push_back(U32(ref->zone));
      return zones;
   }

   /// The objects filed in a zone.
   std::set<const SceneObject*> objectsIn(const SceneGraph* graph, U32 zone)
   {
      std::set<const SceneObject*> objects;
      for (const SceneObjectZoneRef* ref = graph->getZoneRefs(zone); ref; ref = ref->nextInZone)
         objects.insert(ref->object);
      return objects;
   }

   class SceneZones : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         graph = gServerSceneGraph;
      }
      void TearDown() override
      {
         for (auto& object : objects)
            object->removeFromScene();
         objects.clear();
         SceneGraph::destroyGameSceneGraphs();
      }
      /// A static box object (the mask must not be 0: a manager's refiling finds objects by mask).
      TestSceneObject* box(const Box3F& objectBox, bool add = true)
      {
         objects.push_back(std::make_unique<TestSceneObject>(StaticObjectType, objectBox));
         if (add)
            objects.back()->addToScene();
         return static_cast<TestSceneObject*>(objects.back().get());
      }
      TestZoneManager* manager(const std::vector<Box3F>& boxes, bool passOn = true)
      {
         auto* made = new TestZoneManager;
         made->setZones(boxes);
         made->passOn = passOn;
         objects.emplace_back(made);
         made->addToScene();
         return made;
      }
      SceneGraph* graph = nullptr;
      std::vector<std::unique_ptr<SceneObject>> objects;
   };
}

TEST_F(SceneZones, UnderTheRootAloneEveryObjectIsInZoneZeroOnly)
{
   EXPECT_EQ(graph->getNumZones(), 1u);
   EXPECT_EQ(graph->getZoneOwner(0), gServerSceneRoot);
   EXPECT_EQ(gServerSceneRoot->getZoneRangeStart(), 0);
   EXPECT_EQ(gServerSceneRoot->getNumCurrZones(), 0u);
   EXPECT_EQ(gServerSceneRoot->getZoneRefHead(), nullptr);

   // More objects than one block of references holds, far apart and at negative coordinates too.
   std::set<const SceneObject*> added;
   for (U32 i = 0; i < 5000; ++i)
   {
      const F32 offset = F32(i % 100) * 97.0f - 4000.0f;
      added.insert(box(cube(offset, -offset, F32(i / 100), 1.0f)));
   }
   for (const SceneObject* object : added)
   {
      EXPECT_EQ(object->getSceneManager(), graph);
      EXPECT_EQ(object->getNumCurrZones(), 1u);
      EXPECT_EQ(zonesOf(object), std::vector<U32>{0});
   }
   EXPECT_EQ(objectsIn(graph, 0), added);

   // Taking them out empties the zone and the chains.
   for (auto& object : objects)
   {
      object->removeFromScene();
      EXPECT_EQ(object->getSceneManager(), nullptr);
      EXPECT_EQ(object->getContainer(), nullptr);
      EXPECT_EQ(object->getNumCurrZones(), 0u);
      EXPECT_EQ(object->getZoneRefHead(), nullptr);
   }
   EXPECT_EQ(graph->getZoneRefs(0), nullptr);
}

TEST_F(SceneZones, GhostsGoToTheClientSceneGraphAndTerrainIsRemembered)
{
   TestSceneObject* ghost = box(cube(0, 0, 0, 1), false);
   ghost->markAsGhost(7);
   ghost->addToScene();
   EXPECT_EQ(ghost->getSceneManager(), gClientSceneGraph);
   EXPECT_EQ(ghost->getContainer(), &gClientContainer);
   EXPECT_EQ(objectsIn(gClientSceneGraph, 0), std::set<const SceneObject*>{ghost});
   EXPECT_EQ(graph->getZoneRefs(0), nullptr);

   TestSceneObject* ground = box(cube(0, 0, 0, 100), false);
   ground->setTypeMask(TerrainObjectType);
   ground->addToScene();
   EXPECT_EQ(graph->getTerrain(), ground);
   // Another terrain-typed object leaving does not make the graph forget the one it has.
   TestSceneObject* other = box(cube(0, 0, 0, 100), false);
   other->setTypeMask(TerrainObjectType);
   other->addToScene();
   EXPECT_EQ(graph->getTerrain(), other);
   ground->removeFromScene();
   EXPECT_EQ(graph->getTerrain(), other);
   other->removeFromScene();
   EXPECT_EQ(graph->getTerrain(), nullptr);
}

TEST_F(SceneZones, ARemovedManagerLeavesItsIdsEmptyAndIdsAreNotReused)
{
   TestZoneManager* first = manager({cube(-500, -500, 0, 10), cube(-500, -480, 0, 10), cube(-500, -460, 0, 10),
                                     cube(-500, -440, 0, 10)});
   TestZoneManager* interior = manager(
      {cube(0, 0, 0, 10), cube(20, 0, 0, 10), cube(40, 0, 0, 10), cube(60, 0, 0, 10), cube(80, 0, 0, 10)});
   EXPECT_EQ(first->getZoneRangeStart(), 1);
   ASSERT_EQ(interior->getZoneRangeStart(), 5);
   EXPECT_EQ(graph->getNumZones(), 10u);
   EXPECT_EQ(graph->getNumLiveZones(), 10u);

   // Inside zone 7 and, because the manager passes on, outdoors too: the head is the root's zone.
   TestSceneObject* inside = box(cube(41, 1, 1, 2));
   EXPECT_EQ(zonesOf(inside), (std::vector<U32>{0, 7}));
   // The managers themselves are outdoors; the root was asked last.
   EXPECT_EQ(zonesOf(interior), std::vector<U32>{0});

   interior->removeFromScene();
   EXPECT_EQ(interior->getZoneRangeStart(), -1);
   EXPECT_EQ(graph->getNumZones(), 10u);
   EXPECT_EQ(graph->getNumLiveZones(), 5u);
   for (U32 zone = 5; zone < 10; ++zone)
   {
      EXPECT_EQ(graph->getZoneOwner(zone), nullptr) << zone;
      EXPECT_EQ(graph->getZoneRefs(zone), nullptr) << zone;
   }
   // Objects inside the removed manager's box are refiled at once.
   EXPECT_EQ(zonesOf(inside), std::vector<U32>{0});
   EXPECT_EQ(inside->getNumCurrZones(), 1u);
   ASSERT_EQ(graph->getZoneManagers().size(), 2u);
   EXPECT_EQ(graph->getZoneManagers()[1].object, first);

   // Unregistering again changes nothing.
   graph->unregisterZones(interior);
   EXPECT_EQ(graph->getNumLiveZones(), 5u);

   // The next manager starts at the old slot count and takes in what is already inside its box.
   TestZoneManager* next = manager({cube(40, 0, 0, 10), cube(200, 200, 0, 10)});
   EXPECT_EQ(next->getZoneRangeStart(), 10);
   EXPECT_EQ(graph->getNumZones(), 12u);
   EXPECT_EQ(zonesOf(inside), (std::vector<U32>{0, 10}));
   EXPECT_EQ(objectsIn(graph, 10), std::set<const SceneObject*>{inside});
}

TEST_F(SceneZones, MovingAnObjectRefilesItAndDeletingItUnfilesIt)
{
   TestZoneManager* interior = manager({cube(0, 0, 0, 10), cube(20, 0, 0, 10)}, false);
   TestSceneObject* object = box(Box3F(-1, -1, -1, 1, 1, 1));
   object->setTransform(at(-50, 5, 5));
   EXPECT_EQ(zonesOf(object), std::vector<U32>{0});
   object->setTransform(at(5, 5, 5));
   EXPECT_EQ(zonesOf(object), std::vector<U32>{interior->zoneId(0)});
   // Across both zones' boxes (10..20 gap) it is in both; the manager holds it, so not outdoors.
   object->setScale(Point3F(12, 1, 1));
   object->setTransform(at(15, 5, 5));
   EXPECT_EQ(zonesOf(object), (std::vector<U32>{interior->zoneId(1), interior->zoneId(0)}));

   // An object never added keeps no zones when moved.
   TestSceneObject* loose = box(Box3F(-1, -1, -1, 1, 1, 1), false);
   loose->setTransform(at(5, 5, 5));
   EXPECT_EQ(loose->getNumCurrZones(), 0u);
   EXPECT_EQ(loose->getSceneManager(), nullptr);

   // Deleting a filed object takes it out of its zones.
   objects.erase(std::find_if(objects.begin(), objects.end(), [&](auto& o) { return o.get() == object; }));
   EXPECT_EQ(graph->getZoneRefs(interior->zoneId(0)), nullptr);
   EXPECT_EQ(graph->getZoneRefs(interior->zoneId(1)), nullptr);
}

TEST_F(SceneZones, AnObjectOverMoreThan128ZonesKeeps128)
{
   ConsoleCapture capture;
   const char* const overflow = "Zone Overflow!  Object will NOT render correctly.  Copying out as many as possible";
   auto overflowCount = [&] {
      return std::count(capture.lines().begin(), capture.lines().end(), std::string(overflow));
   };
   // Registered first, so asked after the other: 100 zones, and it holds what is inside.
   TestZoneManager* outer = manager(std::vector<Box3F>(100, cube(0, 0, 0, 10)), false);
   TestZoneManager* inner = manager(std::vector<Box3F>(30, cube(0, 0, 0, 10)), true);
   capture.clear();

   TestSceneObject* object = box(cube(4, 4, 4, 1));
   EXPECT_EQ(object->getNumCurrZones(), 128u);
   EXPECT_EQ(overflowCount(), 1);
   // All of the manager asked first, the first 98 of the one asked last; the head is the last one kept.
   std::vector<U32> expected;
   for (S32 i = 97; i >= 0; --i)
      expected.push_back(outer->zoneId(U32(i)));
   for (S32 i = 29; i >= 0; --i)
      expected.push_back(inner->zoneId(U32(i)));
   EXPECT_EQ(zonesOf(object), expected);
   EXPECT_EQ(graph->getZoneOwner(zonesOf(object).front()), outer);

   // Once per rezone, even when a further manager (the root) finds no room either.
   outer->passOn = true;
   object->setTransform(at(4.5f, 4, 4));
   EXPECT_EQ(overflowCount(), 2);
   EXPECT_EQ(zonesOf(object), expected);
}

// References come from blocks of SceneGraph::ZoneRefBlockSize: 40 objects in 128 zones each take 5,120,
// past the first block; those freed by removals are handed out again.
TEST_F(SceneZones, ReferencesPastTheFirstBlockAreValidAndReused)
{
   TestZoneManager* holder = manager(std::vector<Box3F>(128, cube(0, 0, 0, 10)), false);
   std::vector<TestSceneObject*> filed;
   for (int i = 0; i < 40; ++i)
      filed.push_back(box(cube(4, 4, 4, 1)));
   ASSERT_GT(filed.size() * 128, size_t(SceneGraph::ZoneRefBlockSize));

   auto expectEveryObjectInEveryZone = [&](const char* when) {
      std::vector<U32> zones;
      for (S32 i = 127; i >= 0; --i)
         zones.push_back(holder->zoneId(U32(i)));
      const std::set<const SceneObject*> all(filed.begin(), filed.end());
      for (TestSceneObject* object : filed)
         EXPECT_EQ(zonesOf(object), zones) << when;
      for (U32 zone : zones)
         EXPECT_EQ(objectsIn(graph, zone), all) << when;
   };
   expectEveryObjectInEveryZone("filed");

   for (size_t i = 0; i < filed.size(); i += 2)
      filed[i]->removeFromScene();
   for (size_t i = 0; i < filed.size(); i += 2)
      filed[i]->addToScene();
   expectEveryObjectInEveryZone("refiled");
}

TEST_F(SceneZones, FindZoneGivesTheInnermostZone)
{
   // Registered in either order, the inner manager ends up filed in the outer one's zone.
   for (bool innerFirst : {false, true})
   {
      std::vector<Box3F> outerBoxes = {cube(0, 0, 0, 100), cube(200, 0, 0, 100)};
      std::vector<Box3F> innerBoxes = {cube(10, 10, 10, 20), cube(12, 12, 12, 5)};
      TestZoneManager* inner = innerFirst ? manager(innerBoxes, false) : nullptr;
      TestZoneManager* outer = manager(outerBoxes, false);
      if (!innerFirst)
         inner = manager(innerBoxes, false);
      ASSERT_EQ(zonesOf(inner), std::vector<U32>{outer->zoneId(0)}) << innerFirst;

      struct Case
      {
         Point3F point;
         SceneObject* manager;
         U32 zone;
      } cases[] = {
         {Point3F(-5, 50, 50), gServerSceneRoot, 0},
         {Point3F(150, 50, 50), gServerSceneRoot, 0},
         {Point3F(50, 50, 50), outer, outer->zoneId(0)},
         {Point3F(250, 50, 50), outer, outer->zoneId(1)},
         {Point3F(20, 20, 25), inner, inner->zoneId(0)},
         {Point3F(14, 14, 14), inner, inner->zoneId(1)},
      };
      for (const Case& c : cases)
      {
         SceneObject* found = nullptr;
         U32 zone = 99;
         graph->findZone(c.point, found, zone);
         EXPECT_EQ(found, c.manager) << innerFirst << " " << c.point.x;
         EXPECT_EQ(zone, c.zone) << innerFirst << " " << c.point.x;
      }
      for (auto& object : objects)
         object->removeFromScene();
      objects.clear();
   }

   // A scene graph without managers has no zone to give.
   SceneGraph empty(false);
   SceneObject* found = gServerSceneRoot;
   U32 zone = 5;
   empty.findZone(Point3F(0, 0, 0), found, zone);
   EXPECT_EQ(found, nullptr);
   EXPECT_EQ(zone, 0u);
}

TEST_F(SceneZones, DeletingAManagerOrTheSceneGraphLeavesNothingDangling)
{
   TestSceneObject* inside = box(cube(5, 5, 5, 1));
   auto* hall = new TestZoneManager;
   hall->setZones({cube(0, 0, 0, 10)});
   hall->addToScene();
   ASSERT_EQ(zonesOf(inside), (std::vector<U32>{0, 1}));

   // Deleted while registered: its zone is retired and what it held is refiled.
   delete hall;
   EXPECT_EQ(graph->getZoneOwner(1), nullptr);
   EXPECT_EQ(graph->getZoneManagers().size(), 1u);
   EXPECT_EQ(zonesOf(inside), std::vector<U32>{0});

   // A scene graph that goes first lets go of what is still filed in it.
   manager({cube(0, 0, 0, 10)});
   SceneGraph::destroyGameSceneGraphs();
   for (auto& object : objects)
   {
      EXPECT_EQ(object->getSceneManager(), nullptr);
      EXPECT_EQ(object->getZoneRefHead(), nullptr);
      EXPECT_EQ(object->getZoneRangeStart(), -1);
      object->setTransform(MatrixF(true));
      object->removeFromScene();
   }
}
