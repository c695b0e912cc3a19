// Turret's network forms: the ghost update (options, active state, rotation) and the controlling client's
// packet data.
#include "V3D/turret.h"

#include "V3D/gameConnection.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>

// Carries a turret's state to clients along two routes. The ghost update writes the parent's part,
// then options, active state and rotation, each behind a flag, and unpackUpdate reads them back in
// that same order. A controlling client gets active state and rotation from the packet data
// instead, so its ghost updates stop early once the initial one is done. Both readers report a
// changed active state through activeChanged and restart mRotStart from the received rotation.
U32 Turret::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & OptionsMask))
   {
      stream->write(mPitchSpeed);
      stream->write(mYawSpeed);
      stream->write(mActivateTimeMs);
      stream->write(mMinYaw);
      stream->write(mMaxYaw);
      stream->write(mMinPitch);
      stream->write(mMaxPitch);
   }
   // The controlling client has the rest from its packet data.
   const bool controlled = static_cast<NetConnection*>(getControllingClient()) == connection;
   // writeFlag returns the bit it wrote, so a set flag ends the update on both sides. The initial
   // update goes out whole even to the controlling client.
   if (stream->writeFlag(controlled && !(mask & InitialUpdateMask)))
      return retMask;
   if (stream->writeFlag(mask & ActiveMask))
      stream->writeFlag(mActive);
   if (stream->writeFlag(mask & RotationMask))
   {
      stream->writeAffineTransform(getTransform());
      stream->write(mRot.x);
      stream->write(mRot.z);
   }
   return retMask;
}

void Turret::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // The parent signals a bad packet by a non-empty error text; reading on would take bits from an
   // unknown position.
   if (NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
   {
      stream->read(&mPitchSpeed);
      stream->read(&mYawSpeed);
      stream->read(&mActivateTimeMs);
      stream->read(&mMinYaw);
      stream->read(&mMaxYaw);
      stream->read(&mMinPitch);
      stream->read(&mMaxPitch);
   }
   if (stream->readFlag())
      return;
   if (stream->readFlag())
   {
      // The bit is consumed even when nothing changed, or the reads after it would shift.
      const bool active = stream->readFlag();
      if (active != mActive)
         activeChanged(active);
   }
   if (stream->readFlag())
   {
      MatrixF mat;
      stream->readAffineTransform(&mat);
      // Pitch and yaw go into locals first, so a rejected packet leaves mRot as it was.
      F32 pitch = 0.0f, yaw = 0.0f;
      stream->read(&pitch);
      stream->read(&yaw);
      // A transform that is not finite would poison the container's bins and every query against the
      // turret; a server sends only what it holds.
      bool finite = std::isfinite(pitch) && std::isfinite(yaw);
      for (S32 i = 0; i < 16; i++)
         finite = finite && std::isfinite(mat[i]);
      if (!finite)
      {
         connection->setLastError("Invalid packet from server.");
         return;
      }
      mRot.x = pitch;
      mRot.z = yaw;
      Parent::setTransform(mat);
      setRenderTransform(mat);
      // With start equal to the new rotation and no delta, nothing is left of the turn that was
      // under way before the update.
      mRotStart = mRot;
      mRotDelta.set(0.0f, 0.0f, 0.0f);
   }
}

void Turret::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);
   stream->write(mRot.x);
   stream->write(mRot.z);
   stream->writeFlag(mActive);
}

void Turret::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   stream->read(&mRot.x);
   stream->read(&mRot.z);
   const bool active = stream->readFlag();
   if (active != mActive)
      activeChanged(active);
   mRotStart = mRot;
}
