// Projectile's ghost update: the initial state (position, direction and speed, tick, shooter), the
// explosion and the bounce, each behind its flag.
#include "V3D/projectile.h"

#include "V3D/shapeBase.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <algorithm>

namespace
{
   constexpr F32 PositionScale = 0.01f;
   constexpr S32 DirectionBits = 10;
   // Speed travels in steps of 1/32 as 13 bits, whose largest value is 8191, so speeds above about
   // 255.97 arrive as 255.97. Both directions use these constants; changing one changes the
   // network format.
   constexpr S32 SpeedBits = 13;
   constexpr F32 SpeedScale = 32.0f;
   constexpr U32 MaxSpeedValue = 8191;
   constexpr F32 MinSentSpeed = 0.02f;
   constexpr U32 MaxGhostIndex = 4096;
}

// Returns the mask bits that still have to be sent to this connection: the parent's, plus the
// initial state when the shooter could not be named yet.
U32 Projectile::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   U32 retMask = Parent::packUpdate(connection, mask, stream);

   if (stream->writeFlag(mask & InitialStateMask))
   {
      stream->writeCompressedPoint(mCurrPosition, PositionScale);
      stream->write(U8(mIsArmorPiercing));
      const F32 speed = mCurrVelocity.len();
      // A vector of almost no length has no usable direction to normalize, so the receiver gets a
      // clear flag and sets the velocity to zero.
      if (stream->writeFlag(speed > MinSentSpeed))
      {
         Point3F direction = mCurrVelocity;
         direction.normalize();
         stream->writeNormalVector(direction, DirectionBits);
         // Truncates to the step below: speed 50 is sent as 1600 and returns as exactly 50, while
         // 10.05 is sent as 321 and returns as 10.03125.
         stream->writeInt(S32(std::min(U32(speed * SpeedScale), MaxSpeedValue)), SpeedBits);
      }
      stream->writeRangedU32(std::min<U32>(mCurrTick, ProjectileData::MaxTicks), 0, ProjectileData::MaxTicks);
      // Ghost indices belong to one connection, and -1 means the shooter has no ghost on this one.
      const S32 ghost = mSourceObject ? connection->getGhostIndex(mSourceObject) : -1;
      if (stream->writeFlag(ghost != -1))
      {
         stream->writeRangedU32(U32(ghost), 0, MaxGhostIndex);
         // Two bits hold the slot, so an unset slot of -1 goes out as 0.
         stream->writeRangedU32(U32(std::clamp(mSourceObjectSlot, 0, 3)), 0, 3);
      }
      else if (mSourceObject)
         retMask |= InitialStateMask; // the shooter reaches the client later
   }

   // Explosion and bounce send full floats, unlike the compressed initial position.
   if (stream->writeFlag((mask & ExplosionMask) && mHasExploded))
   {
      stream->write(mExplosionPosition.x);
      stream->write(mExplosionPosition.y);
      stream->write(mExplosionPosition.z);
      stream->write(mExplosionNormal.x);
      stream->write(mExplosionNormal.y);
      stream->write(mExplosionNormal.z);
      stream->write(mCollideHitType);
      stream->write(U8(mIsArmorPiercing));
      stream->write(mExplosionType);
   }

   if (stream->writeFlag(mask & BounceMask))
   {
      stream->write(mCurrPosition.x);
      stream->write(mCurrPosition.y);
      stream->write(mCurrPosition.z);
      stream->write(mCurrVelocity.x);
      stream->write(mCurrVelocity.y);
      stream->write(mCurrVelocity.z);
   }
   return retMask;
}

void Projectile::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);

   if (stream->readFlag())
   {
      Point3F position;
      stream->readCompressedPoint(&position, PositionScale);
      U8 piercing = 0;
      stream->read(&piercing);
      mIsArmorPiercing = piercing != 0;
      if (stream->readFlag())
      {
         Point3F direction;
         stream->readNormalVector(&direction, DirectionBits);
         mCurrVelocity = direction * (F32(stream->readInt(SpeedBits)) * (1.0f / SpeedScale));
      }
      else
         mCurrVelocity.set(0.0f, 0.0f, 0.0f);
      mLastPos = position;
      // Must come before mCurrPosition is overwritten: moving from height 5 to 7 leaves a delta of
      // -2, pointing back to the old place.
      mCurrDeltaBase = mCurrPosition - position;
      mCurrPosition = position;
      MatrixF at(true);
      at.setPosition(position);
      setTransform(at);
      mCurrTick = stream->readRangedU32(0, ProjectileData::MaxTicks);
      if (stream->readFlag())
      {
         const S32 ghost = S32(stream->readRangedU32(0, MaxGhostIndex));
         mSourceObjectSlot = S32(stream->readRangedU32(0, 3));
         // Null if the ghost is not a ShapeBase. The id stored next is the ghost index, not the
         // server's object id.
         mSourceObject = dynamic_cast<ShapeBase*>(connection->resolveGhost(ghost));
         mSourceObjectId = ghost;
      }
      else
      {
         mSourceObjectId = -1;
         mSourceObjectSlot = -1;
         mSourceObject = nullptr;
      }
   }

   if (stream->readFlag())
   {
      Point3F position, normal;
      stream->read(&position.x);
      stream->read(&position.y);
      stream->read(&position.z);
      stream->read(&normal.x);
      stream->read(&normal.y);
      stream->read(&normal.z);
      U32 collideType = 0;
      stream->read(&collideType);
      U8 piercing = 0;
      stream->read(&piercing);
      mIsArmorPiercing = piercing != 0;
      // Stored before explode runs, since the type is not among its arguments.
      stream->read(&mExplosionType);
      // A packet that ended early must not set off an explosion at half-read coordinates.
      if (!stream->hasError())
         explode(position, normal, collideType);
   }

   if (stream->readFlag())
   {
      // Replaces position and velocity only; mLastPos and the transform stay as they were.
      stream->read(&mCurrPosition.x);
      stream->read(&mCurrPosition.y);
      stream->read(&mCurrPosition.z);
      stream->read(&mCurrVelocity.x);
      stream->read(&mCurrVelocity.y);
      stream->read(&mCurrVelocity.z);
   }
}
