// GJK distances between box pieces and a scaled hull against a numpy brute force, overlap, the don't-care
// early answer, swapping and the search for the closest state.
#include "convexTestObjects.h"
#include "math/mAngAxis.h"
#include "sceneGraph/collision/gjk.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
   const char* const kReference = "sceneGraph/collision/gjkReference.py";

   /// A box piece that counts the support points asked of it.
   class CountingBox : public BoxConvex
   {
   public:
      mutable U32 supports = 0;
      Point3F support(const VectorF& d) const override
      {
         supports++;
         return BoxConvex::support(d);
      }
   };

   /// Two box pieces on their own objects and one state between them.
   struct Pair
   {
      TestSceneObject objectA, objectB;
      CountingBox a, b;
      GjkCollisionState state;

      Pair(const Point3F& halfA, const MatrixF& placeA, const Point3F& halfB, const MatrixF& placeB)
         : objectA(StaticObjectType, Box3F(-halfA, halfA)), objectB(StaticObjectType, Box3F(-halfB, halfB))
      {
         objectA.setTransform(placeA);
         objectB.setTransform(placeB);
         a.setObject(&objectA);
         a.mHalfSize = halfA;
         b.setObject(&objectB);
         b.mHalfSize = halfB;
         state.set(&a, &b, placeA, placeB);
      }

      F32 distance(F32 dontCare)
      {
         a.supports = b.supports = 0;
         return state.distance(objectA.getTransform(), objectB.getTransform(), dontCare);
      }
   };

   std::unique_ptr<Pair> pairFrom(const std::vector<double>& in)
   {
      const Point3F halfA{F32(in[0]), F32(in[1]), F32(in[2])};
      const Point3F halfB{F32(in[19]), F32(in[20]), F32(in[21])};
      return std::make_unique<Pair>(halfA, matrixFrom(in, 3), halfB, matrixFrom(in, 22));
   }

   MatrixF placedAt(const Point3F& position, Point3F axis = Point3F(0, 0, 1), F32 angle = 0.0f)
   {
      axis.normalize();
      MatrixF m;
      AngAxisF(axis, angle).setMatrix(&m);
      m.setPosition(position);
      return m;
   }

   // Each distance call asks each piece once to start and once per pass, and makes at most 16 passes.
   constexpr U32 kMostSupports = 1 + GjkCollisionState::MaxIterations + 1;
}

TEST(GjkCollisionState, DistancesOfRotatedBoxesMatchTheBruteForce)
{
   const auto& cases = referenceCases("boxDistance", kReference);
   ASSERT_GE(cases.size(), 50u);
   for (const ReferenceCase& c : cases)
   {
      auto pair = pairFrom(c.in);
      const F32 d = pair->distance(1e30f);
      EXPECT_NEAR(d, c.out[0], 1e-3) << "case " << (&c - cases.data());
      EXPECT_NEAR(pair->state.dist, d, 1e-6f);
      EXPECT_LE(pair->a.supports, kMostSupports);
      EXPECT_LE(pair->b.supports, kMostSupports);
      // The separation runs from b's closest point to a's and has the distance's length.
      EXPECT_NEAR(pair->state.v.len(), d, 1e-3f);

      // A second call from the state it left answers the same.
      EXPECT_NEAR(pair->distance(1e30f), d, 1e-5f);
   }
}

TEST(GjkCollisionState, OverlappingBoxesEndWithTheFullSimplexAndZero)
{
   const auto& cases = referenceCases("boxOverlap", kReference);
   ASSERT_GE(cases.size(), 10u);
   U32 full = 0;
   for (const ReferenceCase& c : cases)
   {
      auto pair = pairFrom(c.in);
      const F32 d = pair->distance(1e30f);
      // Shallow overlaps may stop on the closeness bound just short of the full simplex.
      EXPECT_LE(d, 0.001f) << "case " << (&c - cases.data());
      EXPECT_LE(pair->a.supports, kMostSupports);
      if (pair->state.getBits() == 15)
      {
         full++;
         EXPECT_EQ(d, 0.0f);
         EXPECT_EQ(pair->state.dist, 0.0f);
      }
   }
   EXPECT_GT(full, cases.size() / 2);

   // A box well inside a larger turned one: the full simplex, always.
   Pair deep(Point3F(1, 1, 1), placedAt(Point3F(0.2f, 0.1f, 0)), Point3F(2, 3, 2),
             placedAt(Point3F(0, 0, 0.3f), Point3F(1, 2, 3), 0.6f));
   EXPECT_EQ(deep.distance(1e30f), 0.0f);
   EXPECT_EQ(deep.state.getBits(), 15u);
}

TEST(GjkCollisionState, AnswersEarlyBeyondTheDontCareDistance)
{
   // Unit boxes whose facing sides are 3 apart.
   Pair pair(Point3F(0.5f, 0.5f, 0.5f), placedAt(Point3F(0, 0, 0)), Point3F(0.5f, 0.5f, 0.5f),
             placedAt(Point3F(4, 0.2f, -0.1f)));
   const F32 early = pair.distance(1.0f);
   EXPECT_GT(early, 1.0f);
   EXPECT_LE(early, 3.0f + 1e-4f);
   EXPECT_NEAR(pair.distance(10.0f), 3.0f, 1e-3f);
   EXPECT_NEAR(pair.state.v.x, -3.0f, 1e-3f);
}

TEST(GjkCollisionState, CoincidentFirstSupportPointsAnswerZeroAtOnce)
{
   // The support points along zero are the boxes' maximum corners, both at (1, 1, 1) in the world.
   Pair pair(Point3F(1, 1, 1), placedAt(Point3F(0, 0, 0)), Point3F(0.5f, 0.5f, 0.5f),
             placedAt(Point3F(0.5f, 0.5f, 0.5f)));
   EXPECT_EQ(pair.distance(10.0f), 0.0f);
   EXPECT_EQ(pair.state.getIterations(), 0u);
   EXPECT_EQ(pair.a.supports, 2u);
}

TEST(GjkCollisionState, SwapTwiceRestoresTheStateExactly)
{
   Pair pair(Point3F(0.5f, 1, 2), placedAt(Point3F(0, 0, 0), Point3F(1, 1, 0), 0.4f), Point3F(1, 1, 1),
             placedAt(Point3F(4, 1, -2), Point3F(0, 1, 1), -1.1f));
   pair.distance(1e30f);
   std::vector<unsigned char> before(sizeof(GjkCollisionState));
   std::memcpy(before.data(), static_cast<void*>(&pair.state), before.size());
   const VectorF v = pair.state.v;
   ConvexStateLink* linkA = pair.state.stateLinkA;

   pair.state.swap();
   EXPECT_EQ(pair.state.a, &pair.b);
   EXPECT_EQ(pair.state.b, &pair.a);
   EXPECT_EQ(pair.state.stateLinkB, linkA);
   EXPECT_EQ(pair.state.v, -v);
   pair.state.swap();
   EXPECT_EQ(std::memcmp(before.data(), static_cast<void*>(&pair.state), before.size()), 0);
}

TEST(GjkCollisionState, SetTakesTwoLinksNamingTheState)
{
   Pair pair(Point3F(1, 1, 1), placedAt(Point3F(0, 0, 0)), Point3F(1, 1, 1), placedAt(Point3F(5, 0, 0)));
   ASSERT_NE(pair.state.stateLinkA, nullptr);
   ASSERT_NE(pair.state.stateLinkB, pair.state.stateLinkA);
   EXPECT_EQ(pair.state.stateLinkA->state, &pair.state);
   EXPECT_EQ(pair.state.stateLinkB->state, &pair.state);
   // Started from the maximum corners: (1, 1, 1) and (6, 1, 1).
   EXPECT_EQ(pair.state.v, Point3F(-5, 0, 0));
   EXPECT_EQ(pair.state.dist, 5.0f);
}

namespace
{
   /// A convex hull of a few points; its support point is the vertex furthest along the direction.
   class HullConvex : public Convex
   {
   public:
      std::vector<Point3F> vertices;
      Point3F support(const VectorF& d) const override
      {
         Point3F best = vertices.front();
         for (const Point3F& p : vertices)
            if (mDot(p, d) > mDot(best, d))
               best = p;
         return best;
      }
   };
}

TEST(GjkCollisionState, AHullPlacedWithANonUniformScaleMeetsTheBruteForce)
{
   const auto& cases = referenceCases("hullToSlab", kReference);
   ASSERT_GE(cases.size(), 20u);
   for (const ReferenceCase& c : cases)
   {
      HullConvex hull;
      for (size_t i = 32; i + 2 < c.in.size(); i += 3)
         hull.vertices.push_back(Point3F(F32(c.in[i]), F32(c.in[i + 1]), F32(c.in[i + 2])));
      BoxConvex slab;
      slab.mHalfSize = Point3F(0.5f, 50.0f, 50.0f);
      const MatrixF hullToWorld = matrixFrom(c.in, 0);
      const MatrixF slabToWorld = matrixFrom(c.in, 16);
      const VectorF towardSlab(F32(c.out[1]), F32(c.out[2]), F32(c.out[3]));
      const size_t at = size_t(&c - cases.data());

      GjkCollisionState state;
      state.set(&hull, &slab, hullToWorld, slabToWorld);
      EXPECT_NEAR(state.distance(hullToWorld, slabToWorld, 1e30f), c.out[0], 1e-3) << "case " << at;
      // The separation runs from the slab's face back to the hull.
      EXPECT_NEAR(mDot(state.v, towardSlab), -c.out[0], 1e-3) << "case " << at;

      // The hull as the second piece answers the same.
      state.swap();
      EXPECT_NEAR(state.distance(slabToWorld, hullToWorld, 1e30f), c.out[0], 1e-3) << "case " << at;
      EXPECT_NEAR(mDot(state.v, towardSlab), c.out[0], 1e-3) << "case " << at;
   }
}

namespace
{
   class ClosestStateScene : public ::testing::Test
   {
   protected:
      Container container;
      MoverTestObject mover{PlayerObjectType, Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f))};
      ConvexTestObject nearer{StaticObjectType, Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f))};
      ConvexTestObject farther{StaticObjectType, Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1))};

      void SetUp() override
      {
         mover.setTransform(placedAt(Point3F(0, 0, 0)));
         // Both within the mover's box grown by 1, where states are kept.
         nearer.setTransform(placedAt(Point3F(0, 1.6f, 0))); // 0.6 away
         farther.setTransform(placedAt(Point3F(-2.4f, 0, 0))); // 0.9 away
         for (SceneObject* o : {static_cast<SceneObject*>(&mover), static_cast<SceneObject*>(&nearer),
                                static_cast<SceneObject*>(&farther)})
            container.addObject(o);
         mover.convex.updateWorkingList(mover.queryBox(4), StaticObjectType);
      }
      void TearDown() override
      {
         container.removeObject(&mover);
         container.removeObject(&nearer);
         container.removeObject(&farther);
      }
   };
}

TEST_F(ClosestStateScene, TheNearerStateOrNullWhenAllAreBeyondTheDontCareDistance)
{
   CollisionState* state = mover.convex.findClosestState(mover.getTransform(), mover.getScale(), 10.0f);
   ASSERT_NE(state, nullptr);
   EXPECT_EQ(state->a, &mover.convex);
   EXPECT_EQ(state->b->getObject(), &nearer);
   EXPECT_NEAR(state->dist, 0.6f, 1e-3f);
   EXPECT_EQ(stateListSize(mover.convex), 2u);
   const F32 d = state->dist;

   EXPECT_EQ(mover.convex.findClosestState(mover.getTransform(), mover.getScale(), 0.5f), nullptr);
   // Exactly at the distance does not count either.
   EXPECT_EQ(mover.convex.findClosestState(mover.getTransform(), mover.getScale(), d), nullptr);

   // Once the other comes nearer it is chosen.
   farther.moveTo(placedAt(Point3F(-1.8f, 0, 0)));
   state = mover.convex.findClosestState(mover.getTransform(), mover.getScale(), 10.0f);
   ASSERT_NE(state, nullptr);
   EXPECT_EQ(state->b->getObject(), &farther);
   EXPECT_NEAR(state->dist, 0.3f, 1e-3f);
}

TEST_F(ClosestStateScene, AScaledMoverIsMeasuredAtItsScaledSize)
{
   mover.setScale(Point3F(2, 1, 1)); // now reaches to x = -1, 0.4 from the farther box
   CollisionState* state = mover.convex.findClosestState(mover.getTransform(), mover.getScale(), 10.0f);
   ASSERT_NE(state, nullptr);
   EXPECT_EQ(state->b->getObject(), &farther);
   EXPECT_NEAR(state->dist, 0.4f, 1e-3f);
}
