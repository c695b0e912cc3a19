// calcExplosionCoverage from script over boxes in the server container: exposed along a clear path or one
// unit above a wall, covered under a ceiling or behind a tall wall, the failures that answer 1 with their
// warnings, missing coordinates, and the originator's collision restored after the rays.
#include "../debrisFixture.h"

#include "../../console/consoleCapture.h"
#include "console/console.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using debrisfixture::BoxObstacle;

namespace
{
   // Keeps the boxes it made in a list so that TearDown can take them out of the container,
   // unregister and delete them. A box created outside add has to be cleaned up by its own test.
   class ExplosionCoverage : public ::testing::Test
   {
   protected:
      // Leaves the list filled with dangling pointers, so a test that calls this itself must clear
      // boxes before the fixture runs it again, or the boxes would be deleted twice.
      void TearDown() override
      {
         for (BoxObstacle* box : boxes)
         {
            if (box->getContainer())
               box->getContainer()->removeObject(box);
            box->unregisterObject();
            delete box;
         }
      }
      BoxObstacle* add(const Box3F& box)
      {
         auto* made = new BoxObstacle(StaticShapeObjectType, box);
         EXPECT_TRUE(made->registerObject());
         gServerContainer.addObject(made);
         boxes.push_back(made);
         return made;
      }
      /// The script call's answer.
      std::string coverage(const std::string& source, const std::string& originator,
                           U32 mask = StaticShapeObjectType)
      {
         const std::string call = "return calcExplosionCoverage(\"" + source + "\", \"" + originator + "\", " +
                                  std::to_string(mask) + ");";
         return Con::evaluate(call.c_str());
      }

      std::vector<BoxObstacle*> boxes;
   };
}

TEST_F(ExplosionCoverage, PathsDecideExposure)
{
   struct Case
   {
      const char* what;
      std::vector<Box3F> obstacles;
      const char* expected;
   };
   // The target's centre is (10, 0, 0) and the source the origin. The low wall tops out at 0.4, so
   // it blocks the straight path at z = 0 but not the one at z = 1; the tall wall reaches 5 and
   // blocks both. The ceiling spans z 0.6 to 0.8 above the source, so it cuts the climb to z = 1
   // but not the straight path, and covers the target only together with the low wall.
   const Case cases[] = {
      {"a clear path", {}, "1"},
      {"a low wall, clear a unit higher", {Box3F(Point3F(4, -5, -5), Point3F(5, 5, 0.4f))}, "1"},
      {"a tall wall", {Box3F(Point3F(4, -5, -5), Point3F(5, 5, 5))}, "0"},
      {"a low wall under a ceiling over the source",
       {Box3F(Point3F(4, -5, -5), Point3F(5, 5, 0.4f)), Box3F(Point3F(-1, -1, 0.6f), Point3F(1, 1, 0.8f))}, "0"},
      {"only a ceiling", {Box3F(Point3F(-1, -1, 0.6f), Point3F(1, 1, 0.8f))}, "1"},
   };
   for (const Case& c : cases)
   {
      BoxObstacle* target = add(Box3F(Point3F(9.5f, -0.5f, -0.5f), Point3F(10.5f, 0.5f, 0.5f)));
      for (const Box3F& box : c.obstacles)
         add(box);
      EXPECT_EQ(coverage("0 0 0", std::to_string(target->getId())), c.expected) << c.what;
      EXPECT_EQ(coverage("0 0 0", std::to_string(target->getId()), 0), "1") << "nothing in the mask blocks";
      EXPECT_TRUE(target->isCollisionEnabled()) << "collision is restored";
      // Removes this case's boxes, since a wall left in the container would block the next case's
      // rays.
      TearDown();
      boxes.clear();
   }
}

TEST_F(ExplosionCoverage, MissingCoordinatesAreZero)
{
   BoxObstacle* target = add(Box3F(Point3F(9.5f, -0.5f, -0.5f), Point3F(10.5f, 0.5f, 0.5f)));
   add(Box3F(Point3F(4, -5, -5), Point3F(5, 5, 5)));
   EXPECT_EQ(coverage("0", std::to_string(target->getId())), "0") << "(0, 0, 0), behind the wall";
   // From x = 20 the ray reaches the target from the far side and does not cross the wall at x 4
   // to 5.
   EXPECT_EQ(coverage("20", std::to_string(target->getId())), "1") << "(20, 0, 0), in the open";
}

TEST_F(ExplosionCoverage, FailuresWarnAndAnswerExposed)
{
   BoxObstacle* ghost = add(Box3F(Point3F(9.5f, -0.5f, -0.5f), Point3F(10.5f, 0.5f, 0.5f)));
   // The two objects fail different halves of the same check: this one is in the container but
   // marked as a ghost, while loose is registered but not added to a container. Hence the same
   // warning appears twice.
   ghost->markAsGhost(1);
   BoxObstacle* loose = new BoxObstacle(StaticShapeObjectType, Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)));
   ASSERT_TRUE(loose->registerObject());
   // With this wall in front of the ghost, a real calculation would answer 0, so its 1 has to come
   // from the failure path.
   add(Box3F(Point3F(4, -5, -5), Point3F(5, 5, 5)));

   ConsoleCapture capture;
   EXPECT_EQ(coverage("0 0 0", "987654"), "1");
   EXPECT_EQ(coverage("0 0 0", std::to_string(ghost->getId())), "1");
   EXPECT_EQ(coverage("0 0 0", std::to_string(loose->getId())), "1");
   EXPECT_EQ(capture.warnings(),
             (std::vector<std::string>{"calcExplosionCoverage: couldn't find object: 987654",
                                       "calcExplosionCoverage: object is on the client, or not in the container system",
                                       "calcExplosionCoverage: object is on the client, or not in the container system"}));
   // Not in boxes, so the fixture will not delete it.
   loose->unregisterObject();
   delete loose;
}
