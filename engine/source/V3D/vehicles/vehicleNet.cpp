// Vehicle on clients: the ghost update and control data, the correction toward the server's state (warp),
// interpolation between ticks, the chase camera, and the dust, damage smoke, froth and wake.
#include "V3D/vehicles/vehicle.h"

#include "V3D/effects/cameraFXMgr.h"
#include "V3D/chaseCamera.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameConnection.h"
#include "V3D/rigidStream.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxSource.h"
#include "ts/tsShapeInstance.h"

namespace
{
   constexpr F32 PositionScale = 0.01f;
   // Nine bits give 512 values across the whole steering range; with a limit of 0.5 one step is
   // about 0.002.
   constexpr U32 SteeringBits = 9;
   constexpr U32 EnergyBits = 8;
}

U32 Vehicle::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   stream->writeFlag(mJetting);

   // The controlling client has the state from the control data.
   if (stream->writeFlag(getControllingClient() == connection && !(mask & InitialUpdateMask)))
      return retMask;

   const F32 limit = getVehicleData()->maxSteeringAngle;
   // Maps -limit to limit onto 0 to 1. With a limit of 0.5, steering 0.25 is sent as 0.75, and
   // unpackUpdate turns it back with 0.75 * 2 * 0.5 - 0.5 = 0.25.
   stream->writeFloat((mSteering.x + limit) / (2.0f * limit), SteeringBits);
   stream->writeFloat((mSteering.y + limit) / (2.0f * limit), SteeringBits);
   mDelta.move.pack(stream);
   if (stream->writeFlag(mask & PositionMask))
   {
      writeCompressedRigidState(stream, mRigid, PositionScale);
   }
   stream->writeFloat(mClampF(getEnergyValue(), 0.0f, 1.0f), EnergyBits);
   return retMask;
}

void Vehicle::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // Read before the early return, so the controlling client takes the jet state from here too.
   mJetting = stream->readFlag();
   if (stream->readFlag())
      return;

   // Without a datablock the steering becomes 0, but its bits are still consumed to keep the
   // stream in step.
   const F32 limit = getVehicleData() ? getVehicleData()->maxSteeringAngle : 0.0f;
   mSteering.x = stream->readFloat(SteeringBits) * 2.0f * limit - limit;
   mSteering.y = stream->readFloat(SteeringBits) * 2.0f * limit - limit;
   mDelta.move.unpack(stream);
   if (stream->readFlag())
   {
      mPredictionTicks = MaxPredictionTicks;
      // Has to be taken before the new state overwrites mRigid; startWarp averages it with the new
      // speed.
      const F32 oldSpeed = mRigid.linVelocity.len();
      mDelta.warpRot[0] = mRigid.angPosition;

      readCompressedRigidState(stream, &mRigid, PositionScale);
      const Point3F pos = mRigid.linPosition;
      // startWarp uses linVelocity, so it must match the received state first.
      mRigid.updateVelocity();

      if (isProperlyAdded())
         startWarp(pos, oldSpeed);
      else
      {
         // A ghost not yet added has no shown place to move from, so it is put at the received
         // state with no motion or warp left over.
         mDelta.dt = 0.0f;
         mDelta.pos = pos;
         mDelta.posVec.set(0.0f, 0.0f, 0.0f);
         mDelta.rot[0] = mDelta.rot[1] = mRigid.angPosition;
         mDelta.warpTicks = mDelta.warpCount = 0;
         setPosition(pos, mRigid.angPosition);
      }
      mRigid.updateCenterOfMass();
   }
   setEnergyLevel(stream->readFloat(EnergyBits) * getMaxEnergy());
}

// Returns dt plus a whole number of ticks. Distance 1 at 0.4 per tick with dt 0.25 is 2.5 ticks,
// which becomes ceil(2.25) + 0.25 = 3.25, provided MaxWarpTicks is not below 2.5. A gap coverable
// within dt returns dt, and no travel or too long a way returns the maximum.
F32 Vehicle::warpTicks(F32 distance, F32 travel, F32 dt)
{
   if (travel == 0.0f || distance / travel > MaxWarpTicks)
      return dt + MaxWarpTicks;
   const F32 quotient = distance / travel;
   return quotient <= dt ? dt : mCeil(quotient - dt) + dt;
}

void Vehicle::startWarp(const Point3F& pos, F32 oldSpeed)
{
   // The correction starts from where the vehicle is shown now.
   const Point3F shownPos = mDelta.pos + mDelta.posVec * mDelta.dt;
   mDelta.warpOffset = pos - shownPos;
   // Distance covered in one tick at the mean of the old and new speeds.
   const F32 travel = (oldSpeed + mRigid.linVelocity.len()) * 0.5f * TickSec;
   const F32 ticks = warpTicks(mDelta.warpOffset.len(), travel, mDelta.dt);

   if (mDelta.dt != 0.0f)
   {
      // The rest of the current tick already moves a share of the way.
      const F32 share = mDelta.dt / ticks;
      // With dt 0.25 and 3.25 ticks the share is 1/13. If ticks equals dt the share is 1 and the
      // whole correction ends with this tick.
      mDelta.pos = shownPos + mDelta.warpOffset * share;
      // Chosen so that pos + posVec * dt is still shownPos, which keeps the picture from jumping.
      // The division is why dt 0 skips this block.
      mDelta.posVec = (shownPos - mDelta.pos) / mDelta.dt;
      QuatF shownRot;
      shownRot.interpolate(mDelta.rot[0], mDelta.rot[1], mDelta.dt);
      mDelta.rot[0].interpolate(shownRot, mRigid.angPosition, share);
      // The same for rotation: interpolating from rot[0] to rot[1] by dt gives shownRot again.
      mDelta.rot[1].extrapolate(mDelta.rot[0], shownRot, mDelta.dt);
   }

   mDelta.warpCount = 0;
   // Drops the dt part, so 3.25 leaves 3 full ticks, and warpOffset becomes the step for each of
   // them.
   mDelta.warpTicks = S32(mFloor(ticks));
   if (mDelta.warpTicks)
   {
      mDelta.warpOffset = (pos - mDelta.pos) / F32(mDelta.warpTicks);
      mDelta.warpRot[0] = mDelta.rot[0];
      mDelta.warpRot[1] = mRigid.angPosition;
   }
}

void Vehicle::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);
   stream->write(mSteering.x);
   stream->write(mSteering.y);
   writeRigidState(stream, mRigid);
   // One bit stands for the contact list: the client clears its own when this is set and otherwise
   // keeps what it has.
   stream->writeFlag(mContacts.empty());
   stream->writeFlag(mDisableMove);
   // Later compressed positions are coded relative to this point, so readPacketData must set the
   // same one.
   stream->setCompressionPoint(mRigid.linPosition);
}

void Vehicle::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   stream->read(&mSteering.x);
   stream->read(&mSteering.y);
   readRigidState(stream, &mRigid);
   if (stream->readFlag())
      mContacts.clear();
   // Rebuilds what depends on the state just read, so that no old velocity or mass center is used
   // with the new position.
   mRigid.updateInertialTensor();
   mRigid.updateVelocity();
   mRigid.updateCenterOfMass();
   mDisableMove = stream->readFlag();
   stream->setCompressionPoint(mRigid.linPosition);
}

// dt runs backward: 0 shows the end of the tick, and larger values lie nearer its start.
void Vehicle::interpolateTick(F32 dt)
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
   // startWarp works out the shown position from this value.
   mDelta.dt = dt;
}

//-----------------------------------------------------------------------------
// Client effects

void Vehicle::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   const VehicleData* data = getVehicleData();
   const U32 ms = U32(S32(dt * 1000.0f));
   if (mDustEmitter)
      emitDust(mDustEmitter, data->triggerDustHeight, Point3F(0.0f, 0.0f, data->dustHeight), ms);
   updateDamageSmoke(dt);
   updateFroth(dt);
   // The offset trails against the velocity and decays toward zero. At a steady speed of 20 with
   // lag 0.1 and decay 0.5 it settles at -4.
   mCameraOffset -= (mCameraOffset * data->cameraDecay + mRigid.linVelocity * data->cameraLag) * dt;
}

void Vehicle::updateDamageSmoke(F32 dt)
{
   const VehicleData* data = getVehicleData();
   const F32 fraction = mMaxDamage > 0.0f ? mDamage / mMaxDamage : 0.0f;
   S32 level = -1;
   // Searches from the highest level down, so the worst one reached wins. With tolerances 0.3 and
   // 0.7, a fraction of 0.8 gives level 1, 0.5 gives level 0, and 0.1 gives no smoke.
   for (S32 j = VehicleData::NumDamageLevels - 1; j >= 0; j--)
      if (fraction >= data->damageLevelTolerance[j])
      {
         level = j;
         break;
      }
   if (level < 0)
      return;

   const U32 ms = U32(S32(dt * 1000.0f));
   // Only two offsets exist, whatever the area count says.
   for (S32 i = 0; i < VehicleData::NumDamageLevels && F32(i) < data->numDmgEmitterAreas; i++)
   {
      Point3F point;
      getTransform().mulP(data->damageEmitterOffset[i], &point);
      ParticleEmitter* emitter =
         pointInWater(point) ? mDamageEmitter[VehicleData::BubbleEmitter].getObject() : mDamageEmitter[level].getObject();
      if (emitter)
         emitter->emitParticles(point, point, Point3F(0.0f, 0.0f, 1.0f), getVelocity(), ms);
   }
}

void Vehicle::updateFroth(F32 dt)
{
   const VehicleData* data = getVehicleData();
   const Point3F pos = getPosition();
   const Point3F top = pos + Point3F(0.0f, 0.0f, getObjBox().len_z());
   RayInfo hit;
   // The ray runs down from the height of the box to the vehicle's position; the point where it
   // meets water is where the froth appears.
   if (!gClientContainer.castRay(top, pos, WaterObjectType, &hit))
   {
      if (mWakeSound)
         mWakeSound->stop();
      return;
   }

   F32 speed = getVelocity().len();
   if (speed < data->splashVelEpsilon)
      speed = 0.0f;
   // Speed stretches the emission time: a modifier of 256 at speed 10 over 0.03125 seconds gives
   // 80 ms. Below splashVelEpsilon it is 0, though the wake sound goes on.
   const U32 ms = U32(S32(data->splashFreqMod * speed * dt));
   if (mWakeSound)
   {
      // Started only when not already playing, or it would restart on each frame.
      if (mWakeSound->getLastStatus() != SFXStatusPlaying)
         mWakeSound->play();
      mWakeSound->setTransform(getTransform());
      mWakeSound->setVelocity(getVelocity());
   }
   for (SimObjectPtr<ParticleEmitter>& emitter : mSplashEmitter)
      if (emitter)
         emitter->emitParticles(hit.point, hit.point, Point3F(0.0f, 0.0f, 1.0f), getVelocity(), ms);
}

//-----------------------------------------------------------------------------
// Chase camera

void Vehicle::getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot)
{
   const VehicleData* data = getVehicleData();
   *min = data->cameraMinDist;
   *max = data->cameraMaxDist;
   offset->set(0.0f, 0.0f, data->cameraOffset);
   rot->identity();
}

void Vehicle::getCameraTransform(F32* pos, MatrixF* mat)
{
   // Brings the server shape's nodes up to date before the eye transform is read from them.
   if (isServerObject() && mShapeInstance)
      mShapeInstance->updateDirtyNodeTransforms(false);
   // Position 0 is the view from the eye itself, without chase placement or camera effects.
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
   const VehicleData* data = getVehicleData();
   ChaseCamera::orient(eye, rot, data->cameraRoll, mat);
   Point3F back;
   // With distances 2 and 10 and a position of 0.5 this is 4 units backward along the eye's Y
   // axis.
   eye.mulV(Point3F(0.0f, -(max - min) * *pos, 0.0f), &back);
   const Point3F origin = ChaseCamera::origin(*this, eye, data->cameraNode);
   const Point3F end = ChaseCamera::place(*this, origin, back, offset, mCameraOffset, eye.getPosition());
   mat->setPosition(end);
   // Multiplied on the right after the position is set, so the effects act in the camera's own
   // axes.
   mat->mul(getCameraFXManager().getTrans());
}
