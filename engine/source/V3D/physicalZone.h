// PhysicalZone: an invisible volume that changes the physics of the objects inside it: it scales their
// gravity, adds a constant force and scales a moving character's velocity. Scripts switch it on and off.
// What is here is what the liquid and zone query reads of it: its world box, the switch and the two
// modifiers.
#pragma once

#include "sceneGraph/sceneObject.h"

class PhysicalZone : public SceneObject
{
   typedef SceneObject Parent;

public:
   PhysicalZone() { mTypeMask |= PhysicalZoneObjectType; }

   bool isActive() const { return mActive; }
   F32 getVelocityMod() const { return mVelocityMod; }
   F32 getGravityMod() const { return mGravityMod; }
   const Point3F& getForce() const { return mAppliedForce; }

protected:
   F32 mVelocityMod = 1.0f;
   F32 mGravityMod = 1.0f;
   Point3F mAppliedForce = Point3F(0.0f, 0.0f, 0.0f);
   bool mActive = true;
};
