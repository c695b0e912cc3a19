// FlyingVehicle on clients: the ghost update and control data, and the jets' animations, particles,
// contrails and sounds.
#include "V3D/vehicles/flyingVehicle.h"

#include "V3D/gameConnection.h"
#include "V3D/vehicles/vehicleSounds.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxSource.h"

// Drives what a client sees and hears of a flying craft, and carries the state behind it. Each
// frame advanceTime reads the jet flag, thrust direction and velocity to update sounds, jet
// animations, jet particles and contrails. Other clients learn the thrust direction and
// create-height flag from ghost updates, while the controlling client's packet data comes from the
// parent and is then copied into the displayed pose.
void FlyingVehicle::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   const FlyingVehicleData* data = getFlyingData();
   if (mEngineSound)
   {
      // Nothing else starts the engine: it runs while the craft exists.
      VehicleSounds::keepPlaying(mEngineSound);
      mEngineSound->setTransform(getTransform());
      mEngineSound->setVelocity(getVelocity());
      mEngineSound->setVolume(1.0f);
   }

   // The back jet follows the forward direction alone. ThrustDown is also the direction a craft
   // starts with, so the bottom jet needs mJetting as well.
   VehicleJets::advance(mShapeInstance, mBackJet, mThrustDirection == VehicleJets::ThrustForward, dt);
   VehicleJets::advance(mShapeInstance, mBottomJet, mThrustDirection == VehicleJets::ThrustDown && mJetting, dt);

   for (S32 direction = 0; direction < VehicleJets::NumThrustDirections; direction++)
   {
      // Direction numbers index the emitters directly and the nodes in pairs, so direction 1 uses
      // nodes 2 and 3.
      const S32 first = direction * FlyingVehicleData::JetsPerDirection;
      VehicleJets::emitFromNodes(*this, mJetting && mThrustDirection == direction, dt, data->jetEmitter[direction],
                                 &data->jetNode[first], &mJetEmitter[first], FlyingVehicleData::JetsPerDirection);
   }

   // Contrails appear above minTrailSpeed and thicken up to maxSpeed.
   Point3F yv;
   getTransform().getColumn(1, &yv);
   // Only speed along the craft's forward axis counts, in either sense; falling or sliding
   // sideways leaves no contrail.
   const F32 speed = mFabs(mDot(yv, getVelocity()));
   F32 trail = 0.0f;
   if (speed > data->minTrailSpeed)
   {
      trail = dt;
      // A shorter emission time thins the trail: with a minimum of 10 and a maxSpeed of 50, a
      // speed of 30 passes 0.4 of dt.
      if (speed < data->maxSpeed)
         trail *= (speed - data->minTrailSpeed) / data->maxSpeed;
   }
   VehicleJets::emitFromNodes(*this, trail != 0.0f, trail, data->jetEmitter[FlyingVehicleData::TrailEmitter],
                              &data->jetNode[FlyingVehicleData::TrailNode], &mJetEmitter[FlyingVehicleData::TrailNode],
                              FlyingVehicleData::NumTrailNodes);

   if (mJetSound)
   {
      if (mJetting)
      {
         VehicleSounds::keepPlaying(mJetSound);
         mJetSound->setTransform(getTransform());
         mJetSound->setVelocity(getVelocity());
      }
      else
         mJetSound->stop();
   }
}

U32 FlyingVehicle::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // After its initial update the controlling client gets just this set flag, and unpackUpdate
   // stops on it.
   if (stream->writeFlag(getControllingClient() == connection && !(mask & InitialUpdateMask)))
      return retMask;
   stream->writeFlag(mCreateHeightOn);
   VehicleJets::writeDirection(stream, mThrustDirection);
   return retMask;
}

void FlyingVehicle::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
      return;
   mCreateHeightOn = stream->readFlag();
   mThrustDirection = VehicleJets::readDirection(stream);
}

void FlyingVehicle::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);
}

void FlyingVehicle::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   // The parent has filled mRigid; the object's position and the stored delta are brought to the
   // same pose, so neither keeps the old one.
   setPosition(mRigid.linPosition, mRigid.angPosition);
   mDelta.pos = mRigid.linPosition;
   mDelta.rot[0] = mRigid.angPosition;
}
