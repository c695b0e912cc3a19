// Convex pieces with test objects in a container: working lists, state lists, garbage collection, pooled
// links, nearest features of boxes and the contacts made from them.
#include "convexTestObjects.h"
#include "math/mAngAxis.h"
#include "sceneGraph/collision/collision.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/gjk.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
   MatrixF placedAt(const Point3F& position, F32 angleAboutZ = 0.0f)
   {
      MatrixF m;
      AngAxisF(Point3F(0, 0, 1), angleAboutZ).setMatrix(&m);
      m.setPosition(position);
      return m;
   }

   const Box3F kUnitBox(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));

   /// A container with a mover and box objects placed along x.
   class ConvexScene : public ::testing::Test
   {
   protected:
      Container container;
      std::unique_ptr<MoverTestObject> mover;
      std::vector<std::unique_ptr<ConvexTestObject>> objects;

      void SetUp() override
      {
         mover = std::make_unique<MoverTestObject>(PlayerObjectType, kUnitBox);
         mover->setTransform(placedAt(Point3F(0, 0, 0)));
         container.addObject(mover.get());
      }
      void TearDown() override
      {
         for (auto& o : objects)
            if (o->getContainer())
               container.removeObject(o.get());
         container.removeObject(mover.get());
      }

      ConvexTestObject* addBox(const Point3F& position, const Box3F& box = kUnitBox, F32 angle = 0.0f)
      {
         objects.push_back(std::make_unique<ConvexTestObject>(StaticObjectType, box));
         objects.back()->setTransform(placedAt(position, angle));
         container.addObject(objects.back().get());
         return objects.back().get();
      }

      void tick(F32 margin = 2.0f)
      {
         mover->convex.updateWorkingList(mover->queryBox(margin), StaticObjectType);
         mover->convex.updateStateList(mover->getTransform(), mover->getScale(), nullptr);
      }

      bool inWorkingList(Convex* c)
      {
         for (ConvexWorkLink* l = mover->convex.getWorkingList().workNext; l != &mover->convex.getWorkingList();
              l = l->workNext)
            if (l->convex == c)
               return true;
         return false;
      }
   };
}

TEST_F(ConvexScene, WorkingListTakesThePiecesInTheBoxOnce)
{
   ConvexTestObject* near1 = addBox(Point3F(1.5f, 0, 0));
   ConvexTestObject* near2 = addBox(Point3F(0, -1.8f, 0));
   addBox(Point3F(10, 0, 0));
   tick();
   EXPECT_EQ(workingListSize(mover->convex), 2u);
   EXPECT_TRUE(inWorkingList(near1->findPiece(near1->pieces[0])));
   EXPECT_TRUE(inWorkingList(near2->findPiece(near2->pieces[0])));
   // The piece's reference list names the mover's entry.
   BoxConvex* piece = near1->findPiece(near1->pieces[0]);
   ASSERT_NE(piece->getReferenceList().refNext, &piece->getReferenceList());
   EXPECT_EQ(piece->getReferenceList().refNext->convex, piece);

   // Steady: the same pieces again, one state each, on both ends.
   tick();
   tick();
   EXPECT_EQ(workingListSize(mover->convex), 2u);
   EXPECT_EQ(stateListSize(mover->convex), 2u);
   EXPECT_EQ(stateListSize(*piece), 1u);
   EXPECT_EQ(convexListSize(near1->convexList), 1u);
}

TEST_F(ConvexScene, APieceWhoseObjectStopsCollidingLeavesTheWorkingListButKeepsItsStateWhileNear)
{
   ConvexTestObject* near = addBox(Point3F(1.5f, 0, 0));
   tick();
   BoxConvex* piece = near->findPiece(near->pieces[0]);
   ASSERT_TRUE(inWorkingList(piece));
   ASSERT_EQ(stateListSize(mover->convex), 1u);

   near->disableCollision();
   tick();
   EXPECT_FALSE(inWorkingList(piece));
   EXPECT_EQ(piece->getReferenceList().refNext, &piece->getReferenceList());
   // The boxes have not parted, so the state stays.
   EXPECT_EQ(stateListSize(mover->convex), 1u);

   // Once the piece is out of the grown box its state goes from both lists.
   near->moveTo(placedAt(Point3F(20, 0, 0)));
   tick();
   EXPECT_EQ(stateListSize(mover->convex), 0u);
   EXPECT_EQ(stateListSize(*piece), 0u);

   near->enableCollision();
   near->moveTo(placedAt(Point3F(1.5f, 0, 0)));
   tick();
   EXPECT_TRUE(inWorkingList(piece));
   EXPECT_EQ(stateListSize(mover->convex), 1u);
}

TEST_F(ConvexScene, APieceMovedAwayLeavesTheWorkingList)
{
   ConvexTestObject* near = addBox(Point3F(1.5f, 0, 0));
   tick();
   near->moveTo(placedAt(Point3F(30, 0, 0)));
   tick();
   EXPECT_EQ(workingListSize(mover->convex), 0u);
   EXPECT_EQ(stateListSize(mover->convex), 0u);
}

TEST_F(ConvexScene, CollectGarbageDeletesOnlyPiecesNoWorkingListNames)
{
   ConvexTestObject* object = addBox(Point3F(1.5f, 0, 0));
   object->pieces.push_back({Point3F(0, 0, -0.25f), Point3F(0.25f, 0.25f, 0.25f)}); // the lower half only
   tick();
   ASSERT_EQ(convexListSize(object->convexList), 2u);
   BoxConvex* whole = object->findPiece(object->pieces[0]);

   // A second mover above the object reaches only the whole-box piece.
   MoverTestObject other(PlayerObjectType, kUnitBox);
   other.setTransform(placedAt(Point3F(1.5f, 0, 1.0f)));
   container.addObject(&other);
   other.convex.updateWorkingList(other.queryBox(0.1f), StaticObjectType);
   ASSERT_EQ(workingListSize(other.convex), 1u);

   // The first mover walks away: nothing of its own names the pieces now.
   const Box3F far(Point3F(-50, -50, 40), Point3F(-40, -40, 50));
   mover->convex.updateWorkingList(far, StaticObjectType);
   ASSERT_EQ(workingListSize(mover->convex), 0u);

   object->convexList.collectGarbage();
   EXPECT_EQ(convexListSize(object->convexList), 1u);
   EXPECT_EQ(object->convexList.getNext(), whole);
   EXPECT_EQ(workingListSize(other.convex), 1u);

   other.convex.updateWorkingList(far, StaticObjectType);
   container.removeObject(&other);
   object->convexList.collectGarbage();
   EXPECT_EQ(convexListSize(object->convexList), 0u);
   // The mover's states on the deleted pieces went with them.
   EXPECT_EQ(stateListSize(mover->convex), 0u);
}

TEST_F(ConvexScene, DeletingAPieceDeletesItsStatesFromBothListsAndItsWorkingEntries)
{
   ConvexTestObject* a = addBox(Point3F(1.5f, 0, 0));
   ConvexTestObject* b = addBox(Point3F(-1.5f, 0, 0));
   tick();
   ASSERT_EQ(stateListSize(mover->convex), 2u);
   BoxConvex* piece = a->findPiece(a->pieces[0]);
   delete piece;
   EXPECT_EQ(stateListSize(mover->convex), 1u);
   EXPECT_EQ(workingListSize(mover->convex), 1u);
   EXPECT_EQ(convexListSize(a->convexList), 0u);
   // The remaining state is b's.
   CollisionState* state = mover->convex.getStateList().next->state;
   EXPECT_TRUE(state->a == b->findPiece(b->pieces[0]) || state->b == b->findPiece(b->pieces[0]));

   // And a mover's convex deleted first takes its states off the pieces.
   auto second = std::make_unique<MoverTestObject>(PlayerObjectType, kUnitBox);
   second->setTransform(placedAt(Point3F(-2.5f, 0, 0)));
   container.addObject(second.get());
   second->convex.updateWorkingList(second->queryBox(2), StaticObjectType);
   second->convex.updateStateList(second->getTransform(), second->getScale(), nullptr);
   BoxConvex* bPiece = b->findPiece(b->pieces[0]);
   ASSERT_EQ(stateListSize(*bPiece), 2u);
   container.removeObject(second.get());
   second.reset();
   EXPECT_EQ(stateListSize(*bPiece), 1u);
   EXPECT_EQ(workingListSize(mover->convex), 1u);
}

TEST_F(ConvexScene, ASteadyTickLoopTakesNoNewLinks)
{
   for (S32 i = -3; i <= 3; ++i)
      addBox(Point3F(F32(i) * 2.5f, 1.6f, 0));
   ContactList contacts;
   auto loop = [&](U32 ticks) {
      for (U32 t = 0; t < ticks; ++t)
      {
         // Back and forth along x, so pieces leave and enter the lists every few ticks.
         const F32 x = -6.0f + F32(t % 24) * 0.5f;
         mover->moveTo(placedAt(Point3F(x, 0, 0)));
         mover->convex.updateWorkingList(mover->queryBox(1.5f), StaticObjectType);
         mover->convex.findClosestState(mover->getTransform(), mover->getScale(), 10.0f);
         contacts.count = 0;
         mover->convex.getCollisionInfo(mover->getTransform(), mover->getScale(), &contacts, 1.0f);
      }
   };
   loop(48);
   const U32 states = convexStateLinksAllocated(), works = convexWorkLinksAllocated();
   loop(240);
   EXPECT_EQ(convexStateLinksAllocated(), states);
   EXPECT_EQ(convexWorkLinksAllocated(), works);
   EXPECT_GT(works, 0u);
}

// --- nearest features ---------------------------------------------------------------------------------------

TEST(BoxConvex, FeaturesAlongADirection)
{
   TestSceneObject owner(StaticObjectType, Box3F(Point3F(-1, -2, -3), Point3F(1, 2, 3)));
   BoxConvex box;
   box.setObject(&owner);
   box.mHalfSize = Point3F(1, 2, 3);
   const MatrixF moved = placedAt(Point3F(10, 0, 0));
   struct Case
   {
      Point3F direction;
      U32 vertices, edges, faces;
      std::vector<U32> corners; ///< box corners, in the order the set holds them
      Point3F normal;
   };
   const Case cases[] = {
      {{1, 1, 1}, 1, 0, 0, {7}, {}},
      {{1, 0, 0}, 4, 4, 2, {3, 1, 5, 7}, {1, 0, 0}},   // zero counts as non-negative: corner 7, face +x
      {{-1, -1, -1}, 1, 0, 0, {0}, {}},
      {{0, 0, -1}, 4, 4, 2, {0, 1, 3, 2}, {0, 0, -1}}, // corner 3 and the face below it
      {{1, 1, 0}, 2, 1, 0, {7, 3}, {}},                // the edge down from corner 7
      {{-1, 0.001f, -1}, 2, 1, 0, {2, 0}, {}},         // along -y from corner 2
   };
   for (const Case& c : cases)
   {
      ContactFeature set;
      box.getFeatures(moved, c.direction, &set);
      SCOPED_TRACE(testing::Message() << "direction " << c.direction.x << " " << c.direction.y << " " << c.direction.z);
      EXPECT_EQ(set.object, &owner);
      ASSERT_EQ(set.vertices.size(), c.vertices);
      ASSERT_EQ(set.edges.size(), c.edges);
      ASSERT_EQ(set.faces.size(), c.faces);
      for (U32 i = 0; i < c.corners.size(); ++i)
         EXPECT_EQ(set.vertices[i], box.getCorner(c.corners[i]) + Point3F(10, 0, 0)) << i;
      if (c.faces)
      {
         EXPECT_EQ(set.faces[0].normal, c.normal);
         EXPECT_EQ(set.faces[1].normal, c.normal);
         EXPECT_EQ(set.faces[0].vertex[0], 0u);
         EXPECT_EQ(set.faces[0].vertex[2], 2u);
         EXPECT_EQ(set.faces[1].vertex[2], 3u);
         EXPECT_EQ(set.edges[3].vertex[0], 3u);
         EXPECT_EQ(set.edges[3].vertex[1], 0u);
      }
   }

   // Too small to tell corner, edge and face apart.
   box.mHalfSize = Point3F(0.049f, 0.04f, 0.03f);
   ContactFeature set;
   box.getFeatures(moved, Point3F(1, 1, 1), &set);
   EXPECT_EQ(set.vertices.size(), 0u);
   EXPECT_EQ(set.object, &owner);
}

TEST(BoxConvex, SupportAndTheOrthoBoxKeepsWorldAxes)
{
   TestSceneObject owner(StaticObjectType, kUnitBox);
   owner.setTransform(placedAt(Point3F(3, 4, 5), 0.7f));
   OrthoBoxConvex box;
   box.setObject(&owner);
   box.mCenter = Point3F(1, 1, 1);
   box.mHalfSize = Point3F(1, 2, 3);
   EXPECT_EQ(box.support(Point3F(0, -1, 0)), Point3F(2, -1, 4));
   EXPECT_EQ(box.support(Point3F(-1, 0, -0.1f)), Point3F(0, 3, -2));
   const MatrixF& t = box.getTransform();
   EXPECT_EQ(t.getPosition(), Point3F(3, 4, 5));
   EXPECT_EQ(t.getColumn3F(0), Point3F(1, 0, 0));
   owner.setTransform(placedAt(Point3F(-1, 0, 2), 1.2f));
   EXPECT_EQ(box.getTransform().getPosition(), Point3F(-1, 0, 2));
   EXPECT_EQ(box.getType(), U32(BoxConvexType));
}

// --- contacts -----------------------------------------------------------------------------------------------

TEST(ContactFeature, SegmentClosestPoints)
{
   struct Case
   {
      Point3F a0, a1, b0, b1;
      F32 squared; ///< 1e10: no edge contact
      Point3F onA, onB;
   };
   const Case cases[] = {
      {{-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}, 4.0f, {0, 0, 0}, {0, 0, 2}},       // crossing, 2 apart
      {{0, 0, 0}, {2, 0, 0}, {0.5f, 1, -1}, {0.5f, 1, 3}, 1.0f, {0.5f, 0, 0}, {0.5f, 1, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1e10f, {}, {}},                      // parallel
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 1, 0.0001f}, 1e10f, {}, {}},               // antiparallel
      {{-1, 0, 0}, {1, 0, 0}, {3, -1, 1}, {3, 1, 1}, 1e10f, {}, {}},                    // beyond a's end
      {{-1, 0, 0}, {1, 0, 0}, {0, 2, 1}, {0, 4, 1}, 1e10f, {}, {}},                     // beyond b's start
   };
   for (const Case& c : cases)
   {
      Point3F onA(99, 99, 99), onB(99, 99, 99);
      const F32 got = segmentClosestPoints(c.a0, c.a1, c.b0, c.b1, &onA, &onB);
      EXPECT_FLOAT_EQ(got, c.squared);
      if (c.squared < 1e9f)
      {
         EXPECT_EQ(onA, c.onA);
         EXPECT_EQ(onB, c.onB);
      }
   }
}

namespace
{
   /// A unit square in z = 0 as two triangles with the up normal, as a box face gives it.
   ContactFeature squareFace()
   {
      ContactFeature f;
      f.vertices.push_back(Point3F(-1, -1, 0));
      f.vertices.push_back(Point3F(-1, 1, 0));
      f.vertices.push_back(Point3F(1, 1, 0));
      f.vertices.push_back(Point3F(1, -1, 0));
      for (U32 i = 0; i < 4; ++i)
         f.edges.push_back(ContactFeature::Edge{{i, (i + 1) % 4}});
      f.faces.push_back(ContactFeature::Face{Point3F(0, 0, 1), {0, 1, 2}});
      f.faces.push_back(ContactFeature::Face{Point3F(0, 0, 1), {0, 2, 3}});
      return f;
   }
}

TEST(ContactFeature, VertexContactsStopAtTheTolerance)
{
   ContactFeature face = squareFace();
   struct Case
   {
      Point3F p;
      U32 contacts;
   };
   const F32 tol = 0.25f;
   const Case cases[] = {
      {{0.3f, 0.6f, 0.25f}, 1},    // exactly at the tolerance counts
      {{0.3f, 0.6f, 0.2501f}, 0},  // a little beyond does not
      {{0.3f, 0.6f, -0.25f}, 1},   // below, within the tolerance
      {{0.3f, 0.6f, -0.2501f}, 0},
      {{1.2f, 0.6f, 0.1f}, 0},     // outside the face
      {{0.3f, 0.3f, 0.1f}, 0},     // on the diagonal both triangles' shared edge fails the strict test
   };
   for (const Case& c : cases)
   {
      ContactList list;
      face.testVertex(c.p, &list, false, tol);
      EXPECT_EQ(list.count, c.contacts) << c.p.x << " " << c.p.y << " " << c.p.z;
      if (list.count)
      {
         EXPECT_EQ(list.contacts[0].point, c.p);
         EXPECT_EQ(list.contacts[0].normal, Point3F(0, 0, 1));
         EXPECT_FLOAT_EQ(list.contacts[0].distance, c.p.z);
      }
   }
   ContactList flipped;
   face.testVertex(Point3F(0.5f, -0.2f, 0.1f), &flipped, true, tol);
   ASSERT_EQ(flipped.count, 1u);
   EXPECT_EQ(flipped.contacts[0].normal, Point3F(0, 0, -1));
}

TEST(ContactFeature, ContactsStopAtSixtyFour)
{
   ContactFeature face = squareFace();
   ContactList list;
   for (U32 i = 0; i < 80; ++i)
      face.testVertex(Point3F(0.5f, -0.2f, 0.01f * F32(i % 10)), &list, false, 1.0f);
   EXPECT_EQ(list.count, ContactList::MaxContacts);

   ContactFeature edges = squareFace();
   edges.faces.clear();
   ContactList full;
   full.count = 64;
   edges.testEdge(&edges, Point3F(0, -2, 0.1f), Point3F(0, 2, 0.1f), &full, 1.0f);
   EXPECT_EQ(full.count, 64u);
}

TEST(ContactFeature, EdgeContactsCarryTheSignedDistanceAndDirection)
{
   // Two edge features with no faces enclose nothing: their contact is a separation from b towards a.
   ContactFeature a, b;
   a.vertices = {Point3F(-1, 0, 0.2f), Point3F(1, 0, 0.2f)};
   a.edges.push_back({{0, 1}});
   b.vertices = {Point3F(0, -1, 0), Point3F(0, 1, 0)};
   b.edges.push_back({{0, 1}});
   ContactList list;
   b.testEdge(&a, a.vertices[0], a.vertices[1], &list, 0.3f);
   ASSERT_EQ(list.count, 1u);
   EXPECT_FLOAT_EQ(list.contacts[0].distance, 0.2f);
   EXPECT_NEAR(list.contacts[0].normal.z, 1.0f, 1e-6f);
   EXPECT_EQ(list.contacts[0].point, Point3F(0, 0, 0.2f));

   // B a face: a's edge outside it is a separation with the direction from b to a.
   ContactFeature face = squareFace();
   ContactFeature lone;
   lone.vertices = {Point3F(-0.5f, 0.5f, 0.1f), Point3F(0.5f, 2, 0.1f)}; // crosses only the y = 1 side
   lone.faces.push_back(ContactFeature::Face{Point3F(0, 0, -1), {0, 1, 0}});
   ContactList separated;
   face.testEdge(&lone, lone.vertices[0], lone.vertices[1], &separated, 0.3f);
   ASSERT_EQ(separated.count, 1u);
   EXPECT_NEAR(separated.contacts[0].distance, 0.1f, 1e-6f);
   EXPECT_NEAR(separated.contacts[0].normal.z, 1.0f, 1e-5f);
   EXPECT_NEAR(separated.contacts[0].point.x, -1.0f / 6, 1e-6f);
   EXPECT_NEAR(separated.contacts[0].point.y, 1.0f, 1e-6f);
}

TEST_F(ConvexScene, ABoxRestingOnALargerOneTouchesAtItsFourBottomCorners)
{
   const F32 angle = F32(M_PI / 6);
   const F32 gap = 0.01f;
   ConvexTestObject* floor = addBox(Point3F(0, 0, -1), Box3F(Point3F(-3, -3, -1), Point3F(3, 3, 1)));
   mover->moveTo(placedAt(Point3F(0.2f, -0.1f, 0.5f + gap), angle));

   mover->convex.updateWorkingList(mover->queryBox(0.5f), StaticObjectType);
   CollisionState* closest = mover->convex.findClosestState(mover->getTransform(), mover->getScale(), 1.0f);
   ASSERT_NE(closest, nullptr);
   EXPECT_NEAR(closest->dist, gap, 1e-4f);

   ContactList list;
   ASSERT_TRUE(mover->convex.getCollisionInfo(mover->getTransform(), mover->getScale(), &list, 0.05f));
   ASSERT_EQ(list.count, 4u);
   std::vector<Point3F> expected;
   for (U32 k = 0; k < 4; ++k)
   {
      Point3F p = mover->convex.getCorner(k);
      mover->getTransform().mulP(p);
      expected.push_back(p);
   }
   for (U32 i = 0; i < list.count; ++i)
   {
      const ContactRecord& r = list.contacts[i];
      EXPECT_NEAR(r.normal.x, 0, 1e-6f);
      EXPECT_NEAR(r.normal.y, 0, 1e-6f);
      EXPECT_NEAR(r.normal.z, 1, 1e-6f);
      EXPECT_NEAR(r.distance, gap, 1e-4f);
      EXPECT_EQ(r.object, floor);
      U32 matches = 0;
      for (const Point3F& p : expected)
         matches += (r.point - p).len() < 1e-4f;
      EXPECT_EQ(matches, 1u) << "contact " << i;
      for (U32 j = 0; j < i; ++j)
         EXPECT_GT((r.point - list.contacts[j].point).len(), 0.1f);
   }

   // Beyond the tolerance nothing is added.
   ContactList none;
   EXPECT_FALSE(mover->convex.getCollisionInfo(mover->getTransform(), mover->getScale(), &none, 0.005f));
}

TEST(BoxConvex, PolygonsAreTheSixOutwardFacesOverTheEightCorners)
{
   // Turned a quarter about z (x to y) and moved; stretched along its own x.
   MatrixF place(true);
   place.setColumn(0, Point3F(0, 1, 0));
   place.setColumn(1, Point3F(-1, 0, 0));
   place.setPosition(Point3F(10, 0, 0));
   TestSceneObject owner(StaticObjectType, Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   owner.setTransform(place);
   owner.setScale(Point3F(2, 1, 1));

   BoxConvex box;
   box.setObject(&owner);
   box.mHalfSize = Point3F(1, 1, 1);
   ConcretePolyList list;
   list.addPoint(Point3F(0, 0, 0)); // the list already holds a point: indices start after it
   box.getPolyList(&list);

   ASSERT_EQ(list.mPoints.size(), 9u);
   EXPECT_EQ(list.mPoints[1 + 0], Point3F(11, -2, -1));
   EXPECT_EQ(list.mPoints[1 + 7], Point3F(9, 2, 1));
   EXPECT_EQ(list.mPoints[1 + 1], Point3F(11, 2, -1)); // +x of the box is +y of the world
   ASSERT_EQ(list.mPolygons.size(), 6u);
   for (U32 f = 0; f < 6; ++f)
   {
      const ConcretePolyList::Polygon& poly = list.mPolygons[f];
      EXPECT_EQ(poly.surfaceKey, f);
      EXPECT_EQ(poly.object, &owner);
      EXPECT_EQ(poly.material, nullptr);
      ASSERT_EQ(poly.vertexCount, 4u);
      for (U32 i = 0; i < 4; ++i)
      {
         const U32 index = list.mIndices[poly.vertexStart + i];
         EXPECT_EQ(index, 1 + BoxConvex::smFaces[f].corner[i]);
         EXPECT_NEAR(poly.plane.distToPlane(list.mPoints[index]), 0.0f, 1e-5f) << "face " << f;
      }
      // Outward: the centre lies behind every face, by the half size along that face's axis.
      const F32 depth = BoxConvex::smFaces[f].axis == 0 ? 2.0f : 1.0f;
      EXPECT_NEAR(poly.plane.distToPlane(Point3F(10, 0, 0)), -depth, 1e-5f) << "face " << f;
   }

   // The world-axis box ignores the turn and the scale's direction follows the world.
   OrthoBoxConvex ortho;
   ortho.setObject(&owner);
   ortho.mHalfSize = Point3F(1, 1, 1);
   ConcretePolyList orthoList;
   ortho.getPolyList(&orthoList);
   EXPECT_EQ(orthoList.mPoints[7], Point3F(12, 1, 1));
}
