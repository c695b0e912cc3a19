// RigidShape on clients: the ghost update and control data, the correction toward the server's state
// (warp), interpolation between ticks, the splash, and the third-person camera with its spring.
#include "V3D/rigidShape.h"

#include "V3D/chaseCamera.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameConnection.h"
#include "V3D/rigidStream.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/tsShapeInstance.h"

namespace
{
   // packUpdate and unpackUpdate both pass this scale. They have to agree, or the decoded position
   // differs from the one sent.
   constexpr F32 PositionScale = 0.01f;
}

// A set first flag ends the shape's own part of the update. The initial update is exempt, so even
// the controlling client gets the rest then. Position and freeze state each follow behind a flag
// of their own.
U32 RigidShape::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);

   // The controlling client has the state from the control data.
   if (stream->writeFlag(getControllingClient() == connection && !(mask & InitialUpdateMask)))
      return retMask;

   mLastMove.pack(stream);
   if (stream->writeFlag(mask & PositionMask))
   {
      writeCompressedRigidState(stream, mRigid, PositionScale);
   }
   if (stream->writeFlag(mask & FreezeMask))
      stream->writeFlag(mFrozen);
   return retMask;
}

void RigidShape::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
      return;

   mLastMove.unpack(stream);
   if (stream->readFlag())
   {
      // The old orientation and speed are taken before the read below overwrites them. startWarp
      // averages the old speed with the new one.
      mDelta.warpRot[0] = mRigid.angPosition;
      mPredictionTicks = MaxPredictionTicks;
      const F32 oldSpeed = mRigid.linVelocity.len();

      readCompressedRigidState(stream, &mRigid, PositionScale);
      const Point3F pos = mRigid.linPosition;
      // Only momenta arrive, so the derived values are refreshed before startWarp reads
      // linVelocity.
      mRigid.updateInertialTensor();
      mRigid.updateVelocity();
      mRigid.updateCenterOfMass();

      // A shape not yet added has no shown pose to correct from, so it is placed directly. With a
      // zero posVec and two equal rotations, interpolation gives the same pose at any dt.
      if (isProperlyAdded())
         startWarp(pos, oldSpeed);
      else
      {
         mDelta.pos = pos;
         mDelta.posVec.set(0.0f, 0.0f, 0.0f);
         mDelta.rot[0] = mDelta.rot[1] = mRigid.angPosition;
         mDelta.warpTicks = mDelta.warpCount = 0;
         setPosition(pos, mRigid.angPosition);
      }
   }
   if (stream->readFlag())
      mFrozen = stream->readFlag();
}

// Spreads the gap over the rest of this tick and some whole ticks. The count is the distance
// divided by the travel per tick at the mean of old and new speed. With dt 0.25 and a ratio of
// 1.6, ticks is 0.25 + ceil(1.35) = 2.25: the rest of this tick covers 1/9 of the gap and each of
// the 2 following ticks covers 4/9.
void RigidShape::startWarp(const Point3F& pos, F32 oldSpeed)
{
   // The correction starts from where the shape is shown now.
   const Point3F shownPos = mDelta.pos + mDelta.posVec * mDelta.dt;
   mDelta.warpOffset = pos - shownPos;

   const F32 travel = (mRigid.linVelocity.len() + oldSpeed) * 0.5f * TickSec;
   const F32 distance = mDelta.warpOffset.len();
   F32 ticks;
   // Testing travel first avoids a division by zero. A resting shape or a very distant target gets
   // the longest warp.
   if (travel == 0.0f || distance / travel > MaxWarpTicks)
      ticks = mDelta.dt + MaxWarpTicks;
   else
   {
      ticks = distance / travel;
      // A gap that fits into the rest of this tick gives ticks equal to dt, so share becomes 1 and
      // the whole correction happens now.
      ticks = ticks > mDelta.dt ? mDelta.dt + mCeil(ticks - mDelta.dt) : mDelta.dt;
   }

   // At dt 0 the tick has no rest to share out, and the divisions by dt and ticks must not run.
   if (mDelta.dt != 0.0f)
   {
      // The rest of the current tick already moves a share of the way, ending where interpolation at
      // the current point still shows the shape where it is.
      const F32 share = mDelta.dt / ticks;
      mDelta.pos = shownPos + mDelta.warpOffset * share;
      mDelta.posVec = (shownPos - mDelta.pos) / mDelta.dt;
      QuatF shownRot;
      shownRot.interpolate(mDelta.rot[0], mDelta.rot[1], mDelta.dt);
      mDelta.rot[0].interpolate(shownRot, mRigid.angPosition, share);
      // Places rot[1] beyond shownRot so that interpolating from rot[0] by dt gives shownRot
      // again, just as posVec leads back to shownPos.
      mDelta.rot[1].extrapolate(mDelta.rot[0], shownRot, mDelta.dt);
   }

   mDelta.warpCount = 0;
   mDelta.warpTicks = S32(mFloor(ticks));
   if (mDelta.warpTicks)
   {
      mDelta.warpOffset = (pos - mDelta.pos) / F32(mDelta.warpTicks);
      mDelta.warpRot[0] = mDelta.rot[0];
      mDelta.warpRot[1] = mRigid.angPosition;
   }
}

void RigidShape::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);
   writeRigidState(stream, mRigid);
   stream->writeFlag(mContacts.empty());
   stream->writeFlag(mFrozen);
   // The position was written at full precision, so the reader sets the identical compression
   // point. Positions compressed against it decode correctly only if both ends agree.
   stream->setCompressionPoint(mRigid.linPosition);
}

void RigidShape::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   readRigidState(stream, &mRigid);
   // The contacts themselves aren't sent. A clear flag leaves the client's own list untouched.
   if (stream->readFlag())
      mContacts.clear();
   mFrozen = stream->readFlag();
   stream->setCompressionPoint(mRigid.linPosition);
   mRigid.updateInertialTensor();
   mRigid.updateVelocity();
   mRigid.updateCenterOfMass();
   setPosition(mRigid.linPosition, mRigid.angPosition);
}

// dt counts down to 0 at the end of the tick: mDelta.pos is the end position and posVec points
// back from it. The stored dt tells startWarp which point is on screen.
void RigidShape::interpolateTick(F32 dt)
{
   Parent::interpolateTick(dt);
   if (dt == 0.0f)
      setRenderPosition(mDelta.pos, mDelta.rot[0]);
   else
   {
      QuatF rot;
      rot.interpolate(mDelta.rot[0], mDelta.rot[1], dt);
      setRenderPosition(mDelta.pos + mDelta.posVec * dt, rot);
   }
   mDelta.dt = dt;
}

void RigidShape::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   updateSplash(dt);
   const RigidShapeData* data = getRigidShapeData();
   // One step of a damped spring. The offset settles where both terms cancel, at -velocity *
   // cameraLag / cameraDecay: speed 20, lag 0.1 and decay 4 leave it 0.5 behind.
   mCameraOffsetVec -= (mCameraOffsetVec * data->cameraDecay + mRigid.linVelocity * data->cameraLag) * dt;
}

void RigidShape::updateSplash(F32 dt)
{
   const RigidShapeData* data = getRigidShapeData();
   F32 speed = mRigid.linVelocity.len();
   if (speed < data->splashVelEpsilon)
      speed = 0.0f;
   // Splashes rise where the shape meets the water surface, or at the shape when it is out of water.
   Point3F at = getRenderPosition();
   if (mWaterCoverage > 0.0f)
      at.z = mLiquidHeight;
   // The emission time grows with speed and drops its fraction: a splashFreqMod of 100, speed 10
   // and dt 0.03125 give 31. A speed below splashVelEpsilon was zeroed above and gives 0.
   const U32 ms = U32(S32(data->splashFreqMod * speed * dt));
   for (SimObjectPtr<ParticleEmitter>& emitter : mSplashEmitter)
      if (emitter)
         emitter->emitParticles(at, true, Point3F(0.0f, 0.0f, 1.0f), mRigid.linVelocity, ms);
}

void RigidShape::getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot)
{
   const RigidShapeData* data = getRigidShapeData();
   *min = data->cameraMinDist;
   *max = data->cameraMaxDist;
   offset->set(0.0f, 0.0f, data->cameraOffset);
   rot->identity();
}

void RigidShape::getCameraTransform(F32* pos, MatrixF* mat)
{
   if (isServerObject() && mShapeInstance)
      mShapeInstance->updateDirtyNodeTransforms(false);
   // Position 0 is first person: the eye transform is the result and no chase camera is computed.
   if (*pos == 0.0f)
   {
      getRenderEyeTransform(mat);
      return;
   }

   F32 min, max;
   Point3F offset;
   MatrixF eye, rot;
   getCameraParameters(&min, &max, &offset, &rot);
   getRenderEyeTransform(&eye);
   const RigidShapeData* data = getRigidShapeData();
   ChaseCamera::orient(eye, rot, data->cameraRoll, mat);
   // pos scales the distance between the two limits: with min 2, max 10 and pos 0.5 the vector
   // reaches 4 units backward along the eye's forward axis.
   const Point3F back = eye.getForwardVector() * (-(max - min) * *pos);
   const Point3F origin = ChaseCamera::origin(*this, eye, data->cameraNode);
   const Point3F end = ChaseCamera::place(*this, origin, back, offset, mCameraOffsetVec, eye.getPosition());
   mat->setPosition(end);
}
