// The four Bullet constraints and the rag-doll tuning of the bodies they join.
#include "physics/bullet/physJointBullet.h"

#include "console/console.h"
#include "math/mConstants.h"
#include "physics/bullet/bulletAxes.h"
#include "physics/bullet/physShapeBullet.h"
#include "physics/bullet/physicsBullet.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

using BulletAxes::toBullet;

namespace
{
   /// The six-degree joint's angular range about Bullet's X and Z axes (72 degrees each way); Y is locked.
   constexpr F32 Dof6Swing = 1.2566371f;
   // Used as -value and +value, so the lower limit stays below the upper; Bullet treats an axis
   // whose lower limit exceeds its upper as free.
   constexpr F32 Dof6Locked = 1.1920929e-7f;

   /// A Bullet rigid shape of this world, or null with a console error naming the side.
   PhysShapeBullet* rigidShape(PhysShape* shape, PhysicsBullet* world, const char* side)
   {
      // A dynamic_cast of null gives null, so a missing shape and one of another kind both reach
      // the error below.
      PhysShapeBullet* rigid = dynamic_cast<PhysShapeBullet*>(shape);
      if (rigid && rigid->getPhysics() == world)
         return rigid;
      Con::errorf("PhysJointBullet::PhysJointBullet(): shape %s is %s; the joint links nothing", side,
                  shape ? "not a rigid body of this world" : "missing");
      return nullptr;
   }

   // Replaces the damping the body was built with: a box goes from 0 and 0 to 0.05 and 0.85. The
   // joint's destructor does not restore it.
   void tune(PhysShapeBullet* shape)
   {
      if (!shape)
         return;
      btRigidBody* body = shape->getBody();
      body->setDamping(PhysJointBullet::LinearDamping, PhysJointBullet::AngularDamping);
      body->setDeactivationTime(PhysJointBullet::DeactivationTime);
      body->setSleepingThresholds(PhysJointBullet::LinearSleepingThreshold, PhysJointBullet::AngularSleepingThreshold);
   }

   btMatrix3x3 eulerZYX(F32 x, F32 y, F32 z)
   {
      btMatrix3x3 rotation;
      rotation.setEulerZYX(x, y, z);
      return rotation;
   }

   // Both shapes must be valid rigid shapes, which the constructor checks first. With unrotated
   // shapes at z = 0 and z = 2 and a pivot at z = 1, the local pivots are z = 1 and z = -1,
   // Bullet's y. The caller owns the result.
   btTypedConstraint* makeConstraint(const PhysJointDesc& desc, btRigidBody& bodyA, btRigidBody& bodyB)
   {
      MatrixF toA = desc.shapeA->getTransform();
      MatrixF toB = desc.shapeB->getTransform();
      toA.inverse();
      toB.inverse();
      Point3F pivotA, pivotB;
      toA.mulP(desc.pivot, &pivotA);
      toB.mulP(desc.pivot, &pivotB);

      btTransform frameA(btMatrix3x3::getIdentity(), toBullet(pivotA));
      // Shape A's axes expressed in B's space, so both frames coincide in the world at creation
      // and the current pose becomes the joint's rest pose.
      btTransform frameB(BulletAxes::toBullet3x3(toB * desc.shapeA->getTransform()), toBullet(pivotB));
      const Point3F& param = desc.param;
      switch (desc.type)
      {
      case PhysJointDesc::ConeTwist: {
         // Bullet twists a cone about the frame's X axis; this quarter turn points it along
         // Bullet's Y, shape A's engine Z axis.
         const btMatrix3x3 turn = eulerZYX(0.0f, 0.0f, M_HALFPI_F);
         frameA.setBasis(frameA.getBasis() * turn);
         frameB.setBasis(frameB.getBasis() * turn);
         btConeTwistConstraint* cone = new btConeTwistConstraint(bodyA, bodyB, frameA, frameB);
         cone->setLimit(param.x, param.y, param.z, 1.0f, 0.3f, 1.0f);
         return cone;
      }
      case PhysJointDesc::Hinge: {
         // Bullet hinges turn about the frame's Z axis; this quarter turn lays it along shape A's
         // negative X axis.
         const btMatrix3x3 turn = eulerZYX(0.0f, -M_HALFPI_F, 0.0f);
         frameA.setBasis(frameA.getBasis() * turn);
         frameB.setBasis(frameB.getBasis() * turn);
         btHingeConstraint* hinge = new btHingeConstraint(bodyA, bodyB, frameA, frameB, false);
         hinge->setLimit(param.x, param.y, 0.9f, 0.3f, 1.0f);
         return hinge;
      }
      case PhysJointDesc::Dof6: {
         // Linear limits keep Bullet's default of zero, so the pivots stay together; desc.param is
         // not used.
         btGeneric6DofConstraint* dof = new btGeneric6DofConstraint(bodyA, bodyB, frameA, frameB, true);
         dof->setAngularLowerLimit(btVector3(-Dof6Swing, -Dof6Locked, -Dof6Swing));
         dof->setAngularUpperLimit(btVector3(Dof6Swing, Dof6Locked, Dof6Swing));
         return dof;
      }
      case PhysJointDesc::BallSocket:
         return new btPoint2PointConstraint(bodyA, bodyB, frameA.getOrigin(), frameB.getOrigin());
      default:
         return nullptr;
      }
   }
}

PhysJointBullet::PhysJointBullet(PhysicsBullet* world, const PhysJointDesc& desc)
   : PhysJoint(desc), mPhysics(world), mShapeA(desc.shapeA), mShapeB(desc.shapeB)
{
   PhysShapeBullet* shapeA = rigidShape(desc.shapeA, world, "A");
   PhysShapeBullet* shapeB = rigidShape(desc.shapeB, world, "B");
   if (shapeA && shapeB)
   {
      // The true passed to addConstraint stops the linked bodies colliding with each other. It
      // also makes Bullet record the constraint on both bodies, which ~PhysShapeBullet relies on
      // to find and remove it.
      mConstraint = makeConstraint(mDesc, *shapeA->getBody(), *shapeB->getBody());
      if (mConstraint)
         mPhysics->getWorld()->addConstraint(mConstraint, true);
   }
   tune(shapeA);
   tune(shapeB);
}

// When either shape has gone, its destructor has already taken the constraint out of the world, so
// only the delete remains.
PhysJointBullet::~PhysJointBullet()
{
   if (mConstraint && mShapeA && mShapeB)
      mPhysics->getWorld()->removeConstraint(mConstraint);
   delete mConstraint;
}
