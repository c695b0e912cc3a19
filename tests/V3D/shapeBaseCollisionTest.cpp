// A shape's collision as other objects and queries meet it: the 250 ms collision timeouts told to both
// sides, deletion inside a callback, recycled records, rays against the line-of-sight details and polygon
// lists against a brute-force python reference, and the convex pieces of the collision details with their
// support points, features and GJK distances.
#include "shapeCollisionFixture.h"

#include "V3D/shapeBaseConvex.h"
#include "console/objects/simEvents.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/gjk.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace shapecollision;

namespace
{
   std::string id(SimObject* object) { return std::to_string(object->getId()); }

   /// What script logs for one collision of a with b.
   std::string collision(SimObject* a, SimObject* b, const char* vector, const char* length)
   {
      // The vector and its length are given as text, in the form script prints them, so the whole
      // log can be compared as one string.
      return "onCollision " + id(a) + " " + id(b) + " " + vector + " " + length + ";";
   }

   // The list is a ring: the walk starts behind the head and stops on reaching it again, and an
   // empty list is a head that links to itself. The pointers are borrowed and hold only until the
   // pieces are dropped.
   std::vector<Convex*> workingPieces(Convex& mover)
   {
      std::vector<Convex*> pieces;
      ConvexWorkLink& head = mover.getWorkingList();
      for (ConvexWorkLink* link = head.workNext; link != &head; link = link->workNext)
         pieces.push_back(link->convex);
      return pieces;
   }

   // Skips the leading words, one unless told otherwise, and reads numbers up to the first word
   // that is not one. An index into the result therefore counts from the first number, not from
   // the label.
   std::vector<double> numbers(const std::string& line, size_t skipWords = 1)
   {
      std::istringstream in(line);
      std::string word;
      for (size_t i = 0; i < skipWords; ++i)
         in >> word;
      std::vector<double> out;
      for (double x; in >> x;)
         out.push_back(x);
      return out;
   }

   /// The request's head: the details' triangles and where the shape stands.
   std::string request(const std::vector<std::string>& details, const MatrixF& at, const Point3F& scale)
   {
      // The object is left open on purpose: each caller appends its own query, such as rays or
      // boxes, and then the closing brace.
      std::string out = "{\"details\":[";
      for (size_t i = 0; i < details.size(); ++i)
         out += (i ? "," : "") + details[i];
      return out + "],\"matrix\":" + rowMajor(at) + ",\"scale\":" + jsonPoint(scale);
   }

   // Three different factors, so a swapped axis would show, and so would a normal turned without
   // regard to the scale.
   const Point3F kScale(1.5f, 0.8f, 1.25f);
}

// --- collision timeouts ------------------------------------------------------------------------------------

TEST_F(ShapeCollisionTest, APairIsToldOncePerTimeoutAndBothSidesHearIt)
{
   StaticShape* a = make();
   StaticShape* b = make();
   const U32 start = Sim::getCurrentTime();
   // The length of (3, 0, 4) is exactly 5, so the logged text has no rounding in it.
   const VectorF vec(3, 0, 4);
   // The times are since the first collision; each row queues a collision (or not) and notifies.
   struct Row
   {
      U32 at;
      bool queue;
      bool told;
   };
   // The timeout counts from the last collision that was told, and those queued in between do not
   // extend it. Told at 0, the pair is free again at 251 in spite of the ones at 100 and 250. Told
   // at 251, it is still timed out at 400 and free at 502.
   const Row rows[] = {
      {0, true, true},     // the first collision: both sides
      {0, false, false},   // notifying again in the same tick tells nobody twice
      {100, true, false},  // 100 ms later: still timed out
      {250, true, false},  // the timeout runs to its last millisecond
      {251, true, true},   // quiet for 250 ms: reported again
      {300, false, false}, // nothing queued
      {400, true, false},
      {502, true, true},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.at);
      Sim::advanceToTime(start + row.at);
      if (row.queue)
         a->queueCollision(b, vec);
      // Queueing only records the collision; the callbacks for both shapes run here. Reading the
      // log also empties it, so each row sees its own output alone.
      a->notifyCollision();
      EXPECT_EQ(log(), row.told ? collision(a, b, "3 0 4", "5") + collision(b, a, "3 0 4", "5") : "");
   }

   // A collision queued in an earlier tick is not told later.
   Sim::advanceToTime(start + 1000);
   // The pair's timeout, last started at 502, has run out by now, so only the 32 ms delay can keep
   // this collision from being told.
   a->queueCollision(b, vec);
   Sim::advanceToTime(start + 1032);
   a->notifyCollision();
   EXPECT_EQ(log(), "");
}

TEST_F(ShapeCollisionTest, AShapeDeletedInItsOwnCallbackEndsTheLoop)
{
   // The replacement callback logs first and deletes afterwards, so the call in which a shape dies
   // still shows in the log.
   Con::evaluate("function ScHulls::onCollision(%db, %obj, %other, %vec, %len)"
                 "{ $scLog = $scLog @ %obj @ \">\" @ %other @ \";\"; if (%obj == $scDoomed) %obj.delete(); }");
   StaticShape* a = make();
   StaticShape* b = make();
   StaticShape* c = make();
   StaticShape* d = make();
   // The ids are taken as text now, because the shapes cannot be asked for them once they are
   // deleted.
   const std::string ida = id(a), idb = id(b), idc = id(c);

   // The other side deleting itself: the loop goes on to the next record.
   Con::setVariable("$scDoomed", id(b).c_str());
   a->queueCollision(c, VectorF(1, 0, 0));
   // b's record is handled first. b deletes itself in its own half of the pair, and the walk still
   // has to find its way on to c.
   a->queueCollision(b, VectorF(1, 0, 0)); // the newest record comes first
   a->notifyCollision();
   EXPECT_EQ(log(), ida + ">" + idb + ";" + idb + ">" + ida + ";" + ida + ">" + idc + ";" + idc + ">" + ida + ";");
   EXPECT_EQ(Sim::findObject(idb.c_str()), nullptr);

   // This object deleting itself: nothing more is told, and its records are gone with it.
   Con::setVariable("$scDoomed", ida.c_str());
   // Waits out the 250 ms timeout between a and c, which would otherwise silence the collision
   // queued below.
   Sim::advanceTime(300);
   // d is queued before c, so c is reached first. a dies in that very callback, and neither c's
   // half of the pair nor the record for d may follow.
   a->queueCollision(d, VectorF(0, 1, 0));
   a->queueCollision(c, VectorF(0, 1, 0));
   a->notifyCollision();
   EXPECT_EQ(log(), ida + ">" + idc + ";");
   EXPECT_EQ(Sim::findObject(ida.c_str()), nullptr);
   // Script functions outlive the test, so the logging callback is put back for the tests after
   // this one.
   logCallbacks("ScHulls");
}

TEST_F(ShapeCollisionTest, ASteadyStreamOfCollisionsReusesItsRecords)
{
   std::vector<StaticShape*> shapes;
   for (U32 i = 0; i < 4; ++i)
      shapes.push_back(make());
   // One tick queues a collision for each of the 12 ordered pairs of the four shapes, notifies
   // them all and moves on by 32 ms.
   auto tick = [&]()
   {
      for (StaticShape* shape : shapes)
         for (StaticShape* other : shapes)
            if (other != shape)
               shape->queueCollision(other, VectorF(0, 0, -1));
      for (StaticShape* shape : shapes)
         shape->notifyCollision();
      Sim::advanceTime(32);
   };
   tick();
   // The first tick has made a record for every pair, so this count is the level that must hold
   // from now on.
   const U32 first = ShapeBase::collisionTimeoutsAllocated();
   // A hundred ticks are 3200 ms, more than ten timeouts, so each record runs out and is renewed
   // many times over.
   for (U32 i = 0; i < 100; ++i)
      tick();
   EXPECT_EQ(ShapeBase::collisionTimeoutsAllocated(), first) << "expired records went back to the free list";

   // A deleted shape's records serve the next one; the others' records of it wait out their timeout
   // before they are reused.
   shapes.back()->deleteObject();
   shapes.back() = make();
   // Twenty ticks are 640 ms, enough for the old records of the deleted shape to pass their 250 ms
   // and be freed.
   for (U32 i = 0; i < 20; ++i)
      tick();
   const U32 second = ShapeBase::collisionTimeoutsAllocated();
   // The new shape needs three records and the other three shapes need one each for it, six in
   // all. Three come from the deleted shape at once, and the three that still wait out their
   // timeout may have to be covered by new ones.
   EXPECT_LE(second, first + 3);
   for (U32 i = 0; i < 100; ++i)
      tick();
   EXPECT_EQ(ShapeBase::collisionTimeoutsAllocated(), second);
   // Reads the log only to empty it, so the many lines collected here do not reach the next check.
   log();
}

TEST_F(ShapeCollisionTest, ImpactsReachScriptAndClientCopiesTellNothing)
{
   StaticShape* a = make();
   StaticShape* b = make();
   a->onImpact(b, VectorF(0, 0, -2));
   a->onImpact(VectorF(1, 2, 2));
   // An impact without another object is logged with 0 in place of its id. The lengths are exact:
   // 2 for (0, 0, -2) and 3 for (1, 2, 2).
   EXPECT_EQ(log(), "onImpact " + id(a) + " " + id(b) + " 0 0 -2 2;onImpact " + id(a) + " 0 1 2 2 3;");

   StaticShape* ghostA = make(0, MatrixF(true), Point3F(1, 1, 1), true);
   StaticShape* ghostB = make(0, MatrixF(true), Point3F(1, 1, 1), true);
   // The calls are the same as for a server shape. Nothing may reach script from either the queue
   // or the impacts.
   ghostA->queueCollision(ghostB, VectorF(1, 0, 0));
   ghostA->notifyCollision();
   ghostA->onImpact(ghostB, VectorF(1, 0, 0));
   ghostA->onImpact(VectorF(1, 0, 0));
   EXPECT_EQ(log(), "");
}

// --- rays and polygons -------------------------------------------------------------------------------------

TEST_F(ShapeCollisionTest, RaysMeetTheLineOfSightDetailsAsTheBruteForceDoes)
{
   const MatrixF at = turnedAt(Point3F(40, -30, 12));
   StaticShape* shape = make(0, at, kScale);
   const Point3F centre = shape->getWorldBox().getCenter();

   // The fixed seed gives the same 80 segments on every run, so a failing ray can be found again
   // by its number.
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   std::vector<std::pair<Point3F, Point3F>> rays;
   for (U32 i = 0; i < 80; ++i)
   {
      Point3F from(unit(random), unit(random), unit(random)), to(unit(random), unit(random), unit(random));
      from.normalizeSafe();
      // Most segments cross the shape; some stop short of it.
      const Point3F start = centre + from * 9.0f;
      // The start lies 9 from the centre along from. Normally the end lies 6 beyond the centre on
      // the far side, moved sideways by up to 3 per axis. For every fifth ray the minus signs
      // cancel and the end lies 4 out on the starting side.
      const Point3F end = centre + to * 3.0f - from * (i % 5 == 0 ? -4.0f : 6.0f);
      rays.push_back({start, end});
   }
   // The sight details are sent here and not the collision ones, as a ray cast is answered by the
   // line-of-sight geometry.
   std::string text = request({sightBox(), sightPrism()}, at, kScale) + ",\"rays\":[";
   for (size_t i = 0; i < rays.size(); ++i)
   {
      // The two points are merged into one list of six numbers by cutting the bracket between
      // them: [1,2,3] and [4,5,6] become [1,2,3,4,5,6].
      const std::string s = jsonPoint(rays[i].first), e = jsonPoint(rays[i].second);
      text += (i ? "," : "") + s.substr(0, s.size() - 1) + "," + e.substr(1);
   }
   const std::vector<std::string> answers = reference::run("shapeCollision.py", text + "]}");
   ASSERT_EQ(answers.size(), rays.size());

   U32 hits = 0;
   for (size_t i = 0; i < rays.size(); ++i)
   {
      SCOPED_TRACE(::testing::Message() << "ray " << i << ": " << answers[i]);
      RayInfo info;
      const bool hit = gServerContainer.castRay(rays[i].first, rays[i].second, ShapeBaseObjectType, &info);
      // Hit and miss must agree before any numbers are compared, since a miss has none to read.
      ASSERT_EQ(hit, answers[i] != "miss");
      if (!hit)
         continue;
      ++hits;
      // The numbers are the fraction along the segment, then the point at 1 to 3 and the normal at
      // 4 to 6.
      const std::vector<double> expected = numbers(answers[i]);
      EXPECT_EQ(info.object, shape);
      EXPECT_NEAR(info.t, expected[0], 1e-4);
      for (U32 k = 0; k < 3; ++k)
      {
         EXPECT_NEAR(info.point[k], expected[1 + k], 2e-3);
         EXPECT_NEAR(info.normal[k], expected[4 + k], 1e-3);
      }
   }
   // Both bounds guard the test itself: if all rays missed, or all of them hit, one of the two
   // outcomes would go untested.
   EXPECT_GT(hits, 20u);
   EXPECT_LT(hits, rays.size());
}

TEST_F(ShapeCollisionTest, AShapeWithoutCollisionOrSightDetailsIsNeverHit)
{
   StaticShape* plain = make(1);
   RayInfo info;
   // The ray runs straight through the shape's place. It is cast at the shape directly and then
   // through the container, so neither way may invent a hit.
   EXPECT_FALSE(plain->castRay(Point3F(0, -5, 0.5f), Point3F(0, 5, 0.5f), &info));
   EXPECT_FALSE(gServerContainer.castRay(Point3F(0, -5, 0.5f), Point3F(0, 5, 0.5f), ShapeBaseObjectType, &info));
   ConcretePolyList polys;
   EXPECT_FALSE(plain->buildPolyList(&polys, plain->getWorldBox(), SphereF()));
   EXPECT_TRUE(polys.mPolygons.empty());
   Convex mover;
   plain->buildConvex(plain->getWorldBox(), &mover);
   EXPECT_TRUE(workingPieces(mover).empty());

   // A shape object without a datablock has no instance: nothing either.
   ShapeBase bare;
   // This object was never registered, so the container does not know it and the queries are
   // called on it directly.
   EXPECT_FALSE(bare.castRay(Point3F(0, -5, 0.5f), Point3F(0, 5, 0.5f), &info));
   EXPECT_FALSE(bare.castRayRendered(Point3F(0, -5, 0.5f), Point3F(0, 5, 0.5f), &info));
   EXPECT_FALSE(bare.buildPolyList(&polys, Box3F(-9, -9, -9, 9, 9, 9), SphereF()));
   EXPECT_FALSE(bare.buildRenderedPolyList(&polys, Box3F(-9, -9, -9, 9, 9, 9), SphereF()));
}

TEST_F(ShapeCollisionTest, RenderedRaysAndPolygonsUseTheCurrentDetail)
{
   StaticShape* shape = make();
   // The rendered queries use whichever detail is current, so it is chosen by hand here; nothing
   // is drawn in this test that would choose one.
   shape->getShapeInstance()->setCurrentDetail(0);
   // Along y at x = 1.25: outside the sight box (x up to 1), inside the visible box (x up to 1.5).
   RayInfo info;
   ASSERT_TRUE(gServerContainer.castRayRendered(Point3F(1.25f, -5, 1), Point3F(1.25f, 5, 1), ShapeBaseObjectType, &info));
   EXPECT_EQ(info.object, shape);
   // The ray starts at y = -5 and is 10 long. It meets the visible box's face at y = -1.5 after
   // 3.5, which is a fraction of 0.35.
   EXPECT_NEAR(info.t, 3.5f / 10.0f, 1e-5f);
   EXPECT_FALSE(gServerContainer.castRay(Point3F(1.25f, -5, 1), Point3F(1.25f, 5, 1), ShapeBaseObjectType, &info));

   ConcretePolyList polys;
   EXPECT_TRUE(shape->buildRenderedPolyList(&polys, shape->getWorldBox(), SphereF()));
   // Six faces of two triangles each make twelve. The corners checked below all lie at 1.5 along
   // y, which shows that they belong to the visible box.
   EXPECT_EQ(polys.mPolygons.size(), 12u);
   for (const Point3F& p : polys.mPoints)
      EXPECT_NEAR(std::fabs(p.y), 1.5f, 1e-6f);

   // No detail drawn: no rendered hit.
   shape->getShapeInstance()->setCurrentDetail(-1);
   EXPECT_FALSE(gServerContainer.castRayRendered(Point3F(1.25f, -5, 1), Point3F(1.25f, 5, 1), ShapeBaseObjectType, &info));
}

TEST_F(ShapeCollisionTest, PolygonListsHoldExactlyTheCollisionDetails)
{
   const MatrixF at = turnedAt(Point3F(-7, 3, 2));
   StaticShape* shape = make(0, at, kScale);
   ConcretePolyList polys;
   Box3F all = shape->getWorldBox();
   // The query box is grown by 1 on each side so that no triangle at the edge is left out.
   all.minExtents -= Point3F(1, 1, 1);
   all.maxExtents += Point3F(1, 1, 1);
   ASSERT_TRUE(shape->buildPolyList(&polys, all, SphereF()));

   const std::vector<std::string> answers =
      reference::run("shapeCollision.py", request({collisionBox(), collisionPrism()}, at, kScale) + ",\"polys\":true}");
   // Twelve triangles come from the box's six faces. The other eight are the prism's two ends and
   // its three sides of two triangles each.
   ASSERT_EQ(answers.size(), 20u);
   ASSERT_EQ(polys.mPolygons.size(), answers.size());
   // Each reference triangle can be used once. Together with the equal counts this makes the match
   // one to one, so a polygon listed twice fails even though it is a correct triangle.
   std::vector<bool> matched(answers.size(), false);
   for (const ConcretePolyList::Polygon& poly : polys.mPolygons)
   {
      EXPECT_EQ(poly.object, shape);
      ASSERT_EQ(poly.vertexCount, 3u);
      // Each polygon is one of python's triangles, its corners in any order.
      bool found = false;
      for (size_t i = 0; i < answers.size() && !found; ++i)
      {
         if (matched[i])
            continue;
         const std::vector<double> t = numbers(answers[i]);
         bool all3 = true;
         for (U32 k = 0; k < 3 && all3; ++k)
         {
            // A polygon holds a range of the index list, and each index there leads to a shared
            // point.
            const Point3F& q = polys.mPoints[polys.mIndices[poly.vertexStart + k]];
            bool any = false;
            for (U32 c = 0; c < 3; ++c)
               any |= (q - Point3F(F32(t[3 * c]), F32(t[3 * c + 1]), F32(t[3 * c + 2]))).len() < 1e-4f;
            all3 = any;
         }
         if (all3)
            found = matched[i] = true;
      }
      EXPECT_TRUE(found) << "a polygon that is no collision triangle";
   }
}

// --- convex pieces -----------------------------------------------------------------------------------------

TEST_F(ShapeCollisionTest, PiecesAreMadeWhereTheBoxMeetsTheirBoundsAndOnlyOnce)
{
   StaticShape* shape = make(0, turnedAt(Point3F(5, 5, 5)), Point3F(2, 2, 2));
   const MatrixF& toWorld = shape->getTransform();
   // Turns a point of the unscaled shape into a world box around it. The scale is applied before
   // the transform, in the shape's own axes; the other way round would land elsewhere on a turned
   // shape.
   auto aroundLocal = [&](const Point3F& local, F32 half)
   {
      Point3F p = local;
      p.convolve(Point3F(2, 2, 2));
      toWorld.mulP(p);
      return Box3F(p - Point3F(half, half, half), p + Point3F(half, half, half));
   };

   struct Case
   {
      const char* what;
      Box3F box;
      std::vector<S32> hulls;
   };
   // The first box is 60 away after scaling, far outside either bound. The second and third are
   // small enough to reach one piece without touching the other.
   const Case cases[] = {
      {"far from the shape", aroundLocal(Point3F(0, 0, 30), 1.0f), {}},
      {"at the box only", aroundLocal(Point3F(0, 0, 1), 0.3f), {0}},
      {"at the prism only", aroundLocal(Point3F(3, 0, 0.5f), 0.3f), {1}},
      {"around both", shape->getWorldBox(), {0, 1}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A new mover for each case, but the same one for both passes: the second pass must find the
      // pieces already in the working list and add nothing.
      Convex mover;
      for (U32 pass = 0; pass < 2; ++pass)
      {
         shape->buildConvex(c.box, &mover);
         std::vector<S32> hulls;
         for (Convex* piece : workingPieces(mover))
         {
            ASSERT_EQ(piece->getType(), U32(ShapeBaseConvexType));
            EXPECT_EQ(piece->getObject(), shape);
            hulls.push_back(static_cast<ShapeBaseConvex*>(piece)->hullId);
         }
         // Sorted, because the order within the working list is not what is being tested.
         std::sort(hulls.begin(), hulls.end());
         EXPECT_EQ(hulls, c.hulls) << "pass " << pass;
      }
   }
}

TEST_F(ShapeCollisionTest, ADatablockChangeDropsThePiecesOfTheOldInstance)
{
   StaticShape* shape = make();
   Convex mover;
   shape->buildConvex(shape->getWorldBox(), &mover);
   ASSERT_EQ(workingPieces(mover).size(), 2u);
   const auto* piece = static_cast<ShapeBaseConvex*>(workingPieces(mover)[0]);
   ASSERT_NE(piece->nodeTransform, nullptr);
   // A piece keeps a pointer to its node's matrix inside the shape instance, so it is valid only
   // as long as that instance is.
   EXPECT_EQ(piece->nodeTransform, &shape->getShapeInstance()->nodeTransforms[0]);

   // The pieces pointed into the replaced instance: they are gone from every working list.
   ASSERT_TRUE(shape->setDataBlock(datablocks[0] == shape->getShapeData() ? datablocks[1] : datablocks[0]));
   EXPECT_TRUE(workingPieces(mover).empty());
   // Going back to the first datablock builds another instance, and the pieces made for it have to
   // point into that one, not into the first.
   ASSERT_TRUE(shape->setDataBlock(datablocks[0]));
   shape->buildConvex(shape->getWorldBox(), &mover);
   for (Convex* again : workingPieces(mover))
      EXPECT_EQ(static_cast<ShapeBaseConvex*>(again)->nodeTransform, &shape->getShapeInstance()->nodeTransforms[0]);
   // Without this count the loop above would also pass on an empty list.
   EXPECT_EQ(workingPieces(mover).size(), 2u);
}

TEST_F(ShapeCollisionTest, SupportPointsAndFeaturesMatchTheBruteForce)
{
   const MatrixF at = turnedAt(Point3F(1, 2, 3));
   for (U32 hull = 0; hull < 2; ++hull)
   {
      SCOPED_TRACE(hull == 0 ? "box" : "prism");
      StaticShape* shape = make(0, at, kScale);
      Convex mover;
      // Both pieces are built, and the loop picks the one whose hullId matches the detail sent to
      // python.
      shape->buildConvex(shape->getWorldBox(), &mover);
      ShapeBaseConvex* piece = nullptr;
      for (Convex* c : workingPieces(mover))
         if (static_cast<ShapeBaseConvex*>(c)->hullId == S32(hull))
            piece = static_cast<ShapeBaseConvex*>(c);
      ASSERT_NE(piece, nullptr);

      // Axis directions tie several corners: the first of them wins.
      std::vector<VectorF> directions = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {1, 1, 0}, {0, 1, 1}};
      // The seed differs between the hulls, so each gets its own directions, the same ones on
      // every run.
      std::mt19937 random(77 + hull);
      std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
      for (U32 i = 0; i < 20; ++i)
         directions.push_back(VectorF(unit(random), unit(random), unit(random)));
      std::string text = request({hull == 0 ? collisionBox() : collisionPrism()}, at, kScale) + ",\"supports\":[";
      for (size_t i = 0; i < directions.size(); ++i)
         text += (i ? "," : "") + jsonPoint(directions[i]);
      const std::vector<std::string> answers = reference::run("shapeCollision.py", text + "]}");

      // The support point is given in the hull's own unscaled space, so it is compared with the
      // vertex list of the shape, not with world positions.
      const TSShape::DetailHull* detailHull =
         shape->getShape()->getDetailHull(shape->getShapeData()->collisionDetails[hull]);
      ASSERT_NE(detailHull, nullptr);
      // The piece's transform leaves the scale out, so it is added here; the features are expected
      // in world space.
      MatrixF placed = piece->getTransform();
      placed.scale(kScale);
      size_t line = 0;
      for (const VectorF& direction : directions)
      {
         SCOPED_TRACE(::testing::Message() << direction.x << " " << direction.y << " " << direction.z);
         ASSERT_LT(line, answers.size());
         const S32 expected = S32(numbers(answers[line++])[0]);
         // Compared exactly, because support must return one of the stored vertices and not a
         // computed point.
         EXPECT_EQ(piece->support(direction), detailHull->vertices[expected]);

         std::vector<std::vector<double>> vertices, edges, faces;
         // The answer for one direction is a support line followed by its vertex, edge and face
         // lines. The loop collects these and stops at the next support line, which belongs to the
         // next direction.
         for (; line < answers.size() && answers[line].rfind("support", 0) != 0; ++line)
         {
            const std::string kind = answers[line].substr(0, answers[line].find(' '));
            (kind == "vertex" ? vertices : kind == "edge" ? edges : faces).push_back(numbers(answers[line]));
         }
         ContactFeature features;
         features.vertices.push_back(Point3F(99, 99, 99)); // an earlier piece's: indices follow it
         piece->getFeatures(placed, direction, &features);
         EXPECT_EQ(features.object, shape);
         EXPECT_EQ(features.material, nullptr);

         auto near = [](const Point3F& p, const std::vector<double>& x, size_t at)
         { return std::fabs(p.x - x[at]) < 1e-4 && std::fabs(p.y - x[at + 1]) < 1e-4 && std::fabs(p.z - x[at + 2]) < 1e-4; };
         // One more than python's count, for the vertex put in beforehand. The search below starts
         // behind it.
         ASSERT_EQ(features.vertices.size(), vertices.size() + 1);
         for (const auto& v : vertices)
            EXPECT_TRUE(std::any_of(features.vertices.begin() + 1, features.vertices.end(),
                                    [&](const Point3F& p) { return near(p, v, 0); }));
         ASSERT_EQ(features.edges.size(), edges.size());
         for (const ContactFeature::Edge& e : features.edges)
         {
            // The indices count from the start of the whole vertex list. If they ignored the
            // vertex put in beforehand, they would lead to the wrong points here.
            const Point3F& p = features.vertices[e.vertex[0]];
            const Point3F& q = features.vertices[e.vertex[1]];
            EXPECT_TRUE(std::any_of(edges.begin(), edges.end(), [&](const auto& x)
                                    { return (near(p, x, 0) && near(q, x, 3)) || (near(p, x, 3) && near(q, x, 0)); }));
         }
         ASSERT_EQ(features.faces.size(), faces.size());
         for (const ContactFeature::Face& f : features.faces)
            EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), [&](const auto& x)
                                    {
                                       // A face line holds the normal at 0 and its corners at 3, 6
                                       // and 9. The corners may come in another order, but each
                                       // must match one of the three.
                                       if (!near(f.normal, x, 0))
                                          return false;
                                       for (U32 k = 0; k < 3; ++k)
                                          if (!near(features.vertices[f.vertex[k]], x, 3) &&
                                              !near(features.vertices[f.vertex[k]], x, 6) &&
                                              !near(features.vertices[f.vertex[k]], x, 9))
                                             return false;
                                       return true;
                                    }));
      }
      // All answer lines must be used up, or some of python's results were never compared.
      EXPECT_EQ(line, answers.size());
   }
}

TEST_F(ShapeCollisionTest, GjkDistancesFromPiecesToBoxesMatchTheBruteForce)
{
   const Point3F scale(1.3f, 1.3f, 1.3f);
   const MatrixF at = turnedAt(Point3F(0, 0, 0));
   StaticShape* shape = make(0, at, scale);
   Convex mover;
   shape->buildConvex(shape->getWorldBox(), &mover);
   const std::vector<Convex*> pieces = workingPieces(mover);
   ASSERT_EQ(pieces.size(), 2u);

   std::mt19937 random(99);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   constexpr U32 Cases = 16;
   // The boxes refer to their owners by address, so all owners are made up front and outlive the
   // boxes of the loop. Growing the vector later would move them.
   std::vector<SceneObject> owners(Cases);
   std::vector<F32> distances;
   std::string text = request({collisionBox(), collisionPrism()}, at, scale) + ",\"boxes\":[";
   for (U32 i = 0; i < Cases; ++i)
   {
      // The cases alternate between the two pieces, eight for each.
      auto* piece = static_cast<ShapeBaseConvex*>(pieces[i % 2]);
      Point3F axis(unit(random), unit(random), unit(random));
      axis.normalizeSafe();
      MatrixF boxAt;
      AngAxisF(axis, unit(random) * 3.0f).setMatrix(&boxAt);
      Point3F direction(unit(random), unit(random), unit(random));
      direction.normalizeSafe();
      // The box's centre lies between 3 and 7 from the centre of the piece's bounds, in a random
      // direction.
      boxAt.setPosition(piece->getBoundingBox().getCenter() + direction * (5.0f + 2.0f * unit(random)));
      owners[i].setTransform(boxAt);
      BoxConvex box;
      box.setObject(&owners[i]);
      box.mHalfSize.set(0.5f + 0.3f * unit(random), 0.7f, 0.4f);

      MatrixF pieceToWorld = piece->getTransform();
      // The state takes the full matrix of the piece, including the scale that getTransform leaves
      // out.
      pieceToWorld.scale(scale);
      GjkCollisionState state;
      state.set(piece, &box, pieceToWorld, boxAt);
      distances.push_back(state.distance(pieceToWorld, boxAt, 1e10f));
      // python picks the detail by the piece's hullId, so the order of the details in the request
      // has to follow the hull numbers.
      text += std::string(i ? "," : "") + "{\"detail\":" + std::to_string(piece->hullId) + ",\"matrix\":" +
              rowMajor(boxAt) + ",\"half\":" + jsonPoint(box.mHalfSize) + "}";
   }
   const std::vector<std::string> answers = reference::run("shapeCollision.py", text + "]}");
   ASSERT_EQ(answers.size(), Cases);
   // The distances were gathered in the loop above and python was asked once, so the two lists are
   // matched by index.
   for (U32 i = 0; i < Cases; ++i)
      EXPECT_NEAR(distances[i], numbers(answers[i])[0], 1e-4) << "case " << i << " hull " << i % 2;
}
