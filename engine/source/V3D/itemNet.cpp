// Item's ghost update (flags, scale, collision object, yaw, position and velocity) and the client's side
// of it: the warp towards a corrected position and the interpolation between ticks.
#include "V3D/item.h"

#include "core/stream/bitStream.h"
#include "math/mAngAxis.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

namespace
{
   bool finite(const Point3F& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

   void writePoint(BitStream* stream, const Point3F& p)
   {
      stream->write(p.x);
      stream->write(p.y);
      stream->write(p.z);
   }

   Point3F readPoint(BitStream* stream)
   {
      Point3F p(0.0f, 0.0f, 0.0f);
      stream->read(&p.x);
      stream->read(&p.y);
      stream->read(&p.z);
      return p;
   }

   /// Below this step per tick the correction's length is not measured in ticks.
   constexpr F32 MinWarpStep = 0.00001f;
}

U32 Item::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);

   if (stream->writeFlag(mask & InitialUpdateMask))
   {
      stream->writeFlag(mRotate);
      stream->writeFlag(mRotate2);
      stream->writeFlag(mStatic);
      stream->writeFlag(mCollideable);
      if (stream->writeFlag(mObjScale != Point3F(1.0f, 1.0f, 1.0f)))
         writePoint(stream, mObjScale);
   }

   const S32 ghost = (mask & CollisionObjectMask) && mCollisionObject ? connection->getGhostIndex(mCollisionObject) : -1;
   if (stream->writeFlag(ghost != -1))
      stream->writeInt(ghost, NetConnection::GhostIdBitSize);

   if (stream->writeFlag((mask & ItemRotationMask) && !mRotate))
   {
      const AngAxisF rotation(getTransform());
      stream->writeFlag(rotation.axis.z < 0.0f);
      stream->write(rotation.angle);
   }

   if (stream->writeFlag(mask & ItemPositionMask))
   {
      writePoint(stream, getPosition());
      if (!stream->writeFlag(mAtRest))
         writePoint(stream, mVelocity);
      stream->writeFlag(!(mask & NoWarpMask));
   }
   return retMask;
}

void Item::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (NetConnection::getLastError()[0])
      return;

   bool valid = true;
   if (stream->readFlag())
   {
      mRotate = stream->readFlag();
      mRotate2 = stream->readFlag();
      mStatic = stream->readFlag();
      mCollideable = stream->readFlag();
      Point3F scale(1.0f, 1.0f, 1.0f);
      if (stream->readFlag())
         scale = readPoint(stream);
      if (finite(scale))
         setScale(scale);
      else
         valid = false;
   }

   if (stream->readFlag())
   {
      const S32 ghost = stream->readInt(NetConnection::GhostIdBitSize);
      if (ShapeBase* object = dynamic_cast<ShapeBase*>(connection->resolveGhost(ghost)))
         setCollisionTimeout(object);
   }

   if (stream->readFlag())
   {
      const bool down = stream->readFlag();
      F32 angle = 0.0f;
      stream->read(&angle);
      if (std::isfinite(angle))
      {
         MatrixF mat;
         AngAxisF(Point3F(0.0f, 0.0f, down ? -1.0f : 1.0f), angle).setMatrix(&mat);
         mat.setPosition(getPosition());
         Parent::setTransform(mat);
         // Interpolation moves only the drawn position, so the drawn rotation is taken here.
         mat.setPosition(getRenderPosition());
         setRenderTransform(mat);
      }
      else
         valid = false;
   }

   if (valid && stream->readFlag())
      readPosition(stream, &valid);

   // A server sends only what it holds; a value that is not finite would poison the bins and every query
   // against the item.
   if (!valid)
      connection->setLastError("Invalid packet from server.");
}

void Item::readPosition(BitStream* stream, bool* valid)
{
   const F32 oldSpeed = mVelocity.len();
   const Point3F position = readPoint(stream);
   const bool atRest = stream->readFlag();
   const Point3F velocity = atRest ? Point3F(0.0f, 0.0f, 0.0f) : readPoint(stream);
   const bool mayWarp = stream->readFlag();
   if (!finite(position) || !finite(velocity))
   {
      *valid = false;
      return;
   }
   mAtRest = atRest;
   mVelocity = velocity;

   if (mayWarp && isProperlyAdded())
   {
      mDelta.warpOffset = position - mDelta.pos;
      const F32 step = (velocity.len() + oldSpeed) * 0.5f * TickSec;
      // A limit below one tick would divide the correction by zero.
      const S32 maxTicks = std::max(smMaxWarpTicks, 1);
      const F32 ticks = step > MinWarpStep ? mDelta.warpOffset.len() / step : F32(maxTicks);
      if (ticks > smMinWarpTicks)
      {
         mDelta.warpTicks = std::min(std::max(S32(std::floor(ticks + 0.5f)), 1), maxTicks);
         mDelta.warpOffset /= F32(mDelta.warpTicks);
         return; // the transform stays: the warp walks it there
      }
      // Close enough: rendering carries on from where it is drawn now towards the new position.
      const Point3F shown = mDelta.pos + mDelta.posVec * mDelta.dt;
      const F32 shownLength = (mDelta.posVec * mDelta.dt).len();
      const F32 length = mDelta.posVec.len();
      mDelta.posVec = shown - position;
      if (shownLength != 0.0f)
         mDelta.posVec *= length / shownLength;
   }
   else
   {
      mDelta.warpTicks = 0;
      mDelta.posVec.set(0.0f, 0.0f, 0.0f);
      mDelta.dt = 0.0f;
   }
   mDelta.pos = position;
   placeAt(position);
}

void Item::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   MatrixF render = getRenderTransform();
   render.setPosition(mDelta.pos + mDelta.posVec * delta);
   setRenderTransform(render);
   mDelta.dt = delta;
}
