// Scene traversal: the pass frustum of a state against numpy, the climb from the camera's zone, zone
// managers before their contents, visibility by zone frustum and in first person, mirrors to three levels,
// outdoor portals nearest first, and the terrain occlusion rules.
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "support/numpyReference.h"
#include "traversalFixture.h"

#include <algorithm>
#include <functional>

namespace
{
   const char* const kReference = "sceneGraph/traversalReference.py";

   // The hooks are plain functions without arguments, so the values a test varies have to sit in
   // file-level variables.
   SceneObject* sControlObject = nullptr;
   F32 sBlend = 0.0f;
   SceneObject* controlObject()
   {
      return sControlObject;
   }
   F32 firstPersonBlend()
   {
      return sBlend;
   }

   std::vector<PlaneF> planesOf(const Frustum& frustum)
   {
      return std::vector<PlaneF>(frustum.getPlanes(), frustum.getPlanes() + Frustum::PlaneCount);
   }

   // A sign of -1 expects every plane turned round, normal and distance alike. The distance gets a
   // wider tolerance than the unit normal. A count mismatch ends only this helper, not the calling
   // test.
   void expectPlanesNear(const std::vector<PlaneF>& actual, const std::vector<PlaneF>& expected, F32 sign,
                         const std::string& what)
   {
      ASSERT_EQ(actual.size(), expected.size());
      for (size_t i = 0; i < actual.size(); ++i)
      {
         EXPECT_NEAR(actual[i].x, sign * expected[i].x, 1e-4f) << what << " plane " << i;
         EXPECT_NEAR(actual[i].y, sign * expected[i].y, 1e-4f) << what << " plane " << i;
         EXPECT_NEAR(actual[i].z, sign * expected[i].z, 1e-4f) << what << " plane " << i;
         EXPECT_NEAR(actual[i].d, sign * expected[i].d, 2e-2f) << what << " plane " << i;
      }
   }

   class SceneTraversal : public TraversalFixture
   {
   };
}

// Each case's input holds six frustum numbers, a 16-number matrix from index 6 and the viewport
// size at 22 and 23. The output holds the two scale factors, then six planes of four numbers from
// index 2, so plane 5 sits at 22 to 25.
TEST(SceneStatePass, ScaleAndPlanesMatchNumpyAndAReflectionTurnsThePlanes)
{
   U32 index = 0;
   for (const ReferenceCase& c : referenceCases("passFrustum", kReference))
   {
      const std::string what = "case " + std::to_string(index++);
      const Frustum frustum(false, F32(c.in[0]), F32(c.in[1]), F32(c.in[2]), F32(c.in[3]), F32(c.in[4]),
                            F32(c.in[5]), matrixFrom(c.in, 6));
      const RectI viewport(0, 0, S32(c.in[22]), S32(c.in[23]));
      std::vector<PlaneF> expected;
      for (U32 i = 0; i < 6; ++i)
         expected.emplace_back(F32(c.out[2 + 4 * i]), F32(c.out[3 + 4 * i]), F32(c.out[4 + 4 * i]),
                               F32(c.out[5 + 4 * i]));

      SceneState diffuse(nullptr, nullptr, SceneState::DiffusePass, 3, frustum, viewport, true, false);
      // The factors multiply to a relative tolerance of 1e-4: a scale of 500 may be off by 0.05.
      EXPECT_NEAR(diffuse.getWorldToScreenScale().x, c.out[0], 1e-2 * c.out[0] * 1e-2) << what;
      EXPECT_NEAR(diffuse.getWorldToScreenScale().y, c.out[1], 1e-2 * c.out[1] * 1e-2) << what;
      EXPECT_EQ(diffuse.getViewportExtent(), viewport.extent) << what;
      EXPECT_FALSE(diffuse.isFlipped());
      expectPlanesNear(planesOf(diffuse.getFrustum()), expected, 1.0f, what + " diffuse");

      // Two separate ways to a flipped state: the reflection pass flips with the last argument
      // false, the diffuse pass only when that argument is true. Both must turn the same planes,
      // and the base zone state must carry the turned frustum too.
      SceneState reflection(nullptr, nullptr, SceneState::ReflectPass, 3, frustum, viewport, true, false);
      SceneState flipped(nullptr, nullptr, SceneState::DiffusePass, 3, frustum, viewport, true, true);
      EXPECT_TRUE(reflection.isFlipped());
      EXPECT_TRUE(flipped.isFlipped());
      expectPlanesNear(planesOf(reflection.getFrustum()), expected, -1.0f, what + " reflection");
      expectPlanesNear(planesOf(flipped.getFrustum()), expected, -1.0f, what + " flip argument");
      expectPlanesNear(planesOf(reflection.getBaseZoneState().frustum), expected, -1.0f, what + " base zone");

      // Zone states start unseen, with the default frustum.
      ASSERT_EQ(reflection.getNumZoneStates(), 3u);
      EXPECT_FALSE(reflection.getZoneState(2)->render);
      EXPECT_FALSE(reflection.getZoneState(2)->frustumReady);
      EXPECT_EQ(reflection.getZoneState(3), nullptr);
   }
}

// Runs the same scene twice. When the hall asks for its parent, the traversal also opens zone 0
// and reaches the object 100 units away; when it does not, that object is not even asked to
// prepare, while the one in the hall is seen both times.
TEST_F(SceneTraversal, ACameraInAnInteriorStartsThereAndHandsOverToTheRoot)
{
   for (bool askParent : {true, false})
   {
      SCOPED_TRACE(askParent ? "asks for its parent" : "keeps the traversal");
      traversalLog().clear();
      TestInterior* hall = ghost(new TestInterior("hall", {Box3F(-10, -10, 0, 10, 10, 10)}));
      hall->askParent = askParent;
      VisitedObject* inside = box("inside", Point3F(0, 5, 2));
      VisitedObject* outside = box("outside", Point3F(0, 100, 2));
      SceneState* s = stateAt(Point3F(0, 0, 5));

      graph->buildSceneTree(s, 0xFFFFFFFF, nullptr, 0, 0);
      ASSERT_FALSE(traversalLog().empty());
      // The hall must be the first to log anything, as the root and with the zone that holds the
      // camera.
      EXPECT_EQ(traversalLog().front(), "hall root " + std::to_string(hall->zoneId(0)));
      EXPECT_TRUE(s->getZoneState(hall->zoneId(0))->render);
      EXPECT_EQ(s->getZoneState(0)->render, askParent) << "the root opens the outdoors";
      EXPECT_TRUE(inside->seen);
      EXPECT_EQ(outside->prepCalls, askParent ? 1u : 0u) << "collection is cut to the outermost manager that drew";
      EXPECT_EQ(outside->seen, askParent);

      // Each round needs a scene without the previous hall, or two halls would claim the same
      // space around the camera. Walking the list backwards takes the latest entries out first.
      for (auto it = objects.rbegin(); it != objects.rend(); ++it)
         (*it)->removeFromScene();
      objects.clear();
   }
}

// What a manager does when asked decides which of its zones are open, so an object tested before
// it would be judged against a closed zone. The six boxes start at x = -8 to 7 in steps of 3, all
// within the hall's -10 to 10.
TEST_F(SceneTraversal, ZoneManagersAreAskedBeforeTheObjectsInTheirZones)
{
   // Objects added before their manager, so that the container lists them first.
   for (int i = 0; i < 6; ++i)
      box("in" + std::to_string(i), Point3F(F32(i * 3 - 8), 10, 2));
   ghost(new TestInterior("hall", {Box3F(-10, 0, 0, 10, 20, 10)}));
   graph->buildSceneTree(stateAt(Point3F(0, -50, 5)), 0xFFFFFFFF, nullptr, 0, 0);

   const std::vector<std::string> preps = logOf({"hall", "in"});
   ASSERT_FALSE(preps.empty());
   EXPECT_EQ(preps.front(), "hall prep");
   for (int i = 0; i < 6; ++i)
      EXPECT_NE(std::find(preps.begin(), preps.end(), "in" + std::to_string(i) + " seen"), preps.end()) << i;
}

// Follows one state through a series of changes, so the order of the steps matters: each check
// builds on the zones opened and hooks set above it. An object counts as rendered when at least
// one of its open zones sees it.
TEST_F(SceneTraversal, ObjectsAreSeenThroughTheFrustumsOfTheirOpenZones)
{
   TestInterior* hall = ghost(new TestInterior("hall", {Box3F(-10, 10, 0, 10, 30, 10)}));
   VisitedObject* ahead = box("ahead", Point3F(0, 20, 2));   // in the hall and outdoors, in view
   VisitedObject* behind = box("behind", Point3F(0, -20, 2)); // outdoors, behind the camera
   SceneState* s = stateAt(Point3F(0, 0, 5));
   ASSERT_EQ(ahead->getNumCurrZones(), 2u);

   EXPECT_FALSE(s->isObjectRendered(ahead)) << "no zone is open yet";
   SceneState::ZoneState* zone = s->getZoneState(hall->zoneId(0));
   zone->render = true;
   // Near 7, far 8 and the identity transform are deliberately unlike the pass's own values. The
   // first query replaces them, which shows in the far distance of 500 and the position (0, 0, 5),
   // and sets frustumReady.
   zone->frustum = Frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 7.0f, 8.0f, MatrixF(true)); // extents only count
   EXPECT_TRUE(s->isObjectRendered(ahead));
   EXPECT_TRUE(zone->frustumReady);
   EXPECT_EQ(zone->frustum.getFarDist(), 500.0f) << "the pass's near, far and transform";
   EXPECT_EQ(zone->frustum.getPosition(), Point3F(0, 0, 5));

   // A narrower zone frustum that misses the object.
   zone->frustum.set(false, 0.05f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, MatrixF(true));
   // Cleared because the frustum was changed after it had been made ready; the next query has to
   // prepare it again from the new extents.
   zone->frustumReady = false;
   EXPECT_FALSE(s->isObjectRendered(ahead));

   // The hall stays open with its narrow frustum, so a positive answer now can come only from the
   // outdoor zone.
   s->getZoneState(0)->render = true;
   s->getZoneState(0)->frustum = s->getFrustum();
   EXPECT_TRUE(s->isObjectRendered(ahead)) << "seen outdoors";
   EXPECT_FALSE(s->isObjectRendered(behind));
   s->setRenderEverything(true);
   EXPECT_TRUE(s->isObjectRendered(behind));
   s->setRenderEverything(false);

   // The control object behind the camera counts in first person only.
   sControlObject = behind;
   GameFramework::setControlObjectHook(controlObject);
   EXPECT_FALSE(s->isObjectRendered(behind)) << "no first-person hook";
   GameFramework::setFirstPersonBlendHook(firstPersonBlend);
   sBlend = 0.0f;
   EXPECT_TRUE(s->isObjectRendered(behind));
   sBlend = 1.0f;
   EXPECT_FALSE(s->isObjectRendered(behind));
}

// Checks the whole traversal, not just the visibility query: outside first person the player
// behind the camera is never asked to prepare.
TEST_F(SceneTraversal, TheFirstPersonControlObjectIsCollectedOutsideTheFrustum)
{
   VisitedObject* player = box("player", Point3F(0, -3, 0));
   sControlObject = player;
   GameFramework::setControlObjectHook(controlObject);
   GameFramework::setFirstPersonBlendHook(firstPersonBlend);
   // Only prepCalls is reset between rounds, so the round that expects seen to be false comes
   // first.
   for (F32 blend : {1.0f, 0.0f})
   {
      sBlend = blend;
      player->prepCalls = 0;
      graph->buildSceneTree(stateAt(Point3F(0, 0, 5)), 0xFFFFFFFF, nullptr, 0, 0);
      EXPECT_EQ(player->prepCalls, blend == 0.0f ? 1u : 0u) << "blend " << blend;
      EXPECT_EQ(player->seen, blend == 0.0f) << "blend " << blend;
   }
}

// Compares the tree of states and the drawing order with ones worked out here from the same rules,
// once with four mirrors and once with three.
TEST_F(SceneTraversal, FourFacingMirrorsGiveThreeLevelsOfStatesDrawnInsideOut)
{
   // The mirrors are numbered 0 to 3, so hiding 99 hides none of them.
   for (U32 hiddenMirror : {99u, 1u})
   {
      SCOPED_TRACE(hiddenMirror == 99u ? "all mirrors seen" : "mirror 1 hidden");
      traversalLog().clear();
      TestInterior* room = ghost(new TestInterior("room", {Box3F(-10, -10, 0, 10, 10, 10)}));
      // The planes are the four walls with their normals pointing into the room: (1, 0, 0, 10) is
      // zero at x = -10 and positive at the camera.
      room->mirrors = {PlaneF(1, 0, 0, 10), PlaneF(-1, 0, 0, 10), PlaneF(0, 1, 0, 10), PlaneF(0, -1, 0, 10)};
      room->hidden = {hiddenMirror};
      RenderPassManager pass;
      graph->pushRenderPass(&pass);
      SceneState* s = stateAt(Point3F(0, 0, 5));

      graph->renderSceneState(s, 0xFFFFFFFF);
      const U32 branches = hiddenMirror == 99u ? 4 : 3;

      // The tree: every state down to the third level below the first has one child per seen mirror; the
      // flip alternates, as each mirror turns the view again.
      std::function<void(const SceneState*, U32)> checkTree = [&](const SceneState* at, U32 level) {
         // Levels 0 to 2 branch and level 3 is the last, so the recursion ends on states without
         // children.
         EXPECT_EQ(at->getChildStates().size(), level < 3 ? branches : 0u) << statePath(at);
         EXPECT_EQ(at->isFlipped(), level % 2 == 1) << statePath(at);
         for (const SceneState* child : at->getChildStates())
         {
            EXPECT_EQ(child->getParentState(), at);
            EXPECT_EQ(child->getPortalOwner(), room);
            checkTree(child, level + 1);
         }
      };
      checkTree(s, 0);

      // Children are drawn before their parent, each inside its portal.
      std::vector<std::string> expected;
      // Children come first, and a child's portal is closed again before its parent's is opened:
      // the open, draw and close lines of different states never nest. The root has no portal and
      // logs only its draw.
      std::function<void(const SceneState*)> order = [&](const SceneState* at) {
         for (const SceneState* child : at->getChildStates())
            order(child);
         const std::string path = statePath(at);
         if (at->getParentState())
            expected.insert(expected.end(), {"open " + path, "draw " + path, "close " + path});
         else
            expected.push_back("draw root");
      };
      order(s);
      // Four mirrors give 4 + 16 + 64 = 84 reflected states with three log lines each, plus the
      // root's draw: 253 lines. Three mirrors give 3 + 9 + 27 = 39 states and 118 lines.
      EXPECT_EQ(expected.size(), hiddenMirror == 99u ? 3u * 84u + 1u : 3u * 39u + 1u);
      EXPECT_EQ(logOf({"open", "draw", "close"}), expected);

      // The states refer to the room as their portal owner, so they go before it does. The pass is
      // a local of this loop and must be off the graph's stack before the round ends.
      state.reset();
      graph->popRenderPass();
      for (auto it = objects.rbegin(); it != objects.rend(); ++it)
         (*it)->removeFromScene();
      objects.clear();
   }
}

// The portal centres are at the camera's height, 25, 55 and 85 units ahead of it. They are listed
// neither in nor against the order of distance, so a traversal that simply followed the list could
// not begin with the near one.
TEST_F(SceneTraversal, TheNearestOutdoorPortalOpensFirst)
{
   // Zones ahead at 30, 60 and 90 units, listed far, near, middle; one behind the camera; and one around
   // the camera, which opens itself.
   struct Room
   {
      const char* name;
      F32 y;
   };
   const Room rooms[] = {{"far", 90}, {"near", 30}, {"middle", 60}, {"behind", -60}, {"here", 0}};
   std::vector<TestPortal*> portals;
   std::vector<TestZone*> zones;
   for (const Room& room : rooms)
   {
      TestZone* zone = ghost(new TestZone(Box3F(-5, room.y, 0, 5, room.y + 10, 10)));
      TestPortal* portal = new TestPortal(room.name, Box3F(-2, room.y - 0.5f, 2, 2, room.y + 0.5f, 8), zone, nullptr);
      // A portal is listed with the scene root by hand, apart from being kept in objects, and so
      // has to be unlisted by hand at the end of the test.
      objects.emplace_back(portal);
      gClientSceneRoot->addPortal(portal);
      portals.push_back(portal);
      zones.push_back(zone);
   }
   SceneState* s = stateAt(Point3F(0, 5, 5));
   graph->buildSceneTree(s, 0xFFFFFFFF, nullptr, 0, 0);

   const std::vector<std::string> clips = logOf({"clip"});
   ASSERT_FALSE(clips.empty());
   EXPECT_EQ(clips.front(), "clip near");
   EXPECT_EQ(std::find(clips.begin(), clips.end(), "clip behind"), clips.end()) << "out of view";

   for (size_t i = 0; i < zones.size(); ++i)
   {
      // Rooms, zones and portals share one index: 0 to 2 lie ahead, 3 is behind the camera and 4
      // surrounds it.
      SceneState::ZoneState* zoneState = s->getZoneState(U32(zones[i]->getZoneRangeStart()));
      if (i == 4)
      {
         // The camera's own zone opened itself with the whole view, not through its portal.
         EXPECT_TRUE(zoneState->render);
         expectPlanesNear(planesOf(zoneState->frustum), planesOf(s->getFrustum()), 1.0f, rooms[i].name);
         continue;
      }
      const bool expectOpen = i < 3;
      EXPECT_EQ(zoneState->render, expectOpen) << rooms[i].name;
      if (!expectOpen)
         continue;
      // The zone gets the portal's narrowed frustum.
      expectPlanesNear(planesOf(zoneState->frustum), planesOf(portals[i]->lastClipped), 1.0f, rooms[i].name);
   }
   // The scene root is a global that would otherwise keep pointers to portals of a finished test.
   for (TestPortal* portal : portals)
      gClientSceneRoot->removePortal(portal);
}

// The squared distances differ by about 0.45, which becomes 0 as an integer whichever is
// subtracted from the other, so only the list order is left to decide.
TEST_F(SceneTraversal, PortalsLessThanOneSquaredUnitApartCountAsEquallyFar)
{
   // Squared distances 100.25 and 100.7 truncate to the same difference: the later listed is taken first,
   // whichever is nearer.
   TestZone* zoneA = ghost(new TestZone(Box3F(-5, 20, 0, 5, 30, 10)));
   TestZone* zoneB = ghost(new TestZone(Box3F(-5, 40, 0, 5, 50, 10)));
   auto* a = new TestPortal("a", Box3F(-1, 9.535f, 4, 1, 10.535f, 6), zoneA, nullptr); // centre 10.035 ahead
   auto* b = new TestPortal("b", Box3F(-1, 9.5125f, 4, 1, 10.5125f, 6), zoneB, nullptr); // 10.0125
   objects.emplace_back(a);
   objects.emplace_back(b);
   // Both orders are needed: in the first the portal taken is the nearer one, in the second it is
   // the farther one, which rules out a decision by distance.
   for (const std::vector<TestPortal*>& listed : {std::vector<TestPortal*>{a, b}, std::vector<TestPortal*>{b, a}})
   {
      traversalLog().clear();
      for (TestPortal* portal : listed)
         gClientSceneRoot->addPortal(portal);
      graph->buildSceneTree(stateAt(Point3F(0, 0, 5)), 0xFFFFFFFF, nullptr, 0, 0);
      const std::vector<std::string> clips = logOf({"clip"});
      ASSERT_FALSE(clips.empty());
      EXPECT_EQ(clips.front(), "clip " + listed.back()->label);
      // Unlisted in each round so that the next can list the same two in the other order.
      for (TestPortal* portal : listed)
         gClientSceneRoot->removePortal(portal);
   }
}

// Each case visits one object directly and checks two things: whether it was drawn, and whether
// the terrain was asked for rays at all. An exempt object is drawn without a single ray, which the
// drawn flag alone could not tell from one that was tested and found visible.
TEST_F(SceneTraversal, TerrainHidesSmallOutdoorObjectsBehindARidge)
{
   // A ridge 40 high across y = 40..80; the camera stands at (0, 0, 10) on flat ground in front of it.
   auto ridge = [](F32, F32 y) { return y > 40.0f && y < 80.0f ? 40.0f : 0.0f; };
   TestTerrain* terrain = ghost(new TestTerrain(ridge));
   ASSERT_EQ(graph->getTerrain(), terrain);
   TestInterior* hall = ghost(new TestInterior("hall", {Box3F(50, 90, 0, 70, 110, 10)}));

   struct Case
   {
      const char* what;
      Point3F corner;
      Point3F size;
      Point3F camera;
      bool drawn;
      bool tested;
   };
   // From 10 up to the ridge's 40 at y = 40 a sight line rises 0.75 per unit, so at y = 95 it
   // passes at 81.25, far above a box 10 high. Of the two large boxes, 100 by 80 covers 8000 and
   // is tested, while 90 by 90 covers 8100 and is not, though its diagonal is the shorter one.
   const Case cases[] = {
      {"behind the ridge", Point3F(-5, 95, 0), Point3F(10, 10, 10), Point3F(0, 0, 10), false, true},
      {"in front of the ridge", Point3F(-5, 20, 0), Point3F(10, 10, 10), Point3F(0, 0, 10), true, true},
      // Tested, though its far diagonal reaches open ground beyond the ridge.
      {"100 wide, 80 deep", Point3F(-50, 95, 0), Point3F(100, 80, 10), Point3F(0, 0, 10), true, true},
      {"90 by 90", Point3F(-45, 95, 0), Point3F(90, 90, 10), Point3F(0, 0, 10), true, false},
      {"min x -200000", Point3F(-200000, 95, 0), Point3F(10, 10, 10), Point3F(0, 0, 10), true, false},
      {"camera under the ridge", Point3F(-5, 95, 0), Point3F(10, 10, 10), Point3F(0, 50, 10), true, false},
      {"inside an interior zone", Point3F(55, 95, 0), Point3F(5, 5, 5), Point3F(0, 0, 10), true, false},
   };
   for (const Case& c : cases)
   {
      VisitedObject* object = box(c.what, c.corner, c.size);
      SceneState* s = stateAt(c.camera);
      // Counted anew for each case, as the terrain is shared by all of them.
      terrain->castRayCalls = 0;
      graph->treeTraverseVisit(object, s, ++SceneGraph::smStateKey);
      EXPECT_EQ(object->prepCalls, c.drawn ? 1u : 0u) << c.what;
      EXPECT_EQ(terrain->castRayCalls > 0, c.tested) << c.what;
      // Nine rays are the most that one object may cost.
      EXPECT_LE(terrain->castRayCalls, 9u) << c.what;
      // Taken out so that the traversal below meets only its own two boxes, which stand where
      // earlier cases stood.
      object->removeFromScene();
   }
   EXPECT_NE(hall, nullptr);

   // The same through a whole traversal: the object behind the ridge is never asked.
   VisitedObject* hidden = box("hidden", Point3F(-5, 95, 0), Point3F(10, 10, 10));
   VisitedObject* shown = box("shown", Point3F(-5, 20, 0), Point3F(10, 10, 10));
   graph->buildSceneTree(stateAt(Point3F(0, 0, 10)), 0xFFFFFFFF, nullptr, 0, 0);
   EXPECT_EQ(hidden->prepCalls, 0u);
   EXPECT_TRUE(shown->seen);
}

// Covers both ways of not having exactly one zone: none at all, and several. Each must be reported
// with the object's name and its count.
TEST_F(SceneTraversal, ARootThatAsksForAParentWithoutOneZoneReportsIt)
{
   ConsoleCapture capture;
   // Not in the scene: no zone reference to climb through. The traversal stops after the error.
   TestInterior* loose = new TestInterior("loose", {Box3F(-10, -10, 0, 10, 10, 10)});
   objects.emplace_back(loose);
   VisitedObject* ahead = box("ahead", Point3F(0, 20, 2));
   graph->buildSceneTree(stateAt(Point3F(0, 0, 5)), 0xFFFFFFFF, loose, 0, 1);
   // Three spaces stand before "has" because this object was given no name; the named one below
   // fills that gap.
   EXPECT_TRUE(capture.contains("Error, must have one and only one zone to be a traversal root.   has 0"));
   EXPECT_FALSE(ahead->seen) << "no zone was opened for it";

   // In two zones (two overlapping placed zones hold it): the climb goes on through its first reference.
   capture.clear();
   ghost(new TestZone(Box3F(-20, -20, 0, 0, 20, 10)));
   ghost(new TestZone(Box3F(0, -20, 0, 20, 20, 10)));
   TestInterior* straddling = ghost(new TestInterior("straddling", {Box3F(-5, -5, 0, 5, 5, 10)}));
   straddling->assignName("straddling");
   // The two placed zones meet at x = 0 and the hall spans -5 to 5, so it lies in both; the count
   // of 3 includes the outdoors as well.
   ASSERT_EQ(straddling->getNumCurrZones(), 3u);
   traversalLog().clear();
   graph->buildSceneTree(stateAt(Point3F(0, 0, 5)), 0xFFFFFFFF, straddling, straddling->zoneId(0), 1);
   EXPECT_TRUE(capture.contains("Error, must have one and only one zone to be a traversal root.  straddling has 3"));
}
