// The free camera on the wire: its ghost update for the other clients (and the editor's) and the control
// data its controlling client predicts from.
#include "V3D/camera.h"

#include "V3D/gameConnection.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>

namespace
{
   /// Velocities travel as a direction and a speed in 1/32 units a second, 13 bits.
   constexpr U32 SpeedBits = 13;
   // The largest step count is 8191, which at 32 steps per unit caps a sent speed at about 255.97.
   constexpr U32 MaxSpeedSteps = (1u << SpeedBits) - 1;
   constexpr S32 DirectionBits = 10;
   /// A ghost index of the orbit or track object.
   constexpr S32 GhostIndexBits = 12;
   /// The orbit point relative to the camera, in hundredths.
   constexpr F32 OrbitPointScale = 0.01f;

   void writePoint(BitStream* stream, const Point3F& p)
   {
      stream->write(p.x);
      stream->write(p.y);
      stream->write(p.z);
   }

   void readPoint(BitStream* stream, Point3F* p)
   {
      stream->read(&p->x);
      stream->read(&p->y);
      stream->read(&p->z);
   }

   bool isFinite(const Point3F& p)
   {
      return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
   }

   /// A Newton velocity when it is on and long enough to send.
   void writeVelocity(BitStream* stream, bool on, const Point3F& velocity)
   {
      const F32 speed = velocity.len();
      // The flag is written either way, so the reader knows whether a velocity follows. Leaving
      // here also keeps a standing camera from reaching the division by its speed.
      if (!stream->writeFlag(on && speed > Camera::MinSentVelocity))
         return;
      Point3F dir = velocity;
      dir *= 1.0f / speed;
      stream->writeNormalVector(dir, DirectionBits);
      // The fraction is cut off, not rounded: a speed of 10.51 is 336 steps and arrives as 10.5.
      // Capping first keeps a higher speed from overflowing the 13 bits.
      stream->writeInt(S32(getMin(speed * 32.0f, F32(MaxSpeedSteps))), SpeedBits);
   }

   void readVelocity(BitStream* stream, Point3F* velocity)
   {
      // Call this only after the flag from writeVelocity has been read as true. Direction and
      // speed have to be read in the order they were written.
      Point3F dir;
      stream->readNormalVector(&dir, DirectionBits);
      *velocity = dir * (F32(stream->readInt(SpeedBits)) / 32.0f);
   }

   S32 ghostIndexOf(NetConnection* connection, GameBase* object)
   {
      // A missing object and one without a ghost on this connection both end up negative, so
      // callers need a single test.
      return object ? connection->getGhostIndex(object) : -1;
   }
}

//-----------------------------------------------------------------------------
// Ghost update

U32 Camera::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // Each block is preceded by a flag, and unpackUpdate has to read the same fields in the same
   // order. The three settings blocks come before the check for the controlling client, because
   // the control data does not carry the lock, the offset or the Newton parameters.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);

   if (stream->writeFlag(mask & UpdateMask))
   {
      stream->writeFlag(mLocked);
      writePoint(stream, mOffset);
   }
   if (stream->writeFlag(mask & NewtonCameraMask))
   {
      stream->write(mAngularForce);
      stream->write(mAngularDrag);
      stream->write(mMass);
      stream->write(mDrag);
      stream->write(mFlyForce);
      stream->write(mSpeedMultiplier);
      stream->write(mBrakeMultiplier);
   }
   if (stream->writeFlag(mask & EditOrbitMask))
   {
      writePoint(stream, mEditOrbitPoint);
      stream->write(mCurrentEditOrbitDist);
   }
   // The controlling client has all of this from the control data.
   if (stream->writeFlag(getControllingClient() == connection && !(mask & InitialUpdateMask)))
      return retMask;
   // Reached by other clients, and by the controlling one on its initial update. processTick
   // raises MoveMask on each tick with a move.
   if (!stream->writeFlag(mask & MoveMask))
      return retMask;

   // Only pitch and yaw are sent, as the camera has no roll.
   writePoint(stream, getPosition());
   stream->write(mRot.x);
   stream->write(mRot.z);
   writeVelocity(stream, mNewtonMode, mVelocity);
   writeVelocity(stream, mNewtonRotation, mAngularVelocity);
   return retMask;
}

void Camera::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (NetConnection::getLastError()[0])
      return;

   if (stream->readFlag())
   {
      mLocked = stream->readFlag();
      readPoint(stream, &mOffset);
   }
   if (stream->readFlag())
   {
      stream->read(&mAngularForce);
      stream->read(&mAngularDrag);
      stream->read(&mMass);
      stream->read(&mDrag);
      stream->read(&mFlyForce);
      stream->read(&mSpeedMultiplier);
      stream->read(&mBrakeMultiplier);
   }
   if (stream->readFlag())
   {
      readPoint(stream, &mEditOrbitPoint);
      stream->read(&mCurrentEditOrbitDist);
   }
   // The order of this test matters: when the first flag is set, the writer stopped before the
   // second one, so it must not be read. The short circuit sees to that.
   if (stream->readFlag() || !stream->readFlag())
      return;

   Point3F pos, rot(0.0f, 0.0f, 0.0f);
   readPoint(stream, &pos);
   stream->read(&rot.x);
   stream->read(&rot.z);
   // On a bad position the remaining velocity fields stay unread; the error set by
   // applyReceivedPosition marks the update as failed.
   if (!applyReceivedPosition(pos, rot))
      return;

   if (stream->readFlag())
      readVelocity(stream, &mVelocity);
   mNewtonRotation = stream->readFlag();
   if (mNewtonRotation)
      readVelocity(stream, &mAngularVelocity);
}

//-----------------------------------------------------------------------------
// Control data

void Camera::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);

   const Point3F pos = getPosition();
   // Orbit points further on are compressed relative to this position. The client sets the same
   // reference from the full floats it reads, before it decodes any compressed point.
   stream->setCompressionPoint(pos);
   writePoint(stream, pos);
   stream->write(mRot.x);
   stream->write(mRot.z);

   // The client cannot follow an object it does not have.
   CameraMode mode = mMode;
   // Changes to mode and orbitPos stay local: only what this client is told differs, while the
   // server camera goes on following the object.
   Point3F orbitPos = mPosition;
   const S32 ghostIndex = ghostIndexOf(connection, mOrbitObject);
   if (mode == OrbitObjectMode && ghostIndex < 0)
   {
      // The client circles the object's current centre as a plain point. Since this is worked out
      // for each packet, the point still follows the object. If the object itself is gone, the
      // stored mPosition is sent.
      mode = OrbitPointMode;
      if (mOrbitObject)
         orbitPos = mOrbitObject->getWorldBox().getCenter();
   }
   else if (mode == TrackObjectMode && ghostIndex < 0)
      mode = StationaryMode;

   // The substituted mode is what goes on the wire, and it decides which fields follow, so the
   // later tests use mode and not mMode.
   stream->writeRangedU32(U32(mode), 0, CameraModeCount - 1);
   if (mode == OrbitObjectMode || mode == OrbitPointMode)
   {
      stream->write(mMinOrbitDist);
      stream->write(mMaxOrbitDist);
      stream->write(mCurOrbitDist);
      if (mode == OrbitObjectMode)
      {
         stream->writeFlag(mObservingClientObject);
         stream->writeInt(ghostIndex, GhostIndexBits);
      }
      else
         stream->writeCompressedPoint(orbitPos, OrbitPointScale);
   }
   else if (mode == TrackObjectMode)
      stream->writeInt(ghostIndex, GhostIndexBits);

   // Full floats here, unlike the rounded velocities of the ghost update: the client predicts from
   // these values, and rounding would make it drift from the server.
   if (stream->writeFlag(mNewtonMode))
      writePoint(stream, mVelocity);
   if (stream->writeFlag(mNewtonRotation))
      writePoint(stream, mAngularVelocity);
   stream->writeFlag(mValidEditOrbitPoint);
   if (mode == EditOrbitMode)
   {
      writePoint(stream, mEditOrbitPoint);
      stream->write(mCurrentEditOrbitDist);
   }
}

void Camera::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   if (NetConnection::getLastError()[0])
      return;

   Point3F pos, rot(0.0f, 0.0f, 0.0f);
   readPoint(stream, &pos);
   // Must come before readCompressedPoint below, which decodes relative to this position.
   stream->setCompressionPoint(pos);
   stream->read(&rot.x);
   stream->read(&rot.z);

   mMode = CameraMode(stream->readRangedU32(0, CameraModeCount - 1));
   // Cleared first because only an object orbit carries the flag; a value from an earlier mode
   // would otherwise linger.
   mObservingClientObject = false;
   // Stays null for modes without an object, so the comparison below also releases an object left
   // from an earlier mode. An unchanged object is not replaced.
   GameBase* object = nullptr;
   if (mMode == OrbitObjectMode || mMode == OrbitPointMode)
   {
      stream->read(&mMinOrbitDist);
      stream->read(&mMaxOrbitDist);
      stream->read(&mCurOrbitDist);
      if (mMode == OrbitObjectMode)
      {
         mObservingClientObject = stream->readFlag();
         object = dynamic_cast<GameBase*>(connection->resolveGhost(stream->readInt(GhostIndexBits)));
      }
      else
         stream->readCompressedPoint(&mPosition, OrbitPointScale);
   }
   else if (mMode == TrackObjectMode)
      object = dynamic_cast<GameBase*>(connection->resolveGhost(stream->readInt(GhostIndexBits)));
   if (object != mOrbitObject)
      replaceOrbitObject(object);

   mNewtonMode = stream->readFlag();
   if (mNewtonMode)
      readPoint(stream, &mVelocity);
   mNewtonRotation = stream->readFlag();
   if (mNewtonRotation)
      readPoint(stream, &mAngularVelocity);
   mValidEditOrbitPoint = stream->readFlag();
   if (mMode == EditOrbitMode)
   {
      readPoint(stream, &mEditOrbitPoint);
      stream->read(&mCurrentEditOrbitDist);
   }

   // Comes last because applyReceivedPosition looks at mMode, which has to be the newly received
   // one.
   applyReceivedPosition(pos, rot);
}

// Applies a pose from either kind of packet. rot.y is not checked, since both callers leave it at
// zero. On failure nothing of the pose is applied, and the error is set for the connection.
bool Camera::applyReceivedPosition(const Point3F& pos, const Point3F& rot)
{
   // A transform that is not finite would poison the container.
   if (!isFinite(pos) || !std::isfinite(rot.x) || !std::isfinite(rot.z))
   {
      NetConnection::setLastError("Invalid packet from server.");
      return false;
   }
   setPosition(pos, rot);
   // An orbiting camera keeps interpolating toward its object.
   if (mMode != OrbitObjectMode)
      resetDelta(pos, rot);
   return true;
}
