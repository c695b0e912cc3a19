// Ray casts and box collisions of the container against a loop over every object: nearest hits of random
// segments among rotated, scaled boxes and spheres, the tie rule, distances, and the segments that need
// care (zero scales, numbers that are not finite, very long and very far segments).
#include "math/mAngAxis.h"
#include "sceneTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace
{
   // The position goes in after the rotation is written. The axis is used as given, so callers
   // pass one of unit length.
   MatrixF place(const Point3F& axis, F32 angle, const Point3F& position)
   {
      MatrixF m;
      AngAxisF(axis, angle).setMatrix(&m);
      m.setPosition(position);
      return m;
   }

   struct Hit
   {
      bool hit = false;
      // Times along a segment run from 0 to 1, so 2 lets the first hit found compare as nearer.
      F32 t = 2.0f;
      SceneObject* object = nullptr;
      Point3F normal;
   };

   /// The world normal of an object-space normal: through the inverse transpose of rotation x scale.
   Point3F worldNormal(const SceneObject& object, const Point3F& n)
   {
      const Point3F& s = object.getScale();
      // Dividing by the scale and then rotating is that inverse transpose. With scale (2, 1, 1)
      // the normal direction (1, 1, 0) becomes (0.5, 1, 0), leaning away from the stretched axis.
      // The division changes the length, hence the normalize, and no scale component may be zero.
      Point3F scaled(n.x / s.x, n.y / s.y, n.z / s.z);
      Point3F out;
      object.getTransform().mulV(scaled, &out);
      out.normalize();
      return out;
   }

   /// The nearest hit a loop over every object finds, each object tested in its own space.
   Hit bruteForceRay(const std::vector<std::unique_ptr<TestSceneObject>>& objects, const Point3F& start,
                     const Point3F& end, U32 mask)
   {
      Hit best;
      for (const auto& object : objects)
      {
         if (!(object->getTypeMask() & mask) || !object->isCollisionEnabled())
            continue;
         // Rotation and position are undone first and the scale last, the reverse of how an object
         // is placed. For an unrotated object at x = 10 with scale 2, world x = 14 becomes 4 and
         // then 2. The mapping is affine, so a time found in object space is also the time along
         // the world segment, and times of different objects can be compared.
         Point3F xs, xe;
         object->getWorldTransform().mulP(start, &xs);
         object->getWorldTransform().mulP(end, &xe);
         xs.convolveInverse(object->getScale());
         xe.convolveInverse(object->getScale());
         RayInfo info;
         if (object->castRay(xs, xe, &info) && info.t < best.t)
         {
            best.hit = true;
            best.t = info.t;
            best.object = object.get();
            best.normal = worldNormal(*object, info.normal);
         }
      }
      return best;
   }

   // A random scene that owns its objects and the container they are in. All draws come from one
   // generator, so each result depends on how many draws came before it. A seed repeats a scene
   // within one build, but the order in which arguments are evaluated is left to the compiler.
   class RayScene
   {
   public:
      RayScene(U32 seed, U32 count) : mRandom(seed)
      {
         for (U32 i = 0; i < count; ++i)
         {
            // Nine objects in ten are small. The others have half extents of up to 1200 units
            // before scaling, enough to lie across many 64-unit bins.
            const F32 size = uniform(0.0f, 1.0f) < 0.9f ? uniform(1.0f, 30.0f) : uniform(100.0f, 1200.0f);
            const Point3F half(size * uniform(0.3f, 1.0f), size * uniform(0.3f, 1.0f), uniform(1.0f, 30.0f));
            // The divisors 7, 3 and 50 share no factor, so type, shape and disabled collision mix
            // in every combination. Object 0 is a disabled marker sphere, object 21 an enabled
            // one.
            auto object = std::make_unique<TestSceneObject>(i % 7 == 0 ? MarkerObjectType : StaticObjectType,
                                                            Box3F(-half, half));
            object->shape = i % 3 == 0 ? TestSceneObject::SphereShape : TestSceneObject::BoxShape;
            object->setScale(Point3F(uniform(0.5f, 2.0f), uniform(0.5f, 2.0f), uniform(0.5f, 2.0f)));
            object->setTransform(randomPlace());
            if (i % 50 == 0)
               object->disableCollision();
            // The object joins with its final scale and place. The container gets a plain pointer,
            // which stays good when the unique_ptr moves into the vector, because the object
            // itself does not move.
            mContainer.addObject(object.get());
            mObjects.push_back(std::move(object));
         }
      }
      // Members are destroyed in reverse order, objects before the container, so each object is
      // taken out here while both still exist.
      ~RayScene()
      {
         for (auto& object : mObjects)
            mContainer.removeObject(object.get());
      }

      F32 uniform(F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(mRandom); }
      Point3F point(F32 extent, F32 zExtent = 40.0f)
      {
         return Point3F(uniform(-extent, extent), uniform(-extent, extent), uniform(-zExtent, zExtent));
      }
      MatrixF randomPlace()
      {
         Point3F axis(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
         if (axis.isZero())
            axis.set(0, 0, 1);
         axis.normalize();
         return place(axis, uniform(-3.1f, 3.1f), point(3000.0f));
      }
      // Moves about three objects in ten while they are in the container, so the next round also
      // checks that the grid followed them.
      void shuffle()
      {
         for (auto& object : mObjects)
            if (uniform(0.0f, 1.0f) < 0.3f)
               object->moveTo(randomPlace());
      }

      /// Segments of the kinds that walk the grid differently.
      void segment(int kind, Point3F& start, Point3F& end)
      {
         start = point(3000.0f);
         switch (kind % 6)
         {
         case 0: // short
            end = start + point(50.0f, 20.0f);
            break;
         case 1: // vertical
            end = start;
            end.z = -start.z;
            break;
         case 2: // along a bin edge
            // The cast to S32 cuts towards zero: 200 gives 3 and then 192, and -200 gives -192.
            // Only y changes afterwards, so the whole segment stays on the boundary between two
            // columns of bins.
            start.x = F32(S32(start.x / 64.0f)) * 64.0f;
            end = start;
            end.y += uniform(-2500.0f, 2500.0f);
            break;
         case 3: // across many 1024-unit chunks
            end = start + Point3F(uniform(-9000.0f, 9000.0f), uniform(-3000.0f, 3000.0f), uniform(-20.0f, 20.0f));
            break;
         case 4: // negative
            // Both ends have x and y at or below zero, where rounding down and cutting towards
            // zero pick different bins.
            start = Point3F(-uniform(0.0f, 3000.0f), -uniform(0.0f, 3000.0f), uniform(-40, 40));
            end = start - Point3F(uniform(0.0f, 1500.0f), uniform(0.0f, 1500.0f), uniform(-10, 10));
            break;
         default: // long enough that marching would take more slices than the grid has bins
            // A chunk is 1024 / 64 = 16 bins wide, so the grid has 256 bins, while 40000 units
            // along one axis make 625 slices.
            end = start + Point3F(uniform(-40000.0f, 40000.0f), uniform(-40000.0f, 40000.0f), 0.0f);
            break;
         }
      }

      Container& container() { return mContainer; }
      const std::vector<std::unique_ptr<TestSceneObject>>& objects() const { return mObjects; }

   private:
      std::mt19937 mRandom;
      Container mContainer;
      std::vector<std::unique_ptr<TestSceneObject>> mObjects;
   };
}

TEST(ContainerRayCast, NearestHitMatchesALoopOverEveryObject)
{
   RayScene scene(4242, 3000);
   U32 hits = 0;
   for (int round = 0; round < 4; ++round)
   {
      for (int i = 0; i < 240; ++i)
      {
         Point3F start, end;
         scene.segment(i, start, end);
         // The steps of 5 and 6 repeat together every 30 segments, so in 240 segments each of the
         // six kinds is cast 8 times for markers alone.
         const U32 mask = i % 5 == 0 ? MarkerObjectType : ~0u;
         const Hit expected = bruteForceRay(scene.objects(), start, end, mask);
         RayInfo info;
         const bool hit = scene.container().castRay(start, end, mask, &info);
         ASSERT_EQ(hit, expected.hit) << "round " << round << " segment " << i;
         if (!hit)
            continue;
         hits++;
         EXPECT_NEAR(info.t, expected.t, 1e-5f) << "segment " << i;
         EXPECT_EQ(info.object, expected.object) << "segment " << i;
         Point3F point;
         point.interpolate(start, end, expected.t);
         // The allowed error grows with the segment, as float rounding does: 0.001 up to a length
         // of 1000, and 0.005 for a length of 5000.
         const F32 tolerance = 1e-3f * getMax(1.0f, (end - start).len() * 1e-3f);
         EXPECT_NEAR(info.point.x, point.x, tolerance);
         EXPECT_NEAR(info.point.y, point.y, tolerance);
         EXPECT_NEAR(info.point.z, point.z, tolerance);
         EXPECT_NEAR(info.normal.x, expected.normal.x, 1e-4f) << "segment " << i;
         EXPECT_NEAR(info.normal.y, expected.normal.y, 1e-4f) << "segment " << i;
         EXPECT_NEAR(info.normal.z, expected.normal.z, 1e-4f) << "segment " << i;
         // The rendered cast goes through the same walk.
         RayInfo rendered;
         ASSERT_TRUE(scene.container().castRayRendered(start, end, mask, &rendered));
         EXPECT_EQ(rendered.object, info.object);
      }
      scene.shuffle();
   }
   // Two casts that both miss agree as well, so the test also requires enough real hits among its
   // 960 segments.
   EXPECT_GT(hits, 200u);
}

TEST(ContainerRayCast, EqualTimesKeepTheOverflowObjectThenTheFirstInBinOrder)
{
   Container container;
   // Every segment "hits" these at t = 0.5.
   TestSceneObject huge(StaticObjectType, Box3F(-1000, -1000, -10, 1000, 1000, 10)); // overflow bin
   TestSceneObject lower(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5));
   TestSceneObject upper(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5));
   for (TestSceneObject* o : {&huge, &lower, &upper})
   {
      // With all three times equal, only the order of testing can pick the winner. They are added
      // in the reverse of the expected order, so the order of adding cannot explain the result.
      o->shape = TestSceneObject::FixedT;
      o->fixedDistance = 123.0f;
   }
   lower.setTransform(place(Point3F(0, 0, 1), 0.0f, Point3F(10, 10, 0)));  // bin 0
   upper.setTransform(place(Point3F(0, 0, 1), 0.0f, Point3F(10, 100, 0))); // bin 16
   container.addObject(&upper);
   container.addObject(&lower);
   container.addObject(&huge);

   RayInfo info;
   // Bins are 64 units wide and 16 make a row, so y = 10 lies in row 0 and y = 100 in row 1, bin
   // 16. The segment passes both, and its middle is y = 60.
   ASSERT_TRUE(container.castRay(Point3F(10, 0, 0), Point3F(10, 120, 0), ~0u, &info));
   EXPECT_EQ(info.object, &huge);
   EXPECT_FLOAT_EQ(info.distance, 123.0f); // an overflow hit keeps its own distance
   EXPECT_EQ(info.point, Point3F(10, 60, 0));

   container.removeObject(&huge);
   for (const auto& [from, to] : {std::pair(Point3F(10, 0, 0), Point3F(10, 120, 0)),
                                  std::pair(Point3F(10, 120, 0), Point3F(10, 0, 0))})
   {
      ASSERT_TRUE(container.castRay(from, to, ~0u, &info));
      EXPECT_EQ(info.object, &lower); // the column walks up from the lower bin whatever the direction
      EXPECT_FLOAT_EQ(info.distance, 120.0f); // a grid hit reports the segment's length
   }
   container.removeObject(&lower);
   container.removeObject(&upper);
}

TEST(ContainerRayCast, ObjectsWithAZeroScaleComponentAreSkipped)
{
   Container container;
   TestSceneObject flat(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5));
   TestSceneObject behind(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5));
   // The flat object lies at z = 0, right in the path at time 10 / 50 = 0.2. Mapping the segment
   // into its space would divide by zero. The top of the other box is at z = -15, which gives (10
   // + 15) / 50 = 0.5.
   flat.setScale(Point3F(1, 1, 0));
   behind.setTransform(place(Point3F(0, 0, 1), 0.0f, Point3F(0, 0, -20)));
   container.addObject(&flat);
   container.addObject(&behind);

   RayInfo info;
   ASSERT_TRUE(container.castRay(Point3F(0, 0, 10), Point3F(0, 0, -40), ~0u, &info));
   EXPECT_EQ(info.object, &behind);
   EXPECT_TRUE(std::isfinite(info.t) && std::isfinite(info.point.z));
   // The object is passed over before it is asked, rather than having its answer thrown away.
   EXPECT_EQ(flat.castRayCalls, 0u);

   ASSERT_TRUE(container.collideBox(Point3F(0, 0, 10), Point3F(0, 0, -40), ~0u, &info));
   EXPECT_EQ(info.object, &behind);
   EXPECT_NEAR(info.t, 25.0f / 50.0f, 1e-6f);
   container.removeObject(&flat);
   container.removeObject(&behind);
}

TEST(ContainerRayCast, SegmentsThatAreNotFiniteHitNothing)
{
   Container container;
   TestSceneObject global(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5));
   global.setGlobalBounds();
   global.resetWorldBox();
   // This shape reports a hit for any segment it is asked about, so a false from castRay has to be
   // the container's own decision.
   global.shape = TestSceneObject::FixedT;
   container.addObject(&global);
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   for (const Point3F& bad : {Point3F(nan, 0, 0), Point3F(0, inf, 0), Point3F(0, 0, -inf)})
   {
      RayInfo info;
      EXPECT_FALSE(container.castRay(bad, Point3F(0, 0, 0), ~0u, &info));
      EXPECT_FALSE(container.castRay(Point3F(0, 0, 0), bad, ~0u, &info));
      EXPECT_FALSE(container.collideBox(bad, Point3F(0, 0, 0), ~0u, &info));
   }
   container.removeObject(&global);
}

TEST(ContainerRayCast, VeryLongAndVeryFarSegmentsFindTheNearestHit)
{
   Container container;
   // A diagonal segment crossing tens of thousands of units on both axes: marching it would take more
   // slices than the grid has bins, so the walk visits each bin once instead.
   const Point3F from(-20000, -15000, 0), to(20000, 17000, 0);
   TestSceneObject first(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5));
   TestSceneObject second(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5));
   Point3F at;
   // This puts the first box at (-8000, -5400) and the second at (8000, 7400). Cast the other way,
   // the second is the nearer one.
   at.interpolate(from, to, 0.3f);
   first.setTransform(place(Point3F(0, 0, 1), 0.0f, at));
   at.interpolate(from, to, 0.7f);
   second.setTransform(place(Point3F(0, 0, 1), 0.0f, at));
   container.addObject(&first);
   container.addObject(&second);
   RayInfo info;
   ASSERT_TRUE(container.castRay(from, to, ~0u, &info));
   EXPECT_EQ(info.object, &first);
   ASSERT_TRUE(container.castRay(to, from, ~0u, &info));
   EXPECT_EQ(info.object, &second);
   // The counts are read before the third cast adds to them. The farther object is asked in each
   // cast too, so a hit does not end this walk early.
   EXPECT_EQ(first.castRayCalls, 2u); // once per cast, however many bins it lies in
   EXPECT_EQ(second.castRayCalls, 2u);

   // Near 3e9 a 64-unit step vanishes in the float spacing, so the march cannot advance; the cast ends
   // and still finds the box the segment crosses.
   TestSceneObject distant(StaticObjectType, Box3F(-300, -300, -5, 300, 300, 5));
   // Between 2^31 and 2^32 floats lie 256 apart, so adding 64 rounds back to the same number. The
   // offsets of 1500 below round to 1536, which still leaves a segment through the middle of the
   // box.
   distant.setTransform(place(Point3F(0, 0, 1), 0.0f, Point3F(3e9f, 3e9f, 0)));
   container.addObject(&distant);
   ASSERT_TRUE(container.castRay(Point3F(3e9f - 1500.0f, 3e9f - 1500.0f, 0),
                                 Point3F(3e9f + 1500.0f, 3e9f + 1500.0f, 0), ~0u, &info));
   EXPECT_EQ(info.object, &distant);
   for (TestSceneObject* o : {&first, &second, &distant})
      container.removeObject(o);
}

TEST(ContainerRayCast, CollideBoxKeepsTheNearestObjectBoxHit)
{
   RayScene scene(777, 400);
   std::mt19937 random(5);
   std::uniform_real_distribution<F32> coordinate(-3000.0f, 3000.0f);
   U32 hits = 0;
   for (int i = 0; i < 300; ++i)
   {
      // Each segment drops from z = 30 to z = -30 while drifting up to 600 units on each axis, so
      // it passes through the layer the objects are placed in.
      const Point3F start(coordinate(random), coordinate(random), 30.0f);
      const Point3F end = start + Point3F(coordinate(random) * 0.2f, coordinate(random) * 0.2f, -60.0f);
      F32 bestT = 2.0f;
      SceneObject* bestObject = nullptr;
      Point3F bestNormal;
      for (const auto& object : scene.objects())
      {
         if (!object->isCollisionEnabled())
            continue;
         Point3F xs, xe;
         object->getWorldTransform().mulP(start, &xs);
         object->getWorldTransform().mulP(end, &xe);
         xs.convolveInverse(object->getScale());
         xe.convolveInverse(object->getScale());
         RayInfo info;
         if (object->collideBox(xs, xe, &info) && info.t < bestT)
         {
            bestT = info.t;
            bestObject = object.get();
            // The normal is kept as it came, without the worldNormal step that the ray loop needs.
            bestNormal = info.normal;
         }
      }
      RayInfo info;
      const bool hit = scene.container().collideBox(start, end, ~0u, &info);
      ASSERT_EQ(hit, bestObject != nullptr) << i;
      if (!hit)
         continue;
      hits++;
      EXPECT_EQ(info.object, bestObject);
      EXPECT_FLOAT_EQ(info.t, bestT);
      EXPECT_EQ(info.normal, bestNormal); // already in world space
      Point3F point;
      point.interpolate(start, end, bestT);
      EXPECT_EQ(info.point, point);
   }
   EXPECT_GT(hits, 10u);
}
