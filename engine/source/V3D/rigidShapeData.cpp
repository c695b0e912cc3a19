// RigidShapeData: its fields, its network form and the corrections preload makes.
#include "V3D/rigidShape.h"

#include "V3D/dataBlockNet.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mathTypes.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

#include <algorithm>

// Holds the tuning values, sounds and emitters that rigid shapes share, exposes them to script and
// carries them from server to client. Values enter either through the script fields or through
// unpackData, which has to read in exactly the order packData writes. References travel as ids:
// the ids of the impact sounds and the emitters are kept until preload turns them into pointers.
// preload then also brings dragForce, vertFactor and massCenter to permitted values, while
// integration is limited earlier, as soon as it has entered by either way.
IMPLEMENT_CO_DATABLOCK_V1(RigidShapeData);

using DataBlockNet::readFloats;
using DataBlockNet::readShortId;
using DataBlockNet::writeFloats;
using DataBlockNet::writeShortId;

RigidShapeData::RigidShapeData()
{
   shadowEnable = true;
   drag = 0.7f;
   density = 4.0f;
}

// Each addField ties a script name to a member by its byte offset, so the type constant has to
// agree with the member's declared type. A field added here reaches clients only when packData and
// unpackData carry it as well.
void RigidShapeData::initPersistFields()
{
   addField("massCenter", TypePoint3F, Offset(massCenter, RigidShapeData));
   addField("massBox", TypePoint3F, Offset(massBox, RigidShapeData));
   addField("bodyRestitution", TypeF32, Offset(bodyRestitution, RigidShapeData));
   addField("bodyFriction", TypeF32, Offset(bodyFriction, RigidShapeData));
   addField("softImpactSound", TypeSFXProfilePtr, Offset(softImpactSound, RigidShapeData));
   addField("hardImpactSound", TypeSFXProfilePtr, Offset(hardImpactSound, RigidShapeData));
   addField("minImpactSpeed", TypeF32, Offset(minImpactSpeed, RigidShapeData));
   addField("softImpactSpeed", TypeF32, Offset(softImpactSpeed, RigidShapeData));
   addField("hardImpactSpeed", TypeF32, Offset(hardImpactSpeed, RigidShapeData));
   addField("minRollSpeed", TypeF32, Offset(minRollSpeed, RigidShapeData));
   addField("maxDrag", TypeF32, Offset(maxDrag, RigidShapeData));
   addField("minDrag", TypeF32, Offset(minDrag, RigidShapeData));
   addField("integration", TypeS32, Offset(integration, RigidShapeData));
   addField("collisionTol", TypeF32, Offset(collisionTol, RigidShapeData));
   addField("contactTol", TypeF32, Offset(contactTol, RigidShapeData));
   addField("cameraRoll", TypeBool, Offset(cameraRoll, RigidShapeData));
   addField("cameraLag", TypeF32, Offset(cameraLag, RigidShapeData));
   addField("cameraDecay", TypeF32, Offset(cameraDecay, RigidShapeData));
   addField("cameraOffset", TypeF32, Offset(cameraOffset, RigidShapeData));
   addField("dustEmitter", TypeParticleEmitterDataPtr, Offset(dustEmitter, RigidShapeData));
   addField("triggerDustHeight", TypeF32, Offset(triggerDustHeight, RigidShapeData));
   addField("dustHeight", TypeF32, Offset(dustHeight, RigidShapeData));
   // Registers the whole array under one name. The last argument is the element count, so script
   // indexes run from 0 to NumSplashEmitters - 1.
   addField("splashEmitter", TypeParticleEmitterDataPtr, Offset(splashEmitterList, RigidShapeData),
            NumSplashEmitters);
   addField("splashFreqMod", TypeF32, Offset(splashFreqMod, RigidShapeData));
   addField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, RigidShapeData));
   addField("exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVelocity, RigidShapeData));
   addField("softSplashSoundVelocity", TypeF32, Offset(softSplashSoundVelocity, RigidShapeData));
   addField("mediumSplashSoundVelocity", TypeF32, Offset(mediumSplashSoundVelocity, RigidShapeData));
   addField("hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVelocity, RigidShapeData));
   addField("exitingWater", TypeSFXProfilePtr, Offset(exitingWater, RigidShapeData));
   addField("impactWaterEasy", TypeSFXProfilePtr, Offset(impactWaterEasy, RigidShapeData));
   addField("impactWaterMedium", TypeSFXProfilePtr, Offset(impactWaterMedium, RigidShapeData));
   addField("impactWaterHard", TypeSFXProfilePtr, Offset(impactWaterHard, RigidShapeData));
   addField("waterWakeSound", TypeSFXProfilePtr, Offset(waterWakeSound, RigidShapeData));
   addField("dragForce", TypeF32, Offset(dragForce, RigidShapeData));
   addField("vertFactor", TypeF32, Offset(vertFactor, RigidShapeData));
   addField("normalForce", TypeF32, Offset(normalForce, RigidShapeData));
   addField("restorativeForce", TypeF32, Offset(restorativeForce, RigidShapeData));
   addField("rollForce", TypeF32, Offset(rollForce, RigidShapeData));
   addField("pitchForce", TypeF32, Offset(pitchForce, RigidShapeData));
   addField("dustTrailEmitter", TypeParticleEmitterDataPtr, Offset(dustTrailEmitter, RigidShapeData));
   addField("dustTrailOffset", TypePoint3F, Offset(dustTrailOffset, RigidShapeData));
   addField("triggerTrailHeight", TypeF32, Offset(triggerTrailHeight, RigidShapeData));
   addField("dustTrailFreqMod", TypeF32, Offset(dustTrailFreqMod, RigidShapeData));
   Parent::initPersistFields();
}

// onAdd calls this for script values and unpackData for received ones. Both limits are themselves
// allowed: -3 becomes 0, and MaxIntegration + 5 becomes MaxIntegration.
void RigidShapeData::clampIntegration()
{
   const S32 clamped = std::clamp(integration, 0, MaxIntegration);
   // The field still holds the rejected number here, so the warning can show both it and its
   // replacement. A value already in range gives no message.
   if (clamped != integration)
      Con::warnf("RigidShapeData: integration %d must be [0, %d], using %d", integration, MaxIntegration, clamped);
   integration = clamped;
}

// The parent has to accept the block first. If it refuses, false is passed on and integration is
// left as it was.
bool RigidShapeData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clampIntegration();
   return true;
}

// Resolves the ids that unpackData left behind, then corrects the numbers. The corrections run on
// server and client alike, so both sides end up within the same limits whatever values were sent.
bool RigidShapeData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // The impact sounds are looked up on the client only, and only while the pointer is still null,
   // so a sound that is already set is kept.
   if (!server)
   {
      if (!softImpactSound)
         softImpactSound = DataBlockNet::findDataBlock<SFXProfile>(softImpactSoundId);
      if (!hardImpactSound)
         hardImpactSound = DataBlockNet::findDataBlock<SFXProfile>(hardImpactSoundId);
   }
   // Unlike the impact sounds, the emitters are resolved on the server's pass too.
   DataBlockNet::resolveId(dustEmitter, dustEmitterId, "RigidShapeData", "dustEmitter");
   // Pointer and id share an index, so slot 2 of splashEmitterList is resolved from the third id
   // read by unpackData.
   for (S32 i = 0; i < NumSplashEmitters; i++)
      DataBlockNet::resolveId(splashEmitterList[i], splashEmitterId[i], "RigidShapeData", "splashEmitter");
   DataBlockNet::resolveId(dustTrailEmitter, dustTrailEmitterId, "RigidShapeData", "dustTrailEmitter");

   // A dragForce of 0 or -2 becomes 0.01, so code that runs after preload finds a positive number.
   if (dragForce <= 0.01f)
   {
      Con::warnf("RigidShapeData::preload: dragForce must be at least 0.01");
      dragForce = 0.01f;
   }
   // 1.5 becomes 1 and -0.2 becomes 0. The ends of the range pass without a warning.
   if (vertFactor < 0.0f || vertFactor > 1.0f)
   {
      Con::warnf("RigidShapeData::preload: vert factor must be [0, 1]");
      vertFactor = std::clamp(vertFactor, 0.0f, 1.0f);
   }
   // The body turns about the shape's origin whatever the script asked.
   massCenter.set(0.0f, 0.0f, 0.0f);
   return true;
}

// The stream carries no field names, so the reader relies on order and width alone. Any change
// here needs its counterpart at the same place in unpackData, or every later field is read from
// the wrong bits.
void RigidShapeData::packData(BitStream* stream)
{
   Parent::packData(stream);
   writeFloats(stream, {bodyRestitution, bodyFriction});
   // References go out as ids because a pointer has no meaning in another process.
   DataBlockNet::writeId(stream, softImpactSound);
   DataBlockNet::writeId(stream, hardImpactSound);
   writeFloats(stream, {minImpactSpeed, softImpactSpeed, hardImpactSpeed, minRollSpeed, maxDrag, minDrag});
   // An S32 can't join the float lists, so it has its own write between them, and unpackData reads
   // it at the same point.
   stream->write(integration);
   writeFloats(stream, {collisionTol, contactTol, massCenter.x, massCenter.y, massCenter.z, massBox.x, massBox.y,
                        massBox.z});
   stream->writeFlag(cameraRoll);
   writeFloats(stream, {cameraLag, cameraDecay, cameraOffset});
   writeFloats(stream, {triggerDustHeight, dustHeight, exitSplashSoundVelocity, softSplashSoundVelocity,
                        mediumSplashSoundVelocity, hardSplashSoundVelocity});
   // The order of these five has to match the list in unpackData. Swapping two in one method alone
   // would exchange the sounds on the client without any read error.
   for (SFXProfile* sound : {exitingWater, impactWaterEasy, impactWaterMedium, impactWaterHard, waterWakeSound})
      DataBlockNet::writeId(stream, sound);
   DataBlockNet::writeId(stream, dustEmitter);
   // The splash emitters and the trail emitter use the short id form, while dustEmitter uses
   // writeId. Each form must be read by its own counterpart.
   for (ParticleEmitterData* emitter : splashEmitterList)
      writeShortId(stream, emitter);
   writeFloats(stream, {splashFreqMod, splashVelEpsilon, dragForce, vertFactor, normalForce, restorativeForce,
                        rollForce, pitchForce});
   writeFloats(stream, {dustTrailOffset.x, dustTrailOffset.y, dustTrailOffset.z, triggerTrailHeight,
                        dustTrailFreqMod});
   writeShortId(stream, dustTrailEmitter);
}

// Plain values land directly in their members. After this call the impact sounds and the emitters
// exist only as ids, so the block isn't ready for use until preload has run.
void RigidShapeData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   readFloats(stream, {&bodyRestitution, &bodyFriction});
   softImpactSoundId = DataBlockNet::readId(stream);
   hardImpactSoundId = DataBlockNet::readId(stream);
   readFloats(stream, {&minImpactSpeed, &softImpactSpeed, &hardImpactSpeed, &minRollSpeed, &maxDrag, &minDrag});
   stream->read(&integration);
   // The received number gets the same limits as a script value. Clamping happens after the read
   // and takes nothing from the stream, so the following fields stay aligned.
   clampIntegration();
   readFloats(stream, {&collisionTol, &contactTol, &massCenter.x, &massCenter.y, &massCenter.z, &massBox.x,
                       &massBox.y, &massBox.z});
   cameraRoll = stream->readFlag();
   readFloats(stream, {&cameraLag, &cameraDecay, &cameraOffset});
   readFloats(stream, {&triggerDustHeight, &dustHeight, &exitSplashSoundVelocity, &softSplashSoundVelocity,
                       &mediumSplashSoundVelocity, &hardSplashSoundVelocity});
   // The water sounds are looked up at once and no id is kept, so preload has nothing left to do
   // for them. The list holds addresses of the pointers so that the loop assigns the members
   // themselves.
   for (SFXProfile** sound : {&exitingWater, &impactWaterEasy, &impactWaterMedium, &impactWaterHard, &waterWakeSound})
      *sound = DataBlockNet::findDataBlock<SFXProfile>(DataBlockNet::readId(stream));
   dustEmitterId = DataBlockNet::readId(stream);
   // Iterating by reference stores into the array. splashEmitterId needs as many elements as
   // splashEmitterList, since packData writes one short id per element without sending a count.
   for (U32& id : splashEmitterId)
      id = readShortId(stream);
   readFloats(stream, {&splashFreqMod, &splashVelEpsilon, &dragForce, &vertFactor, &normalForce, &restorativeForce,
                       &rollForce, &pitchForce});
   readFloats(stream, {&dustTrailOffset.x, &dustTrailOffset.y, &dustTrailOffset.z, &triggerTrailHeight,
                       &dustTrailFreqMod});
   dustTrailEmitterId = readShortId(stream);
}
