// Bodies of every primitive type and several masses dropped on a triangle-mesh ground, stepped tick by
// tick beside the plain Bullet program given the same scene: positions, rotations and velocities agree in
// every tick, axes swapped, also when more of them touch than the world's pools hold. Gravity pulls along
// the engine's -Z, and a world without gravity leaves its bodies where they are.
#include "physicsTestSupport.h"

#include "physics/physShape.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

using namespace physicsTest;

namespace
{
   class PhysicsSimulation : public PhysicsTest
   {
   protected:
      void TearDown() override
      {
         shapes.clear();
         PhysicsTest::TearDown();
      }

      /// Makes a body of DESC at AT in the server world and writes its line into the reference scene.
      void addBody(const PhysShapeDesc& desc, const MatrixF& at)
      {
         shapes.push_back(serverWorld()->createShape(desc));
         shapes.back()->setTransform(at);
         scene += bodyLine(desc, at);
      }

      std::vector<StrongRefPtr<PhysShape>> shapes;
      std::string scene;
   };

   struct Drop
   {
      S32 type;
      F32 mass;
      Point3F size;
      Point3F position;
      Point3F euler;
   };

   const Drop Drops[] = {
      {PhysShapeDesc::Box, 1.0f, {1.0f, 2.0f, 0.5f}, {-6.0f, -6.0f, 3.0f}, {0.3f, 0.2f, 0.1f}},
      {PhysShapeDesc::Box, 5.0f, {1.0f, 1.0f, 1.0f}, {-2.0f, -6.0f, 4.0f}, {0.0f, 0.0f, 0.0f}},
      {PhysShapeDesc::Sphere, 1.0f, {1.0f, 0.0f, 0.0f}, {2.0f, -6.0f, 5.0f}, {0.0f, 0.0f, 0.0f}},
      {PhysShapeDesc::Sphere, 10.0f, {2.0f, 0.0f, 0.0f}, {6.0f, -6.0f, 2.0f}, {0.5f, 0.0f, 0.0f}},
      {PhysShapeDesc::Capsule, 2.0f, {1.0f, 1.0f, 3.0f}, {-6.0f, 4.0f, 3.0f}, {1.2f, 0.0f, 0.4f}},
      {PhysShapeDesc::Capsule, 0.5f, {0.6f, 0.6f, 1.0f}, {-2.0f, 4.0f, 2.0f}, {0.0f, 0.0f, 0.0f}},
      {PhysShapeDesc::Cylinder, 3.0f, {1.0f, 1.5f, 2.0f}, {2.0f, 4.0f, 3.0f}, {0.0f, 0.7f, 0.0f}},
      {PhysShapeDesc::Cylinder, 8.0f, {2.0f, 2.0f, 0.5f}, {6.0f, 4.0f, 6.0f}, {0.2f, 0.3f, 0.0f}},
   };

   /// The engine matrix of a Bullet basis, rows and columns 1 and 2 swapped.
   F32 engineElement(const std::vector<double>& line, S32 r, S32 c)
   {
      const S32 swap[3] = {0, 2, 1};
      return F32(line[5 + 3 * swap[r] + swap[c]]);
   }
}

TEST_F(PhysicsSimulation, DroppedBodiesFollowThePlainBulletProgramTickByTick)
{
   const U32 Ticks = 200;
   PhysicsBullet* world = serverWorld();
   const Ground g = ground(10, 2.0f);
   StrongRefPtr<PhysShape> floor = world->createMeshShape(g.vertices.data(), U32(g.vertices.size() / 3), 12,
                                                          g.indices.data(), U32(g.indices.size()), 12);
   scene = groundLines(g);
   for (const Drop& drop : Drops)
      addBody(shapeDesc(drop.type, drop.mass, drop.size), placed(drop.position, drop.euler));
   scene += "ticks " + std::to_string(Ticks) + "\n";
   const auto reference = runReference(scene);
   const std::vector<std::vector<double>>& lines = reference.at("body");
   ASSERT_EQ(lines.size(), Ticks * std::size(Drops));

   F32 lowest = 1e9f, highest = -1e9f;
   size_t line = 0;
   for (U32 tick = 1; tick <= Ticks; ++tick)
   {
      world->simulate();
      for (size_t i = 0; i < shapes.size(); ++i, ++line)
      {
         const std::vector<double>& expected = lines[line];
         ASSERT_EQ(expected[0], tick);
         ASSERT_EQ(expected[1], i + 1); // the ground is the program's body 0
         const std::string what = "tick " + std::to_string(tick) + ", body " + std::to_string(i);
         const MatrixF transform = shapes[i]->getTransform();
         expectNear(transform.getPosition(), fromBulletAxes(expected[2], expected[3], expected[4]), 1e-5f,
                    what + " position");
         for (S32 r = 0; r < 3; ++r)
            for (S32 c = 0; c < 3; ++c)
               EXPECT_NEAR(transform(r, c), engineElement(expected, r, c), 1e-5f) << what << " rotation";
         expectNear(shapes[i]->getLinVelocity(), fromBulletAxes(expected[14], expected[15], expected[16]), 1e-5f,
                    what + " velocity");
         expectNear(shapes[i]->getAngVelocity(), fromBulletAxes(expected[17], expected[18], expected[19]), 1e-5f,
                    what + " angular velocity");
         lowest = std::min(lowest, transform.getPosition().z);
         highest = std::max(highest, transform.getPosition().z);
      }
      if (HasFailure())
         break;
   }
   // They fell and came to rest on the ground, none through it.
   EXPECT_GT(lowest, 0.0f);
   for (const auto& shape : shapes)
      EXPECT_LT(shape->getPosition().z, 1.6f);
}

TEST_F(PhysicsSimulation, BodiesFallAlongTheEngineNegativeZ)
{
   PhysicsBullet* world = serverWorld();
   StrongRefPtr<PhysShape> box = world->createShape(shapeDesc(PhysShapeDesc::Box, 2.0f, Point3F(1, 1, 1)));
   const Point3F start(3.0f, -4.0f, 50.0f);
   box->setTransform(placed(start));
   Point3F previous = start;
   for (U32 tick = 1; tick <= 10; ++tick)
   {
      world->simulate();
      const Point3F now = box->getPosition();
      EXPECT_EQ(now.x, start.x);
      EXPECT_EQ(now.y, start.y);
      EXPECT_LT(now.z, previous.z);
      const Point3F velocity = box->getLinVelocity();
      EXPECT_EQ(velocity.x, 0.0f);
      EXPECT_EQ(velocity.y, 0.0f);
      EXPECT_LT(velocity.z, 0.0f);
      previous = now;
   }
   // Ten ticks are 0.32 s, covered by 19 sub-steps of 1/60 s.
   EXPECT_NEAR(box->getLinVelocity().z, -9.81f * 19.0f / 60.0f, 1e-4f);
}

TEST_F(PhysicsSimulation, WithoutGravityBodiesFloat)
{
   Con::setVariable("$QEL::Physics::Gravity", "0");
   PhysicsBullet* world = serverWorld();
   EXPECT_EQ(Physics::getGravity(), 0.0f);
   StrongRefPtr<PhysShape> sphere = world->createShape(shapeDesc(PhysShapeDesc::Sphere, 1.0f, Point3F(1, 0, 0)));
   const MatrixF at = placed(Point3F(1.0f, 2.0f, 3.0f), Point3F(0.1f, 0.2f, 0.3f));
   sphere->setTransform(at);
   for (U32 tick = 0; tick < 50; ++tick)
      world->simulate();
   EXPECT_EQ(sphere->getPosition(), at.getPosition());
   EXPECT_EQ(sphere->getLinVelocity(), Point3F(0.0f, 0.0f, 0.0f));
}

TEST_F(PhysicsSimulation, MoreTouchingPairsThanTheWorldPoolsFollowThePlainBulletProgram)
{
   // A packed layer of spheres on the ground: more contact manifolds than the world keeps pooled, so the
   // rest come from the heap, beside a program whose pools hold them all.
   const U32 Ticks = 30, Side = 18;
   PhysicsBullet* world = serverWorld();
   const Ground g = ground(10, 2.0f);
   StrongRefPtr<PhysShape> floor = world->createMeshShape(g.vertices.data(), U32(g.vertices.size() / 3), 12,
                                                          g.indices.data(), U32(g.indices.size()), 12);
   scene = groundLines(g);
   for (U32 j = 0; j < Side; ++j)
      for (U32 i = 0; i < Side; ++i)
         addBody(shapeDesc(PhysShapeDesc::Sphere, 1.0f, Point3F(0.5f, 0.0f, 0.0f)),
                 placed(Point3F(i * 0.98f - 8.5f, j * 0.98f - 8.5f, 0.6f + 0.01f * ((i + j) % 3))));
   scene += "ticks " + std::to_string(Ticks) + "\n";
   const auto reference = runReference(scene);
   const std::vector<std::vector<double>>& lines = reference.at("body");
   ASSERT_EQ(lines.size(), Ticks * shapes.size());

   size_t line = 0;
   for (U32 tick = 1; tick <= Ticks && !HasFailure(); ++tick)
   {
      world->simulate();
      for (size_t i = 0; i < shapes.size(); ++i, ++line)
      {
         const std::vector<double>& expected = lines[line];
         const std::string what = "tick " + std::to_string(tick) + ", sphere " + std::to_string(i);
         expectNear(shapes[i]->getPosition(), fromBulletAxes(expected[2], expected[3], expected[4]), 1e-5f,
                    what + " position");
         expectNear(shapes[i]->getLinVelocity(), fromBulletAxes(expected[14], expected[15], expected[16]), 1e-5f,
                    what + " velocity");
      }
   }
   EXPECT_GT(world->getWorld()->getDispatcher()->getNumManifolds(), PhysicsBullet::PooledPairs);
}
