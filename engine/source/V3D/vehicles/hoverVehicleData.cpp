// HoverVehicleData: its fields, the ranges preload holds them to, its network form and the jet nodes.
#include "V3D/vehicles/hoverVehicle.h"

#include "V3D/dataBlockNet.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"
#include "ts/tsShape.h"

// Registers the hover vehicle's tuning values for scripts, checks and completes them at load, and
// carries them from server to client. On a client, unpackData stores plain numbers and object ids,
// and preload then turns the ids into pointers, so preload has to follow unpackData there. preload
// also derives maxThrustSpeed and the jet node indices, which are not in the stream and are worked
// out on both sides. speedRatio, stabiliserLength and engineVolume are pure functions of these
// values; the first two need the maxThrustSpeed that preload sets.
IMPLEMENT_CO_DATABLOCK_V1(HoverVehicleData);

using DataBlockNet::readFloats;
using DataBlockNet::writeFloats;

namespace
{
   // The backward jet looks up "JetNozzleX" twice; shapes are built for that.
   const char* const JetNodeNames[HoverVehicleData::MaxJetNodes] = {"JetNozzle0", "JetNozzle1", "JetNozzleX",
                                                                    "JetNozzleX", "JetNozzle2", "JetNozzle3"};

   /// value held to [0, 1], with the warning when it was outside.
   void clampFactor(F32& value, const char* warning)
   {
      // A value that is not a number fails both tests, so it is warned about too and ends up as 1,
      // because the comparison with zero below is false for it.
      if (value >= 0.0f && value <= 1.0f)
         return;
      Con::warnf("%s", warning);
      value = value < 0.0f ? 0.0f : 1.0f;
   }
}

void HoverVehicleData::initPersistFields()
{
   addField("dragForce", TypeF32, Offset(dragForce, HoverVehicleData));
   addField("vertFactor", TypeF32, Offset(vertFactor, HoverVehicleData));
   addField("floatingThrustFactor", TypeF32, Offset(floatingThrustFactor, HoverVehicleData));
   addField("mainThrustForce", TypeF32, Offset(mainThrustForce, HoverVehicleData));
   addField("reverseThrustForce", TypeF32, Offset(reverseThrustForce, HoverVehicleData));
   addField("strafeThrustForce", TypeF32, Offset(strafeThrustForce, HoverVehicleData));
   addField("turboFactor", TypeF32, Offset(turboFactor, HoverVehicleData));
   addField("stabLenMin", TypeF32, Offset(stabLenMin, HoverVehicleData));
   addField("stabLenMax", TypeF32, Offset(stabLenMax, HoverVehicleData));
   addField("stabSpringConstant", TypeF32, Offset(stabSpringConstant, HoverVehicleData));
   addField("stabDampingConstant", TypeF32, Offset(stabDampingConstant, HoverVehicleData));
   addField("gyroDrag", TypeF32, Offset(gyroDrag, HoverVehicleData));
   addField("normalForce", TypeF32, Offset(normalForce, HoverVehicleData));
   addField("restorativeForce", TypeF32, Offset(restorativeForce, HoverVehicleData));
   addField("steeringForce", TypeF32, Offset(steeringForce, HoverVehicleData));
   addField("rollForce", TypeF32, Offset(rollForce, HoverVehicleData));
   addField("pitchForce", TypeF32, Offset(pitchForce, HoverVehicleData));
   // The three sound fields are slots of one array, which lets preload and packData treat them in
   // a loop. The slot order is also the order on the wire.
   addField("jetSound", TypeSFXProfilePtr, Offset(sound[JetSound], HoverVehicleData));
   addField("engineSound", TypeSFXProfilePtr, Offset(sound[EngineSound], HoverVehicleData));
   addField("floatSound", TypeSFXProfilePtr, Offset(sound[FloatSound], HoverVehicleData));
   addField("dustTrailEmitter", TypeParticleEmitterDataPtr, Offset(dustTrailEmitter, HoverVehicleData));
   addField("dustTrailOffset", TypePoint3F, Offset(dustTrailOffset, HoverVehicleData));
   addField("triggerTrailHeight", TypeF32, Offset(triggerTrailHeight, HoverVehicleData));
   addField("dustTrailFreqMod", TypeF32, Offset(dustTrailFreqMod, HoverVehicleData));
   addField("floatingGravMag", TypeF32, Offset(floatingGravMag, HoverVehicleData));
   addField("brakingForce", TypeF32, Offset(brakingForce, HoverVehicleData));
   addField("brakingActivationSpeed", TypeF32, Offset(brakingActivationSpeed, HoverVehicleData));
   addField("forwardJetEmitter", TypeParticleEmitterDataPtr, Offset(jetEmitter[0], HoverVehicleData));
   Parent::initPersistFields();
}

bool HoverVehicleData::preload(bool server, String& errorStr)
{
   // The base goes first, and its failure ends the load before any value here is checked or
   // derived.
   if (!Parent::preload(server, errorStr))
      return false;
   // Also catches a drag that is not a number, which would make every force one.
   if (!(dragForce > MinDragForce))
   {
      Con::warnf("HoverVehicleData::preload: dragForce must be at least 0.01");
      // Has to happen before maxThrustSpeed is worked out, since that divides by dragForce.
      dragForce = MinDragForce;
   }
   clampFactor(vertFactor, "HoverVehicleData::preload: vert factor must be [0, 1]");
   clampFactor(floatingThrustFactor, "HoverVehicleData::preload: floatingThrustFactor must be [0, 1]");
   // The speed at which a drag of dragForce times speed equals main and strafe thrust together.
   // With thrusts of 30 and 10 and a drag of 2 it is 20.
   maxThrustSpeed = (mainThrustForce + strafeThrustForce) / dragForce;
   // Overrides whatever centre was set before; Vehicle::takeDataBlock later hands this one to the
   // rigid body.
   massCenter.set(0.0f, 0.0f, 0.0f);

   // Only a client has ids from unpackData for these two arrays; on the server the pointers are
   // used as they stand.
   if (!server)
   {
      VehicleJets::findReceived(sound, soundId, MaxSounds);
      VehicleJets::findReceived(jetEmitter, jetEmitterId, MaxJetEmitters);
   }
   DataBlockNet::resolveId(dustTrailEmitter, dustTrailEmitterId, "HoverVehicleData", "dustTrailEmitter");
   // Without a valid shape each node index becomes -1, so a reader of jetNode must be ready for
   // that value.
   for (S32 i = 0; i < MaxJetNodes; i++)
      jetNode[i] = shape.isValid() ? shape->findNode(JetNodeNames[i]) : -1;
   return true;
}

// Speed as a share of maxThrustSpeed, capped at 1. With a maximum of 20, a speed of 5 gives 1 - 15
// / 20 = 0.25 and a speed of 30 gives 1. There is no lower cap, so callers should pass a length,
// not a signed speed.
F32 HoverVehicleData::speedRatio(F32 speed) const
{
   // With no thrust the maximum is zero; returning here avoids dividing by it.
   if (!(maxThrustSpeed > 0.0f))
      return 0.0f;
   return 1.0f - (maxThrustSpeed - getMin(maxThrustSpeed, speed)) / maxThrustSpeed;
}

F32 HoverVehicleData::stabiliserLength(F32 speed) const
{
   return stabLenMin + (stabLenMax - stabLenMin) * speedRatio(speed);
}

// Volume runs from 0.25 at idle to 1 at full thrust. With a full thrust of 40, a level of 20 gives
// 0.5 * 0.75 + 0.25 = 0.625, and levels above 40 stay at 1.
F32 HoverVehicleData::engineVolume(F32 thrustLevel) const
{
   const F32 full = mainThrustForce + strafeThrustForce;
   // A craft without thrust keeps the idle volume instead of dividing by zero.
   if (!(full > 0.0f))
      return 0.25f;
   return getMin(thrustLevel, full) / full * 0.75f + 0.25f;
}

// The stream holds no tags or names, so the order and number of values here must match unpackData
// exactly. Change both together, or whatever is read after the mismatch is wrong.
void HoverVehicleData::packData(BitStream* stream)
{
   Parent::packData(stream);
   writeFloats(stream, {dragForce, vertFactor, floatingThrustFactor, mainThrustForce, reverseThrustForce,
                        strafeThrustForce, turboFactor, stabLenMin, stabLenMax, stabSpringConstant,
                        stabDampingConstant, gyroDrag, normalForce, restorativeForce, steeringForce, rollForce,
                        pitchForce});
   writeFloats(stream, {dustTrailOffset.x, dustTrailOffset.y, dustTrailOffset.z, triggerTrailHeight,
                        dustTrailFreqMod});
   // No count is written ahead of the ids; the reader relies on soundId having as many entries as
   // sound, and likewise for the jet emitters below.
   for (SFXProfile* s : sound)
      DataBlockNet::writeId(stream, s);
   for (ParticleEmitterData* emitter : jetEmitter)
      DataBlockNet::writeId(stream, emitter);
   DataBlockNet::writeId(stream, dustTrailEmitter);
   writeFloats(stream, {floatingGravMag, brakingForce, brakingActivationSpeed});
}

// Mirrors packData step by step. The sounds and emitters arrive as ids and their pointers are left
// alone here, because preload does the lookup.
void HoverVehicleData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   readFloats(stream, {&dragForce, &vertFactor, &floatingThrustFactor, &mainThrustForce, &reverseThrustForce,
                       &strafeThrustForce, &turboFactor, &stabLenMin, &stabLenMax, &stabSpringConstant,
                       &stabDampingConstant, &gyroDrag, &normalForce, &restorativeForce, &steeringForce, &rollForce,
                       &pitchForce});
   readFloats(stream, {&dustTrailOffset.x, &dustTrailOffset.y, &dustTrailOffset.z, &triggerTrailHeight,
                       &dustTrailFreqMod});
   for (U32& id : soundId)
      id = DataBlockNet::readId(stream);
   for (U32& id : jetEmitterId)
      id = DataBlockNet::readId(stream);
   dustTrailEmitterId = DataBlockNet::readId(stream);
   // These three floats come after the ids, not with the other floats, because packData writes
   // them last.
   readFloats(stream, {&floatingGravMag, &brakingForce, &brakingActivationSpeed});
}
