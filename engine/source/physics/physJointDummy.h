// PhysJointDummy: a joint that links nothing.
#pragma once

#include "physics/physJoint.h"

class PhysJointDummy : public PhysJoint
{
public:
   explicit PhysJointDummy(const PhysJointDesc& desc) : PhysJoint(desc) {}
};
