// The game layer's start-up and shut-down with the process, the camera's field of view and zoom on a
// stepped clock, the container search from script against a brute-force box test, and the type masks.
#include "gameTestSupport.h"

#include "V3D/decal/decalManager.h"
#include "V3D/gameFunctions.h"
#include "console/consoleCapture.h"
#include "core/util/journal/process.h"
#include "platform/platformTime.h"
#include "sceneGraph/pathManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

// Tests the game layer inside the test's own process, through its C++ functions and through script
// run by Con::evaluate. The layer lives in globals, so the tests that start it also shut it down
// for those that follow. Zooms run on a clock moved by hand, and each step takes
// Platform::advanceTime followed by updateCameraFov. The container test works out its expected ids
// in C++ and compares them with what the script calls find.
TEST(GameStartup, TheProcessStartsTheGameLayerAndItsShutDownUndoesEveryStepInReverse)
{
   // The log keeps entries from earlier start-ups in this process, so only those added past this
   // size are judged.
   const size_t before = GameStartup::getLog().size();
   ASSERT_TRUE(Process::init());
   ASSERT_TRUE(GameStartup::isStarted());
   EXPECT_NE(gClientSceneGraph, nullptr);
   EXPECT_NE(gServerSceneGraph, nullptr);
   EXPECT_NE(gClientPathManager, nullptr);
   EXPECT_NE(gServerPathManager, nullptr);
   EXPECT_NE(NetConnection::smPathHooks.transmitPaths, nullptr);
   EXPECT_STREQ(Con::getVariable("$TypeMasks::PlayerObjectType"), "32768");
   // The decal manager is in the client scene; without decals it stays out of the client container.
   ASSERT_NE(DecalManager::get(), nullptr);
   EXPECT_EQ(DecalManager::get()->getSceneManager(), gClientSceneGraph);
   EXPECT_EQ(DecalManager::get()->getContainer(), nullptr);
   // The field-of-view signal sets the current and target field of view.
   GameConnection::fovChangedSignal().trigger(55.0f);
   EXPECT_EQ(getCameraFov(), 55.0f);
   EXPECT_EQ(getTargetFov(), 55.0f);
   // The move variables are bound.
   Con::setVariable("$mvForwardAction", "0.5");
   EXPECT_EQ(MoveManager::mForwardAction, 0.5f);
   // Bound variables are global, so the forward move is put back to rest for later tests.
   Con::setVariable("$mvForwardAction", "0");

   ASSERT_TRUE(Process::shutdown());
   EXPECT_FALSE(GameStartup::isStarted());
   EXPECT_EQ(gClientSceneGraph, nullptr);
   EXPECT_EQ(gServerSceneGraph, nullptr);
   EXPECT_EQ(DecalManager::get(), nullptr);
   EXPECT_EQ(gClientPathManager, nullptr);
   EXPECT_EQ(NetConnection::smPathHooks.transmitPaths, nullptr);
   GameConnection::fovChangedSignal().trigger(70.0f);
   EXPECT_EQ(getCameraFov(), 55.0f); // no longer listening

   const std::vector<std::string> log(GameStartup::getLog().begin() + long(before), GameStartup::getLog().end());
   // Each step logs "+name" when it starts and "-name" when it is undone, so a complete cycle
   // gives an even number of entries.
   ASSERT_EQ(log.size() % 2, 0u);
   const size_t steps = log.size() / 2;
   ASSERT_GE(steps, 6u);
   for (size_t i = 0; i < steps; ++i)
   {
      EXPECT_EQ(log[i][0], '+');
      // With six steps, entry 6 must undo entry 5 and entry 11 must undo entry 0. substr(1) drops
      // the "+" so that only the names are compared.
      EXPECT_EQ(log[steps + i], "-" + log[steps - 1 - i].substr(1)) << "undone in reverse";
   }
   EXPECT_EQ(log.front(), "+materialManager");
   EXPECT_EQ(log[1], "+sceneGraphs");

   // A second start-up after the shut-down builds everything again.
   ASSERT_TRUE(GameStartup::startup());
   EXPECT_NE(gClientSceneGraph, nullptr);
   ASSERT_TRUE(GameStartup::shutdown());
   EXPECT_TRUE(GameStartup::shutdown()); // once is enough
}

TEST(GameTypeMasks, TheScriptVariablesHoldTheBitsOfTheirTypes)
{
   GameStartup::startup();
   struct Mask
   {
      const char* name;
      U32 value;
   };
   // Each type has one bit of its own. The AI type's 0x2000000 is not in this list and is checked
   // separately below.
   const Mask masks[] = {
      {"StaticObjectType", 0x1},          {"EnvironmentObjectType", 0x2},     {"TerrainObjectType", 0x4},
      {"InteriorObjectType", 0x8},        {"WaterObjectType", 0x10},          {"TriggerObjectType", 0x20},
      {"MarkerObjectType", 0x40},         {"LightObjectType", 0x100},         {"GameBaseObjectType", 0x400},
      {"ShapeBaseObjectType", 0x1000},    {"CameraObjectType", 0x2000},       {"StaticShapeObjectType", 0x4000},
      {"PlayerObjectType", 0x8000},       {"ItemObjectType", 0x10000},        {"VehicleObjectType", 0x20000},
      {"VehicleBlockerObjectType", 0x40000}, {"ProjectileObjectType", 0x80000}, {"ExplosionObjectType", 0x100000},
      {"CorpseObjectType", 0x200000},     {"DebrisObjectType", 0x400000},     {"PhysicalZoneObjectType", 0x800000},
      {"StaticTSObjectType", 0x1000000},  {"StaticRenderedObjectType", 0x4000000},
      {"DamagableItemObjectType", 0x8000000}, {"TurretObjectType", 0x20000000},
   };
   for (const Mask& mask : masks)
   {
      SCOPED_TRACE(mask.name);
      EXPECT_EQ(Con::getIntVariable((std::string("$TypeMasks::") + mask.name).c_str()), S32(mask.value));
   }
   // The AI code names its own bit: the combat bot's class does when classes are set up.
   EXPECT_STREQ(Con::getVariable("$TypeMasks::AIObjectType"), "33554432");
   GameStartup::shutdown();
}

namespace
{
   class GameFovTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         GameStartup::startup();
         Con::evaluate("setZoomSpeed(500); setFov(90); setDefaultFov(90);");
         updateCameraFov();
      }
      void TearDown() override
      {
         // The speed and both fields of view are global too, so they are put back before the layer
         // shuts down.
         Con::evaluate("setZoomSpeed(500); setFov(90); setDefaultFov(90);");
         GameStartup::shutdown();
      }
      /// updateCameraFov every step ms until the field of view stops moving; the ms it took.
      static U32 zoom(U32 step)
      {
         U32 elapsed = 0;
         // The comparison is exact, so a zoom has to land on its target and not just near it. The
         // guard turns a zoom that never ends into a wrong time after 1000 steps instead of a
         // hang.
         for (U32 guard = 0; getCameraFov() != getTargetFov() && guard < 1000; ++guard)
         {
            Platform::advanceTime(step);
            elapsed += step;
            updateCameraFov();
         }
         return elapsed;
      }
   };
}

TEST_F(GameFovTest, AZoomTakesTheSpeedsTimePerNinetyDegreesAndNoneAtSpeedZero)
{
   struct Case
   {
      S32 speed;
      F32 from;
      F32 to;
      U32 step;
      U32 ms;
   };
   // The time is speed * degrees / 90, rounded up to whole steps. From 90 to 45 at 500 it is 250
   // ms. From 90 to 0 the target is clamped to 1, so 89 degrees at 1000 take 989 ms, seen as 1000
   // in steps of 100. From 1 to 179 at 2000 it is 3956 ms, seen as 4000 in steps of 200.
   const Case cases[] = {
      {500, 90.0f, 45.0f, 50, 250}, {500, 45.0f, 90.0f, 25, 250}, {1000, 90.0f, 0.0f, 100, 1000},
      {2000, 1.0f, 179.0f, 200, 4000}, {0, 90.0f, 45.0f, 10, 0}, {5000, 90.0f, 45.0f, 100, 1000}, // 2000 at most
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.to));
      // Speed zero jumps to the starting value, so the timed zoom below begins from a known field
      // of view.
      Con::evaluate(("setZoomSpeed(0); setFov(" + std::to_string(c.from) + ");").c_str());
      updateCameraFov();
      Con::evaluate(("setZoomSpeed(" + std::to_string(c.speed) + "); setFov(" + std::to_string(c.to) + ");").c_str());
      // At speed zero a single update must reach the target, so the stepping helper is not used.
      if (c.ms == 0)
      {
         Platform::advanceTime(c.step);
         updateCameraFov();
         EXPECT_EQ(getCameraFov(), c.to);
         continue;
      }
      EXPECT_EQ(zoom(c.step), c.ms);
      EXPECT_EQ(getCameraFov(), std::max(c.to, 1.0f));
      EXPECT_FLOAT_EQ(Con::getFloatVariable("$cameraFov"), std::max(c.to, 1.0f));
   }
}

TEST_F(GameFovTest, TheTargetIsClampedAndANewDefaultWaitsForTheZoomToEnd)
{
   struct Case
   {
      const char* script;
      F32 target;
   };
   // Values outside 1 to 179 are pulled to the nearer end, and a fraction within the range is kept
   // as it is.
   const Case cases[] = {{"setFov(500);", 179.0f}, {"setFov(0);", 1.0f}, {"setFov(-20);", 1.0f}, {"setFov(60.5);", 60.5f}};
   for (const Case& c : cases)
   {
      Con::evaluate(c.script);
      EXPECT_EQ(getTargetFov(), c.target) << c.script;
   }
   // During a zoom a new default leaves the target alone.
   Con::evaluate("setFov(90);");
   Platform::advanceTime(16);
   updateCameraFov(); // from 90 to 90: at rest
   Con::evaluate("setFov(45);");
   Platform::advanceTime(16);
   updateCameraFov();
   // Makes sure the zoom is still under way, which the next checks depend on: 45 degrees at speed
   // 500 take 250 ms and only 16 have passed.
   ASSERT_NE(getCameraFov(), getTargetFov());
   Con::evaluate("setDefaultFov(70);");
   EXPECT_EQ(getTargetFov(), 45.0f);
   EXPECT_EQ(getDefaultFov(), 70.0f);
   // At rest it takes the target with it.
   zoom(16);
   Con::evaluate("setDefaultFov(500);");
   EXPECT_EQ(getDefaultFov(), 179.0f);
   EXPECT_EQ(getTargetFov(), 179.0f);
}

namespace
{
   /// A game object filed in the server's container with the box the test gives it.
   class BoxedObject : public TestGameObject
   {
   public:
      bool onAdd() override
      {
         if (!TestGameObject::onAdd())
            return false;
         // The box must be set before the object enters the scene, because the container files it
         // by that box. The test in turn has to fill in the box before it registers the object.
         setWorldBox(box);
         addToScene();
         return true;
      }
      void onRemove() override
      {
         // Leaves the scene before the parent's removal, the reverse of onAdd.
         removeFromScene();
         TestGameObject::onRemove();
      }
      Box3F box;
   };

   std::set<S32> found(const std::string& call)
   {
      std::set<S32> ids;
      // The given call starts the search and returns the first id; containerFindNext carries it on
      // until it returns an empty text.
      std::string id = Con::evaluate(("return " + call + ";").c_str());
      for (U32 guard = 0; !id.empty() && guard < 1000; ++guard)
      {
         // An object whose box spans several parts of the container must still be reported once;
         // insert gives false for an id already in the set.
         EXPECT_TRUE(ids.insert(std::stoi(id)).second) << "found twice: " << id;
         id = Con::evaluate("return containerFindNext();");
      }
      return ids;
   }
}

TEST(GameContainerSearch, ScriptFindsWhatABruteForceBoxTestFinds)
{
   // The fixed seed gives the same boxes on each run with the same standard library, so a failure
   // can be repeated.
   std::mt19937 random(11);
   std::uniform_real_distribution<F32> coordinate(-300.0f, 300.0f);
   std::uniform_real_distribution<F32> size(0.5f, 20.0f);
   // All kinds share 0x400, so a query for that bit is decided by the boxes alone. With 60 objects
   // each kind occurs 15 times.
   const U32 kinds[] = {0x400, 0x400 | 0x8000, 0x400 | 0x80000, 0x400 | 0x1};
   std::vector<SimObjectPtr<BoxedObject>> objects;
   for (U32 i = 0; i < 60; ++i)
   {
      auto* object = new BoxedObject;
      // Heights are a tenth as spread out as the other axes, from -30 to 30, so the flatter
      // queries still meet many objects.
      const Point3F corner(coordinate(random), coordinate(random), coordinate(random) / 10.0f);
      object->box = Box3F(corner, corner + Point3F(size(random), size(random), size(random)));
      object->addTypeMask(kinds[i % 4]);
      ASSERT_TRUE(object->registerObject());
      objects.emplace_back(object);
   }

   struct Query
   {
      U32 mask;
      Point3F centre;
      Point3F extent;
   };
   // The fourth query covers the whole area with all bits set and must find all 60 objects. The
   // fifth covers it with a bit that none of them has and must find nothing.
   const Query queries[] = {
      {0x8000, {0, 0, 0}, {200, 200, 50}},      {0x400, {100, -50, 0}, {80, 80, 80}},
      {0x80000 | 0x1, {-150, 150, 5}, {150, 150, 30}}, {0xFFFFFFFF, {0, 0, 0}, {1000, 1000, 1000}},
      {0x20, {0, 0, 0}, {1000, 1000, 1000}},    {0x400, {250, 250, 0}, {1, 1, 1}},
   };
   for (const Query& q : queries)
   {
      std::set<S32> expected;
      // The sizes reach out from the centre to both sides: x 100 with extent 80 spans 20 to 180.
      const Box3F box(q.centre - q.extent, q.centre + q.extent);
      for (const SimObjectPtr<BoxedObject>& object : objects)
         if ((object->getTypeMask() & q.mask) && object->getWorldBox().isOverlapped(box))
            expected.insert(S32(object->getId()));
      char point[96];
      std::snprintf(point, sizeof(point), "\"%g %g %g\"", q.centre.x, q.centre.y, q.centre.z);
      // Negative sizes must find the same objects as positive ones.
      for (F32 sign : {1.0f, -1.0f})
      {
         char call[256];
         std::snprintf(call, sizeof(call), "containerFindFirst(%u, %s, %g, %g, %g)", q.mask, point, sign * q.extent.x,
                       sign * q.extent.y, sign * q.extent.z);
         SCOPED_TRACE(call);
         EXPECT_EQ(found(call), expected);
         // After the last, nothing, and nothing again.
         EXPECT_STREQ(Con::evaluate("return containerFindNext();"), "");
         EXPECT_STREQ(Con::evaluate("return containerFindNext();"), "");
      }
   }

   // An object deleted between two calls is passed over.
   const std::string first = Con::evaluate("return containerFindFirst(1024, \"0 0 0\", 1000, 1000, 1000);");
   ASSERT_FALSE(first.empty());
   std::set<S32> rest;
   bool deleted = false;
   for (SimObjectPtr<BoxedObject>& object : objects)
      if (!deleted && S32(object->getId()) != std::stoi(first))
      {
         object->deleteObject();
         deleted = true;
      }
   for (std::string id = Con::evaluate("return containerFindNext();"); !id.empty();
        id = Con::evaluate("return containerFindNext();"))
   {
      // An id that no longer names an object would mean the search returned the deleted one.
      ASSERT_NE(Sim::findObject(id.c_str()), nullptr);
      rest.insert(std::stoi(id));
   }
   // Of the 60 objects, one was returned by the first call and one was deleted, which leaves 58.
   EXPECT_EQ(rest.size(), 58u);
   // The pointer to the deleted object is null by now, so it is skipped and only the remaining
   // ones are deleted.
   for (SimObjectPtr<BoxedObject>& object : objects)
      if (object)
         object->deleteObject();
}
