// PhysShapeDummy: a shape that simulates nothing. It keeps the transform and the enabled flag it is given;
// velocities, forces and moments read as zero, pushes do nothing and rays never hit it. The soft dummy
// shares the same behaviour through PhysShapeDummyOf.
#pragma once

#include "physics/physShape.h"

#include <utility>

/// The dummy behaviour over any shape interface (PhysShape or PhysShapeSoft).
template <class Base>
class PhysShapeDummyOf : public Base
{
public:
   template <class Desc>
   explicit PhysShapeDummyOf(Desc&& desc) : Base(std::forward<Desc>(desc))
   {
   }

   Point3F getLinVelocity() override { return Point3F(0.0f, 0.0f, 0.0f); }
   void setLinVelocity(const Point3F&) override {}
   Point3F getAngVelocity() override { return Point3F(0.0f, 0.0f, 0.0f); }
   void setAngVelocity(const Point3F&) override {}
   void setForce(const Point3F&) override {}
   Point3F getForce() override { return Point3F(0.0f, 0.0f, 0.0f); }
   void applyMoment(const Point3F&) override {}
   Point3F getMoment() override { return Point3F(0.0f, 0.0f, 0.0f); }
   void applyForce(const Point3F&, const Point3F&) override {}
   void applyCentralForce(const Point3F&) override {}
   void resetMotion() override {}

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
