// Projected shadows placed from the lights that reach a test shape: direction, strength, shadow camera and
// radius against projectedShadowReference.py (numpy), the decal placed, fitted and released through a
// recording decal manager, the score and the rules that stop a shadow from rendering.
#include "V3D/decal/decalManager.h"
#include "V3D/shapeBase.h"
#include "lighting/basic/projectedShadow.h"
#include "lighting/lightInfo.h"
#include "math/mFrustum.h"
#include "support/numpyReference.h"
#include "platform/platformTime.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "../testLightManager.h"
#include "shadowTestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace shadowTestObjects;

namespace
{
   const char* const Reference = "lighting/basic/projectedShadowReference.py";

   /// A transform that only moves.
   MatrixF at(const Point3F& position)
   {
      MatrixF m(true);
      m.setPosition(position);
      return m;
   }

   class ProjectedShadowTest : public ::testing::Test
   {
   protected:
      // The scene graphs must exist first, because the light manager is attached to the client
      // one. The recording decal manager has to be in place before a shadow updates, since that is
      // where the tests read the add, clip, modified and remove calls.
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         ASSERT_TRUE(gClientSceneGraph->setLightManager(&lights));
         DecalManager::set(&decals);
      }
      void TearDown() override
      {
         // The order matters. Destroying the shadow removes its decal through the decal manager,
         // so it goes before the manager is cleared, and before the shape it was built from. The
         // client scene graph must still exist when the light manager is forgotten.
         shadow.reset();
         if (shape && shape->getSceneManager())
            shape->removeFromScene();
         shape.reset();
         DecalManager::set(nullptr);
         lights.unregisterAllLights();
         lights.deactivate();
         gClientSceneGraph->forgetLightManager(&lights);
         SceneGraph::destroyGameSceneGraphs();
      }

      // Builds the shape and its shadow but runs no update, so no decal exists until a test calls
      // update. Scale and transform are set before the shape joins the scene. A null datablock
      // leaves the shadow on its default radius and reach.
      void place(const Point3F& position, const Point3F& scale, const Box3F& box, const ShapeBaseData* data = nullptr)
      {
         shape = std::make_unique<TestShape>(box, data);
         shape->markAsGhost(1);
         shape->setScale(scale);
         shape->setTransform(at(position));
         ASSERT_TRUE(shape->addToScene());
         shadow = std::make_unique<ProjectedShadow>(shape.get());
      }

      // Creates a white light with the same range on all three axes and hands it to the light
      // manager. A zero direction is skipped, so the light keeps the one it was created with. A
      // directional light goes into special slot 0, while the other types are registered as global
      // lights.
      LightInfo* light(LightInfo::Type type, const Point3F& position, const Point3F& direction, F32 range, bool casts)
      {
         made.emplace_back(LightManager::createLightInfo());
         LightInfo* added = made.back().get();
         added->type = type;
         added->color.set(1.0f, 1.0f, 1.0f, 1.0f);
         added->castShadows = casts;
         added->range.set(range, range, range);
         if (direction.lenSquared() > 0.0f)
            added->setDirection(direction);
         added->setPosition(position);
         if (type == LightInfo::Vector)
            lights.setSpecialLight(0, added);
         else
            lights.registerGlobalLight(added, nullptr);
         return added;
      }

      /// A diffuse view from (0, -40, 10) looking along +y, or one looking away from everything.
      std::unique_ptr<SceneState> view(bool away = false)
      {
         MatrixF camera(true);
         // Half a turn about z makes the camera look along -y from the same position, which puts
         // the shape at the origin behind it.
         if (away)
            camera.set(Point3F(0.0f, 0.0f, 3.14159265f), Point3F(0.0f, -40.0f, 10.0f));
         else
            camera.setPosition(Point3F(0.0f, -40.0f, 10.0f));
         Frustum frustum;
         // The half width 0.1 at near distance 0.1 gives a 90 degree horizontal view, and 0.1 to
         // 0.075 matches the 800 x 600 viewport. The viewport height of 600 also enters the end
         // radius worked out in the fade and size test.
         frustum.set(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 500.0f, camera);
         return std::make_unique<SceneState>(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, frustum,
                                             RectI(0, 0, 800, 600), true, false);
      }

      /// A light above the shape that keeps it in shadow.
      void lightFromAbove() { light(LightInfo::Point, Point3F(2.0f, -1.0f, 12.0f), Point3F(), 40.0f, true); }

      TestLightManager lights{"Projected Shadow Test Lights", "PSTL"};
      RecordingDecalManager decals;
      // Owns the lights, as the manager is given plain pointers. TearDown unregisters them but
      // does not empty this list, so lights from earlier reference cases stay allocated until the
      // fixture is destroyed.
      std::vector<std::unique_ptr<LightInfo>> made;
      std::unique_ptr<TestShape> shape;
      std::unique_ptr<ProjectedShadow> shadow;
   };

   // Compares three consecutive values of the list, starting at index first, with x, y and z.
   void expectNear(const Point3F& got, const std::vector<double>& want, size_t first, double tolerance,
                   const char* what)
   {
      EXPECT_NEAR(got.x, want[first], tolerance) << what;
      EXPECT_NEAR(got.y, want[first + 1], tolerance) << what;
      EXPECT_NEAR(got.z, want[first + 2], tolerance) << what;
   }
}

TEST_F(ProjectedShadowTest, PlacementFromPointSpotAndDirectionalLightsEqualsTheReference)
{
   const std::vector<ReferenceCase>& cases = referenceCases("shadow", Reference);
   ASSERT_EQ(cases.size(), 6u);
   for (size_t n = 0; n < cases.size(); ++n)
   {
      SCOPED_TRACE("case " + std::to_string(n));
      // Input layout: position at 0, scale at 3, box minimum at 6, box maximum at 9 and the light
      // count at 12. Nine values per light follow from 13: type, position, direction, range and
      // whether it casts. A second light therefore starts at 22.
      const std::vector<double>& in = cases[n].in;
      // Output layout: light direction at 0, strength at 3, radius at 4, the sixteen matrix
      // elements at 5 to 20, decal position at 21, decal size at 24 and shadow length at 25.
      const std::vector<double>& out = cases[n].out;
      auto p3 = [&](size_t i) { return Point3F(F32(in[i]), F32(in[i + 1]), F32(in[i + 2])); };
      // Each case gets a fresh scene. The first pass tears down what the framework set up, and the
      // last SetUp is matched by the framework's own TearDown, so the calls stay paired.
      TearDown();
      SetUp();
      place(p3(0), p3(3), Box3F(p3(6), p3(9)));
      for (size_t l = 0, at = 13; l < size_t(in[12]); ++l, at += 9)
         light(LightInfo::Type(S32(in[at])), p3(at + 1), p3(at + 4), F32(in[at + 7]), in[at + 8] != 0.0);

      std::unique_ptr<SceneState> state = view();
      // The shadow camera stands back by the previous update's radius: the second update has it.
      ASSERT_TRUE(shadow->update(state.get()));
      ASSERT_TRUE(shadow->update(state.get()));

      expectNear(shadow->getLastLightDir(), out, 0, 1e-5, "light direction");
      EXPECT_NEAR(shadow->getStrength(), out[3], 1e-5);
      EXPECT_NEAR(shadow->getRadius(), out[4], 1e-5);
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(shadow->getShadowMatrix()[i], out[5 + i], 1e-4) << "shadow matrix element " << i;
      DecalInstance* decal = shadow->getDecalInstance();
      ASSERT_NE(decal, nullptr);
      expectNear(decal->position, out, 21, 1e-5, "decal position");
      EXPECT_NEAR(decal->size, out[24], 1e-5);
      EXPECT_NEAR(decal->visibility, out[3], 1e-5);
      // The decal faces back towards the light, so its normal is the negated light direction.
      expectNear(decal->normal, {-out[0], -out[1], -out[2]}, 0, 1e-5, "decal normal");
      // The tangent is not compared with the reference; it only has to be a unit vector at right
      // angles to the normal.
      EXPECT_NEAR(mDot(decal->tangent, decal->normal), 0.0f, 1e-5);
      EXPECT_NEAR(decal->tangent.len(), 1.0f, 1e-5);
      EXPECT_NEAR(shadow->getShadowLength(), out[25], 1e-5);
   }
}

TEST_F(ProjectedShadowTest, TheDecalIsFittedAgainOnlyWhenTheObjectOrLightMoved)
{
   place(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f), Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)));
   lightFromAbove();
   std::unique_ptr<SceneState> state = view();

   ASSERT_TRUE(shadow->update(state.get()));
   EXPECT_EQ(decals.takeLog(), (std::vector<std::string>{"add frame 0 flags 13", "clip", "modified"}));
   // Clipped to the shadow's reach and half the box's mean width.
   EXPECT_FLOAT_EQ(decals.clipDepth.x, 10.0f);
   // The box is 2 wide in x and in y, so half the mean width is 1.
   EXPECT_FLOAT_EQ(decals.clipDepth.y, 1.0f);

   ASSERT_TRUE(shadow->update(state.get()));
   EXPECT_EQ(decals.takeLog(), std::vector<std::string>{"modified"}) << "nothing moved: no new fit";

   shape->setTransform(at(Point3F(1.0f, 0.0f, 0.0f)));
   ASSERT_TRUE(shadow->update(state.get()));
   EXPECT_EQ(decals.takeLog(), (std::vector<std::string>{"clip", "modified"})) << "moved";

   // A fit that leaves nothing of the decal draws no shadow.
   decals.clipResult = false;
   // The new scale forces another fit, which the manager now reports as failed. Without a change
   // no clip would be tried and the failure would go unnoticed. Doubling the z scale also doubles
   // the reach from 10 to 20.
   shape->setScale(Point3F(1.0f, 1.0f, 2.0f));
   EXPECT_FALSE(shadow->update(state.get()));
   EXPECT_FALSE(shadow->wantsRender());
   EXPECT_FLOAT_EQ(decals.clipDepth.x, 20.0f) << "the reach follows the object's height";
}

TEST_F(ProjectedShadowTest, AnUnchangedDecalOutOfViewIsLeftAlone)
{
   place(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f), Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)));
   lightFromAbove();
   ASSERT_TRUE(shadow->update(view().get()));
   // Empties the log, so that whatever is found below comes from the update with the camera turned
   // away.
   decals.takeLog();

   EXPECT_FALSE(shadow->update(view(true).get()));
   EXPECT_TRUE(decals.takeLog().empty());
   EXPECT_FALSE(shadow->wantsRender());
   EXPECT_NE(shadow->getDecalInstance(), nullptr) << "the decal stays";
}

TEST_F(ProjectedShadowTest, WithoutAShadowCastingLightThereIsNoDecal)
{
   place(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f), Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)));
   std::unique_ptr<SceneState> state = view();
   EXPECT_FALSE(shadow->update(state.get())) << "no light";

   light(LightInfo::Point, Point3F(0.0f, 0.0f, 8.0f), Point3F(), 40.0f, false);
   EXPECT_FALSE(shadow->update(state.get())) << "a light that casts no shadow";

   // Two equal lights on opposite sides leave no direction to cast along.
   lights.unregisterAllLights();
   // Both lights stand 8 units from the shape's position with equal range and colour, so their
   // pulls cancel. The earlier light was unregistered so that it cannot tip the balance.
   light(LightInfo::Point, Point3F(0.0f, 0.0f, 8.0f), Point3F(), 40.0f, true);
   light(LightInfo::Point, Point3F(0.0f, 0.0f, -8.0f), Point3F(), 40.0f, true);
   EXPECT_FALSE(shadow->update(state.get())) << "opposite lights";
   // The log was never emptied in this test, so this covers all three failed updates: none of them
   // even added a decal.
   EXPECT_TRUE(decals.log.empty());
   EXPECT_EQ(shadow->getDecalInstance(), nullptr);
}

TEST_F(ProjectedShadowTest, ScoreIsPixelRadiusOverStartRadiusPlusWholeSecondsSinceRender)
{
   place(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f), Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)));
   lightFromAbove();
   std::unique_ptr<SceneState> state = view();
   ASSERT_TRUE(shadow->update(state.get()));
   // Against a start radius of 200 this gives the 0.25 in the expected score.
   decals.decals[0]->pixelRadius = 50.0f;

   // Never rendered: the seconds count from the start of the clock.
   const U32 start = Platform::getVirtualMilliseconds();
   // The running totals are 0, 999, 1000, 2999 and 3000 ms. From a clock at a whole second they
   // add 0, 0, 1, 2 and 3 to the score, which shows that part seconds are dropped.
   const U32 steps[] = {0, 999, 1, 1999, 1};
   U32 elapsed = 0;
   for (const U32 step : steps)
   {
      Platform::advanceTime(step);
      elapsed += step;
      ASSERT_TRUE(shadow->update(state.get()));
      EXPECT_FLOAT_EQ(shadow->getScore(), 0.25f + F32((start + elapsed) / 1000)) << elapsed << " ms";
   }
}

TEST_F(ProjectedShadowTest, ShadowsStopRenderingWhenFadedOrTooSmall)
{
   const ShapeBaseData data;
   place(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f), Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)), &data);
   lightFromAbove();
   std::unique_ptr<SceneState> state = view();
   EXPECT_TRUE(shadow->shouldRender(state.get())) << "no decal yet";
   ASSERT_TRUE(shadow->update(state.get()));
   RecordedDecal* decal = decals.decals[0].get();

   // End radius: 600 / 300 x 35 x the decal's size.
   const F32 end = 2.0f * 35.0f * decal->size;
   const struct
   {
      F32 fade;
      F32 pixelRadius;
      bool renders;
   } cases[] = {
      {1.0f, end, true},           {1.0f, end + 1.0f, true},    {1.0f, end - 0.01f, false},
      {0.0001f, end + 1.0f, true}, {0.00009f, end + 1.0f, false},
   };
   for (const auto& c : cases)
   {
      shape->setFade(c.fade);
      decal->pixelRadius = c.pixelRadius;
      EXPECT_EQ(shadow->shouldRender(state.get()), c.renders) << "fade " << c.fade << " radius " << c.pixelRadius;
   }

   shape->removeFromScene();
   // Fade and size go back to values that render, so being out of the scene is the only reason
   // left to refuse.
   shape->setFade(1.0f);
   decal->pixelRadius = end + 1.0f;
   EXPECT_FALSE(shadow->shouldRender(state.get())) << "out of the scene";
}

TEST_F(ProjectedShadowTest, TheDatablockScalesTheRadiusAndTheReach)
{
   ShapeBaseData data;
   data.shadowSphereAdjust = 0.5f;
   data.shadowProjectionDistance = 4.0f;
   place(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 3.0f), Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)), &data);
   lightFromAbove();
   ASSERT_TRUE(shadow->update(view().get()));
   // The box of 2 x 2 x 2 scaled by (1, 1, 3) measures 2 x 2 x 6, with a diagonal of about 6.63.
   // Half of that is the plain radius, about 3.32, and the datablock's 0.5 brings it to about
   // 1.66.
   EXPECT_FLOAT_EQ(shadow->getRadius(), 0.5f * 0.5f * std::sqrt(4.0f + 4.0f + 36.0f));
   // The projection distance 4 times the z scale 3 gives 12, and the same reach is passed on to
   // the decal's clip depth.
   EXPECT_FLOAT_EQ(shadow->getShadowLength(), 12.0f);
   EXPECT_FLOAT_EQ(decals.clipDepth.x, 12.0f);
}

TEST_F(ProjectedShadowTest, DestroyingTheShadowRemovesItsDecal)
{
   place(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f), Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)));
   lightFromAbove();
   ASSERT_TRUE(shadow->update(view().get()));
   decals.takeLog();
   // Resetting the pointer runs the shadow's destructor while the recording manager is still set,
   // so the removal is logged.
   shadow.reset();
   EXPECT_EQ(decals.takeLog(), std::vector<std::string>{"remove"});
   EXPECT_TRUE(decals.decals.empty());
}
