// Zones and portals: which zones an object is filed in, the zone of a point by a portal's plane, the two
// sides a portal learns (and the outdoor list a one-sided portal joins), the scoping flood, the render
// traversal (portal frustums against python, the near-camera rule, farthest portal first, the outside
// seen, the reached box) and the updates.
#include "pythonReference.h"

#include "V3D/portal.h"
#include "V3D/zone.h"
#include "core/stream/bitStream.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "math/mFrustum.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneRoot.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   /// A box with nothing else to it, filed by the zones like any placed object.
   class PlainBox : public SceneObject
   {
   public:
      explicit PlainBox(const Box3F& box, bool global = false)
      {
         mTypeMask = StaticObjectType;
         mObjBox = box;
         if (global)
            setGlobalBounds();
         resetWorldBox();
      }
   };

   /// A zone whose scoping key the test can set and read, as the scene graph's scope pass does.
   class KeyedZone : public Zone
   {
   public:
      void setKey(U32 key) { mLastStateKey = key; }
      U32 key() const { return mLastStateKey; }
   };

   /// A portal that logs its name whenever the traversal narrows the view through it.
   class LoggedPortal : public Portal
   {
   public:
      void computePortalFrustum(SceneState* state, Frustum& out) override
      {
         log->push_back(label);
         Portal::computePortalFrustum(state, out);
      }
      std::string label;
      std::vector<std::string>* log = nullptr;
   };

   std::vector<U32> zonesOf(const SceneObject* object)
   {
      std::vector<U32> zones;
      for (const SceneObjectZoneRef* ref = object->getZoneRefHead(); ref; ref = ref->nextInObj)
         zones.push_back(U32(ref->zone));
      std::sort(zones.begin(), zones.end());
      return zones;
   }

   MatrixF at(const Point3F& position)
   {
      MatrixF m(true);
      m.setPosition(position);
      return m;
   }

   class ZonePortalTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         GFXInit::cleanup();
         GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
         GFXInit::createNullDevice();
         ASSERT_NE(GFX, nullptr);
      }
      void TearDown() override
      {
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (*it)
               (*it)->deleteObject();
         for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            (*it)->removeFromScene();
         boxes.clear();
         SceneGraph::destroyGameSceneGraphs();
         GFXDevice::destroy();
         GFXInit::cleanup();
         NetConnection::clearLastError();
      }
      template <class T = KeyedZone>
      T* zone(const Point3F& position, const Point3F& scale = Point3F(10, 10, 10))
      {
         auto* made = new T;
         made->setScale(scale);
         made->setTransform(at(position));
         EXPECT_TRUE(made->registerObject());
         this->made.push_back(made);
         return made;
      }
      template <class T = Portal>
      T* portal(const MatrixF& place, const Point3F& scale = Point3F(2, 0.25f, 2))
      {
         auto* made = new T;
         made->setScale(scale);
         made->setTransform(place);
         EXPECT_TRUE(made->registerObject());
         this->made.push_back(made);
         return made;
      }
      PlainBox* box(const Box3F& b, bool global = false)
      {
         boxes.push_back(std::make_unique<PlainBox>(b, global));
         boxes.back()->addToScene();
         return boxes.back().get();
      }
      /// A state for a camera at position looking along +y (near plane 0.2 across, far 500), with the
      /// device's matrices and viewport set as the game's view would.
      SceneState* stateAt(const Point3F& position) { return stateAt(at(position)); }
      SceneState* stateAt(const MatrixF& camera)
      {
         MatrixF world = camera;
         world.affineInverse();
         const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, camera);
         MatrixF projection;
         frustum.getProjectionMatrix(projection);
         GFX->setWorldMatrix(world);
         GFX->setViewMatrix(MatrixF(true));
         GFX->setProjectionMatrix(projection);
         GFX->setViewport(RectI(0, 0, 640, 480));
         state.reset(new SceneState(nullptr, gServerSceneGraph, SceneState::DiffusePass,
                                    gServerSceneGraph->getNumZones(), frustum, RectI(0, 0, 640, 480), true, false));
         return state.get();
      }

      std::vector<SimObjectPtr<SimObject>> made;
      std::vector<std::unique_ptr<PlainBox>> boxes;
      std::unique_ptr<SceneState> state;
   };
}

TEST_F(ZonePortalTest, ObjectsAreFiledInTheZonesTheyLieIn)
{
   KeyedZone* room = zone(Point3F(0, 0, 0));
   struct Case
   {
      const char* what;
      Box3F box;
      bool global;
      std::vector<U32> zones;
   };
   const U32 id = room->getZoneId();
   ASSERT_GT(id, 0u);
   const Case cases[] = {
      {"wholly inside", Box3F(-1, -1, -1, 1, 1, 1), false, {id}},
      {"across the wall", Box3F(4, -1, -1, 6, 1, 1), false, {0, id}},
      {"outside", Box3F(20, 20, 20, 21, 21, 21), false, {0}},
      {"global bounds", Box3F(-1, -1, -1, 1, 1, 1), true, {0}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(zonesOf(box(c.box, c.global)), c.zones) << c.what;
   // A zone within a zone is never inside it.
   KeyedZone* inner = zone(Point3F(1, 1, 1), Point3F(2, 2, 2));
   EXPECT_EQ(zonesOf(inner), std::vector<U32>{0});
   EXPECT_EQ(room->getPointZone(Point3F(4.9f, 0, 0)), id);
   EXPECT_EQ(room->getPointZone(Point3F(5.1f, 0, 0)), 0u);
}

TEST_F(ZonePortalTest, APortalLearnsItsSidesAndAOneSidedOneOpensItsZone)
{
   KeyedZone* a = zone(Point3F(0, 0, 0));
   KeyedZone* b = zone(Point3F(0, 10, 0));
   Portal* between = portal(at(Point3F(0, 5, 0)));
   std::vector<Zone*> sides = {between->getZone(0), between->getZone(1)};
   std::sort(sides.begin(), sides.end());
   std::vector<Zone*> expected = {a, b};
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(sides, expected);
   EXPECT_FALSE(a->isOpenToOutside());
   EXPECT_FALSE(b->isOpenToOutside());
   EXPECT_TRUE(gServerSceneRoot->getPortals().empty());
   EXPECT_EQ(a->getPortals().size(), 1u);

   // The zone of a point within the portal box: by the side of its plane (y = 5, facing +y).
   struct Case
   {
      Point3F point;
      U32 zone;
   };
   const Case cases[] = {
      {Point3F(0, 4.95f, 0), a->getZoneId()},
      {Point3F(0, 5.05f, 0), b->getZoneId()},
      // On the plane: the first side when its zone lies in front, else the second, so b either way.
      {Point3F(0, 5.001f, 0), b->getZoneId()},
      {Point3F(3, 5, 0), 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(between->getPointZone(c.point), c.zone) << c.point.y;

   Portal* door = portal(at(Point3F(0, -5, 0)));
   EXPECT_EQ(door->getZone(0), a);
   EXPECT_EQ(door->getZone(1), nullptr);
   EXPECT_TRUE(a->isOpenToOutside());
   EXPECT_EQ(gServerSceneRoot->getPortals().size(), 1u);
   door->deleteObject();
   EXPECT_FALSE(a->isOpenToOutside());
   EXPECT_TRUE(gServerSceneRoot->getPortals().empty());
   EXPECT_EQ(a->getPortals().size(), 1u);
}

TEST_F(ZonePortalTest, ScopingFollowsPortalsTheCameraAndTheZoneCentreFaceAlike)
{
   KeyedZone* a = zone(Point3F(0, 0, 0));
   KeyedZone* b = zone(Point3F(0, 10, 0));
   KeyedZone* c = zone(Point3F(0, 20, 0));
   portal(at(Point3F(0, 4.9f, 0)));
   portal(at(Point3F(0, 15, 0)));
   struct Case
   {
      const char* what;
      Point3F camera;
      F32 distance;
      std::vector<bool> scoped; // a, b, c
      std::vector<bool> reached;
   };
   const Case cases[] = {
      {"camera and centre behind the portal", Point3F(0, -2, 0), 100, {true, true, true}, {true, true, true}},
      {"beyond the visible distance", Point3F(0, -2, 0), 15, {true, true, false}, {true, true, true}},
      {"camera past the portal plane", Point3F(0, 4.95f, 0), 100, {true, false, false}, {true, false, false}},
   };
   U32 key = 1000;
   for (const Case& c0 : cases)
   {
      SCOPED_TRACE(c0.what);
      ++key;
      a->setKey(key);
      std::vector<char> flags(gServerSceneGraph->getNumZones() + 1, 0);
      ASSERT_TRUE(a->scopeObject(c0.camera, c0.distance, reinterpret_cast<bool*>(flags.data())));
      const KeyedZone* zones[] = {a, b, c};
      for (U32 i = 0; i < 3; ++i)
      {
         EXPECT_EQ(flags[zones[i]->getZoneId()] != 0, c0.scoped[i]) << i;
         EXPECT_EQ(zones[i]->key() == key, c0.reached[i]) << i;
      }
   }
   std::vector<char> flags(gServerSceneGraph->getNumZones() + 1, 0);
   EXPECT_FALSE(b->scopeObject(Point3F(0, -2, 0), 100, reinterpret_cast<bool*>(flags.data())))
      << "a zone that does not hold the camera";
}

TEST_F(ZonePortalTest, PortalFrustumsMatchPython)
{
   Portal* door = portal(at(Point3F(0, 5, 0)));
   struct Case
   {
      Point3F camera;
      MatrixF place;
   };
   MatrixF turned(Point3F(0.2f, 0.0f, 0.7f));
   turned.setPosition(Point3F(1, 6, 0.5f));
   MatrixF behind(Point3F(0, 0, 3.0f));
   behind.setPosition(Point3F(0, 4, 0));
   const Case cases[] = {
      {Point3F(0, -3, 0), at(Point3F(0, 5, 0))},       {Point3F(0.8f, 0, 0.3f), at(Point3F(0, 5, 0))},
      {Point3F(0, 1, 0), turned},                      {Point3F(-2, 3, 1), behind},
      {Point3F(0, 4.5f, 0), at(Point3F(0, 5, 0))},     {Point3F(0, 5, 0), at(Point3F(0, 5, 0))},
      {Point3F(0, 50, 0), at(Point3F(0, 5, 0))},
   };
   std::string requests;
   std::vector<Frustum> got;
   for (const Case& c : cases)
   {
      door->setTransform(c.place);
      SceneState* s = stateAt(c.camera);
      Frustum out;
      door->computePortalFrustum(s, out);
      got.push_back(out);
      MatrixF clip = GFX->getProjectionMatrix();
      MatrixF worldView = GFX->getViewMatrix();
      worldView.mul(GFX->getWorldMatrix());
      clip.mul(worldView);
      std::ostringstream line;
      line.precision(9);
      line << "frustum";
      for (U32 i = 0; i < 16; ++i)
         line << " " << clip[i];
      line << " 0 0 640 480 " << s->getFrustum().getWidth() << " " << s->getFrustum().getHeight() << " "
           << (c.camera - door->getPosition()).lenSquared();
      for (U32 i = 8; i < 12; ++i)
         line << " " << door->getCorners()[i].x << " " << door->getCorners()[i].y << " " << door->getCorners()[i].z;
      requests += line.str() + "\n";
   }
   const std::vector<std::string> answers = reference::run("zonePortal.py", requests);
   ASSERT_EQ(answers.size(), got.size());
   for (U32 i = 0; i < got.size(); ++i)
   {
      SCOPED_TRACE(i);
      if (answers[i] == "unchanged")
      {
         EXPECT_EQ(got[i].getNearLeft(), -0.1f);
         EXPECT_EQ(got[i].getNearTop(), 0.1f);
         continue;
      }
      std::istringstream in(answers[i]);
      F64 left, right, top, bottom;
      in >> left >> right >> top >> bottom;
      EXPECT_NEAR(got[i].getNearLeft(), left, 1e-5);
      EXPECT_NEAR(got[i].getNearRight(), right, 1e-5);
      EXPECT_NEAR(got[i].getNearTop(), top, 1e-5);
      EXPECT_NEAR(got[i].getNearBottom(), bottom, 1e-5);
      EXPECT_EQ(got[i].getNearDist(), 0.1f);
      EXPECT_EQ(got[i].getFarDist(), 500.0f);
   }
   EXPECT_EQ(answers[5], "unchanged") << "the camera in the opening";
   // Seen straight on, the narrowed view still holds the opening it was narrowed to.
   door->setTransform(at(Point3F(0, 5, 0)));
   Frustum straight;
   door->computePortalFrustum(stateAt(Point3F(0, -3, 0)), straight);
   EXPECT_GT(straight.getNearTop(), straight.getNearBottom());
   EXPECT_TRUE(straight.intersectsOBB(door->getCorners()));
}

TEST_F(ZonePortalTest, TheTraversalTakesFarPortalsFirstAndReportsTheOutside)
{
   std::vector<std::string> order;
   KeyedZone* hall = zone(Point3F(0, 0, 0), Point3F(30, 30, 10));
   KeyedZone* left = zone(Point3F(-8, 20, 0));
   KeyedZone* right = zone(Point3F(8, 20, 0));
   auto* leftDoor = portal<LoggedPortal>(at(Point3F(-8, 15, 0)), Point3F(2, 1, 2));
   auto* rightDoor = portal<LoggedPortal>(at(Point3F(8, 15, 0)), Point3F(2, 1, 2));
   leftDoor->label = "left";
   rightDoor->label = "right";
   leftDoor->log = rightDoor->log = &order;
   ASSERT_EQ(hall->getPortals().size(), 2u);
   EXPECT_FALSE(hall->isOpenToOutside());

   // From the left of the hall the right door is the farther: it is taken first, and the view it
   // narrows to no longer meets the left door.
   SceneState* s = stateAt(Point3F(-6, 0, 0));
   EXPECT_FALSE(hall->traverseZones(s)) << "both doors lead to rooms";
   // The right room looks back through its only door, which leads nowhere new.
   EXPECT_EQ(order, (std::vector<std::string>{"right", "right"}));
   EXPECT_TRUE(s->getZoneState(hall->getZoneId())->render);
   EXPECT_TRUE(s->getZoneState(right->getZoneId())->render);
   EXPECT_FALSE(s->getZoneState(left->getZoneId())->render);
   const Box3F& grown = hall->getReachedBox();
   EXPECT_EQ(grown.minExtents, Point3F(-15, -15, -5));
   EXPECT_EQ(grown.maxExtents, Point3F(15, 25, 5));

   // From the right of the hall the left door is the farther one.
   order.clear();
   stateAt(Point3F(6, 0, 0));
   hall->traverseZones(state.get());
   ASSERT_FALSE(order.empty());
   EXPECT_EQ(order.front(), "left");

   // A door through the hall's back wall opens it to the outside; looking that way the traversal says so.
   portal(at(Point3F(-6, -15, 0)), Point3F(2, 1, 2));
   EXPECT_TRUE(hall->isOpenToOutside());
   MatrixF back(Point3F(0, 0, 3.14159265f));
   back.setPosition(Point3F(-6, 0, 0));
   EXPECT_TRUE(hall->traverseZones(stateAt(back)));
   EXPECT_TRUE(state->getZoneState(0) != nullptr);
}

TEST_F(ZonePortalTest, TheUpdatesCarryTransformAndScale)
{
   MatrixF place(Point3F(0, 0, 0.5f));
   place.setPosition(Point3F(3, 4, 5));
   Portal* door = portal(place, Point3F(2, 0.5f, 3));
   std::vector<U8> buffer(512);
   BitStream out(buffer.data(), S32(buffer.size()));
   door->packUpdate(nullptr, Zone::ZoneTransformMask | Portal::PortalTransformMask, &out);
   EXPECT_EQ(out.getCurPos(), 2u * (1u + 19u * 32u));

   Portal ghost;
   ghost.markAsGhost(1);
   BitStream in(buffer.data(), S32(buffer.size()));
   ghost.unpackUpdate(nullptr, &in);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_EQ(ghost.getScale(), Point3F(2, 0.5f, 3));
   EXPECT_EQ(ghost.getTransform().getPosition(), Point3F(3, 4, 5));

   std::vector<U8> bad(512);
   BitStream badOut(bad.data(), S32(bad.size()));
   badOut.writeFlag(true);
   for (U32 i = 0; i < 19; ++i)
      badOut.write(i == 3 ? std::numeric_limits<F32>::infinity() : 1.0f);
   Zone refused;
   refused.markAsGhost(1);
   BitStream badIn(bad.data(), S32(bad.size()));
   refused.unpackUpdate(nullptr, &badIn);
   EXPECT_STRNE(NetConnection::getLastError(), "");
}
