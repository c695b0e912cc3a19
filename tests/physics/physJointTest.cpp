// Joints: each type's frames and the turns of its frames against numpy (physicsReference.py), with its
// limits; a hinge stays within its angles; joined bodies do not collide; both bodies are tuned for limp
// motion; joints that cannot be made link nothing; a joint may outlive its bodies.
#include "physicsTestSupport.h"

#include "console/consoleCapture.h"
#include "physics/bullet/physJointBullet.h"
#include "physics/physJointDummy.h"
#include "physics/physShapeDummy.h"
#include "support/numpyReference.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

using namespace physicsTest;

namespace
{
   const char* const Reference = "physics/physicsReference.py";

   class PhysJoints : public PhysicsTest
   {
   protected:
      // The shape is created first and placed afterwards. A mass of 0 makes a body that does not
      // move, as the hinge test needs for its parent.
      StrongRefPtr<PhysShape> box(const MatrixF& at, F32 mass = 1.0f, PhysShapeOwner* owner = nullptr)
      {
         StrongRefPtr<PhysShape> shape =
            serverWorld()->createShape(shapeDesc(PhysShapeDesc::Box, mass, Point3F(1, 1, 1), owner));
         shape->setTransform(at);
         return shape;
      }
      // What param means depends on the type: the two swing spans and the twist span for a cone,
      // the lower and upper angle in x and y for a hinge. The shapes come as plain pointers, so
      // the caller's references must keep them alive until the joint is made.
      static PhysJointDesc jointDesc(S32 type, PhysShape* a, PhysShape* b, const Point3F& pivot,
                                     const Point3F& param = Point3F(0.5f, 0.6f, 0.7f))
      {
         PhysJointDesc desc;
         desc.type = type;
         desc.shapeA = a;
         desc.shapeB = b;
         desc.pivot = pivot;
         desc.param = param;
         return desc;
      }
      // Null can mean a joint of another class or a Bullet joint that links nothing. The
      // expectation inside fails for the first only, so tests may compare the result with null to
      // check for the second.
      static btTypedConstraint* constraintOf(const StrongRefPtr<PhysJoint>& joint)
      {
         PhysJointBullet* bullet = dynamic_cast<PhysJointBullet*>(joint.getPointer());
         EXPECT_NE(bullet, nullptr);
         return bullet ? bullet->getConstraint() : nullptr;
      }
      static void expectTuned(PhysShape* shape, const char* which)
      {
         // The cast is not checked, so this may only be given shapes made by a Bullet world, never
         // a dummy shape.
         const btRigidBody* body = static_cast<PhysShapeBullet*>(shape)->getBody();
         EXPECT_EQ(body->getLinearDamping(), 0.05f) << which;
         EXPECT_EQ(body->getAngularDamping(), 0.85f) << which;
         EXPECT_EQ(body->getLinearSleepingThreshold(), 1.6f) << which;
         EXPECT_EQ(body->getAngularSleepingThreshold(), 2.5f) << which;
         EXPECT_EQ(body->getDeactivationTime(), 0.8f) << which;
      }
   };

   // A frame takes 12 numbers starting at first: the 3x3 basis row by row, then the origin. Frame
   // A therefore starts at 0 and frame B at 12.
   void expectFrame(const btTransform& frame, const std::vector<double>& expected, size_t first, bool withBasis,
                    const char* which)
   {
      if (withBasis)
         for (S32 r = 0; r < 3; ++r)
            for (S32 c = 0; c < 3; ++c)
               EXPECT_NEAR(frame.getBasis()[r][c], expected[first + 3 * r + c], 1e-5) << which << " basis " << r << c;
      for (S32 k = 0; k < 3; ++k)
         EXPECT_NEAR(frame.getOrigin()[k], expected[first + 9 + k], 1e-4) << which << " origin " << k;
   }
}

TEST_F(PhysJoints, FramesAndLimitsOfEachType)
{
   for (const ReferenceCase& c : referenceCases("joint", Reference))
   {
      const S32 type = S32(c.in[0]);
      SCOPED_TRACE(type);
      // in[0] is the type, in[1] to in[16] the transform of A, in[17] to in[32] that of B, and
      // in[33] to in[35] the pivot in world space.
      StrongRefPtr<PhysShape> a = box(matrixFrom(c.in, 1));
      StrongRefPtr<PhysShape> b = box(matrixFrom(c.in, 17));
      const Point3F pivot(F32(c.in[33]), F32(c.in[34]), F32(c.in[35]));
      const Point3F param(0.5f, 0.6f, 0.7f);
      StrongRefPtr<PhysJoint> joint = serverWorld()->createJoint(jointDesc(type, a, b, pivot, param));
      btTypedConstraint* constraint = constraintOf(joint);
      ASSERT_NE(constraint, nullptr);
      // The order of the bodies matters, since each frame is expressed relative to its own body;
      // swapped bodies would turn the limits round as well.
      EXPECT_EQ(&constraint->getRigidBodyA(), static_cast<PhysShapeBullet*>(a.getPointer())->getBody());
      EXPECT_EQ(&constraint->getRigidBodyB(), static_cast<PhysShapeBullet*>(b.getPointer())->getBody());
      // Exactly one constraint also shows that the joint of the previous case has left the world.
      EXPECT_EQ(serverWorld()->getWorld()->getNumConstraints(), 1);
      switch (type)
      {
      case PhysJointDesc::ConeTwist: {
         auto* cone = dynamic_cast<btConeTwistConstraint*>(constraint);
         ASSERT_NE(cone, nullptr);
         expectFrame(cone->getAFrame(), c.out, 0, true, "A");
         expectFrame(cone->getBFrame(), c.out, 12, true, "B");
         EXPECT_EQ(cone->getSwingSpan1(), param.x);
         EXPECT_EQ(cone->getSwingSpan2(), param.y);
         EXPECT_EQ(cone->getTwistSpan(), param.z);
         EXPECT_EQ(cone->getLimitSoftness(), 1.0f);
         EXPECT_EQ(cone->getBiasFactor(), 0.3f);
         EXPECT_EQ(cone->getRelaxationFactor(), 1.0f);
         break;
      }
      case PhysJointDesc::Hinge: {
         auto* hinge = dynamic_cast<btHingeConstraint*>(constraint);
         ASSERT_NE(hinge, nullptr);
         expectFrame(hinge->getAFrame(), c.out, 0, true, "A");
         expectFrame(hinge->getBFrame(), c.out, 12, true, "B");
         // Bullet keeps hinge limits as a centre and a half range, here 0.55 and 0.05, and works
         // the two angles out again. They are therefore compared with a tolerance, while the
         // cone's spans are compared exactly.
         EXPECT_NEAR(hinge->getLowerLimit(), param.x, 1e-6f);
         EXPECT_NEAR(hinge->getUpperLimit(), param.y, 1e-6f);
         EXPECT_EQ(hinge->getLimitSoftness(), 0.9f);
         EXPECT_EQ(hinge->getLimitBiasFactor(), 0.3f);
         EXPECT_EQ(hinge->getLimitRelaxationFactor(), 1.0f);
         // In Bullet this flag flips the sign of the hinge angle, and with it the side on which
         // the limits lie.
         EXPECT_FALSE(hinge->getUseReferenceFrameA());
         break;
      }
      case PhysJointDesc::Dof6: {
         auto* dof = dynamic_cast<btGeneric6DofConstraint*>(constraint);
         ASSERT_NE(dof, nullptr);
         expectFrame(dof->getFrameOffsetA(), c.out, 0, true, "A");
         expectFrame(dof->getFrameOffsetB(), c.out, 12, true, "B");
         btVector3 lower, upper, linearLower, linearUpper;
         dof->getAngularLowerLimit(lower);
         dof->getAngularUpperLimit(upper);
         dof->getLinearLowerLimit(linearLower);
         dof->getLinearUpperLimit(linearUpper);
         // Unlike those of the cone and the hinge, these limits do not follow param.
         const F32 limits[3] = {1.2566371f, 1.1920929e-7f, 1.2566371f}; // 72 degrees, locked, 72 degrees
         for (S32 k = 0; k < 3; ++k)
         {
            // The signs matter: Bullet treats an axis whose lower limit lies above its upper one
            // as free, so a swapped pair would unlock it instead of limiting it.
            EXPECT_NEAR(lower[k], -limits[k], 1e-6f) << k;
            EXPECT_NEAR(upper[k], limits[k], 1e-6f) << k;
         }
         // Equal lower and upper limits lock an axis in Bullet, so the bodies can turn about the
         // pivot but not slide away from it.
         EXPECT_TRUE(linearLower.isZero() && linearUpper.isZero());
         EXPECT_TRUE(dof->getUseLinearReferenceFrameA());
         break;
      }
      case PhysJointDesc::BallSocket: {
         auto* ball = dynamic_cast<btPoint2PointConstraint*>(constraint);
         ASSERT_NE(ball, nullptr);
         // A ball socket has pivots but no basis, so only the origins of the two frames are read:
         // 0 + 9 and 12 + 9 = 21.
         for (S32 k = 0; k < 3; ++k)
         {
            EXPECT_NEAR(ball->getPivotInA()[k], c.out[9 + k], 1e-4) << k;
            EXPECT_NEAR(ball->getPivotInB()[k], c.out[21 + k], 1e-4) << k;
         }
         break;
      }
      }
      // This is the only reference to the joint. Dropping it must take the constraint out of the
      // world while both bodies are still there.
      joint = nullptr;
      EXPECT_EQ(serverWorld()->getWorld()->getNumConstraints(), 0);
   }
}

TEST_F(PhysJoints, AHingeBendsOnlyBetweenItsLimits)
{
   // Without gravity the pushes are the only load on the child, and the same force works equally
   // in both directions.
   Con::setVariable("$QEL::Physics::Gravity", "0");
   StrongRefPtr<PhysShape> parent = box(placed(Point3F(0, 0, 0)), 0.0f);
   StrongRefPtr<PhysShape> child = box(placed(Point3F(0, 1.2f, 0)));
   StrongRefPtr<PhysJoint> joint =
      serverWorld()->createJoint(jointDesc(PhysJointDesc::Hinge, child, parent, Point3F(0, 0.6f, 0), Point3F(-0.5f, 1.0f, 0)));
   auto* hinge = dynamic_cast<btHingeConstraint*>(constraintOf(joint));
   ASSERT_NE(hinge, nullptr);

   // Pushed one way, then the other, then back: it settles at the limit it is pushed against, and
   // passes it only briefly when it swings into it (the limit is soft).
   F32 lowest = 0.0f, highest = 0.0f;
   for (F32 push : {4.0f, -4.0f, 4.0f})
   {
      SCOPED_TRACE(push);
      // The force acts beyond the child's centre as seen from the pivot, so an upward push turns
      // the hinge towards its upper limit of 1.0 and a downward one towards -0.5. The first 30
      // ticks are left for the swing; after them the angle has to rest at the limit.
      for (U32 tick = 0; tick < 60; ++tick)
      {
         // The hinge turns about the engine's X axis; push the free end up or down.
         child->applyForce(Point3F(0.0f, 0.0f, push), child->getPosition() + Point3F(0.0f, 0.5f, 0.0f));
         serverWorld()->simulate();
         const F32 angle = hinge->getHingeAngle();
         lowest = std::min(lowest, angle);
         highest = std::max(highest, angle);
         if (tick >= 30)
            EXPECT_NEAR(angle, push > 0.0f ? 1.0f : -0.5f, 0.005f) << "tick " << tick;
      }
   }
   // These bounds cover the swinging ticks too: the hinge may pass either limit by less than 0.1
   // radians.
   EXPECT_LT(highest, 1.0f + 0.1f);
   EXPECT_GT(lowest, -0.5f - 0.1f);
}

TEST_F(PhysJoints, JoinedBodiesDoNotCollide)
{
   Con::setVariable("$QEL::Physics::Gravity", "0");
   // -1 stands for no joint at all. It is the control round, which proves that the boxes would
   // touch if nothing kept them from colliding.
   for (S32 type : {-1, 0, 1, 2, 3})
   {
      SCOPED_TRACE(type);
      // Each round starts with new worlds, so the contacts counted below belong to this round
      // alone.
      Physics::resetWorlds();
      // The owners are declared before the shapes that point to them and are therefore destroyed
      // after them.
      RecordingOwner first, second;
      StrongRefPtr<PhysShape> a = box(placed(Point3F(0.0f, 0.0f, 0.0f)), 1.0f, &first);
      StrongRefPtr<PhysShape> b = box(placed(Point3F(0.6f, 0.0f, 0.0f)), 1.0f, &second);
      StrongRefPtr<PhysJoint> joint;
      if (type >= 0)
         joint = serverWorld()->createJoint(jointDesc(type, a, b, Point3F(0.3f, 0.0f, 0.0f)));
      // The velocities are set again before each step, because a contact or the joint would
      // otherwise slow the bodies and they would stop pressing together.
      for (U32 tick = 0; tick < 5; ++tick)
      {
         a->setLinVelocity(Point3F(2.0f, 0.0f, 0.0f));
         b->setLinVelocity(Point3F(-2.0f, 0.0f, 0.0f));
         serverWorld()->simulate();
      }
      btDispatcher* dispatcher = serverWorld()->getWorld()->getDispatcher();
      // Contact points are added up instead of counting manifolds, since Bullet can keep a
      // manifold for a close pair that has no contact in it.
      S32 points = 0;
      for (S32 m = 0; m < dispatcher->getNumManifolds(); ++m)
         points += dispatcher->getManifoldByIndexInternal(m)->getNumContacts();
      // Without a joint (-1) the two overlapping boxes touch.
      EXPECT_EQ(points == 0, type >= 0);
      if (type >= 0)
         EXPECT_TRUE(first.contacts.empty() && second.contacts.empty());
   }
}

TEST_F(PhysJoints, BothBodiesAreTunedEveryTimeAJointIsMade)
{
   StrongRefPtr<PhysShape> parent = box(placed(Point3F(0, 0, 5)));
   std::vector<StrongRefPtr<PhysShape>> children;
   std::vector<StrongRefPtr<PhysJoint>> joints;
   for (S32 type : {PhysJointDesc::ConeTwist, PhysJointDesc::Hinge, PhysJointDesc::BallSocket})
   {
      children.push_back(box(placed(Point3F(F32(type), 1.5f, 5))));
      joints.push_back(serverWorld()->createJoint(jointDesc(type, children.back(), parent, Point3F(F32(type), 0.75f, 5))));
      // The parent is checked again after each joint: the values must be set, not added to, so its
      // linear damping is still 0.05 after the third joint and not 0.15.
      expectTuned(parent, "parent");
      expectTuned(children.back(), "child");
   }
   EXPECT_EQ(serverWorld()->getWorld()->getNumConstraints(), 3);

   // A type without a constraint links nothing but still tunes both bodies.
   StrongRefPtr<PhysShape> lone = box(placed(Point3F(9, 9, 9)));
   StrongRefPtr<PhysShape> other = box(placed(Point3F(9, 7, 9)));
   ConsoleCapture capture;
   // Both bodies are valid here and only the type is unknown. That is not reported as an error,
   // and the joint object is still returned with its description.
   StrongRefPtr<PhysJoint> none = serverWorld()->createJoint(jointDesc(9, lone, other, Point3F(9, 8, 9)));
   EXPECT_EQ(constraintOf(none), nullptr);
   EXPECT_TRUE(capture.errors().empty());
   EXPECT_EQ(serverWorld()->getWorld()->getNumConstraints(), 3);
   expectTuned(lone, "lone");
   expectTuned(other, "other");
   EXPECT_EQ(none->getDesc().type, 9);
}

TEST_F(PhysJoints, AJointWithoutTwoRigidBodiesOfTheWorldLinksNothing)
{
   StrongRefPtr<PhysShape> rigid = box(placed(Point3F(0, 0, 5)));
   PhysShapeDummy dummy(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   Physics* client = Physics::getPhysicsWorld(false);
   // This is a real rigid body, but one of the client's world. A constraint in the server's world
   // must not refer to it.
   StrongRefPtr<PhysShape> elsewhere = client->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   const struct
   {
      PhysShape* a;
      PhysShape* b;
      const char* error;
   } cases[] = {
      {rigid, nullptr, "PhysJointBullet::PhysJointBullet(): shape B is missing; the joint links nothing"},
      {nullptr, rigid, "PhysJointBullet::PhysJointBullet(): shape A is missing; the joint links nothing"},
      {&dummy, rigid, "PhysJointBullet::PhysJointBullet(): shape A is not a rigid body of this world; the joint "
                      "links nothing"},
      {rigid, elsewhere, "PhysJointBullet::PhysJointBullet(): shape B is not a rigid body of this world; the joint "
                         "links nothing"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.error);
      // Clears the damping left by the previous case, so that expectTuned below can only pass if
      // this joint tuned the body again.
      static_cast<PhysShapeBullet*>(rigid.getPointer())->getBody()->setDamping(0.0f, 0.0f);
      ConsoleCapture capture;
      StrongRefPtr<PhysJoint> joint = serverWorld()->createJoint(jointDesc(PhysJointDesc::Hinge, c.a, c.b, Point3F()));
      EXPECT_EQ(constraintOf(joint), nullptr);
      EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error});
      EXPECT_EQ(serverWorld()->getWorld()->getNumConstraints(), 0);
      expectTuned(rigid, "the rigid body that is there");
      // A step after the refusal shows that the world is left in a state it can still simulate.
      serverWorld()->simulate();
   }
}

TEST_F(PhysJoints, AJointMayOutliveItsBodies)
{
   StrongRefPtr<PhysShape> a = box(placed(Point3F(0, 0, 5)));
   StrongRefPtr<PhysShape> b = box(placed(Point3F(0, 1.5f, 5)));
   StrongRefPtr<PhysJoint> joint = serverWorld()->createJoint(jointDesc(PhysJointDesc::ConeTwist, a, b, Point3F(0, 0.75f, 5)));
   ASSERT_NE(constraintOf(joint), nullptr);
   // Releasing one body must remove the constraint at once, although the joint object is still
   // held; the steps below would otherwise solve a constraint with a missing body.
   b = nullptr;
   EXPECT_EQ(serverWorld()->getWorld()->getNumConstraints(), 0);
   for (U32 tick = 0; tick < 5; ++tick)
      serverWorld()->simulate();
   // The remaining body is no longer held by anything and falls from its starting height of 5.
   EXPECT_LT(a->getPosition().z, 5.0f);
   // The joint goes last on purpose: its destruction has to cope with both bodies being gone
   // already.
   a = nullptr;
   joint = nullptr;
}

TEST_F(PhysJoints, TheDummyWorldsJointsLinkNothing)
{
   // The library has to be chosen before the world is asked for.
   Con::setVariable("$QEL::Physics::Lib", "Dummy");
   Physics* world = Physics::getPhysicsWorld(true);
   StrongRefPtr<PhysShape> a = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   // Shape B is null, which the Bullet joint reports as an error; the dummy joint just keeps the
   // description it was given.
   StrongRefPtr<PhysJoint> joint = world->createJoint(jointDesc(PhysJointDesc::Hinge, a, nullptr, Point3F(1, 2, 3)));
   EXPECT_NE(dynamic_cast<PhysJointDummy*>(joint.getPointer()), nullptr);
   EXPECT_EQ(joint->getDesc().pivot, Point3F(1, 2, 3));
}
