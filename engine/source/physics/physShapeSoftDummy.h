// PhysShapeSoftDummy: a soft shape that simulates nothing and has no nodes; otherwise a PhysShapeDummy.
#pragma once

#include "physics/physShapeDummy.h"
#include "physics/physShapeSoft.h"

class PhysShapeSoftDummy : public PhysShapeDummyOf<PhysShapeSoft>
{
public:
   explicit PhysShapeSoftDummy(PhysShapeSoftDesc&& desc) : PhysShapeDummyOf(std::move(desc)) {}

   Point3F getNodePosition(S32) override { return Point3F(0.0f, 0.0f, 0.0f); }
   S32 getNodeCount() override { return 0; }
   Point3F getCentre() override { return mTransform.getPosition(); }
};
