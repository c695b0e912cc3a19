// PhysJoint: a link between two rigid shapes at a pivot point, as a rag doll joins a bone to its parent.
// The joint names its shapes without holding them.
#pragma once

#include "core/util/refBase.h"
#include "math/mPoint3.h"

class PhysShape;

/// What a joint is made from.
struct PhysJointDesc
{
   /// The $JointType:: values.
   enum Type : S32
   {
      ConeTwist = 0,
      Hinge = 1,
      Dof6 = 2,
      BallSocket = 3,
   };

   S32 type = ConeTwist;
   /// Limits in radians: cone-twist swing span 1, swing span 2 and twist span; hinge low and high (x, y).
   Point3F param = Point3F(0.0f, 0.0f, 0.0f);
   /// A second parameter vector, which the Bullet joint does not use.
   Point3F param2 = Point3F(0.0f, 0.0f, 0.0f);
   /// The child body (a bone).
   PhysShape* shapeA = nullptr;
   /// The parent body.
   PhysShape* shapeB = nullptr;
   /// The joint point, in the space the two shapes' transforms are given in.
   Point3F pivot = Point3F(0.0f, 0.0f, 0.0f);
};

class PhysJoint : public StrongRefBase
{
public:
   explicit PhysJoint(const PhysJointDesc& desc) : mDesc(desc) {}

   const PhysJointDesc& getDesc() const { return mDesc; }

protected:
   PhysJointDesc mDesc;
};
