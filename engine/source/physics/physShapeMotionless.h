// PhysShapeMotionless: the motion of a shape that keeps none of its own: velocities, forces and moments
// read as zero and writing or adding them does nothing. The dummy shapes and the soft shapes (whose
// motion is their nodes') share it.
#pragma once

#include "math/mPoint3.h"

#include <utility>

/// Over any shape interface (PhysShape or PhysShapeSoft).
template <class Base>
class PhysShapeMotionless : public Base
{
public:
   template <class Desc>
   explicit PhysShapeMotionless(Desc&& desc) : Base(std::forward<Desc>(desc))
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
   void applyCentralForce(const Point3F&) override {}
   void resetMotion() override {}
};
