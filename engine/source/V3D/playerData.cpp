// PlayerData's fields and its network form.
#include "V3D/playerData.h"

#include "V3D/dataBlockNet.h"
#include "V3D/decal/decalData.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/splash.h"
#include "V3D/gameFrameworkHooks.h"
#include "console/objects/simDatablock.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

// Exposes the character's settings to script and carries them over the network. initPersistFields
// ties script names to member offsets, packData writes the values into a bit stream, and
// unpackData reads them back on the receiving side. The stream carries no names or tags for these
// values, so both methods have to handle the same values in the same order and width; one extra or
// missing value shifts everything read after it. References to other datablocks travel as ids,
// which unpackData only stores; preload turns them into pointers later.
IMPLEMENT_CO_DATABLOCK_V1(PlayerData);

namespace
{
   // Indexed by the Sound enum, so the order has to follow it: entry 0 is FootSoft, entry 14 is
   // ImpactWaterEasy and entry 17 is ExitWater. A name too few would still compile and leave a
   // null pointer in the last slot.
   const char* const SoundFieldNames[PlayerData::MaxSounds] = {
      "FootSoftSound",      "FootHardSound",      "FootMetalSound",    "FootSnowSound",    "FootShallowSound",
      "FootWadingSound",    "FootUnderwaterSound", "FootBubblesSound", "movingBubblesSound",
      "waterBreathSound",   "impactSoftSound",    "impactHardSound",   "impactMetalSound", "impactSnowSound",
      "impactWaterEasy",    "impactWaterMedium",  "impactWaterHard",   "exitingWater",
   };

   /// A reference that is either resolved or still the id that came with the packet.
   void writeReference(BitStream* stream, SimDataBlock* data, U32 receivedId)
   {
      // A set pointer wins over the id, and a null pointer with id 0 means no reference at all;
      // writeId handles both. What remains is a null pointer with a non-zero id, as after
      // unpackData and before preload. That id is written directly behind a true flag, so packing
      // an unresolved datablock again does not lose the reference.
      if (data || receivedId == 0)
         DataBlockNet::writeId(stream, data);
      else if (stream->writeFlag(true))
         stream->writeRangedU32(receivedId, DataBlockObjectIdFirst, DataBlockObjectIdLast);
   }

   // Four full floats with no quantising, in the order readGroup takes them back.
   void writeGroup(BitStream* stream, const PlayerData::SpeedGroup& group)
   {
      stream->write(group.force);
      stream->write(group.forward);
      stream->write(group.backward);
      stream->write(group.side);
   }

   void readGroup(BitStream* stream, PlayerData::SpeedGroup& group)
   {
      stream->read(&group.force);
      stream->read(&group.forward);
      stream->read(&group.backward);
      stream->read(&group.side);
   }

   // Also takes the VectorF shake members, which bind to Point3F. Components go out as full
   // floats, so box sizes arrive exactly as they were set.
   void writePoint(BitStream* stream, const Point3F& p)
   {
      stream->write(p.x);
      stream->write(p.y);
      stream->write(p.z);
   }

   void readPoint(BitStream* stream, Point3F& p)
   {
      stream->read(&p.x);
      stream->read(&p.y);
      stream->read(&p.z);
   }
} // namespace

// These members are inherited, so they can't have default initialisers in PlayerData and are
// assigned here, after the base constructor has set its own values. PlayerData's own defaults
// stand beside their declarations in the header.
PlayerData::PlayerData()
{
   shadowEnable = true;
   shadowSize = 256;
   shadowProjectionDistance = 14.0f;
   mass = 9.0f;
   drag = 0.3f;
   density = 1.1f;
   maxEnergy = 60.0f;
}

// The console writes through the raw offset using the type tag, so the tag has to match the
// member's real type. Renaming a member is harmless to scripts as long as the quoted name stays.
void PlayerData::initPersistFields()
{
   addField("renderFirstPerson", TypeBool, Offset(renderFirstPerson, PlayerData));
   addField("pickupRadius", TypeF32, Offset(pickupRadius, PlayerData));
   addField("minLookAngle", TypeF32, Offset(minLookAngle, PlayerData));
   addField("maxLookAngle", TypeF32, Offset(maxLookAngle, PlayerData));
   addField("maxFreelookAngle", TypeF32, Offset(maxFreelookAngle, PlayerData));
   addField("maxTimeScale", TypeF32, Offset(maxTimeScale, PlayerData));
   addField("maxStepHeight", TypeF32, Offset(maxStepHeight, PlayerData));
   addField("runForce", TypeF32, Offset(runForce, PlayerData));
   addField("runEnergyDrain", TypeF32, Offset(runEnergyDrain, PlayerData));
   addField("minRunEnergy", TypeF32, Offset(minRunEnergy, PlayerData));
   addField("maxForwardSpeed", TypeF32, Offset(maxForwardSpeed, PlayerData));
   addField("maxBackwardSpeed", TypeF32, Offset(maxBackwardSpeed, PlayerData));
   addField("maxSideSpeed", TypeF32, Offset(maxSideSpeed, PlayerData));
   addField("runSurfaceAngle", TypeF32, Offset(runSurfaceAngle, PlayerData));
   addField("minImpactSpeed", TypeF32, Offset(minImpactSpeed, PlayerData));
   addField("recoverDelay", TypeS32, Offset(recoverDelay, PlayerData));
   addField("recoverRunForceScale", TypeF32, Offset(recoverRunForceScale, PlayerData));
   addField("jumpForce", TypeF32, Offset(jumpForce, PlayerData));
   addField("jumpEnergyDrain", TypeF32, Offset(jumpEnergyDrain, PlayerData));
   addField("minJumpEnergy", TypeF32, Offset(minJumpEnergy, PlayerData));
   addField("minJumpSpeed", TypeF32, Offset(minJumpSpeed, PlayerData));
   addField("maxJumpSpeed", TypeF32, Offset(maxJumpSpeed, PlayerData));
   addField("jumpSurfaceAngle", TypeF32, Offset(jumpSurfaceAngle, PlayerData));
   addField("jumpDelay", TypeS32, Offset(jumpDelay, PlayerData));

   // The script names of one SpeedGroup's four members, plus where that group starts inside
   // PlayerData.
   struct Group
   {
      const char* force;
      const char* forward;
      const char* backward;
      const char* side;
      size_t offset;
   };
   // Each row pairs its names with its own offset, so rows may be reordered freely. The script
   // names don't follow one pattern, which is why they are spelled out and not composed from a
   // prefix.
   const Group groups[] = {
      {"swimForce", "maxUnderwaterForwardSpeed", "maxUnderwaterBackwardSpeed", "maxUnderwaterSideSpeed",
       Offset(swim, PlayerData)},
      {"crouchForce", "maxCrouchForwardSpeed", "maxCrouchBackwardSpeed", "maxCrouchSideSpeed",
       Offset(crouch, PlayerData)},
      {"proneForce", "maxProneForwardSpeed", "maxProneBackwardSpeed", "maxProneSideSpeed",
       Offset(prone, PlayerData)},
      {"shotgunForce", "maxShotgunForwardSpeed", "maxShotgunBackwardSpeed", "maxShotgunSideSpeed",
       Offset(shotgun, PlayerData)},
      {"sniperForce", "maxSniperForwardSpeed", "maxSniperBackwardSpeed", "maxSniperSideSpeed",
       Offset(sniper, PlayerData)},
      {"machinegunForce", "maxMachinegunForwardSpeed", "maxMachinegunBackwardSpeed", "maxMachinegunSideSpeed",
       Offset(machinegun, PlayerData)},
      {"revoForce", "maxRevoForwardSpeed", "maxRevoBackwardSpeed", "maxRevoSideSpeed", Offset(revo, PlayerData)},
   };
   for (const Group& g : groups)
   {
      // The member's place is the group's offset plus the place inside the group. With four-byte
      // floats, maxCrouchBackwardSpeed lies 8 bytes after the start of crouch.
      addField(g.force, TypeF32, g.offset + offsetof(SpeedGroup, force));
      addField(g.forward, TypeF32, g.offset + offsetof(SpeedGroup, forward));
      addField(g.backward, TypeF32, g.offset + offsetof(SpeedGroup, backward));
      addField(g.side, TypeF32, g.offset + offsetof(SpeedGroup, side));
   }

   addField("jetJumpForce", TypeF32, Offset(jetJumpForce, PlayerData));
   addField("jetJumpEnergyDrain", TypeF32, Offset(jetJumpEnergyDrain, PlayerData));
   addField("jetMinJumpEnergy", TypeF32, Offset(jetMinJumpEnergy, PlayerData));
   addField("jetMinJumpSpeed", TypeF32, Offset(jetMinJumpSpeed, PlayerData));
   addField("jetMaxJumpSpeed", TypeF32, Offset(jetMaxJumpSpeed, PlayerData));
   addField("jetJumpSurfaceAngle", TypeF32, Offset(jetJumpSurfaceAngle, PlayerData));

   // Indexed by Pose, where swim is number 3, after prone. The speed groups above list swim first,
   // so the two orders must not be mixed up.
   const char* const boxNames[NumPoses] = {"boundingBox",        "crouchBoundingBox",  "proneBoundingBox",
                                           "swimBoundingBox",    "shotgunBoundingBox", "sniperBoundingBox",
                                           "machinegunBoundingBox", "revoBoundingBox"};
   // Every pose's box becomes a separate script field pointing into the one boxSize array:
   // swimBoundingBox, pose 3, lies three Point3F past its start.
   for (U32 pose = 0; pose < NumPoses; pose++)
      addField(boxNames[pose], TypePoint3F, Offset(boxSize, PlayerData) + pose * sizeof(Point3F));

   addField("boxHeadPercentage", TypeF32, Offset(boxHeadPercentage, PlayerData));
   addField("boxTorsoPercentage", TypeF32, Offset(boxTorsoPercentage, PlayerData));
   // The four head side values are S32 members, unlike the two F32 percentages before them, hence
   // the different type tag.
   addField("boxHeadLeftPercentage", TypeS32, Offset(boxHeadLeftPercentage, PlayerData));
   addField("boxHeadRightPercentage", TypeS32, Offset(boxHeadRightPercentage, PlayerData));
   addField("boxHeadBackPercentage", TypeS32, Offset(boxHeadBackPercentage, PlayerData));
   addField("boxHeadFrontPercentage", TypeS32, Offset(boxHeadFrontPercentage, PlayerData));

   addField("horizMaxSpeed", TypeF32, Offset(horizMaxSpeed, PlayerData));
   addField("horizResistSpeed", TypeF32, Offset(horizResistSpeed, PlayerData));
   addField("horizResistFactor", TypeF32, Offset(horizResistFactor, PlayerData));
   addField("upMaxSpeed", TypeF32, Offset(upMaxSpeed, PlayerData));
   addField("upResistSpeed", TypeF32, Offset(upResistSpeed, PlayerData));
   addField("upResistFactor", TypeF32, Offset(upResistFactor, PlayerData));

   addField("decalData", TypeDecalDataPtr, Offset(decalData, PlayerData));
   addField("decalOffset", TypeF32, Offset(decalOffset, PlayerData));
   addField("footPuffEmitter", TypeParticleEmitterDataPtr, Offset(footPuffEmitter, PlayerData));
   addField("footPuffNumParts", TypeS32, Offset(footPuffNumParts, PlayerData));
   addField("footPuffRadius", TypeF32, Offset(footPuffRadius, PlayerData));
   addField("dustEmitter", TypeParticleEmitterDataPtr, Offset(dustEmitter, PlayerData));

   // The sounds are registered in two runs, 0 to 13 here and 14 to 17 below, so that the splash
   // speed thresholds are listed just before the water impact sounds. Both runs index the same
   // array, so the split has no effect on storage or on the network order.
   for (S32 i = 0; i < ImpactWaterEasy; i++)
      addField(SoundFieldNames[i], TypeSFXProfilePtr, Offset(sound, PlayerData) + i * sizeof(SFXProfile*));
   addField("mediumSplashSoundVelocity", TypeF32, Offset(mediumSplashSoundVelocity, PlayerData));
   addField("hardSplashSoundVelocity", TypeF32, Offset(hardSplashSoundVelocity, PlayerData));
   addField("exitSplashSoundVelocity", TypeF32, Offset(exitSplashSoundVelocity, PlayerData));
   for (S32 i = ImpactWaterEasy; i < MaxSounds; i++)
      addField(SoundFieldNames[i], TypeSFXProfilePtr, Offset(sound, PlayerData) + i * sizeof(SFXProfile*));

   addField("splash", TypeSplashDataPtr, Offset(splash, PlayerData));
   addField("splashVelocity", TypeF32, Offset(splashVelocity, PlayerData));
   addField("splashAngle", TypeF32, Offset(splashAngle, PlayerData));
   addField("splashFreqMod", TypeF32, Offset(splashFreqMod, PlayerData));
   addField("splashVelEpsilon", TypeF32, Offset(splashVelEpsilon, PlayerData));
   addField("bubbleEmitTime", TypeF32, Offset(bubbleEmitTime, PlayerData));
   // Registered as an array of three elements, so script addresses the emitters by index under one
   // name.
   addField("splashEmitter", TypeParticleEmitterDataPtr, Offset(splashEmitterList, PlayerData), NumSplashEmitters);
   // The script name differs from the member's name; scripts have to use footstepSplashHeight.
   addField("footstepSplashHeight", TypeF32, Offset(footSplashHeight, PlayerData));

   addField("groundImpactMinSpeed", TypeF32, Offset(groundImpactMinSpeed, PlayerData));
   addField("groundImpactShakeFreq", TypePoint3F, Offset(groundImpactShakeFreq, PlayerData));
   addField("groundImpactShakeAmp", TypePoint3F, Offset(groundImpactShakeAmp, PlayerData));
   addField("groundImpactShakeDuration", TypeF32, Offset(groundImpactShakeDuration, PlayerData));
   addField("groundImpactShakeFalloff", TypeF32, Offset(groundImpactShakeFalloff, PlayerData));

   addField("cameraLag", TypeF32, Offset(cameraLag, PlayerData));
   addField("cameraDecay", TypeF32, Offset(cameraDecay, PlayerData));
   addField("cameraOffset", TypeF32, Offset(cameraOffset, PlayerData));
   addField("playerExplosion", TypeExplosionDataPtr, Offset(playerExplosion, PlayerData));
   addField("airControl", TypeF32, Offset(airControl, PlayerData));
   addField("jumpTowardsNormal", TypeBool, Offset(jumpTowardsNormal, PlayerData));
   addField("physicsPlayerType", TypeString, Offset(physicsPlayerType, PlayerData));

   Parent::initPersistFields();
}

// pickupRadius, the six head and torso box percentages and playerExplosion are not written here,
// so unpackData leaves them as they were. Values that preload derives, such as the surface cosines
// and the action list, are not sent either.
void PlayerData::packData(BitStream* stream)
{
   // The base class's part comes first in the stream, and unpackData has to read it first too.
   Parent::packData(stream);

   stream->writeFlag(renderFirstPerson);
   // The list copies the floats, which is enough for writing; unpackData uses the same lists with
   // pointers. A value added to one list needs its partner at the same place in the other.
   for (F32 v : {minLookAngle, maxLookAngle, maxFreelookAngle, maxTimeScale, mass, maxEnergy, drag, density})
      stream->write(v);
   for (F32 v : {maxStepHeight, runForce, runEnergyDrain, minRunEnergy, maxForwardSpeed, maxBackwardSpeed,
                 maxSideSpeed, runSurfaceAngle})
      stream->write(v);
   // Sent as a full 32-bit value, unlike jumpDelay below.
   stream->write(U32(recoverDelay));
   for (F32 v : {recoverRunForceScale, jumpForce, jumpEnergyDrain, minJumpEnergy, minJumpSpeed, maxJumpSpeed,
                 jumpSurfaceAngle})
      stream->write(v);
   // Seven bits hold 0 to 127, which is why preload caps jumpDelay at MaxDelay. A larger value
   // would lose its high bits: 130 would arrive as 2.
   stream->writeInt(jumpDelay, 7);
   for (const SpeedGroup* g : {&swim, &crouch, &prone, &shotgun, &sniper, &machinegun, &revo})
      writeGroup(stream, *g);
   for (F32 v : {jetJumpForce, jetJumpEnergyDrain, jetMinJumpEnergy, jetMinJumpSpeed, jetMaxJumpSpeed,
                 jetJumpSurfaceAngle})
      stream->write(v);
   for (F32 v : {horizMaxSpeed, horizResistSpeed, horizResistFactor, upMaxSpeed, upResistSpeed, upResistFactor})
      stream->write(v);
   for (F32 v : {splashVelocity, splashAngle, splashFreqMod, splashVelEpsilon, bubbleEmitTime,
                 mediumSplashSoundVelocity, hardSplashSoundVelocity, exitSplashSoundVelocity, footSplashHeight})
      stream->write(v);
   stream->write(minImpactSpeed);

   // Each slot is written even when it is empty, since the reader expects exactly MaxSounds
   // references and takes the slot number from the position.
   for (S32 i = 0; i < MaxSounds; i++)
      writeReference(stream, sound[i], soundId[i]);

   for (const Point3F& box : boxSize)
      writePoint(stream, box);

   writeReference(stream, footPuffEmitter, footPuffId);
   // The cast keeps the bit pattern, and unpackData casts back, so the count survives the trip
   // unchanged.
   stream->write(U32(footPuffNumParts));
   stream->write(footPuffRadius);
   writeReference(stream, decalData, decalId);
   stream->write(decalOffset);
   writeReference(stream, dustEmitter, dustId);
   writeReference(stream, splash, splashId);
   for (S32 i = 0; i < NumSplashEmitters; i++)
      writeReference(stream, splashEmitterList[i], splashEmitterIds[i]);

   stream->write(groundImpactMinSpeed);
   writePoint(stream, groundImpactShakeFreq);
   writePoint(stream, groundImpactShakeAmp);
   stream->write(groundImpactShakeDuration);
   stream->write(groundImpactShakeFalloff);

   for (F32 v : {cameraLag, cameraDecay, cameraOffset, airControl})
      stream->write(v);
   stream->writeFlag(jumpTowardsNormal);
   stream->writeString(physicsPlayerType);
}

// Mirrors packData step by step. Afterwards the object holds raw ids and unclamped values, and it
// is ready for use only once preload has run.
void PlayerData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);

   renderFirstPerson = stream->readFlag();
   for (F32* v : {&minLookAngle, &maxLookAngle, &maxFreelookAngle, &maxTimeScale, &mass, &maxEnergy, &drag,
                  &density})
      stream->read(v);
   for (F32* v : {&maxStepHeight, &runForce, &runEnergyDrain, &minRunEnergy, &maxForwardSpeed, &maxBackwardSpeed,
                  &maxSideSpeed, &runSurfaceAngle})
      stream->read(v);
   // Read as unsigned, because a huge value cast straight to S32 could turn negative and slip
   // under preload's upper limit. Capping at 128 keeps it positive and still out of range: 500
   // becomes 128 here and 127 in preload, while 30 passes unchanged.
   U32 delay = 0;
   stream->read(&delay);
   // Beyond 7 bits only a packet no server writes; preload clamps it to the range as it clamps a script's.
   recoverDelay = S32(delay > U32(MaxDelay) ? U32(MaxDelay) + 1 : delay);
   for (F32* v : {&recoverRunForceScale, &jumpForce, &jumpEnergyDrain, &minJumpEnergy, &minJumpSpeed,
                  &maxJumpSpeed, &jumpSurfaceAngle})
      stream->read(v);
   // Seven bits can't exceed 127, so this delay needs no check of its own.
   jumpDelay = S32(stream->readInt(7));
   for (SpeedGroup* g : {&swim, &crouch, &prone, &shotgun, &sniper, &machinegun, &revo})
      readGroup(stream, *g);
   for (F32* v : {&jetJumpForce, &jetJumpEnergyDrain, &jetMinJumpEnergy, &jetMinJumpSpeed, &jetMaxJumpSpeed,
                  &jetJumpSurfaceAngle})
      stream->read(v);
   for (F32* v : {&horizMaxSpeed, &horizResistSpeed, &horizResistFactor, &upMaxSpeed, &upResistSpeed,
                  &upResistFactor})
      stream->read(v);
   for (F32* v : {&splashVelocity, &splashAngle, &splashFreqMod, &splashVelEpsilon, &bubbleEmitTime,
                  &mediumSplashSoundVelocity, &hardSplashSoundVelocity, &exitSplashSoundVelocity,
                  &footSplashHeight})
      stream->read(v);
   stream->read(&minImpactSpeed);

   for (S32 i = 0; i < MaxSounds; i++)
   {
      // The pointer is cleared because both preload and writeReference prefer a set pointer to the
      // id. One left from earlier data would hide the sound just received.
      sound[i] = nullptr;
      soundId[i] = DataBlockNet::readId(stream);
   }

   for (Point3F& box : boxSize)
      readPoint(stream, box);

   // Only the id is kept at this point, as the datablock it names is looked up in preload. An id
   // of 0 means that no emitter was set.
   footPuffId = DataBlockNet::readId(stream);
   U32 parts = 0;
   stream->read(&parts);
   footPuffNumParts = S32(parts);
   stream->read(&footPuffRadius);
   decalId = DataBlockNet::readId(stream);
   stream->read(&decalOffset);
   dustId = DataBlockNet::readId(stream);
   splashId = DataBlockNet::readId(stream);
   // Iterates by reference to fill the id array in slot order, matching the indexed loop in
   // packData.
   for (U32& id : splashEmitterIds)
      id = DataBlockNet::readId(stream);

   stream->read(&groundImpactMinSpeed);
   readPoint(stream, groundImpactShakeFreq);
   readPoint(stream, groundImpactShakeAmp);
   stream->read(&groundImpactShakeDuration);
   stream->read(&groundImpactShakeFalloff);

   for (F32* v : {&cameraLag, &cameraDecay, &cameraOffset, &airControl})
      stream->read(v);
   jumpTowardsNormal = stream->readFlag();
   // Returns a string table entry, so the pointer stays valid after the stream is gone and this
   // class has nothing to free.
   physicsPlayerType = stream->readSTString();
}
