// The portal traversal on the corridor building, whose rooms a camera sees one through the other: the
// zones reached, the frustum rectangle and viewport of each against an outside traversal, and what is
// written into the scene state's zone states; and the zones seen from a point.
#include "interiorTestSupport.h"

#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "interior/interiorInstance.h"
#include "math/mFrustum.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace interiortest;

namespace
{
   /// A camera: where it is, which way it looks (turned from +y toward +x by yaw radians) and its view.
   struct Camera
   {
      Point3F position;
      F32 yaw = 0.0f;
      F32 halfWidth = 0.1f, halfHeight = 0.075f;
      RectI viewport = RectI(0, 0, 640, 480);
      bool mirrored = false; ///< the view turned round left to right, as a mirror's is
   };

   struct Traversal
   {
      bool outsideSeen = false;
      std::vector<std::vector<double>> expected; ///< per zone: zone, render, l, r, b, t, vx, vy, vw, vh
   };

   /// How the traversal is asked: the base zone state takes the outside's result, or the view is that
   /// of an outdoor zone's state (given here, in the frustum units of its near plane) instead of the
   /// whole one.
   struct Asked
   {
      bool modifyBase = false;
      bool fromOutdoorZone = false;
      F32 zoneHalfWidth = 0.0f, zoneHalfHeight = 0.0f;
      RectI zoneViewport;
   };

   class InteriorTraversalTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         GFXInit::cleanup();
         GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
         GFXInit::createNullDevice();
         ASSERT_NE(GFX, nullptr);
         // The building's four interior zones, registered by a zone manager of their own.
         gClientSceneGraph->registerZones(&manager, 4);
         firstZone = U32(manager.getZoneRangeStart());
      }
      void TearDown() override
      {
         gClientSceneGraph->unregisterZones(&manager);
         state.reset();
         SceneGraph::destroyGameSceneGraphs();
         GFXDevice::destroy();
         GFXInit::cleanup();
      }

      /// Sets up the device and a scene state for the camera, runs the traversal from startZone, and
      /// asks the outside traversal the same.
      Traversal run(const Camera& camera, S32 startZone, bool flip, const Asked& asked = Asked())
      {
         const MatrixF cameraToWorld(Point3F(0.0f, 0.0f, camera.yaw), camera.position);
         MatrixF world = cameraToWorld;
         world.affineInverse();
         if (camera.mirrored)
         {
            MatrixF mirror(true);
            mirror[0] = -1.0f;
            mirror.mul(world);
            world = mirror;
         }
         const F32 nearDist = 0.1f, farDist = 500.0f;
         const Frustum frustum(false, -camera.halfWidth, camera.halfWidth, camera.halfHeight, -camera.halfHeight,
                               nearDist, farDist, cameraToWorld);
         MatrixF projection;
         frustum.getProjectionMatrix(projection);
         GFX->setWorldMatrix(world);
         GFX->setProjectionMatrix(projection);
         state.reset(new SceneState(nullptr, gClientSceneGraph, SceneState::DiffusePass,
                                    gClientSceneGraph->getNumZones(), frustum, camera.viewport, true, false));
         F32 halfWidth = camera.halfWidth, halfHeight = camera.halfHeight;
         RectI viewport = camera.viewport;
         if (asked.fromOutdoorZone)
         {
            SceneState::ZoneState* outdoor = state->getZoneState(0);
            outdoor->frustum.set(false, -asked.zoneHalfWidth, asked.zoneHalfWidth, asked.zoneHalfHeight,
                                 -asked.zoneHalfHeight, 1.0f, 2.0f, MatrixF(true));
            outdoor->viewport = asked.zoneViewport;
            halfWidth = asked.zoneHalfWidth;
            halfHeight = asked.zoneHalfHeight;
            viewport = asked.zoneViewport;
         }
         Traversal out;
         out.outsideSeen =
            corridor().prepZoneRendering(state.get(), 0, startZone, firstZone, MatrixF(true), Point3F(1, 1, 1),
                                         asked.modifyBase, !asked.fromOutdoorZone, flip);
         std::ostringstream question;
         question.precision(9);
         question << "{\"world\": " << matrixJson(world) << ", \"projection\": " << matrixJson(projection)
                  << ", \"render\": " << matrixJson(MatrixF(true)) << ", \"scale\": [1, 1, 1], \"frustum\": ["
                  << -halfWidth << ", " << halfWidth << ", " << -halfHeight << ", " << halfHeight << ", " << nearDist
                  << ", " << farDist << "], \"viewport\": [" << viewport.point.x << ", " << viewport.point.y << ", "
                  << viewport.extent.x << ", " << viewport.extent.y << "], \"startZone\": " << startZone
                  << ", \"flip\": " << (flip ? "true" : "false") << "}";
         out.expected = rowsOf(oracle("traverse", question.str()));
         return out;
      }

      /// The render list and the zone states against the outside traversal; the zones rendered.
      std::vector<U32> check(const Traversal& t, const char* name)
      {
         const Vector<Interior::ZoneRenderInfo>& list = Interior::getZoneRenderList();
         std::vector<U32> rendered;
         EXPECT_EQ(list.size(), t.expected.size()) << name;
         for (U32 z = 0; z < list.size() && z < t.expected.size(); ++z)
         {
            const std::vector<double>& e = t.expected[z];
            const Interior::ZoneRenderInfo& info = list[z];
            EXPECT_EQ(info.render, e[1] != 0) << name << " zone " << z;
            if (z >= 1)
            {
               const SceneState::ZoneState* zone = state->getZoneState(firstZone + z - 1);
               EXPECT_EQ(zone->render, info.render) << name << " zone " << z;
            }
            if (!info.render || e[1] == 0)
               continue;
            rendered.push_back(z);
            for (U32 k = 0; k < 4; ++k)
               EXPECT_NEAR(info.frustum[k], e[2 + k], 1e-5) << name << " zone " << z << " side " << k;
            EXPECT_EQ(info.viewport, RectI(S32(e[6]), S32(e[7]), S32(e[8]), S32(e[9]))) << name << " zone " << z;
            if (z >= 1)
            {
               const SceneState::ZoneState* zone = state->getZoneState(firstZone + z - 1);
               EXPECT_EQ(zone->viewport, info.viewport) << name << " zone " << z;
               EXPECT_FLOAT_EQ(zone->frustum.getNearLeft(), F32(info.frustum[0])) << name;
               EXPECT_FLOAT_EQ(zone->frustum.getNearRight(), F32(info.frustum[1])) << name;
               EXPECT_FLOAT_EQ(zone->frustum.getNearBottom(), F32(info.frustum[2])) << name;
               EXPECT_FLOAT_EQ(zone->frustum.getNearTop(), F32(info.frustum[3])) << name;
            }
         }
         EXPECT_EQ(t.outsideSeen, !list.empty() && list[0].render) << name;
         return rendered;
      }

      SceneObject manager;
      U32 firstZone = 0;
      std::unique_ptr<SceneState> state;
   };

   const F32 LookingAlongX = F32(M_PI) / 2.0f;
   const F32 LookingBack = -F32(M_PI) / 2.0f;
}

TEST_F(InteriorTraversalTest, ACameraSeesTheRoomsDownTheCorridor)
{
   // From room 1 along +x: room 2 through its door, room 3 through both doors of the next wall; the
   // front door and the empty zone stay unseen.
   Camera camera;
   camera.position.set(1.2f, 2.4f, 1.3f);
   camera.yaw = LookingAlongX;
   const std::vector<U32> rendered = check(run(camera, 1, false), "down the corridor");
   EXPECT_EQ(rendered, (std::vector<U32>{1, 2, 3}));

   // Through room 2's door the camera sees part of each door of the far wall, one on either side of it:
   // room 3's rectangle bounds both, so it is about as wide as room 2's, far wider than either opening.
   const Vector<Interior::ZoneRenderInfo>& list = Interior::getZoneRenderList();
   const F64 width2 = list[2].frustum[1] - list[2].frustum[0], width3 = list[3].frustum[1] - list[3].frustum[0];
   EXPECT_GT(width3, 0.9 * width2);
}

TEST_F(InteriorTraversalTest, LookingBackTheOutsideIsSeenThroughTheFrontDoor)
{
   Camera camera;
   camera.position.set(7.0f, 2.6f, 1.2f);
   camera.yaw = LookingBack;
   const std::vector<U32> rendered = check(run(camera, 2, false), "looking back");
   EXPECT_EQ(rendered, (std::vector<U32>{0, 1, 2}));
   EXPECT_TRUE(Interior::getZoneRenderList()[0].render);
}

TEST_F(InteriorTraversalTest, TheBaseStateTakesWhatIsSeenOfTheOutside)
{
   // Asked to, the traversal hands the outside's rectangle and pixels to the base zone state: the
   // outside is then seen only through the front door.
   Camera camera;
   camera.position.set(7.0f, 2.6f, 1.2f);
   camera.yaw = LookingBack;
   Asked asked;
   asked.modifyBase = true;
   check(run(camera, 2, false, asked), "the base state");
   const Interior::ZoneRenderInfo& outside = Interior::getZoneRenderList()[0];
   ASSERT_TRUE(outside.render);
   SceneState::ZoneState& base = state->getBaseZoneState();
   EXPECT_EQ(base.viewport, outside.viewport);
   EXPECT_NE(base.viewport, camera.viewport);
   EXPECT_FLOAT_EQ(base.frustum.getNearLeft(), F32(outside.frustum[0]));
   EXPECT_FLOAT_EQ(base.frustum.getNearRight(), F32(outside.frustum[1]));
   EXPECT_FLOAT_EQ(base.frustum.getNearBottom(), F32(outside.frustum[2]));
   EXPECT_FLOAT_EQ(base.frustum.getNearTop(), F32(outside.frustum[3]));
}

TEST_F(InteriorTraversalTest, FromAnOutdoorZoneTheViewIsThatZonesOwn)
{
   // Entered from an outdoor zone seen through part of the screen, the traversal starts within that
   // part: the zone state's frustum and viewport, not the whole view.
   Camera camera;
   camera.position.set(-3.0f, 2.5f, 1.5f);
   camera.yaw = LookingAlongX;
   Asked asked;
   asked.fromOutdoorZone = true;
   asked.zoneHalfWidth = 0.04f;
   asked.zoneHalfHeight = 0.03f;
   asked.zoneViewport = RectI(200, 150, 240, 180);
   const std::vector<U32> rendered = check(run(camera, 0, false, asked), "from an outdoor zone");
   ASSERT_FALSE(rendered.empty());
   for (U32 z : rendered)
   {
      const RectI& v = Interior::getZoneRenderList()[z].viewport;
      EXPECT_GE(v.point.x, 200) << z;
      EXPECT_LE(v.point.x + v.extent.x, 440) << z;
   }
}

TEST_F(InteriorTraversalTest, APortalSeenEdgeOnPassesTheRectanglesThrough)
{
   // The camera stands in the middle plane of the door between rooms 1 and 2.
   Camera camera;
   camera.position.set(4.75f, 2.5f, 1.5f);
   camera.yaw = LookingAlongX + 0.3f;
   const S32 start = corridor().getZoneForPoint(camera.position);
   ASSERT_TRUE(start == 1 || start == 2);
   check(run(camera, start, false), "edge-on");
   const Vector<Interior::ZoneRenderInfo>& list = Interior::getZoneRenderList();
   const U32 other = start == 1 ? 2 : 1;
   ASSERT_TRUE(list[other].render);
   EXPECT_EQ(list[other].viewport, camera.viewport) << "the whole view goes on into the other room";
}

TEST_F(InteriorTraversalTest, WithoutAStartZoneEveryZoneIsSeenWhole)
{
   Camera camera;
   camera.position.set(-5.0f, 2.5f, 1.5f);
   camera.yaw = LookingAlongX;
   const std::vector<U32> rendered = check(run(camera, -1, false), "no start");
   EXPECT_EQ(rendered, (std::vector<U32>{0, 1, 2, 3, 4}));
   for (const Interior::ZoneRenderInfo& info : Interior::getZoneRenderList())
      EXPECT_EQ(info.viewport, camera.viewport);
}

TEST_F(InteriorTraversalTest, ZonesNarrowerThanAPixelGetOne)
{
   Camera camera;
   camera.position.set(1.2f, 2.4f, 1.3f);
   camera.yaw = LookingAlongX;
   camera.viewport = RectI(10, 20, 4, 3);
   const std::vector<U32> rendered = check(run(camera, 1, false), "tiny viewport");
   ASSERT_FALSE(rendered.empty());
   for (U32 z : rendered)
   {
      const RectI& v = Interior::getZoneRenderList()[z].viewport;
      EXPECT_GE(v.extent.x, 1) << z;
      EXPECT_GE(v.extent.y, 1) << z;
      EXPECT_GE(v.point.x, 10) << z;
      EXPECT_LE(v.point.x + v.extent.x, 14) << z;
   }
}

TEST_F(InteriorTraversalTest, AMirroredViewWithTheFlagFindsTheSameZones)
{
   Camera camera;
   camera.position.set(1.2f, 2.4f, 1.3f);
   camera.yaw = LookingAlongX;
   const std::vector<U32> plain = check(run(camera, 1, false), "plain");
   camera.mirrored = true;
   const std::vector<U32> mirrored = check(run(camera, 1, true), "mirrored");
   EXPECT_EQ(mirrored, plain);
   const std::vector<U32> unflagged = check(run(camera, 1, false), "mirrored without the flag");
   EXPECT_NE(unflagged, plain) << "turned round, the side planes face out of the view";
}

TEST_F(InteriorTraversalTest, RenderSubmissionAsksTheZoneStatesOfTheInstance)
{
   // An instance with zones of its own, filed in the outdoor zone of the scene's root.
   struct Instance : InteriorInstance
   {
      void prepBatchRender(U32, SceneState*, const MatrixF*) override {}
   } instance;
   gClientSceneGraph->unregisterZones(&manager); // a manager of no zone queries of its own
   gClientSceneGraph->registerZones(&instance, 4);
   gClientSceneGraph->zoneInsert(&instance);
   ASSERT_NE(instance.getZoneRefHead(), nullptr);
   const U32 outdoor = U32(instance.getZoneRefHead()->zone);

   state.reset(new SceneState(nullptr, gClientSceneGraph, SceneState::DiffusePass, gClientSceneGraph->getNumZones(),
                              Frustum(), RectI(0, 0, 640, 480), true, false));
   for (U32 z = 0; z < state->getNumZoneStates(); ++z)
      state->getZoneState(z)->render = false;
   const U32 first = U32(instance.getZoneRangeStart());
   state->getZoneState(first + 1)->render = true; // interior zone 2
   const ZoneVisQuery query = Interior::buildZoneVisQuery(&instance, state.get());
   EXPECT_EQ(query.firstZone, first);
   EXPECT_EQ(query.outsideZone, S32(outdoor));
   EXPECT_FALSE(query.isZoneVisible(0));
   EXPECT_FALSE(query.isZoneVisible(1));
   EXPECT_TRUE(query.isZoneVisible(2));
   state->getZoneState(outdoor)->render = true;
   EXPECT_TRUE(query.isZoneVisible(0));

   gClientSceneGraph->zoneRemove(&instance);
   gClientSceneGraph->unregisterZones(&instance);
}

TEST(InteriorVisibleFromPoint, AgainstTheOutsidePlaneStacks)
{
   const Interior& level = corridor();
   struct Case
   {
      Point3F point;
      S32 start;
   };
   const Case cases[] = {
      {Point3F(1.2f, 2.4f, 1.3f), 1},  {Point3F(7.0f, 2.6f, 1.2f), 2},  {Point3F(12.0f, 1.2f, 3.0f), 3},
      {Point3F(4.75f, 2.5f, 1.5f), 1}, {Point3F(-3.0f, 2.5f, 1.5f), 0}, {Point3F(11.0f, 4.2f, 0.7f), 3},
      {Point3F(0, 0, 0), -1},
   };
   for (const Case& c : cases)
   {
      std::ostringstream question;
      question.precision(9);
      question << "{\"point\": [" << c.point.x << ", " << c.point.y << ", " << c.point.z
               << "], \"startZone\": " << c.start << "}";
      const std::vector<double> expected = rowsOf(oracle("visible-from-point", question.str()))[0];
      std::vector<U8> flags(level.zones.size(), 0);
      const bool outside = level.getZonesVisibleFromPoint(c.start, c.point, flags.data());
      ASSERT_EQ(flags.size(), expected.size());
      for (U32 z = 0; z < flags.size(); ++z)
         EXPECT_EQ(flags[z], U8(expected[z])) << c.point.x << " zone " << z;
      EXPECT_EQ(outside, expected[0] != 0) << c.point.x;
   }
}
