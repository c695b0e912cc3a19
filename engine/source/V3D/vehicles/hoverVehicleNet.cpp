// HoverVehicle on clients: the ghost update, and the jet, engine and float sounds, the back jet's
// animation and particles, and the dust trail.
#include "V3D/vehicles/hoverVehicle.h"

#include "V3D/effects/particleEmitter.h"
#include "V3D/vehicles/vehicleSounds.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxSource.h"

namespace
{
   /// Speed above which the craft trails dust.
   constexpr F32 DustTrailSpeed = 2.0f;
}

void HoverVehicle::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   const HoverVehicleData* data = getHoverData();
   if (mJetSound)
   {
      // Checked on each call, so the sound starts, follows the craft and stops with mJetting
      // without any separate event.
      if (mJetting)
      {
         VehicleSounds::keepPlaying(mJetSound);
         mJetSound->setTransform(getTransform());
      }
      else
         mJetSound->stop();
   }
   mEngineVolume = data->engineVolume(mThrustLevel);
   if (mEngineSound)
   {
      VehicleSounds::keepPlaying(mEngineSound);
      mEngineSound->setTransform(getTransform());
      mEngineSound->setVolume(mEngineVolume);
   }
   if (mFloatSound)
   {
      if (mFloating)
      {
         VehicleSounds::keepPlaying(mFloatSound);
         mFloatSound->setTransform(getTransform());
      }
      else
         mFloatSound->stop();
   }

   if (mBackJet.activate)
   {
      VehicleJets::advance(mShapeInstance, mBackJet, mThrustDirection == VehicleJets::ThrustForward, dt);
      for (S32 direction = 0; direction < VehicleJets::NumThrustDirections; direction++)
      {
         // Nodes and emitters lie in flat arrays, one run per direction. With two jets per
         // direction, direction 1 starts at index 2.
         const S32 first = direction * HoverVehicleData::JetsPerDirection;
         // Called for the idle directions as well, with a false flag, so that a change of
         // direction also reaches the emitters that were active before.
         VehicleJets::emitFromNodes(*this, mJetting && mThrustDirection == direction, dt, data->jetEmitter[direction],
                                    &data->jetNode[first], &mJetEmitter[first], HoverVehicleData::JetsPerDirection);
      }
   }

   const F32 speed = getVelocity().len();
   // The speed threshold also keeps a zero velocity away from the normalize below.
   if (mDustTrailEmitter && speed > DustTrailSpeed)
   {
      Point3F axis = getVelocity();
      axis.normalize();
      // The emission time in milliseconds, scaled by speed. At speed 30, a dustTrailFreqMod of 15
      // and a dt of 0.032 it is 64, twice the real time.
      emitDust(mDustTrailEmitter, data->triggerTrailHeight, data->dustTrailOffset,
               U32(S32(speed / data->dustTrailFreqMod * dt * 1000.0f)), axis);
   }
}

U32 HoverVehicle::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The direction follows the base data whatever the mask holds, so unpackUpdate must read it
   // every time and in the same place.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   VehicleJets::writeDirection(stream, mThrustDirection);
   return retMask;
}

void HoverVehicle::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   mThrustDirection = VehicleJets::readDirection(stream);
}
