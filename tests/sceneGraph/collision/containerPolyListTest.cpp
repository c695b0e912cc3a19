// The container's polygon query and the "containerBoxEmpty" script function over box objects in the
// server container.
#include "sceneGraph/collision/clippedPolyList.h"
#include "sceneGraph/sceneTestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   class ContainerPolyList : public ::testing::Test
   {
   protected:
      TestSceneObject* add(U32 mask, const Point3F& position, bool addsPolygons = true)
      {
         TestSceneObject* object = mObjects.add(mask, Box3F(-1, -1, -1, 1, 1, 1), position);
         object->addsPolygons = addsPolygons;
         return object;
      }
      static std::string eval(const std::string& code) { return Con::evaluate(code.c_str()); }

      ServerTestObjects mObjects;
   };
}

TEST_F(ContainerPolyList, BoxEmptyAsksTheObjectsTheBoxReaches)
{
   const std::string statics = std::to_string(StaticObjectType);
   add(StaticObjectType, Point3F(0, 0, 0));         // spans -1..1
   add(StaticObjectType, Point3F(20, 3, 0));        // y 2..4
   add(StaticObjectType, Point3F(40, 0, 3));        // z 2..4
   add(MarkerObjectType, Point3F(60, 0, 0));        // not in the mask
   add(StaticObjectType, Point3F(80, 0, 0), false); // adds no polygons

   struct Case
   {
      const char* args;
      const char* empty;
   };
   const Case cases[] = {
      {"\"0 0 5\", 1", "1"},    // above the first box
      {"\"0 0 1.5\", 1", "0"},  // reaches into it
      {"\"0 0 0\", 0.25", "1"}, // inside it, away from its faces: no surface there
      {"\"20 0 0\", 2.5", "0"}, // y radius is the x radius: reaches y 2.5
      {"\"20 0 0\", 2.5, 1", "1"},
      {"\"40 0 0\", 2.5, 2.5", "0"}, // z radius is the x radius
      {"\"40 0 0\", 2.5, 2.5, 1", "1"},
      {"\"60 0 0\", 2", "1"},
      {"\"80 0 0\", 2", "1"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval("return containerBoxEmpty(" + statics + ", " + c.args + ");"), c.empty) << c.args;
   EXPECT_EQ(eval("return containerBoxEmpty(-1, \"60 0 0\", 2);"), "0") << "every type";
}

TEST_F(ContainerPolyList, BuildPolyListIsTrueOnlyWhenPolygonsWereKept)
{
   TestSceneObject* box = add(StaticObjectType, Point3F(0, 0, 0));
   add(StaticObjectType, Point3F(10, 0, 0), false);

   ClippedPolyList list;
   EXPECT_TRUE(gServerContainer.buildPolyList(Box3F(-2, -2, -2, 2, 2, 2), StaticObjectType, &list));
   ASSERT_EQ(list.mPolygons.size(), 6u);
   EXPECT_EQ(list.mPolygons[0].object, box);

   ClippedPolyList none;
   EXPECT_FALSE(gServerContainer.buildPolyList(Box3F(8, -2, -2, 12, 2, 2), StaticObjectType, &none));
   // The object answers, but a clip plane past its box keeps nothing.
   ClippedPolyList clipped;
   clipped.mClipPlanes.push_back(PlaneF(-1, 0, 0, 5)); // outside where x < 5
   EXPECT_FALSE(gServerContainer.buildPolyList(Box3F(-2, -2, -2, 2, 2, 2), StaticObjectType, &clipped));
   EXPECT_EQ(clipped.mVertices.size(), 8u);
}
