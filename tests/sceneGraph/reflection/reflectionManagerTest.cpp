// The reflection manager without a device: scores, the order and budget of updates, registration and the
// statistics scripts read.
#include "console/console.h"
#include "reflectionTestSupport.h"
#include "sceneGraph/cubeReflector.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

using namespace reflectionTest;

namespace
{
   // Adds nothing to ReflectionTest but a suite name. The tests give reflectors a chosen age
   // through lastUpdateMs, then either call calcScore directly or run REFLECTMGR->update and read
   // back the update log, the order of the list and the $Reflect:: variables.
   class ReflectionManagerTest : public ReflectionTest
   {
   };
}

// The score is priority * (elapsed / rate - 1), never below 0: with priority 2.5, rate 15 and 45
// ms elapsed it is 2.5 * (3 - 1) = 5. A reflector that is unregistered, outside the culling
// frustum or known to be occluded scores 0 however long it has waited.
TEST_F(ReflectionManagerTest, ScoresGrowWithTimeSinceTheLastUpdateOnlyForVisibleReflectors)
{
   const CameraQuery camera = cameraAt(Point3F(0, 0, 0));
   struct Case
   {
      const char* what;
      S32 maxRateMs;
      F32 priority;
      U32 elapsed;
      Point3F corner;
      bool enabled;
      GFXOcclusionQuery::OcclusionQueryStatus query; ///< Unset: no query
      bool useQuery;
      F32 score;
   };
   // The camera stands at the origin and looks along +y, so these corners put the owner in view,
   // behind the camera and past the far plane.
   const Point3F ahead(0, 10, 0), behind(0, -10, 0), pastFar(0, 600, 0);
   const Case cases[] = {
      {"just updated", 15, 1.0f, 0, ahead, true, GFXOcclusionQuery::Unset, true, 0.0f},
      {"one rate later still 0", 15, 1.0f, 15, ahead, true, GFXOcclusionQuery::Unset, true, 0.0f},
      {"two rates later", 15, 1.0f, 30, ahead, true, GFXOcclusionQuery::Unset, true, 1.0f},
      {"priority scales", 15, 2.5f, 45, ahead, true, GFXOcclusionQuery::Unset, true, 5.0f},
      {"rate 0 counts as 1", 0, 1.0f, 3, ahead, true, GFXOcclusionQuery::Unset, true, 2.0f},
      {"negative rate counts as 1", -20, 1.0f, 3, ahead, true, GFXOcclusionQuery::Unset, true, 2.0f},
      {"behind the camera", 15, 1.0f, 300, behind, true, GFXOcclusionQuery::Unset, true, 0.0f},
      {"beyond the far plane", 15, 1.0f, 300, pastFar, true, GFXOcclusionQuery::Unset, true, 0.0f},
      {"not registered", 15, 1.0f, 300, ahead, false, GFXOcclusionQuery::Unset, true, 0.0f},
      {"occluded", 15, 1.0f, 300, ahead, true, GFXOcclusionQuery::Occluded, true, 0.0f},
      {"occlusion not used", 15, 1.0f, 300, ahead, true, GFXOcclusionQuery::Occluded, false, 19.0f},
      {"query visible", 15, 1.0f, 300, ahead, true, GFXOcclusionQuery::NotOccluded, true, 19.0f},
      {"query pending", 15, 1.0f, 300, ahead, true, GFXOcclusionQuery::Waiting, true, 19.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      TimedReflector reflector("r", timer, 0);
      ReflectorDesc* d = desc(c.maxRateMs, c.priority);
      d->useOcclusionQuery = c.useQuery;
      // Unset stands for a reflector that has no query object at all, which counts as visible. A
      // pending query does too: a missing answer must not stop updates.
      if (c.query != GFXOcclusionQuery::Unset)
         reflector.setQuery(new FixedQuery(c.query));
      if (c.enabled)
         reflector.enable(owner(c.corner), d);
      // Age is set by hand on both sides: this stamp and startOfUpdateMs below differ by exactly
      // c.elapsed, whatever the real clock says.
      reflector.lastUpdateMs = 1000;

      ReflectUpdateParams params;
      params.query = &camera;
      params.culler.set(false, camera.fov, 1.0f, camera.nearPlane, camera.farPlane, camera.cameraMatrix);
      params.startOfUpdateMs = 1000 + c.elapsed;
      EXPECT_FLOAT_EQ(reflector.calcScore(params), c.score);
      // calcScore also stores its result in the reflector, and the manager's list is ordered by
      // that stored value.
      EXPECT_FLOAT_EQ(reflector.score, c.score);
      // An Occluded answer has no effect when the descriptor does not use the query, so that case
      // scores 19 and is not reported as occluded.
      EXPECT_EQ(reflector.isOccluded(), c.query == GFXOcclusionQuery::Occluded && c.useQuery);
      // This also runs for the case that was never registered, where there is nothing to remove.
      reflector.unregisterReflector();
   }
   EXPECT_TRUE(REFLECTMGR->getReflectors().empty());
}

TEST_F(ReflectionManagerTest, UpdatesRunBestFirstUntilTheSlicesBudgetIsSpent)
{
   // One reading serves all the cases. The simulated cost of an update does not move this clock: a
   // reflector that ran is expected to carry this same stamp, even in the later cases.
   const U32 now = Platform::getVirtualMilliseconds();
   const CameraQuery camera = cameraAt(Point3F(0, 0, 0));
   struct Case
   {
      F32 timeSlice;
      U32 costMs;
      std::vector<std::string> updated;
   };
   // The budget is checked after each update, so the last one may overrun it. With slice 1 and
   // cost 6 the clock reads 6 after high, which is within 10, and 12 after middle, which ends the
   // walk. With cost 4 it reads 4, then 8, and low still starts.
   const Case cases[] = {
      // The best one always renders, even with no budget at all.
      {0.0f, 1, {"high"}},
      {0.0f, 50, {"high"}},
      // 10 ms per unit of slice: the walk stops once the clock has passed the share.
      {1.0f, 4, {"high", "middle", "low"}},
      {1.0f, 6, {"high", "middle"}},
      {1.0f, 11, {"high"}},
      // Reaching the share exactly is not passing it.
      {0.5f, 5, {"high", "middle"}},
      {0.5f, 6, {"high"}},
      {0.5f, 2, {"high", "middle", "low"}},
      // A negative slice buys nothing more than a slice of 0.
      {-1.0f, 1, {"high"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "slice " << c.timeSlice << " cost " << c.costMs);
      updateLog().clear();
      // Registered worst first; the one that scores 0 ends the walk.
      TimedReflector* idle = timed("idle", c.costMs, 1.0f, now);
      // These three have the same age, so their scores stand as 1 to 2 to 3 by priority alone. The
      // idle one has an age of 0 and scores 0.
      TimedReflector* low = timed("low", c.costMs, 1.0f, now - 300);
      TimedReflector* middle = timed("middle", c.costMs, 2.0f, now - 300);
      TimedReflector* high = timed("high", c.costMs, 3.0f, now - 300);
      REFLECTMGR->update(c.timeSlice, Point2I(640, 480), camera);
      EXPECT_EQ(updateLog(), c.updated);
      for (TimedReflector* r : {idle, low, middle, high})
      {
         const bool ran = std::find(c.updated.begin(), c.updated.end(), r->name) != c.updated.end();
         // The idle reflector carries the same stamp whether it ran or not, so for that one the
         // update log is the real check.
         EXPECT_EQ(r->lastUpdateMs, ran ? now : (r == idle ? now : now - 300)) << r->name;
      }
      EXPECT_EQ(Con::getIntVariable("$Reflect::numUpdated"), S32(c.updated.size()));
      // The time reported is what was really spent, overrun included: slice 0 with cost 50 reports
      // 50.
      EXPECT_EQ(Con::getIntVariable("$Reflect::elapsed"), S32(c.costMs * c.updated.size()));
      // Emptying the manager's list before the reflectors are dropped keeps them out of the next
      // case's update and its counts.
      for (auto& reflector : reflectors)
         reflector->unregisterReflector();
      reflectors.clear();
   }
}

// A comparison that returned the score difference as an integer would overflow for the large
// scores and truncate a difference below one to 0, which makes the two small ones look equal.
TEST_F(ReflectionManagerTest, ScoresTooFarApartForAnIntegerStillSortHighestFirst)
{
   const U32 now = Platform::getVirtualMilliseconds();
   const CameraQuery camera = cameraAt(Point3F(0, 0, 0));
   // Differences of billions, and of less than one: both orders must come out by score.
   timed("b", 100, 1e9f, now - 300);
   timed("a", 100, 3e9f, now - 300);
   timed("c", 100, 2e9f, now - 300);
   timed("e", 100, 0.01f, now - 300);
   timed("d", 100, 0.02f, now - 300);
   // At 10 ms per unit a slice of 100 allows 1000 ms, and the five updates cost 500, so the budget
   // cuts nobody off and the log shows the complete order.
   REFLECTMGR->update(100.0f, Point2I(640, 480), camera);
   EXPECT_EQ(updateLog(), (std::vector<std::string>{"a", "c", "b", "d", "e"}));
   std::vector<F32> scores;
   for (const ReflectorBase* r : REFLECTMGR->getReflectors())
      scores.push_back(r->score);
   // Read from the back, the scores must not fall, which is the same as highest first from the
   // front. The updates have changed the time stamps, but the stored scores are still those the
   // walk was sorted by.
   EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << "the list itself is kept highest first";
}

TEST_F(ReflectionManagerTest, AReflectorIsListedOnceAndLeavesWhenUnregistered)
{
   TimedReflector* r = timed("r", 0, 1.0f, 0);
   // timed has already registered it, so this is a second registration of the same reflector and
   // must not add a second entry.
   REFLECTMGR->registerReflector(r);
   EXPECT_EQ(REFLECTMGR->getReflectors().size(), 1u);
   r->unregisterReflector();
   EXPECT_TRUE(REFLECTMGR->getReflectors().empty());
   EXPECT_FALSE(r->isEnabled());
   r->unregisterReflector(); // a second time: nothing to do
   // The manager is asked directly as well, and must accept a reflector that is not in its list.
   REFLECTMGR->unregisterReflector(r);
   EXPECT_TRUE(REFLECTMGR->getReflectors().empty());
}

TEST_F(ReflectionManagerTest, StatisticsCountTheListAndItsOccludedReflectors)
{
   const U32 now = Platform::getVirtualMilliseconds();
   const CameraQuery camera = cameraAt(Point3F(0, 0, 0));
   // One reflector for each outcome: the first is rendered, the second scores 0 through its query,
   // and the third scores 0 because it lies behind the camera. The third is not counted as
   // occluded, which leaves numOccluded at 1.
   timed("seen", 3, 1.0f, now - 300);
   timed("hidden", 3, 1.0f, now - 300)->setQuery(new FixedQuery(GFXOcclusionQuery::Occluded));
   timed("behind", 3, 1.0f, now - 300, Point3F(0, -10, 0));
   // Starting from a value other than 0 makes the check below prove that the update writes this
   // variable; an unset variable would read as 0 too.
   Con::setVariable("$Reflect::numVisible", "7");
   REFLECTMGR->update(1.0f, Point2I(640, 480), camera);
   EXPECT_EQ(updateLog(), std::vector<std::string>{"seen"});
   EXPECT_EQ(Con::getIntVariable("$Reflect::numObjects"), 3);
   EXPECT_EQ(Con::getIntVariable("$Reflect::numOccluded"), 1);
   EXPECT_EQ(Con::getIntVariable("$Reflect::numUpdated"), 1);
   EXPECT_EQ(Con::getIntVariable("$Reflect::numVisible"), 0);
   EXPECT_EQ(Con::getIntVariable("$Reflect::elapsed"), 3);
   const GFXTextureUsage& profile = ReflectRenderTargetProfile;
   // The expected text is built from the profile's live counters, so the test does not depend on
   // how many render targets exist at this point. Bytes are shown in units of 1048576 with two
   // decimals, and the newline at the end is part of the value.
   char expected[128];
   std::snprintf(expected, sizeof(expected), "ReflectRenderTargetProfile %d %0.2f\n", profile.activeCount,
                 profile.activeBytes / 1048576.0);
   EXPECT_STREQ(Con::getVariable("$Reflect::textureStats"), expected);
   EXPECT_EQ(Con::getIntVariable("$Reflect::poolSize"), profile.activeCount);
   EXPECT_EQ(Con::getIntVariable("$Reflect::renderTargetsAllocated"), profile.allocatedCount);
}

// With an empty list the update returns before it writes the statistics. Scripts therefore go on
// reading the figures of the last update that had a reflector to look at.
TEST_F(ReflectionManagerTest, WithoutReflectorsAnUpdateLeavesTheStatisticsAlone)
{
   Con::setVariable("$Reflect::numUpdated", "42");
   REFLECTMGR->update(1.0f, Point2I(640, 480), cameraAt(Point3F(0, 0, 0)));
   EXPECT_EQ(Con::getIntVariable("$Reflect::numUpdated"), 42);
}

TEST_F(ReflectionManagerTest, TheReflectFormatIsSetByNameFromScript)
{
   Con::evaluate("setReflectFormat(\"GFXFormatR16G16B16A16F\");");
   EXPECT_EQ(REFLECTMGR->getReflectFormat(), GFXFormatR16G16B16A16F);
   Con::evaluate("setReflectFormat(\"gfxformatr10g10b10a2\");");
   EXPECT_EQ(REFLECTMGR->getReflectFormat(), GFXFormatR10G10B10A2) << "names match without regard to case";
   {
      // The capture covers just the failing call, so the message found in it comes from that call.
      ConsoleCapture capture;
      Con::evaluate("setReflectFormat(\"GFXFormatNoSuchThing\");");
      EXPECT_EQ(REFLECTMGR->getReflectFormat(), GFXFormatR10G10B10A2) << "an unknown name changes nothing";
      EXPECT_TRUE(capture.contains("setReflectFormat - unknown texture format \"GFXFormatNoSuchThing\""));
   }
}

TEST_F(ReflectionManagerTest, AReflectorDeletedWhileRegisteredLeavesTheList)
{
   auto reflector = std::make_unique<TimedReflector>("gone", timer, 1);
   reflector->enable(owner(Point3F(0, 10, 0)), desc());
   ASSERT_EQ(REFLECTMGR->getReflectors().size(), 1u);
   // The destructor has to take the reflector off the list, because the list holds plain pointers.
   // The update below would otherwise walk into freed memory.
   reflector.reset();
   EXPECT_TRUE(REFLECTMGR->getReflectors().empty());
   REFLECTMGR->update(1.0f, Point2I(640, 480), cameraAt(Point3F(0, 0, 0)));
}

TEST_F(ReflectionManagerTest, ACubeFaceScoresMoreTheMoreTheViewLooksAwayFromIt)
{
   CubeReflector cube;
   ReflectorDesc* d = desc(15, 2.0f);
   cube.registerReflector(owner(Point3F(0, 10, 0)), d);
   cube.lastUpdateMs = 1000;
   const CameraQuery camera = cameraAt(Point3F(0, 0, 0));
   ReflectUpdateParams params;
   params.query = &camera;
   params.culler.set(false, camera.fov, 1.0f, camera.nearPlane, camera.farPlane, camera.cameraMatrix);
   params.startOfUpdateMs = 1000 + 45; // a base score of 2 x (3 - 1) = 4
   // The cube's own score does not depend on the view direction within the frustum test; each face
   // then scales this base by its factor.
   ASSERT_FLOAT_EQ(cube.calcScore(params), 4.0f);
   // The view looks along +y (face 2).
   const F32 factor[6] = {0.5f, 0.5f, 0.1f, 1.0f, 0.5f, 0.5f};
   for (U32 face = 0; face < 6; ++face)
   {
      SCOPED_TRACE(face);
      EXPECT_NEAR(cube.getFace(face).calcScore(params), 4.0f * factor[face], 1e-5);
      EXPECT_FALSE(cube.getFace(face).isOccluded());
   }
   params.startOfUpdateMs = 1000 + 15;
   // One rate after the last update the base score is 0, and so is that of the face with factor 1.
   // The cube is not scored again by the test, so the face has to work from the new params and not
   // from the 4 found above.
   EXPECT_EQ(cube.getFace(3).calcScore(params), 0.0f);
   cube.unregisterReflector();
}
