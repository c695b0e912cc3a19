// Box and frustum queries of the container against a loop over every object, on seeded scenes whose
// objects are moved (and refiled) between queries.
#include "math/mAngAxis.h"
#include "math/mFrustum.h"
#include "sceneTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <set>

namespace
{
   const U32 kMasks[] = {StaticObjectType,
                         EnvironmentObjectType,
                         TerrainObjectType | StaticObjectType,
                         WaterObjectType,
                         PhysicalZoneObjectType,
                         MarkerObjectType,
                         PlayerObjectType | ShapeBaseObjectType,
                         0};

   /// A seeded scene of objects in one container: small and large boxes at negative and wrapped
   /// coordinates, boxes across multiples of 1024, huge and global objects, some with collision off.
   class Scene
   {
   public:
      explicit Scene(U32 seed, U32 count) : mRandom(seed)
      {
         for (U32 i = 0; i < count; ++i)
         {
            const U32 mask = kMasks[pick(std::size(kMasks))];
            const F32 size = kind(0.8f) ? uniform(0.5f, 40.0f) : (kind(0.7f) ? uniform(40.0f, 400.0f)
                                                                              : uniform(900.0f, 2500.0f));
            const Point3F half(size * uniform(0.2f, 1.0f), size * uniform(0.2f, 1.0f), uniform(0.5f, 20.0f));
            auto object = std::make_unique<TestSceneObject>(mask, Box3F(-half, half));
            object->setScale(Point3F(uniform(0.3f, 2.5f), uniform(0.3f, 2.5f), uniform(0.3f, 2.5f)));
            object->setTransform(randomPlace());
            if (kind(0.01f))
            {
               object->setGlobalBounds();
               object->resetWorldBox();
            }
            if (kind(0.05f))
               object->disableCollision();
            mContainer.addObject(object.get());
            mObjects.push_back(std::move(object));
         }
      }
      ~Scene()
      {
         for (auto& object : mObjects)
            mContainer.removeObject(object.get());
      }

      Container& container() { return mContainer; }
      const std::vector<std::unique_ptr<TestSceneObject>>& objects() const { return mObjects; }

      /// Moves about a third of the objects; moving refiles them.
      void shuffle()
      {
         for (auto& object : mObjects)
            if (!object->isGlobalBounds() && kind(0.3f))
               object->moveTo(randomPlace());
      }

      Box3F randomBox()
      {
         const Point3F centre = randomPoint();
         const F32 size = kind(0.7f) ? uniform(1.0f, 200.0f) : uniform(200.0f, 1500.0f);
         const Point3F half(size * uniform(0.1f, 1.0f), size * uniform(0.1f, 1.0f), uniform(1.0f, 60.0f));
         return Box3F(centre - half, centre + half);
      }

      Frustum randomFrustum()
      {
         MatrixF transform = randomRotation();
         transform.setPosition(randomPoint());
         const F32 nearDist = uniform(0.1f, 2.0f);
         const F32 farDist = uniform(50.0f, 900.0f);
         const F32 halfWidth = nearDist * uniform(0.2f, 1.5f);
         const F32 halfHeight = nearDist * uniform(0.2f, 1.5f);
         return Frustum(false, -halfWidth, halfWidth, halfHeight, -halfHeight, nearDist, farDist, transform);
      }

      F32 uniform(F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(mRandom); }
      bool kind(F32 probability) { return uniform(0.0f, 1.0f) < probability; }
      U32 pick(size_t n) { return U32(std::uniform_int_distribution<size_t>(0, n - 1)(mRandom)); }

      Point3F randomPoint()
      {
         // Near multiples of 1024 often, so that boxes straddle the grid's repeat.
         auto coordinate = [&]() {
            if (kind(0.25f))
               return F32(S32(uniform(-4.0f, 4.0f))) * 1024.0f + uniform(-30.0f, 30.0f);
            return uniform(-4000.0f, 4000.0f);
         };
         return Point3F(coordinate(), coordinate(), uniform(-40.0f, 40.0f));
      }

      MatrixF randomRotation()
      {
         Point3F axis(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
         if (axis.isZero())
            axis.set(0, 0, 1);
         axis.normalize();
         MatrixF m;
         AngAxisF(axis, uniform(-3.1f, 3.1f)).setMatrix(&m);
         return m;
      }

      MatrixF randomPlace()
      {
         MatrixF m = randomRotation();
         m.setPosition(randomPoint());
         return m;
      }

   private:
      std::mt19937 mRandom;
      Container mContainer;
      std::vector<std::unique_ptr<TestSceneObject>> mObjects;
   };

   MatrixF at(F32 x, F32 y, F32 z)
   {
      MatrixF m(true);
      m.setPosition(Point3F(x, y, z));
      return m;
   }

   void collect(SceneObject* object, void* key)
   {
      static_cast<std::vector<SceneObject*>*>(key)->push_back(object);
   }

   /// The reported objects, failing on any object reported twice.
   std::set<SceneObject*> asSet(const std::vector<SceneObject*>& reported, const char* what)
   {
      std::set<SceneObject*> set(reported.begin(), reported.end());
      EXPECT_EQ(set.size(), reported.size()) << what << ": an object was reported more than once";
      return set;
   }

   bool selected(const SceneObject& object, U32 mask)
   {
      return (object.getTypeMask() & mask) != 0 && object.isCollisionEnabled();
   }
}

TEST(ContainerQueries, BoxQueriesReportWhatALoopOverEveryObjectSelects)
{
   Scene scene(1234, 3000);
   const U32 queryMasks[] = {~0u, StaticObjectType, StaticObjectType | WaterObjectType, PlayerObjectType, 17u};
   U32 nonEmpty = 0;
   for (int round = 0; round < 6; ++round)
   {
      for (int q = 0; q < 40; ++q)
      {
         const Box3F box = scene.randomBox();
         const U32 mask = queryMasks[scene.pick(std::size(queryMasks))];
         std::set<SceneObject*> expected;
         for (const auto& object : scene.objects())
            if (selected(*object, mask) && (object->isGlobalBounds() || object->getWorldBox().isOverlapped(box)))
               expected.insert(object.get());

         std::vector<SceneObject*> found;
         scene.container().findObjects(box, mask, collect, &found);
         EXPECT_EQ(asSet(found, "findObjects"), expected) << "round " << round << " query " << q;

         Vector<SceneObject*> collected;
         scene.container().collectObjectsInBox(box, mask, &collected);
         EXPECT_EQ(asSet(std::vector<SceneObject*>(collected.begin(), collected.end()), "collectObjectsInBox"),
                   expected);
         nonEmpty += expected.size() > 1 ? 1 : 0;
      }
      scene.shuffle();
   }
   EXPECT_GT(nonEmpty, 100u); // the queries found something to compare
}

TEST(ContainerQueries, FrustumQueriesReportWhatALoopOverEveryObjectSelects)
{
   Scene scene(98765, 3000);
   U32 nonEmpty = 0;
   for (int round = 0; round < 5; ++round)
   {
      for (int q = 0; q < 30; ++q)
      {
         const Frustum frustum = scene.randomFrustum();
         const U32 mask = q % 3 == 0 ? StaticObjectType : ~0u;
         std::set<SceneObject*> expected;
         for (const auto& object : scene.objects())
            if (selected(*object, mask) &&
                (object->isGlobalBounds() || object->getWorldBox().isOverlapped(frustum.getBounds())) &&
                frustum.testPlanes(object->getWorldBox()) != -1)
               expected.insert(object.get());

         std::vector<SceneObject*> found;
         scene.container().findObjectsInFrustum(frustum, mask, collect, &found);
         EXPECT_EQ(asSet(found, "findObjectsInFrustum"), expected) << "round " << round << " query " << q;

         // Entries already in the list stay untouched.
         Vector<SceneObject*> collected;
         collected.push_back(nullptr);
         scene.container().collectObjectsInFrustum(frustum, mask, &collected);
         ASSERT_GE(collected.size(), 1u);
         EXPECT_EQ(collected[0], nullptr);
         EXPECT_EQ(asSet(std::vector<SceneObject*>(collected.begin() + 1, collected.end()),
                         "collectObjectsInFrustum"),
                   expected);
         nonEmpty += expected.size() > 1 ? 1 : 0;
      }
      scene.shuffle();
   }
   EXPECT_GT(nonEmpty, 40u);
}

TEST(ContainerQueries, WaterAndZoneMasksLookOnlyAtWaterAndZoneObjects)
{
   Container container;
   TestSceneObject water(WaterObjectType | StaticObjectType, Box3F(0, 0, 0, 10, 10, 10));
   TestSceneObject zone(PhysicalZoneObjectType, Box3F(0, 0, 0, 10, 10, 10));
   TestSceneObject rock(StaticObjectType, Box3F(0, 0, 0, 10, 10, 10));
   container.addObject(&water);
   container.addObject(&zone);
   container.addObject(&rock);
   water.disableCollision();
   const Box3F box(5, 5, 5, 6, 6, 6);

   struct Case
   {
      U32 mask;
      std::set<SceneObject*> expected;
   };
   // The water-and-zone masks do not look at the collision count; any other mask walks the bins.
   const Case cases[] = {
      {16u, {&water}},
      {8388608u, {&zone}},
      {8388624u, {&water, &zone}},
      {17u, {&rock}},
      {~0u, {&zone, &rock}},
   };
   for (const Case& c : cases)
   {
      std::vector<SceneObject*> found;
      container.findObjects(box, c.mask, collect, &found);
      EXPECT_EQ(asSet(found, "findObjects"), c.expected) << "mask " << c.mask;
   }
   // The list keeps its members until they leave.
   EXPECT_EQ(container.getWaterAndZones().size(), 2u);
   container.removeObject(&water);
   EXPECT_EQ(container.getWaterAndZones().size(), 1u);
   EXPECT_EQ(container.getWaterAndZones()[0], &zone);
   container.removeObject(&zone);
   container.removeObject(&rock);
}

TEST(ContainerQueries, TouchingFacesOverlap)
{
   Container container;
   TestSceneObject object(StaticObjectType, Box3F(0, 0, 0, 64, 64, 10));
   container.addObject(&object);
   for (const Box3F& box : {Box3F(64, 0, 0, 70, 10, 10), Box3F(-5, -5, 10, 0, 0, 20)})
   {
      std::vector<SceneObject*> found;
      container.findObjects(box, ~0u, collect, &found);
      EXPECT_EQ(found, std::vector<SceneObject*>{&object});
   }
   std::vector<SceneObject*> found;
   container.findObjects(Box3F(64.01f, 0, 0, 70, 10, 10), ~0u, collect, &found);
   EXPECT_TRUE(found.empty());
   container.removeObject(&object);
}

// The order box queries report in: bins by rows of y, then x, each newest filed first, then the overflow
// bin; an object in several bins comes at its first. Filing, refiling and many removals in one bin (which
// close up its entries) must keep that order.
TEST(ContainerQueries, BoxQueriesReportBinByBinNewestFirst)
{
   Container container;
   std::vector<std::unique_ptr<TestSceneObject>> inFirstBin; // bin (0, 0), oldest first
   for (U32 i = 0; i < 40; ++i)
   {
      inFirstBin.push_back(std::make_unique<TestSceneObject>(StaticObjectType, Box3F(1, 1, 0, 2, 2, 1)));
      inFirstBin.back()->setTransform(MatrixF(true));
      container.addObject(inFirstBin.back().get());
   }
   TestSceneObject nextBin(StaticObjectType, Box3F(70, 1, 0, 71, 2, 1));        // bin (1, 0)
   TestSceneObject secondRow(StaticObjectType, Box3F(1, 70, 0, 2, 71, 1));      // bin (0, 1)
   TestSceneObject spanning(StaticObjectType, Box3F(60, 60, 0, 70, 70, 1));     // bins (0..1, 0..1)
   TestSceneObject huge(StaticObjectType, Box3F(-2000, -2000, 0, 2000, 2000, 1)); // the overflow bin
   for (TestSceneObject* o : {&nextBin, &secondRow, &spanning, &huge})
      container.addObject(o);

   auto query = [&] {
      std::vector<SceneObject*> found;
      container.findObjects(Box3F(0, 0, 0, 100, 100, 1), StaticObjectType, collect, &found);
      Vector<SceneObject*> collected;
      container.collectObjectsInBox(Box3F(0, 0, 0, 100, 100, 1), StaticObjectType, &collected);
      EXPECT_EQ(found, std::vector<SceneObject*>(collected.begin(), collected.end()));
      return found;
   };
   std::vector<TestSceneObject*> firstBin;
   for (U32 i = 40; i-- > 0;)
      firstBin.push_back(inFirstBin[i].get());
   std::vector<SceneObject*> want{&spanning};
   for (TestSceneObject* o : firstBin)
      want.push_back(o);
   for (SceneObject* o : {(SceneObject*)&nextBin, (SceneObject*)&secondRow, (SceneObject*)&huge})
      want.push_back(o);
   EXPECT_EQ(query(), want);

   // Removing most of the first bin, oldest and middle ones alike, keeps the rest in their order.
   std::vector<SceneObject*> kept{&spanning};
   for (U32 i = 40; i-- > 0;)
      if (i % 5 == 0)
         kept.push_back(inFirstBin[i].get());
      else
         container.removeObject(inFirstBin[i].get());
   for (SceneObject* o : {(SceneObject*)&nextBin, (SceneObject*)&secondRow, (SceneObject*)&huge})
      kept.push_back(o);
   EXPECT_EQ(query(), kept);

   // A refiled object becomes the newest of its bin.
   inFirstBin[0]->moveTo(at(100, 0, 0));
   inFirstBin[0]->moveTo(MatrixF(true));
   kept.erase(std::find(kept.begin(), kept.end(), inFirstBin[0].get()));
   kept.insert(kept.begin(), inFirstBin[0].get());
   EXPECT_EQ(query(), kept);

   for (U32 i = 0; i < 40; i += 5)
      container.removeObject(inFirstBin[i].get());
   for (TestSceneObject* o : {&nextBin, &secondRow, &spanning, &huge})
      container.removeObject(o);
}

// A box that changes where the object stays in its bins (an object in no zone is not refiled when it
// moves) is seen by the queries and casts as it is now, not as it was filed.
TEST(ContainerQueries, AWorldBoxChangedInPlaceIsWhatQueriesSee)
{
   Container container;
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(at(10, 10, 0));
   container.addObject(&object);
   object.setTransform(at(40, 40, 0)); // same bin, not refiled
   auto found = [&](const Box3F& box) {
      std::vector<SceneObject*> list;
      container.findObjects(box, ~0u, collect, &list);
      return !list.empty();
   };
   EXPECT_FALSE(found(Box3F(9, 9, -1, 11, 11, 1)));
   EXPECT_TRUE(found(Box3F(39, 39, -1, 41, 41, 1)));
   RayInfo info;
   EXPECT_FALSE(container.castRay(Point3F(10, 10, 50), Point3F(10, 10, -50), ~0u, &info));
   EXPECT_TRUE(container.castRay(Point3F(40, 40, 50), Point3F(40, 40, -50), ~0u, &info));
   // With global bounds it is met by every query of the bin it stays filed in, wherever its box is.
   object.setGlobalBounds();
   EXPECT_TRUE(found(Box3F(60, 60, -1, 61, 61, 1)));
   container.removeObject(&object);
}

// A moving object's bin entries hold a box grown around its world box, renewed only once it leaves
// that box: queries and casts must still see the world box itself, inside the grown box and after
// leaving it, in the same bins and in others.
TEST(ContainerQueries, AMovingObjectIsFoundWhereItIsNotWhereItWas)
{
   Container container;
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(at(10, 10, 0));
   container.addObject(&object);
   auto found = [&](F32 x, F32 y) {
      std::vector<SceneObject*> list;
      container.findObjects(Box3F(x - 0.5f, y - 0.5f, -0.5f, x + 0.5f, y + 0.5f, 0.5f), ~0u, collect, &list);
      Vector<SceneObject*> collected;
      container.collectObjectsInBox(Box3F(x - 0.5f, y - 0.5f, -0.5f, x + 0.5f, y + 0.5f, 0.5f), ~0u, &collected);
      EXPECT_EQ(list.size(), collected.size());
      RayInfo info;
      const bool hit = container.castRay(Point3F(x, y, 50), Point3F(x, y, -50), ~0u, &info);
      EXPECT_EQ(hit, !list.empty()) << "at " << x << ", " << y;
      return !list.empty();
   };
   const struct
   {
      F32 x, y;
      bool moveWithCheckBins;
   } steps[] = {{16, 10, true},  {10, 10, true},  {13, 10, false}, {16, 10, false}, {40, 40, true},
                {43, 40, false}, {70, 40, true},  {70, 75, false}, {-5, -5, true},  {1030, 1030, true},
                {10, 10, false}, {200, 10, true}, {10, 10, true}};
   F32 wasX = 10, wasY = 10;
   for (const auto& step : steps)
   {
      if (step.moveWithCheckBins)
         object.moveTo(at(step.x, step.y, 0));
      else
         object.setTransform(at(step.x, step.y, 0)); // in no zone: not refiled, only its box changes
      if (step.moveWithCheckBins || (step.x < 64 && step.y < 64 && step.x >= 0 && step.y >= 0))
         EXPECT_TRUE(found(step.x, step.y)) << "moved to " << step.x << ", " << step.y;
      EXPECT_FALSE(found(wasX, wasY)) << "moved from " << wasX << ", " << wasY << " to " << step.x << ", "
                                      << step.y;
      wasX = step.x;
      wasY = step.y;
   }
   container.removeObject(&object);
}

// The overflow bin, walked newest first after the grid's bins, keeps that order through removals from
// its middle and refilings into it.
TEST(ContainerQueries, OverflowObjectsReportNewestFirstAfterTheGrid)
{
   Container container;
   std::vector<std::unique_ptr<TestSceneObject>> huge;
   for (U32 i = 0; i < 30; ++i)
   {
      huge.push_back(std::make_unique<TestSceneObject>(StaticObjectType, Box3F(-2000, -2000, 0, 2000, 2000, 1)));
      huge.back()->setTransform(at(F32(i), 0, 0));
      container.addObject(huge.back().get());
   }
   TestSceneObject global(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   global.setGlobalBounds();
   container.addObject(&global);
   TestSceneObject inGrid(StaticObjectType, Box3F(-0.5f, -0.5f, 0, 0.5f, 0.5f, 1));
   inGrid.setTransform(at(10, 10, 0));
   container.addObject(&inGrid);

   auto query = [&] {
      std::vector<SceneObject*> found;
      container.findObjects(Box3F(0, 0, 0, 100, 100, 1), StaticObjectType, collect, &found);
      Vector<SceneObject*> collected;
      container.collectObjectsInBox(Box3F(0, 0, 0, 100, 100, 1), StaticObjectType, &collected);
      EXPECT_EQ(found, std::vector<SceneObject*>(collected.begin(), collected.end()));
      return found;
   };
   std::vector<SceneObject*> want{&inGrid, &global};
   for (U32 i = 30; i-- > 0;)
      want.push_back(huge[i].get());
   EXPECT_EQ(query(), want);

   std::vector<SceneObject*> kept{&inGrid, &global};
   for (U32 i = 30; i-- > 0;)
      if (i % 4 == 0)
         kept.push_back(huge[i].get());
      else
         container.removeObject(huge[i].get());
   EXPECT_EQ(query(), kept);

   // Grown to overflow size, a grid object becomes the overflow bin's newest (the object of global bounds
   // kept its small world box, and with it its grid bin, so it still comes first).
   inGrid.setScale(Point3F(3000, 3000, 1));
   container.checkBins(&inGrid);
   kept.erase(kept.begin());
   kept.insert(kept.begin() + 1, &inGrid);
   EXPECT_EQ(query(), kept);

   for (U32 i = 0; i < 30; i += 4)
      container.removeObject(huge[i].get());
   container.removeObject(&global);
   container.removeObject(&inGrid);
}

TEST(ContainerQueries, ObjectListRunsNewestFirstAndSkipsDisabledObjects)
{
   Container container;
   TestSceneObject a(StaticObjectType, Box3F(0, 0, 0, 1, 1, 1));
   TestSceneObject b(MarkerObjectType, Box3F(0, 0, 0, 1, 1, 1));
   TestSceneObject c(StaticObjectType, Box3F(0, 0, 0, 1, 1, 1));
   container.addObject(&a);
   container.addObject(&b);
   container.addObject(&c);
   std::vector<SceneObject*> found;
   container.findObjectList(~0u, collect, &found);
   EXPECT_EQ(found, (std::vector<SceneObject*>{&c, &b, &a}));
   c.disableCollision();
   found.clear();
   container.findObjectList(StaticObjectType, collect, &found);
   EXPECT_EQ(found, std::vector<SceneObject*>{&a});
   for (TestSceneObject* o : {&a, &b, &c})
      container.removeObject(o);
}

TEST(ContainerQueries, QueriesThatAreNotFiniteReportNothing)
{
   Container container;
   TestSceneObject global(StaticObjectType, Box3F(0, 0, 0, 1, 1, 1));
   global.setGlobalBounds();
   global.resetWorldBox();
   TestSceneObject water(WaterObjectType, Box3F(0, 0, 0, 10, 10, 10));
   container.addObject(&global);
   container.addObject(&water);
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   for (const Box3F& box : {Box3F(nan, 0, 0, 1, 1, 1), Box3F(0, 0, 0, inf, 1, 1), Box3F(-inf, -inf, 0, 1, 1, 1)})
   {
      std::vector<SceneObject*> found;
      container.findObjects(box, ~0u, collect, &found);
      container.findObjects(box, WaterObjectType, collect, &found);
      Vector<SceneObject*> collected;
      container.collectObjectsInBox(box, ~0u, &collected);
      EXPECT_TRUE(found.empty());
      EXPECT_TRUE(collected.empty());
   }
   container.removeObject(&global);
   container.removeObject(&water);
}
