// What every physics shape shares: the owner's offset, rays in the owner's space and the network state.
#include "physics/physShape.h"

#include "core/stream/bitStream.h"
#include "physics/physShapeOwner.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"

#include <cmath>

namespace
{
   /// Position (3), rotation quaternion (4), force, moment, linear and angular velocity (3 each).
   constexpr U32 StateFloats = 19;
}

PhysShape::PhysShape(const PhysShapeDesc& desc) : mDesc(desc), mInverseOffset(desc.transform)
{
   mInverseOffset.inverse();
}

Point3F PhysShape::getPosition()
{
   return getTransform().getPosition();
}

void PhysShape::setPosition(const Point3F& position)
{
   MatrixF transform = getTransform();
   transform.setPosition(position);
   setTransform(transform);
}

QuatF PhysShape::getRotation()
{
   return QuatF(getTransform());
}

void PhysShape::setRotation(const QuatF& rotation)
{
   MatrixF transform;
   rotation.setMatrix(&transform);
   transform.setPosition(getPosition());
   setTransform(transform);
}

void PhysShape::setTransform(const MatrixF& ownerTransform)
{
   setTransformInternal(ownerTransform * mDesc.transform);
}

MatrixF PhysShape::getTransform()
{
   return getTransformInternal() * mInverseOffset;
}

bool PhysShape::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   SceneObject* owner = mDesc.owner ? mDesc.owner->getOwnerObject() : nullptr;
   if (!owner)
      return false;
   Point3F worldStart = start, worldEnd = end;
   worldStart.convolve(owner->getScale());
   worldEnd.convolve(owner->getScale());
   owner->getTransform().mulP(worldStart);
   owner->getTransform().mulP(worldEnd);
   if (!castRayWorld(worldStart, worldEnd, info))
      return false;
   info->normal = start - end;
   info->normal.normalize();
   return true;
}

void PhysShape::fillHit(const Point3F& start, const Point3F& end, F32 t, RayInfo* info) const
{
   info->t = t;
   info->point = start + (end - start) * t;
   info->normal = start - end;
   info->normal.normalize();
   info->material = nullptr;
   info->object = mDesc.owner ? mDesc.owner->getOwnerObject() : nullptr;
}

void PhysShape::packUpdate(BitStream* stream)
{
   if (!stream->writeFlag(isEnabled()))
      return;
   if (stream->writeFlag(isActive()))
      mWasActive = true;
   else
   {
      const bool fellAsleep = stream->writeFlag(mWasActive);
      mWasActive = false;
      if (!fellAsleep)
         return;
   }

   const Point3F position = getPosition();
   const QuatF rotation = getRotation();
   const Point3F vectors[] = {getForce(), getMoment(), getLinVelocity(), getAngVelocity()};
   stream->write(position.x);
   stream->write(position.y);
   stream->write(position.z);
   stream->write(rotation.x);
   stream->write(rotation.y);
   stream->write(rotation.z);
   stream->write(rotation.w);
   for (const Point3F& v : vectors)
   {
      stream->write(v.x);
      stream->write(v.y);
      stream->write(v.z);
   }
}

void PhysShape::unpackUpdate(BitStream* stream)
{
   const bool enabled = stream->readFlag();
   if (enabled != isEnabled())
      setEnabled(enabled);
   if (!enabled)
      return;
   bool fellAsleep = false;
   if (!stream->readFlag())
   {
      fellAsleep = stream->readFlag();
      if (!fellAsleep)
         return;
   }

   // A non-finite value would reach the broadphase's quantisation as an undefined conversion: such a
   // state is read past and none of it is applied.
   F32 v[StateFloats] = {};
   bool finite = true;
   for (F32& value : v)
   {
      stream->read(&value);
      finite = finite && std::isfinite(value);
   }
   if (!finite)
      return;

   // Peers send unit quaternions; one far from unit length would overflow the rotation matrix into values
   // that are not finite, so the rotation is applied normalised (in double precision, which cannot overflow).
   const F64 length = std::sqrt(F64(v[3]) * v[3] + F64(v[4]) * v[4] + F64(v[5]) * v[5] + F64(v[6]) * v[6]);
   QuatF rotation(v[3], v[4], v[5], v[6]);
   if (length > 0.0)
      rotation.set(F32(v[3] / length), F32(v[4] / length), F32(v[5] / length), F32(v[6] / length));

   if (!isActive())
      setActive(true);
   setPosition(Point3F(v[0], v[1], v[2]));
   setRotation(rotation);
   setForce(Point3F(v[7], v[8], v[9]));
   applyMoment(Point3F(v[10], v[11], v[12]));
   setLinVelocity(Point3F(v[13], v[14], v[15]));
   setAngVelocity(Point3F(v[16], v[17], v[18]));
   if (fellAsleep)
      setActive(false);
}
