// The "Containers" console functions on the server container: ray casts with an exempt object, and the
// radius and type searches scripts step through.
#include "math/mAngAxis.h"
#include "sceneTestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   /// Registered objects in the server container, taken out and deleted at the end of each test.
   class ContainerConsole : public ::testing::Test
   {
   protected:
      // The box is given around the object's own origin and the position places it in the world: a
      // box of -1..1 put at z = 5 spans z 4..6.
      TestSceneObject* add(U32 mask, const Box3F& box, const Point3F& position)
      {
         return mObjects.add(mask, box, position);
      }
      // gtest calls this before it destroys the fixture, so mObjects still holds its objects here.
      // The console search is shared state that outlives a test; starting one with an empty mask
      // replaces the results the test left behind.
      void TearDown() override { Con::evaluate("initContainerTypeSearch(0);"); }
      // Results come back as the console's text, so the tests compare whole strings, numbers
      // included.
      static std::string eval(const std::string& code) { return Con::evaluate(code.c_str()); }
      static std::string id(const SceneObject* object) { return std::to_string(object->getId()); }

      ServerTestObjects mObjects;
   };
}

TEST_F(ContainerConsole, RayCastAnswersTheHitOrZero)
{
   TestSceneObject* box = add(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 0, 0));
   // A hit reads as id, point, normal. The ray falls from z = 10 and meets the box's top face at z
   // = 1, whose normal points up; a mask of -1 has every type bit set.
   EXPECT_EQ(eval("return containerRayCast(\"0 0 10\", \"0 0 -10\", -1);"), id(box) + " 0 0 1 0 0 1");
   EXPECT_EQ(eval("return containerRayCast(\"5 0 10\", \"5 0 -10\", -1);"), "0");
   EXPECT_EQ(eval("return containerRayCast(\"0 0 10\", \"0 0 -10\", " + std::to_string(MarkerObjectType) + ");"),
             "0");
   // Numbers that are not numbers hit nothing.
   EXPECT_EQ(eval("return containerRayCast(\"nan 0 10\", \"0 0 -10\", -1);"), "0");
   // 1e999 is beyond the range of a double as well as a float, so it cannot be read as a finite
   // coordinate.
   EXPECT_EQ(eval("return containerRayCast(\"1e999 0 10\", \"0 0 -10\", -1);"), "0");
}

TEST_F(ContainerConsole, RayCastPassesThroughTheExemptObjectOnlyForThatCast)
{
   TestSceneObject* top = add(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 0, 5));
   TestSceneObject* bottom = add(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 0, -5));
   const std::string cast = "return containerRayCast(\"0 0 20\", \"0 0 -20\", -1";
   EXPECT_EQ(eval(cast + ", " + id(top) + ");"), id(bottom) + " 0 0 -4 0 0 1");
   // The exemption must not outlast the cast: queries skip an object whose collision is disabled,
   // so a count left above zero would hide it from the next cast.
   EXPECT_EQ(top->getCollisionDisableCount(), 0u);
   EXPECT_EQ(eval(cast + ");"), id(top) + " 0 0 6 0 0 1");
   // An exempt id that names no scene object is ignored.
   EXPECT_EQ(eval(cast + ", 999999);"), id(top) + " 0 0 6 0 0 1");
   // Here the exempt id names a live object that is no scene object. substr(7) drops the leading
   // "return " so that the call can be assigned, and %r keeps the answer while the script object
   // is deleted.
   EXPECT_EQ(eval("%s = new ScriptObject(); %r = " + cast.substr(7) + ", %s); %s.delete(); return %r;"),
             id(top) + " 0 0 6 0 0 1");
}

TEST_F(ContainerConsole, RadiusSearchReportsNearestFirstAndSkipsDeletedObjects)
{
   TestSceneObject* far = add(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 8, 0));
   // The world box spans x 0..10 and so touches the search centre, yet the slab comes second: the
   // order goes by the distance to the box's centre, 5, against 3 for nearest.
   TestSceneObject* slab = add(StaticObjectType, Box3F(-5, -2, -1, 5, 2, 1), Point3F(5, 0, 0)); // 10 x 4 x 2
   TestSceneObject* nearest = add(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 0, 3));
   add(MarkerObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 0, 1));                     // not in the mask
   add(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 40, 0));                    // out of reach

   eval("initContainerRadiusSearch(\"0 0 0\", 10, " + std::to_string(StaticObjectType) + ");");
   EXPECT_EQ(eval("return containerSearchNext();"), id(nearest));
   EXPECT_EQ(eval("return containerSearchCurrDist();"), "3");
   EXPECT_EQ(eval("return containerSearchCurrRadiusDist();"), "1"); // 3 less its smallest extent, 2
   EXPECT_EQ(eval("return containerSearchNext();"), id(slab));
   EXPECT_EQ(eval("return containerSearchCurrDist();"), "5");
   // 5 less the slab's smallest full extent, 2 on z.
   EXPECT_EQ(eval("return containerSearchCurrRadiusDist();"), "3");
   // This object, at distance 8, is due next. It goes after the search has gathered it, so the
   // next step must pass over it and find the end.
   far->removeFromScene();
   far->deleteObject();
   EXPECT_EQ(eval("return containerSearchNext();"), "0");
   EXPECT_EQ(eval("return containerSearchCurrDist();"), "0");
   EXPECT_EQ(eval("return containerSearchNext();"), "0");
}

TEST_F(ContainerConsole, RadiusDistanceIsNeverNegative)
{
   add(StaticObjectType, Box3F(-5, -5, -5, 5, 5, 5), Point3F(1, 0, 0));
   eval("initContainerRadiusSearch(\"0 0 0\", 3, -1);");
   EXPECT_NE(eval("return containerSearchNext();"), "0");
   EXPECT_EQ(eval("return containerSearchCurrDist();"), "1");
   // The centre is 1 away and the smallest extent is 10; 1 - 10 = -9 is raised to 0.
   EXPECT_EQ(eval("return containerSearchCurrRadiusDist();"), "0");
}

TEST_F(ContainerConsole, TypeSearchSortsByTheLastRadiusCentre)
{
   TestSceneObject* a = add(ItemObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(100, 0, 0));
   TestSceneObject* b = add(ItemObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(0, 0, 0));
   TestSceneObject* c = add(ItemObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(50, 0, 0));
   const std::string mask = std::to_string(ItemObjectType);

   // Run only for its centre, as a type search takes no point of its own. From x = 90 the
   // distances are 10 for a, 40 for c and 90 for b.
   eval("initContainerRadiusSearch(\"90 0 0\", 1, " + mask + ");");
   eval("initContainerTypeSearch(" + mask + ");");
   EXPECT_EQ(eval("return containerSearchNext();"), id(a));
   EXPECT_EQ(eval("return containerSearchNext();"), id(c));
   EXPECT_EQ(eval("return containerSearchNext();"), id(b));
   EXPECT_EQ(eval("return containerSearchNext();"), "0");

   eval("initContainerRadiusSearch(\"-10 0 0\", 1, " + mask + ");");
   eval("initContainerTypeSearch(" + mask + ");");
   EXPECT_EQ(eval("return containerSearchNext();"), id(b));
   EXPECT_EQ(eval("return containerSearchCurrDist();"), "10");
}

TEST_F(ContainerConsole, RadiusSearchTakesGlobalObjectsAndBoxesTouchedByTheSphere)
{
   TestSceneObject* global = add(StaticObjectType, Box3F(-1, -1, -1, 1, 1, 1), Point3F(500, 500, 0));
   // Setting global bounds leaves the world box as it was until resetWorldBox, and the container
   // files by that box. Taking the object out first and adding it back afterwards files it under
   // its new bounds.
   global->removeFromScene();
   global->setGlobalBounds();
   global->resetWorldBox();
   global->addToScene();
   // The box's nearest corner is sqrt(3) * 4 = 6.93 away: inside a radius of 7, outside the sphere of 6.5.
   TestSceneObject* corner = add(StaticObjectType, Box3F(0, 0, 0, 2, 2, 2), Point3F(4, 4, 4));
   // A cube of half-width 6.5 around the centre would overlap the corner box, which starts at 4 on
   // each axis; only the test against the sphere leaves it out.
   eval("initContainerRadiusSearch(\"0 0 0\", 6.5, -1);");
   EXPECT_EQ(eval("return containerSearchNext();"), id(global));
   EXPECT_EQ(eval("return containerSearchNext();"), "0");
   eval("initContainerRadiusSearch(\"0 0 0\", 7, -1);");
   // A braced list is evaluated from left to right, so the two steps of the search keep their
   // order.
   std::vector<std::string> found = {eval("return containerSearchNext();"), eval("return containerSearchNext();")};
   EXPECT_EQ(found, (std::vector<std::string>{id(global), id(corner)}));
}
