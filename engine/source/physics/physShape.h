// PhysShape: the engine's handle of one simulated body. Game objects make it through their world, place it
// through their own transform (the description's transform is the body's offset from the owner), push it,
// stream its state to clients and cast rays against it; the last strong reference destroys it. All
// coordinates are engine axes.
#pragma once

#include "core/util/refBase.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

class BitStream;
class PhysShapeOwner;
struct RayInfo;

/// What a shape is made from.
struct PhysShapeDesc
{
   /// The $ShapeType:: values.
   enum Type : S32
   {
      Box = 0,
      Sphere = 1,
      Capsule = 2,
      Cylinder = 3,
      SoftMesh = 4,
      Mesh = 5,
   };

   S32 type = Box;
   /// Kilograms; a body heavier than the float epsilon is dynamic.
   F32 mass = 0.0f;
   /// Full extents in the owner's axes: box and cylinder x, y, z; sphere diameter in x; capsule diameter in
   /// x and total height in z.
   Point3F size = Point3F(0.0f, 0.0f, 0.0f);
   /// The body's offset from its owner.
   MatrixF transform;
   /// Set to 1 by the Bullet shape when the body is dynamic.
   S32 dynamic = 0;
   /// Hears the body's contacts and is named in ray hits; may be null.
   PhysShapeOwner* owner = nullptr;
};

class PhysShape : public StrongRefBase
{
public:
   explicit PhysShape(const PhysShapeDesc& desc);

   const PhysShapeDesc& getDesc() const { return mDesc; }
   /// The owner is going: the body reports to no one from now on.
   void clearOwner() { mDesc.owner = nullptr; }

   virtual Point3F getPosition();
   virtual void setPosition(const Point3F& position);
   virtual QuatF getRotation();
   virtual void setRotation(const QuatF& rotation);
   /// Places the body for an owner at this transform.
   virtual void setTransform(const MatrixF& ownerTransform);
   /// The owner transform that matches where the body is.
   virtual MatrixF getTransform();

   virtual Point3F getLinVelocity() = 0;
   virtual void setLinVelocity(const Point3F& velocity) = 0;
   virtual Point3F getAngVelocity() = 0;
   virtual void setAngVelocity(const Point3F& velocity) = 0;
   /// Clears the accumulated force and moment, then adds this force.
   virtual void setForce(const Point3F& force) = 0;
   virtual Point3F getForce() = 0;
   virtual void applyMoment(const Point3F& moment) = 0;
   virtual Point3F getMoment() = 0;
   /// A force at a world point: a force and a moment about the body's origin.
   virtual void applyForce(const Point3F& force, const Point3F& point) = 0;
   virtual void applyCentralForce(const Point3F& force) = 0;
   /// Clears forces and moments and stops the body.
   virtual void resetMotion() = 0;

   /// Whether the body is simulated at all; a disabled body neither moves nor answers contacts.
   virtual void setEnabled(bool enabled) = 0;
   virtual bool isEnabled() = 0;
   /// Awake or asleep.
   virtual bool isActive() = 0;
   virtual void setActive(bool active) = 0;

   /// The state as a network update: a disabled body sends one flag, a sleeping one its state once, in
   /// the update in which it fell asleep, and three flags afterwards.
   virtual void packUpdate(BitStream* stream);
   virtual void unpackUpdate(BitStream* stream);

   /// The segment from start to end in world space against this body alone.
   virtual bool castRayWorld(const Point3F& start, const Point3F& end, RayInfo* info) = 0;
   /// The segment in the owner's object space (scaled and placed by the owner); no owner, no hit.
   virtual bool castRay(const Point3F& start, const Point3F& end, RayInfo* info);

   /// The body's own world transform.
   virtual void setTransformInternal(const MatrixF& transform) = 0;
   virtual MatrixF getTransformInternal() = 0;

protected:
   /// Fills a hit of the segment at fraction t: the point along it, the normal back along it, the owner.
   void fillHit(const Point3F& start, const Point3F& end, F32 t, RayInfo* info) const;

   PhysShapeDesc mDesc;
   MatrixF mInverseOffset;
   /// Whether the body was awake at the last packUpdate, so that falling asleep is sent once.
   bool mWasActive = true;
};
