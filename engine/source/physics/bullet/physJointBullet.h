// PhysJointBullet: a joint as one of four Bullet constraints (cone-twist, hinge, six degrees of freedom,
// ball and socket), which also tunes both bodies' damping and sleeping for limp, rag-doll motion.
#pragma once

#include "physics/physJoint.h"
#include "physics/physShape.h"

class PhysicsBullet;
class btTypedConstraint;

class PhysJointBullet : public PhysJoint
{
public:
   static constexpr F32 LinearDamping = 0.05f;
   static constexpr F32 AngularDamping = 0.85f;
   static constexpr F32 DeactivationTime = 0.8f;
   static constexpr F32 LinearSleepingThreshold = 1.6f;
   static constexpr F32 AngularSleepingThreshold = 2.5f;

   /// Links the description's shapes when both are Bullet rigid shapes and the type is known; any other
   /// joint links nothing.
   PhysJointBullet(PhysicsBullet* world, const PhysJointDesc& desc);
   ~PhysJointBullet() override;

   /// Null when the joint links nothing.
   btTypedConstraint* getConstraint() const { return mConstraint; }

private:
   PhysicsBullet* mPhysics;
   btTypedConstraint* mConstraint = nullptr;
   // The constraint leaves the world with either body, so it is removed here only while both remain.
   WeakRefPtr<PhysShape> mShapeA;
   WeakRefPtr<PhysShape> mShapeB;
};
