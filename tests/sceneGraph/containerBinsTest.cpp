// The container's bins: bin ranges of the wrapping grid, how many records an object takes, refiling, bins
// growing and closing up, and the straggler warning of a container destroyed with objects still filed.
#include "sceneTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
   /// The number of records of an object and whether its one record is the overflow bin's.
   U32 recordCount(const SceneObject& object)
   {
      U32 count = 0;
      for (const SceneObjectBinRef* ref = object.getBinRefHead(); ref; ref = ref->nextInObj)
         count++;
      return count;
   }

   bool inBin(const Container& container, U32 bin, const SceneObject* object)
   {
      for (const SceneObject* filed : container.getBinObjects(bin))
         if (filed == object)
            return true;
      return false;
   }

   bool inOverflow(const Container& container, const SceneObject* object)
   {
      return inBin(container, Container::csmOverflowBin, object);
   }

   MatrixF at(F32 x, F32 y, F32 z)
   {
      MatrixF m(true);
      m.setPosition(Point3F(x, y, z));
      return m;
   }
}

TEST(ContainerBins, BinRangesWrapEvery1024Units)
{
   struct Case
   {
      F32 min, max;
      U32 first, last;
   };
   const Case cases[] = {
      {0.0f, 0.0f, 0, 0},
      {63.9f, 64.0f, 0, 1},
      {1000.0f, 1050.0f, 15, 16},   // bins 15 and 0: the interval crosses 1024
      {-1024.0f, -1024.0f, 0, 0},   // wraps to exactly 0
      {-0.001f, -0.001f, 15, 15},   // wraps to 1023.999
      {-1e-5f, -1e-5f, 15, 15},     // wraps to 1024.0 in float, taken as 1023.99
      {-10.0f, 10.0f, 15, 16},
      {100.0f, 1060.0f, 1, 16},     // a width of 960 spans the whole grid from its first bin
      {-500.0f, 2000.0f, 8, 23},
      {2048.0f + 130.0f, 2048.0f + 140.0f, 2, 2},
      {-3000.0f, -2990.0f, 1, 1},   // -3000 wraps to 72
      {5.0f, 5.0f, 0, 0},
   };
   for (const Case& c : cases)
   {
      U32 first = 99, last = 99;
      Container::getBinRange(c.min, c.max, first, last);
      EXPECT_EQ(first, c.first) << c.min << ".." << c.max;
      EXPECT_EQ(last, c.last) << c.min << ".." << c.max;
   }
}

TEST(ContainerBins, TheWrapMatchesTheLibraryRemainderAtEveryScale)
{
   // The bin of a coordinate from fmod's remainder, as the grid has always taken it.
   auto libraryBin = [](F32 c) {
      F32 w = std::fmod(c, 1024.0f);
      if (w < 0.0f)
      {
         w += 1024.0f;
         if (w == 1024.0f)
            w = 1023.99f;
      }
      return U32(w / 64.0f);
   };
   std::vector<F32> values = {0.0f, -0.0f, 1024.0f, -1024.0f, 1023.9999f, -1023.9999f, 2047.9999f, 1e-30f, -1e-30f,
                              16777216.0f, -16777217.0f, 3.0e9f, -3.0e9f, 1.5e20f, -1.5e20f,
                              std::numeric_limits<F32>::denorm_min(), -std::numeric_limits<F32>::max()};
   U32 state = 12345;
   for (U32 i = 0; i < 200000; ++i)
   {
      // Random bit patterns of finite floats: every exponent comes up.
      state = state * 1664525u + 1013904223u;
      F32 v;
      std::memcpy(&v, &state, sizeof(v));
      if (std::isfinite(v))
         values.push_back(v);
   }
   for (F32 v : values)
   {
      U32 first = 99, last = 99;
      Container::getBinRange(v, v, first, last);
      ASSERT_EQ(first, libraryBin(v)) << v;
      ASSERT_EQ(last, first) << v;
   }
}

TEST(ContainerBins, AnObjectTakesOneRecordPerBinOrOneOverflowRecord)
{
   Container container;
   struct Case
   {
      const char* what;
      Box3F box;
      bool global;
      U32 records;
      bool overflow;
   };
   const Case cases[] = {
      {"small", Box3F(10, 10, 0, 20, 20, 5), false, 1, false},
      {"across a bin edge on both axes", Box3F(60, 60, 0, 70, 70, 5), false, 4, false},
      {"across 1024 on x", Box3F(1000, 10, 0, 1050, 20, 5), false, 2, false},
      {"960 wide, 10 deep", Box3F(0, 10, 0, 960, 20, 5), false, 16, false},
      {"960 deep, 10 wide", Box3F(10, 0, 0, 20, 960, 5), false, 16, false},
      {"960 on both axes", Box3F(0, 0, 0, 960, 960, 5), false, 1, true},
      {"global bounds", Box3F(-1e10f, -1e10f, -1e10f, 1e10f, 1e10f, 1e10f), true, 1, true},
   };
   for (const Case& c : cases)
   {
      TestSceneObject object(StaticObjectType, c.box);
      if (c.global)
      {
         object.setGlobalBounds();
         object.resetWorldBox();
      }
      container.addObject(&object);
      EXPECT_EQ(recordCount(object), c.records) << c.what;
      EXPECT_EQ(inOverflow(container, &object), c.overflow) << c.what;
      container.removeObject(&object);
      EXPECT_EQ(object.getBinRefHead(), nullptr);
   }
}

TEST(ContainerBins, RecordsLandInTheWrappedBinsOfTheirRow)
{
   Container container;
   TestSceneObject object(StaticObjectType, Box3F(1000, 70, 0, 1050, 80, 5));
   container.addObject(&object);
   // Row 1 (y 64..128), columns 15 and 0.
   EXPECT_TRUE(inBin(container, 1 * 16 + 15, &object));
   EXPECT_TRUE(inBin(container, 1 * 16 + 0, &object));
   EXPECT_FALSE(inBin(container, 1 * 16 + 14, &object));
   U32 range[4];
   object.getBinRange(range);
   EXPECT_EQ(std::vector<U32>(range, range + 4), (std::vector<U32>{15, 16, 1, 1}));
   container.removeObject(&object);
   EXPECT_FALSE(inBin(container, 1 * 16 + 15, &object));
}

TEST(ContainerBins, AWorldBoxThatIsNotFiniteGoesToTheOverflowBin)
{
   Container container;
   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   for (const Box3F& box : {Box3F(0, 0, 0, inf, 1, 1), Box3F(nan, 0, 0, 1, 1, 1), Box3F(0, -inf, 0, 1, 1, 1)})
   {
      TestSceneObject object(StaticObjectType, Box3F(0, 0, 0, 1, 1, 1));
      object.setWorldBox(box);
      container.addObject(&object);
      EXPECT_TRUE(inOverflow(container, &object));
      EXPECT_EQ(recordCount(object), 1u);
      // Becoming finite again refiles it in the grid.
      object.resetWorldBox();
      container.checkBins(&object);
      EXPECT_FALSE(inOverflow(container, &object));
      EXPECT_TRUE(inBin(container, 0, &object));
      container.removeObject(&object);
   }
}

TEST(ContainerBins, CheckBinsRefilesOnlyWhenTheRangeChanges)
{
   Container container;
   TestSceneObject object(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1));
   object.setTransform(at(10, 10, 0));
   container.addObject(&object);
   const SceneObjectBinRef* first = object.getBinRefHead();

   object.moveTo(at(20, 30, 0)); // same bin
   EXPECT_EQ(object.getBinRefHead(), first);
   EXPECT_TRUE(inBin(container, 0, &object));

   object.moveTo(at(100, 10, 0)); // bin 1
   EXPECT_FALSE(inBin(container, 0, &object));
   EXPECT_TRUE(inBin(container, 1, &object));
   EXPECT_EQ(recordCount(object), 1u);

   // Unfiled objects are filed by checkBins.
   container.removeFromBins(&object);
   container.checkBins(&object);
   EXPECT_TRUE(inBin(container, 1, &object));
   container.removeObject(&object);
}

TEST(ContainerBins, RecordsComeFromBlocksOf4096AndAreReused)
{
   Container container;
   std::vector<std::unique_ptr<TestSceneObject>> objects;
   // 5000 records need a second block; freeing and refiling reuses them.
   for (int i = 0; i < 5000; ++i)
   {
      objects.push_back(std::make_unique<TestSceneObject>(StaticObjectType, Box3F(0, 0, 0, 0.5f, 0.5f, 0.5f)));
      objects.back()->setTransform(at(F32(i % 1000), F32(i / 1000) * 64.0f, 0));
      container.addObject(objects.back().get());
   }
   for (auto& object : objects)
      container.removeObject(object.get());
   for (auto& object : objects)
      container.addObject(object.get());
   for (auto& object : objects)
      EXPECT_EQ(recordCount(*object), 1u);
   for (auto& object : objects)
      container.removeObject(object.get());
}

// A bin's entries move to larger arrays as it fills (past the size that has an allocation of its own) and
// close up after removals; objects filed in two bins must keep the right entry in each through both.
TEST(ContainerBins, ABinKeepsItsObjectsInOrderThroughGrowingAndClosingUp)
{
   Container container;
   std::vector<std::unique_ptr<TestSceneObject>> objects;
   const U32 count = 9000; // more entries than the largest array cut from a shared block holds
   for (U32 i = 0; i < count; ++i)
   {
      // Every third object reaches over into bin 1.
      const Box3F box = i % 3 == 0 ? Box3F(60, 1, 0, 66, 2, 1) : Box3F(1, 1, 0, 2, 2, 1);
      objects.push_back(std::make_unique<TestSceneObject>(StaticObjectType, box));
      objects.back()->setTransform(MatrixF(true));
      container.addObject(objects.back().get());
   }
   std::vector<bool> filed(count, true);
   auto expectBins = [&](const char* when) {
      std::vector<SceneObject*> bin0, bin1;
      for (U32 i = count; i-- > 0;)
         if (filed[i])
         {
            bin0.push_back(objects[i].get());
            if (i % 3 == 0)
               bin1.push_back(objects[i].get());
         }
      const Vector<SceneObject*> got0 = container.getBinObjects(0), got1 = container.getBinObjects(1);
      EXPECT_EQ(std::vector<SceneObject*>(got0.begin(), got0.end()), bin0) << when;
      EXPECT_EQ(std::vector<SceneObject*>(got1.begin(), got1.end()), bin1) << when;
   };
   expectBins("filed");

   // Three of every four go, which closes the bins up many times over.
   for (U32 i = 0; i < count; ++i)
      if (i % 4 != 0)
      {
         container.removeObject(objects[i].get());
         filed[i] = false;
      }
   expectBins("after the first removals");

   // Removals after closing up must find each object's moved entries: half of the rest, newest first,
   // and a refiled one that becomes the newest of both bins.
   for (U32 i = count; i-- > 0;)
      if (filed[i] && i % 8 == 0)
      {
         container.removeObject(objects[i].get());
         filed[i] = false;
      }
   expectBins("after the second removals");
   objects[12]->moveTo(at(100, 0, 0));
   objects[12]->moveTo(MatrixF(true));
   Vector<SceneObject*> newest = container.getBinObjects(1);
   ASSERT_FALSE(newest.empty());
   EXPECT_EQ(newest[0], objects[12].get());
   newest = container.getBinObjects(0);
   EXPECT_EQ(newest[0], objects[12].get());

   for (U32 i = 0; i < count; ++i)
      if (filed[i])
         container.removeObject(objects[i].get());
   EXPECT_TRUE(container.getBinObjects(0).empty());
   EXPECT_TRUE(container.getBinObjects(1).empty());
}

TEST(ContainerBins, ADestroyedContainerWarnsOfEachRecordStillFiled)
{
   ConsoleCapture capture;
   TestSceneObject straggler(StaticObjectType, Box3F(60, 0, 0, 70, 10, 1)); // two bins
   {
      Container container;
      container.addObject(&straggler);
   }
   U32 warnings = 0;
   for (const std::string& line : capture.lines())
      if (line.find("Error, a SceneObject (") == 0 && line.find(") isn't properly out of the bins!") != std::string::npos)
         warnings++;
   EXPECT_EQ(warnings, 2u);
   // The object no longer names the container, so its own destruction touches nothing freed.
   EXPECT_EQ(straggler.getContainer(), nullptr);
   EXPECT_EQ(straggler.getBinRefHead(), nullptr);
}
