// PhysShapeOwner: what a physics shape knows of the game object it belongs to: where to report a new
// contact, and the scene object whose transform and scale carry object-space rays and that ray hits name.
#pragma once

#include "math/mPoint3.h"

class SceneObject;

class PhysShapeOwner
{
public:
   /// A new contact of the owner's body with another: the point on the owner's body, the owner's velocity
   /// relative to the other body, and the normal pointing from the owner's body to the other (engine axes).
   virtual void onPhysicsContact(const Point3F& point, const Point3F& velocity, const Point3F& normal) = 0;
   /// The scene object that owns the shape.
   virtual SceneObject* getOwnerObject() = 0;

protected:
   ~PhysShapeOwner() = default;
};
