// New contacts reach the owners of the bodies: only when the point is new and the bodies meet faster than
// 1 unit a second, each owner with its own velocity relative to the other and the normal towards the
// other, on its own body's surface, in engine axes.
#include "physicsTestSupport.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

using namespace physicsTest;

namespace
{
   class PhysicsContacts : public PhysicsTest
   {
   protected:
      // With no gravity the bodies keep the velocities they are given until they touch, which lets
      // the tests compare reported velocities exactly.
      void SetUp() override
      {
         PhysicsTest::SetUp();
         Con::setVariable("$QEL::Physics::Gravity", "0");
      }

      // Adds up the points and does not count manifolds, because Bullet can hold a manifold with
      // no points for two bodies whose bounds merely overlap.
      static S32 contactPoints(PhysicsBullet* world)
      {
         btDispatcher* dispatcher = world->getWorld()->getDispatcher();
         S32 points = 0;
         for (S32 i = 0; i < dispatcher->getNumManifolds(); ++i)
            points += dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
         return points;
      }
   };
}

TEST_F(PhysicsContacts, OnlyTouchesFasterThanOneUnitASecondAreReportedOnceWhenTheyBegin)
{
   // The limit is strict: a meeting at exactly 1 unit a second is not reported, one at 1.01 is.
   const struct
   {
      F32 speed;
      size_t reports;
   } cases[] = {{0.5f, 0}, {1.0f, 0}, {1.01f, 1}, {4.0f, 1}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.speed);
      // Each speed gets a fresh world, so no contact from the previous pass can count as an old
      // one.
      Physics::resetWorlds();
      PhysicsBullet* world = serverWorld();
      // Declared before the shapes, so the owners are destroyed after them and the shapes'
      // pointers to them stay valid.
      RecordingOwner boxOwner, ballOwner;
      StrongRefPtr<PhysShape> ball =
         world->createShape(shapeDesc(PhysShapeDesc::Sphere, 0.0f, Point3F(2, 0, 0), &ballOwner));
      StrongRefPtr<PhysShape> box = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1), &boxOwner));
      // The ball has radius 1 and the box's near face starts at 1.7 - 0.5 = 1.2, so a gap of 0.2
      // has to close before they touch.
      box->setTransform(placed(Point3F(1.7f, 0.0f, 0.0f)));
      box->setLinVelocity(Point3F(-c.speed, 0.0f, 0.0f));

      S32 tickOfFirstPoint = -1, tickOfReport = -1;
      for (S32 tick = 0; tick < 30; ++tick)
      {
         world->simulate();
         if (tickOfFirstPoint < 0 && contactPoints(world) > 0)
            tickOfFirstPoint = tick;
         if (tickOfReport < 0 && !boxOwner.contacts.empty())
            tickOfReport = tick;
      }
      // Without this check the cases that expect no report would also pass if the box never
      // arrived.
      ASSERT_GE(tickOfFirstPoint, 0) << "the box reached the ball";
      // The count covers all 30 ticks, so a touch that lasts must not be told again.
      EXPECT_EQ(boxOwner.contacts.size(), c.reports);
      EXPECT_EQ(ballOwner.contacts.size(), c.reports);
      // The size checks above do not stop the test, so this keeps contacts[0] from being read on
      // an empty list.
      if (!c.reports || boxOwner.contacts.empty() || ballOwner.contacts.empty())
         continue;
      // The report has to come in the same step that creates the point, not a tick later.
      EXPECT_EQ(tickOfReport, tickOfFirstPoint);

      const Contact& onBox = boxOwner.contacts[0];
      // This is the approach velocity from before the collision is resolved, relative to the ball;
      // the ball hears the same one with the opposite sign.
      EXPECT_EQ(onBox.velocity, Point3F(-c.speed, 0.0f, 0.0f));
      expectNear(onBox.normal, Point3F(-1.0f, 0.0f, 0.0f), 1e-5f, "box normal");
      EXPECT_NEAR(onBox.point.x, 1.0f, 0.05f); // on the box's face, where it meets the ball
      const Contact& onBall = ballOwner.contacts[0];
      EXPECT_EQ(onBall.velocity, Point3F(c.speed, 0.0f, 0.0f));
      expectNear(onBall.normal, Point3F(1.0f, 0.0f, 0.0f), 1e-5f, "ball normal");
      EXPECT_NEAR(onBall.point.x, 1.0f, 0.05f);
      EXPECT_NEAR(onBall.point.y, 0.0f, 1e-5f);
      EXPECT_NEAR(onBall.point.z, 0.0f, 1e-5f);
   }
}

TEST_F(PhysicsContacts, EachOwnerHearsItsOwnVelocityAndTheNormalTowardsTheOther)
{
   PhysicsBullet* world = serverWorld();
   RecordingOwner left, right;
   StrongRefPtr<PhysShape> a = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1), &left));
   // Three times the mass of the other box: the velocities reported are relative and must not
   // depend on mass.
   StrongRefPtr<PhysShape> b = world->createShape(shapeDesc(PhysShapeDesc::Box, 3.0f, Point3F(1, 1, 1), &right));
   a->setTransform(placed(Point3F(0.0f, 5.0f, 7.0f)));
   b->setTransform(placed(Point3F(2.0f, 5.0f, 7.0f)));
   const Point3F va(2.0f, 0.0f, 0.0f), vb(-3.0f, 0.0f, 0.0f);
   a->setLinVelocity(va);
   b->setLinVelocity(vb);
   for (S32 tick = 0; tick < 10; ++tick)
      world->simulate();

   ASSERT_FALSE(left.contacts.empty());
   ASSERT_FALSE(right.contacts.empty());
   EXPECT_EQ(left.contacts.size(), right.contacts.size());
   for (const Contact& c : left.contacts)
   {
      // va - vb is (5, 0, 0), and the right owner hears (-5, 0, 0). The faces start at 0.5 and
      // 1.5, so the two boxes meet after closing a gap of 1.
      EXPECT_EQ(c.velocity, va - vb);
      expectNear(c.normal, Point3F(1.0f, 0.0f, 0.0f), 1e-5f, "left normal");
   }
   for (const Contact& c : right.contacts)
   {
      EXPECT_EQ(c.velocity, vb - va);
      expectNear(c.normal, Point3F(-1.0f, 0.0f, 0.0f), 1e-5f, "right normal");
   }
   // Each point lies on its own body's face: they overlap by at most one sub-step's closing (5 / 60).
   const F32 leftFace = left.contacts[0].point.x, rightFace = right.contacts[0].point.x;
   // The left face has passed the right one or just reached it, so the difference is the depth of
   // the overlap; points exchanged between the owners would turn its sign.
   EXPECT_GE(leftFace - rightFace, 0.0f);
   EXPECT_LE(leftFace - rightFace, 5.0f / 60.0f + 1e-4f);
   // Both boxes move before they meet, so each face must have left its starting place, 0.5 on the
   // left and 1.5 on the right.
   EXPECT_GT(leftFace, 0.5f);
   EXPECT_LT(rightFace, 1.5f);
   for (const Contact& c : left.contacts)
      EXPECT_NEAR(c.point.z, 7.0f, 0.5f + 1e-4f);
}

TEST_F(PhysicsContacts, ABodyOnTheMeshAloneHearsOfItsLanding)
{
   Con::setVariable("$QEL::Physics::Gravity", "");
   PhysicsBullet* world = serverWorld();
   const Ground g = ground(4, 2.0f);
   StrongRefPtr<PhysShape> floor = world->createMeshShape(g.vertices.data(), U32(g.vertices.size() / 3), 12,
                                                          g.indices.data(), U32(g.indices.size()), 12);
   // The mesh is made without an owner, so the report has one side to tell and must pass over the
   // other.
   RecordingOwner owner;
   StrongRefPtr<PhysShape> box = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1), &owner));
   // The box's underside starts at 1.5, high enough for it to land faster than the limit of 1 unit
   // a second.
   box->setTransform(placed(Point3F(0.3f, 0.2f, 2.0f)));
   for (S32 tick = 0; tick < 60; ++tick)
      world->simulate();

   ASSERT_FALSE(owner.contacts.empty());
   for (const Contact& c : owner.contacts)
   {
      // The normal points from the listener to the other body, so for a box above the ground it
      // points down.
      expectNear(c.normal, Point3F(0.0f, 0.0f, -1.0f), 1e-4f, "normal towards the ground");
      // The point lies on the box's own underside, which is at ground height when it lands.
      EXPECT_NEAR(c.point.z, 0.0f, 0.05f);
      EXPECT_LT(c.velocity.z, -1.0f);
      EXPECT_NEAR(c.velocity.x, 0.0f, 1e-6f);
   }
   EXPECT_EQ(floor->getDesc().owner, nullptr);
}
