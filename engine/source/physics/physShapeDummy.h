// PhysShapeDummy: a shape that simulates nothing. It keeps the transform and the enabled flag it is given;
// it has no motion, pushes do nothing and rays never hit it. The soft dummy shares the same behaviour
// through PhysShapeDummyOf.
#pragma once

#include "physics/physShape.h"
#include "physics/physShapeMotionless.h"

/// The dummy behaviour over any shape interface (PhysShape or PhysShapeSoft).
template <class Base>
class PhysShapeDummyOf : public PhysShapeMotionless<Base>
{
public:
   template <class Desc>
   explicit PhysShapeDummyOf(Desc&& desc) : PhysShapeMotionless<Base>(std::forward<Desc>(desc))
   {
   }

   void applyForce(const Point3F&, const Point3F&) override {}

   void setEnabled(bool enabled) override { mEnabled = enabled; }
   bool isEnabled() override { return mEnabled; }
   bool isActive() override { return mEnabled; }
   void setActive(bool) override {}

   bool castRayWorld(const Point3F&, const Point3F&, RayInfo*) override { return false; }

   void setTransformInternal(const MatrixF& transform) override { mTransform = transform; }
   MatrixF getTransformInternal() override { return mTransform; }

protected:
   MatrixF mTransform;
   bool mEnabled = true;
};

class PhysShapeDummy : public PhysShapeDummyOf<PhysShape>
{
public:
   explicit PhysShapeDummy(const PhysShapeDesc& desc) : PhysShapeDummyOf(desc) {}
};
