// VehicleData: its fields, its network form and what preload resolves.
#include "V3D/vehicles/vehicle.h"

#include "V3D/dataBlockNet.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

#include <algorithm>

// Holds the tuning values shared by vehicles of one kind and carries them from server to client.
// Script fills the fields, onAdd limits the integration count, and packData writes everything as
// an untagged sequence that unpackData must read in the same order and widths. References to other
// datablocks travel as ids. The impact sounds and the emitters keep their ids until preload turns
// them into pointers, so preload has to run after unpackData on a client.
IMPLEMENT_CO_DATABLOCK_V1(VehicleData);

using DataBlockNet::readFloats;
using DataBlockNet::readShortId;
using DataBlockNet::writeFloats;
using DataBlockNet::writeShortId;

VehicleData::VehicleData()
{
   shadowEnable = true;
   shadowSize = 256;
   shadowProjectionDistance = 14.0f;
   drag = 0.7f;
   density = 4.0f;
}

void VehicleData::initPersistFields()
{
   addField("jetForce", TypeF32, Offset(jetForce, VehicleData));
   addField("jetEnergyDrain", TypeF32, Offset(jetEnergyDrain, VehicleData));
   addField("minJetEnergy", TypeF32, Offset(minJetEnergy, VehicleData));
   addField("massCenter", TypePoint3F, Offset(massCenter, VehicleData));
   addField("massBox", TypePoint3F, Offset(massBox, VehicleData));
   addField("bodyRestitution", TypeF32, Offset(bodyRestitution, VehicleData));
   addField("bodyFriction", TypeF32, Offset(bodyFriction, VehicleData));
   addField("softImpactSound", TypeSFXProfilePtr, Offset(softImpactSound, VehicleData));
   addField("hardImpactSound", TypeSFXProfilePtr, Offset(hardImpactSound, VehicleData));
   addField("minImpactSpeed", TypeF32, Offset(minImpactSpeed, VehicleData));
   addField("softImpactSpeed", TypeF32, Offset(softImpactSpeed, VehicleData));
   addField("hardImpactSpeed", TypeF32, Offset(hardImpactSpeed, VehicleData));
   addField("minRollSpeed", TypeF32, Offset(minRollSpeed, VehicleData));
   addField("maxSteeringAngle", TypeF32, Offset(maxSteeringAngle, VehicleData));
   addField("maxDrag", TypeF32, Offset(maxDrag, VehicleData));
   addField("minDrag", TypeF32, Offset(minDrag, VehicleData));
   // Script can store any S32 here; the range is applied later, when onAdd calls clampIntegration.
   addField("integration", TypeS32, Offset(integration, VehicleData));
   addField("collisionTol", TypeF32, Offset(collisionTol, VehicleData));
   addField("contactTol", TypeF32, Offset(contactTol, VehicleData));
   addField("cameraRoll", TypeBool, Offset(cameraRoll, VehicleData));
   addField("cameraLag", TypeF32, Offset(cameraLag, VehicleData));
   addField("cameraDecay", TypeF32, Offset(cameraDecay, VehicleData));
   addField("cameraOffset", TypeF32, Offset(cameraOffset, VehicleData));
   addField("dustEmitter", TypeParticleEmitterDataPtr, Offset(dustEmitter, VehicleData));
   addField("triggerDustHeight", TypeF32, Offset(triggerDustHeight, VehicleData));
   addField("dustHeight", TypeF32, Offset(dustHeight, VehicleData));
   // The emitter arrays and the two damage level arrays below have separate lengths, so an index
   // valid for damageEmitter is not automatically valid for damageEmitterOffset or
   // damageLevelTolerance.
   addField("damageEmitter", TypeParticleEmitterDataPtr, Offset(damageEmitterList, VehicleData), NumDamageEmitters);
   addField("splashEmitter", TypeParticleEmitterDataPtr, Offset(splashEmitterList, VehicleData), NumSplashEmitters);
   addField("damageEmitterOffset", TypePoint3F, Offset(damageEmitterOffset, VehicleData), NumDamageLevels);
   addField("damageLevelTolerance", TypeF32, Offset(damageLevelTolerance, VehicleData), NumDamageLevels);
   // A count kept as a float. updateDamageSmoke compares each index with it, so 1.0 gives one
   // smoking area, 1.5 already gives two, and larger values are cut off at NumDamageLevels.
   addField("numDmgEmitterAreas", TypeF32, Offset(numDmgEmitterAreas, VehicleData));
   addField("splashFreqMod", TypeF32, Offset(splashFreqMod, VehicleData));
   addField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, VehicleData));
   addField("exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVelocity, VehicleData));
   addField("softSplashSoundVelocity", TypeF32, Offset(softSplashSoundVelocity, VehicleData));
   addField("mediumSplashSoundVelocity", TypeF32, Offset(mediumSplashSoundVelocity, VehicleData));
   addField("hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVelocity, VehicleData));
   addField("exitingWater", TypeSFXProfilePtr, Offset(exitingWater, VehicleData));
   addField("impactWaterEasy", TypeSFXProfilePtr, Offset(impactWaterEasy, VehicleData));
   addField("impactWaterMedium", TypeSFXProfilePtr, Offset(impactWaterMedium, VehicleData));
   addField("impactWaterHard", TypeSFXProfilePtr, Offset(impactWaterHard, VehicleData));
   addField("waterWakeSound", TypeSFXProfilePtr, Offset(waterWakeSound, VehicleData));
   addField("collDamageThresholdVel", TypeF32, Offset(collDamageThresholdVel, VehicleData));
   addField("collDamageMultiplier", TypeF32, Offset(collDamageMultiplier, VehicleData));
   Parent::initPersistFields();
}

// Forces integration into 0 to MaxIntegration, both ends included. A value of -3 becomes 0 and one
// above the maximum becomes the maximum, each with a warning, while a value in range passes
// silently. Script values come through onAdd and network values through unpackData, so both call
// it.
void VehicleData::clampIntegration()
{
   const S32 clamped = std::clamp(integration, 0, MaxIntegration);
   if (clamped != integration)
      Con::warnf("VehicleData: integration %d must be [0, %d], using %d", integration, MaxIntegration, clamped);
   integration = clamped;
}

bool VehicleData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Runs after the base has accepted the object; a refused datablock returns earlier with its
   // value untouched.
   clampIntegration();
   return true;
}

// Turns the ids stored by unpackData into pointers. A failure in the base ends it before anything
// is resolved, and errorStr is left to the base, since nothing below reports through it.
bool VehicleData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // The impact sounds are looked up for clients only. A pointer that is already set is kept, so
   // the received id only fills an empty slot.
   if (!server)
   {
      if (!softImpactSound)
         softImpactSound = DataBlockNet::findDataBlock<SFXProfile>(softImpactSoundId);
      if (!hardImpactSound)
         hardImpactSound = DataBlockNet::findDataBlock<SFXProfile>(hardImpactSoundId);
   }
   // Emitters are resolved on both sides, unlike the sounds above.
   DataBlockNet::resolveId(dustEmitter, dustEmitterId, "VehicleData", "dustEmitter");
   // Slot i pairs with id i. That holds because packData writes the list from index 0 upward and
   // unpackData fills the id array in the same direction.
   for (S32 i = 0; i < NumDamageEmitters; i++)
      DataBlockNet::resolveId(damageEmitterList[i], damageEmitterId[i], "VehicleData", "damageEmitter");
   for (S32 i = 0; i < NumSplashEmitters; i++)
      DataBlockNet::resolveId(splashEmitterList[i], splashEmitterId[i], "VehicleData", "splashEmitter");
   return true;
}

// The stream carries no field names or lengths, so position alone says what a value is. Adding,
// removing or moving a write here needs the same change in unpackData, or every later value is
// misread. The base part comes first on both sides.
void VehicleData::packData(BitStream* stream)
{
   Parent::packData(stream);
   writeFloats(stream, {bodyRestitution, bodyFriction});
   DataBlockNet::writeId(stream, softImpactSound);
   DataBlockNet::writeId(stream, hardImpactSound);
   writeFloats(stream, {minImpactSpeed, softImpactSpeed, hardImpactSpeed, minRollSpeed, maxSteeringAngle});
   writeFloats(stream, {maxDrag, minDrag});
   // A full S32 between two runs of floats; onAdd has already limited it on the sending side.
   stream->write(integration);
   // Eleven floats in one run: two tolerances, three each for massCenter and massBox, then the
   // three jet values.
   writeFloats(stream, {collisionTol, contactTol, massCenter.x, massCenter.y, massCenter.z, massBox.x, massBox.y,
                        massBox.z, jetForce, jetEnergyDrain, minJetEnergy});
   // Takes a single bit, so what follows is no longer byte aligned and has to be read with the
   // same bit stream calls.
   stream->writeFlag(cameraRoll);
   writeFloats(stream, {cameraLag, cameraDecay, cameraOffset, triggerDustHeight, dustHeight, numDmgEmitterAreas});
   writeFloats(stream, {exitSplashSoundVelocity, softSplashSoundVelocity, mediumSplashSoundVelocity,
                        hardSplashSoundVelocity});
   // The order of these five sounds is part of the format and is repeated in the matching loop of
   // unpackData.
   for (SFXProfile* sound : {exitingWater, impactWaterEasy, impactWaterMedium, impactWaterHard, waterWakeSound})
      DataBlockNet::writeId(stream, sound);
   // The dust emitter uses the plain id form and the two lists below the short one. The reader
   // must pick the same form for each, since the two are not interchangeable on the wire.
   DataBlockNet::writeId(stream, dustEmitter);
   // Writes every slot, including unset ones, so the number of ids does not depend on how many
   // emitters script assigned.
   for (ParticleEmitterData* emitter : damageEmitterList)
      writeShortId(stream, emitter);
   for (ParticleEmitterData* emitter : splashEmitterList)
      writeShortId(stream, emitter);
   for (const Point3F& offset : damageEmitterOffset)
      writeFloats(stream, {offset.x, offset.y, offset.z});
   // The two tolerances are named by index rather than looped over, so a change of NumDamageLevels
   // has to be carried through here and in unpackData by hand.
   writeFloats(stream, {damageLevelTolerance[0], damageLevelTolerance[1], splashFreqMod, splashVelEpsilon,
                        collDamageThresholdVel, collDamageMultiplier});
}

// Mirrors packData step by step. Plain values go straight into their fields, while the impact
// sounds and emitters leave only ids behind, which preload resolves.
void VehicleData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   readFloats(stream, {&bodyRestitution, &bodyFriction});
   softImpactSoundId = DataBlockNet::readId(stream);
   hardImpactSoundId = DataBlockNet::readId(stream);
   readFloats(stream, {&minImpactSpeed, &softImpactSpeed, &hardImpactSpeed, &minRollSpeed, &maxSteeringAngle});
   readFloats(stream, {&maxDrag, &minDrag});
   stream->read(&integration);
   // A received value gets the same limits as one from script, so later users can rely on the
   // range on either side.
   clampIntegration();
   readFloats(stream, {&collisionTol, &contactTol, &massCenter.x, &massCenter.y, &massCenter.z, &massBox.x,
                       &massBox.y, &massBox.z, &jetForce, &jetEnergyDrain, &minJetEnergy});
   cameraRoll = stream->readFlag();
   readFloats(stream,
              {&cameraLag, &cameraDecay, &cameraOffset, &triggerDustHeight, &dustHeight, &numDmgEmitterAreas});
   readFloats(stream, {&exitSplashSoundVelocity, &softSplashSoundVelocity, &mediumSplashSoundVelocity,
                       &hardSplashSoundVelocity});
   // These five are looked up on the spot and no id is kept, so preload has nothing left to do for
   // them. The loop goes over the addresses of the fields because it assigns the pointers
   // themselves.
   for (SFXProfile** sound : {&exitingWater, &impactWaterEasy, &impactWaterMedium, &impactWaterHard, &waterWakeSound})
      *sound = DataBlockNet::findDataBlock<SFXProfile>(DataBlockNet::readId(stream));
   dustEmitterId = DataBlockNet::readId(stream);
   // Walks the id array where packData walked the emitter list, so the two arrays must have the
   // same length for the stream to stay in step.
   for (U32& id : damageEmitterId)
      id = readShortId(stream);
   for (U32& id : splashEmitterId)
      id = readShortId(stream);
   for (Point3F& offset : damageEmitterOffset)
      readFloats(stream, {&offset.x, &offset.y, &offset.z});
   readFloats(stream, {&damageLevelTolerance[0], &damageLevelTolerance[1], &splashFreqMod, &splashVelEpsilon,
                       &collDamageThresholdVel, &collDamageMultiplier});
}
