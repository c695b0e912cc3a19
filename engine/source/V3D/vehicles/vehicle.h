// Vehicle: a shape that moves with a velocity of its own. So far only what the HUDs read of it: the class
// (a controlled vehicle shows a speedometer) and the velocity.
#pragma once

#include "V3D/shapeBase.h"

class Vehicle : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   Vehicle();

   Point3F getVelocity() const override { return mVelocity; }
   void setVelocity(const Point3F& velocity) override { mVelocity = velocity; }

   DECLARE_CONOBJECT(Vehicle);

protected:
   Point3F mVelocity = Point3F(0.0f, 0.0f, 0.0f);
};
