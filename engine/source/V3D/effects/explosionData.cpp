// ExplosionData: its fields, the corrections made when it is added on either side, its network form and
// the shape preload.
#include "V3D/effects/explosion.h"

#include "V3D/dataBlockNet.h"
#include "V3D/debris.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "math/mathTypes.h"
#include "console/typeValidators.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

// Carries an explosion datablock from script to the form a client can play. Script fills the
// fields that initPersistFields publishes, onAdd limits their values, packData writes many of them
// in rounded form, and on the receiving side unpackData restores them with ids in place of object
// pointers. onAdd runs there as well, looking up those ids and limiting the rounded values again,
// and preload loads the shape. packData and unpackData have to agree in order, bit widths and
// scale factors, so a change to one needs the matching change in the other.
IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);

ConsoleDataBlockPtrType(TypeExplosionDataPtr, ExplosionData)

namespace
{
   // One each: a validator names the field it was last registered for in its warning.
   FRangeValidator lightStartRadiusValidator(0.0f, 20.0f);
   FRangeValidator lightEndRadiusValidator(0.0f, 20.0f);
   FRangeValidator lightStartBrightnessValidator(0.0f, 20.0f);
   FRangeValidator lightEndBrightnessValidator(0.0f, 20.0f);

   /// Arithmetic shift, as the packet keeps milliseconds in 32 ms steps.
   S32 ticksOf(S32 ms) { return ms >> 5; }
}

ExplosionData::ExplosionData() = default;

void ExplosionData::initPersistFields()
{
   addField("explosionShape", TypeFilename, Offset(explosionShape, ExplosionData));
   addField("soundProfile", TypeSFXProfilePtr, Offset(soundProfile, ExplosionData));
   addField("faceViewer", TypeBool, Offset(faceViewer, ExplosionData));
   addField("particleEmitter", TypeParticleEmitterDataPtr, Offset(particleEmitter, ExplosionData));
   addField("particleDensity", TypeS32, Offset(particleDensity, ExplosionData));
   addField("particleRadius", TypeF32, Offset(particleRadius, ExplosionData));
   addField("explosionScale", TypePoint3F, Offset(explosionScale, ExplosionData));
   addField("playSpeed", TypeF32, Offset(playSpeed, ExplosionData));
   // Script calls this array emitter and the other one subExplosion, though the members are
   // emitterList and explosionList; the last argument is the number of elements.
   addField("emitter", TypeParticleEmitterDataPtr, Offset(emitterList, ExplosionData), EC_NUM_EMITTERS);
   addField("debris", TypeDebrisDataPtr, Offset(debris, ExplosionData));
   addField("debrisThetaMin", TypeF32, Offset(debrisThetaMin, ExplosionData));
   addField("debrisThetaMax", TypeF32, Offset(debrisThetaMax, ExplosionData));
   addField("debrisPhiMin", TypeF32, Offset(debrisPhiMin, ExplosionData));
   addField("debrisPhiMax", TypeF32, Offset(debrisPhiMax, ExplosionData));
   addField("debrisNum", TypeS32, Offset(debrisNum, ExplosionData));
   addField("debrisNumVariance", TypeS32, Offset(debrisNumVariance, ExplosionData));
   addField("debrisVelocity", TypeF32, Offset(debrisVelocity, ExplosionData));
   addField("debrisVelocityVariance", TypeF32, Offset(debrisVelocityVariance, ExplosionData));
   addField("subExplosion", TypeExplosionDataPtr, Offset(explosionList, ExplosionData), EC_MAX_SUB_EXPLOSIONS);
   addField("delayMS", TypeS32, Offset(delayMS, ExplosionData));
   addField("delayVariance", TypeS32, Offset(delayVariance, ExplosionData));
   addField("lifetimeMS", TypeS32, Offset(lifetimeMS, ExplosionData));
   addField("lifetimeVariance", TypeS32, Offset(lifetimeVariance, ExplosionData));
   addField("offset", TypeF32, Offset(offset, ExplosionData));
   // times and sizes are parallel arrays: the same index in both is one size key.
   addField("times", TypeF32, Offset(times, ExplosionData), EC_NUM_TIME_KEYS);
   addField("sizes", TypePoint3F, Offset(sizes, ExplosionData), EC_NUM_TIME_KEYS);
   addField("shakeCamera", TypeBool, Offset(shakeCamera, ExplosionData));
   addField("camShakeFreq", TypePoint3F, Offset(camShakeFreq, ExplosionData));
   addField("camShakeAmp", TypePoint3F, Offset(camShakeAmp, ExplosionData));
   addField("camShakeDuration", TypeF32, Offset(camShakeDuration, ExplosionData));
   addField("camShakeRadius", TypeF32, Offset(camShakeRadius, ExplosionData));
   addField("camShakeFalloff", TypeF32, Offset(camShakeFalloff, ExplosionData));
   // The validator is handed over by address, so it has to outlive this call; its 0 to 20 range
   // matches the factor of 20 used in the packet.
   addFieldV("lightStartRadius", TypeF32, Offset(lightStartRadius, ExplosionData), &lightStartRadiusValidator);
   addFieldV("lightEndRadius", TypeF32, Offset(lightEndRadius, ExplosionData), &lightEndRadiusValidator);
   addField("lightStartColor", TypeColorF, Offset(lightStartColor, ExplosionData));
   addField("lightEndColor", TypeColorF, Offset(lightEndColor, ExplosionData));
   addFieldV("lightStartBrightness", TypeF32, Offset(lightStartBrightness, ExplosionData), &lightStartBrightnessValidator);
   addFieldV("lightEndBrightness", TypeF32, Offset(lightEndBrightness, ExplosionData), &lightEndBrightnessValidator);
   addField("lightNormalOffset", TypeF32, Offset(lightNormalOffset, ExplosionData));

   Parent::initPersistFields();
}

bool ExplosionData::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // Fields set by script already hold pointers and skip the lookup; received ones hold only an
   // id. A failed lookup is reported but does not fail onAdd.
   if (!soundProfile && soundProfileId != 0 && !Sim::findObject(SimObjectId(soundProfileId), soundProfile))
      Con::errorf("Error, unable to load sound profile for explosion datablock");
   if (!particleEmitter && particleEmitterId != 0 &&
       !Sim::findObject(SimObjectId(particleEmitterId), particleEmitter))
      Con::errorf("Error, unable to load particle emitter for explosion datablock");

   const char* name = getName() ? getName() : "";
   // One small component brings the warning, but getMax changes only those below the limit: (0, 1,
   // 2) becomes (0.01, 1, 2).
   if (explosionScale.x < 0.01f || explosionScale.y < 0.01f || explosionScale.z < 0.01f)
   {
      Con::warnf("ExplosionData(%s)::onAdd: ExplosionScale components must be >= 0.01", name);
      explosionScale.x = getMax(explosionScale.x, 0.01f);
      explosionScale.y = getMax(explosionScale.y, 0.01f);
      explosionScale.z = getMax(explosionScale.z, 0.01f);
   }
   if (debrisThetaMin < 0.0f)
   {
      Con::warnf("ExplosionData(%s) debrisThetaMin < 0.0", name);
      debrisThetaMin = 0.0f;
   }
   if (debrisThetaMax > 180.0f)
   {
      Con::warnf("ExplosionData(%s) debrisThetaMax > 180.0", name);
      debrisThetaMax = 180.0f;
   }
   // Compared after the outer limits are applied: 200 to 270 first becomes 200 to 180, then 180 to
   // 180.
   if (debrisThetaMin > debrisThetaMax)
   {
      Con::warnf("ExplosionData(%s) debrisThetaMin > debrisThetaMax", name);
      debrisThetaMin = debrisThetaMax;
   }
   if (debrisPhiMin < 0.0f)
   {
      Con::warnf("ExplosionData(%s) debrisPhiMin < 0.0", name);
      debrisPhiMin = 0.0f;
   }
   if (debrisPhiMax > 360.0f)
   {
      Con::warnf("ExplosionData(%s) debrisPhiMax > 360.0", name);
      debrisPhiMax = 360.0f;
   }
   if (debrisPhiMin > debrisPhiMax)
   {
      Con::warnf("ExplosionData(%s) debrisPhiMin > debrisPhiMax", name);
      debrisPhiMin = debrisPhiMax;
   }
   // 1000 is also the top of the range in which packData writes the count and its variance.
   if (debrisNum > 1000)
   {
      Con::warnf("ExplosionData(%s) debrisNum > 1000", name);
      debrisNum = 1000;
   }
   if (debrisNumVariance > 1000)
   {
      Con::warnf("ExplosionData(%s) debrisNumVariance > 1000", name);
      debrisNumVariance = 1000;
   }
   // 0.1 is one step of the packet, which sends the velocity in tenths.
   if (debrisVelocity < 0.1f)
   {
      Con::warnf("ExplosionData(%s) debrisVelocity < 0.1", name);
      debrisVelocity = 0.1f;
   }
   if (debrisVelocityVariance > 1000.0f)
   {
      Con::warnf("ExplosionData(%s) debrisVelocityVariance > 1000", name);
      debrisVelocityVariance = 1000.0f;
   }
   // One step of the packet's twentieths, so the slowest speed does not arrive as 0.
   if (playSpeed < 0.05f)
   {
      Con::warnf("ExplosionData(%s) playSpeed < 0.05", name);
      playSpeed = 0.05f;
   }
   // Also reached on the receiving side: 20 ms is sent as 0 steps of 32 ms, arrives as 0 and
   // becomes 1 here.
   if (lifetimeMS < 1)
   {
      Con::warnf("ExplosionData(%s) lifetimeMS < 1", name);
      lifetimeMS = 1;
   }
   // Tested after lifetimeMS is corrected, as it depends on it. Explosion::onAdd adds a draw
   // between minus and plus the variance and converts to unsigned, where a sum below 0 would turn
   // into a huge time.
   if (lifetimeVariance > lifetimeMS)
   {
      Con::warnf("ExplosionData(%s) lifetimeVariance > lifetimeMS", name);
      lifetimeVariance = lifetimeMS;
   }
   if (delayMS < 0)
   {
      Con::warnf("ExplosionData(%s) delayMS < 0", name);
      delayMS = 0;
   }
   // The same rule for the delay: 100 with variance 300 becomes 100 with variance 100, so the draw
   // gives 0 to 200.
   if (delayVariance > delayMS)
   {
      Con::warnf("ExplosionData(%s) delayVariance > delayMS", name);
      delayVariance = delayMS;
   }
   if (offset < 0.0f)
   {
      Con::warnf("ExplosionData(%s) offset < 0.0", name);
      offset = 0.0f;
   }

   // As with the sound, a failed lookup is only reported; Explosion tests these pointers for null
   // before it uses them.
   if (!debris && debrisId != 0 && !Sim::findObject(SimObjectId(debrisId), debris))
      Con::errorf("ExplosionData::onAdd: Invalid packet, bad datablockId(debris): 0x%x", debrisId);
   for (S32 i = 0; i < EC_NUM_EMITTERS; i++)
      if (!emitterList[i] && emitterIds[i] != 0 && !Sim::findObject(SimObjectId(emitterIds[i]), emitterList[i]))
         Con::errorf("ExplosionData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x%x", emitterIds[i]);
   for (S32 i = 0; i < EC_MAX_SUB_EXPLOSIONS; i++)
      if (!explosionList[i] && subExplosionIds[i] != 0 &&
          !Sim::findObject(SimObjectId(subExplosionIds[i]), explosionList[i]))
         Con::errorf("ExplosionData::onAdd: Invalid packet, bad datablockId(explosion): 0x%x", subExplosionIds[i]);
   return true;
}

bool ExplosionData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;

   // Having no shape name is valid: a shape from an earlier preload is dropped and explode plays
   // without animation.
   if (!explosionShape || !explosionShape[0])
   {
      shape = Resource<TSShape>();
      explosionAnimation = -1;
      return true;
   }
   shape = ResourceManager::get().load(Varnok::Path(explosionShape));
   if (!shape.isValid())
   {
      errorStr = String::ToString("ExplosionData: Couldn't load shape \"%s\"", explosionShape);
      return false;
   }
   // A shape without this sequence still loads; explode tests for -1 and then makes no shape
   // instance, so the lifetime drawn from lifetimeMS stays in force.
   explosionAnimation = shape->findSequence(String("ambient"));
   // Loads the shape's materials now rather than at the first explosion.
   delete new TSShapeInstance(shape, !server);
   return true;
}

U32 ExplosionData::keyCount() const
{
   U32 count = 0;
   // count is raised before the test, so the key that reaches 1 is included: times 0, 1, 1, 1 give
   // 2, and 0, 0.3, 0.6, 0.9 give 4. The result is never 0.
   while (count < U32(EC_NUM_TIME_KEYS))
      if (times[count++] >= 1.0f)
         break;
   return count;
}

void ExplosionData::packData(BitStream* stream)
{
   Parent::packData(stream);

   stream->writeString(explosionShape);
   DataBlockNet::writeId(stream, soundProfile);
   DataBlockNet::writeId(stream, particleEmitter);
   stream->writeInt(particleDensity, 14);
   stream->write(particleRadius);
   stream->writeFlag(faceViewer);
   // writeFlag returns the flag it wrote, so a scale of 1 costs a single bit. Otherwise hundredths
   // are sent with the rest cut off: 1.255 goes as 125 and arrives as 1.25.
   if (stream->writeFlag(explosionScale.x != 1.0f || explosionScale.y != 1.0f || explosionScale.z != 1.0f))
   {
      stream->writeInt(S32(explosionScale.x * 100.0f), 16);
      stream->writeInt(S32(explosionScale.y * 100.0f), 16);
      stream->writeInt(S32(explosionScale.z * 100.0f), 16);
   }
   // Twentieths: 1.0 goes as 20, while 1.33 goes as 26 and comes back as 1.3.
   stream->writeInt(S32(playSpeed * 20.0f), 14);
   // Angles go as whole degrees with the fraction cut off: 22.5 arrives as 22.
   stream->writeRangedU32(U32(debrisThetaMin), 0, 180);
   stream->writeRangedU32(U32(debrisThetaMax), 0, 180);
   stream->writeRangedU32(U32(debrisPhiMin), 0, 360);
   stream->writeRangedU32(U32(debrisPhiMax), 0, 360);
   stream->writeRangedU32(U32(debrisNum), 0, 1000);
   stream->writeRangedU32(U32(debrisNumVariance), 0, 1000);
   stream->writeInt(S32(debrisVelocity * 10.0f), 14);
   stream->writeRangedU32(U32(debrisVelocityVariance * 10.0f), 0, 10000);
   // Steps of 32 ms: 100 goes as 3 and arrives as 96, so a received time can be up to 31 ms
   // shorter than the one set in script.
   stream->writeInt(ticksOf(delayMS), 16);
   stream->writeInt(ticksOf(delayVariance), 16);
   stream->writeInt(ticksOf(lifetimeMS), 16);
   stream->writeInt(ticksOf(lifetimeVariance), 16);
   // Unlike the values above, offset and the camera shake go as full floats without rounding.
   stream->write(offset);

   stream->writeFlag(shakeCamera);
   stream->write(camShakeFreq.x);
   stream->write(camShakeFreq.y);
   stream->write(camShakeFreq.z);
   stream->write(camShakeAmp.x);
   stream->write(camShakeAmp.y);
   stream->write(camShakeAmp.z);
   stream->write(camShakeDuration);
   stream->write(camShakeRadius);
   stream->write(camShakeFalloff);

   // The order is debris, emitters, sub-explosions, with an id written for empty entries too,
   // because the reader takes a fixed number of them.
   DataBlockNet::writeId(stream, debris);
   for (ParticleEmitterData* emitter : emitterList)
      DataBlockNet::writeId(stream, emitter);
   for (ExplosionData* sub : explosionList)
      DataBlockNet::writeId(stream, sub);

   const U32 count = keyCount();
   // Three bits are enough, as keyCount gives 1 to 4.
   stream->writeInt(S32(count), 3);
   // All times come before all sizes, and the reader has the same two loops.
   for (U32 i = 0; i < count; i++)
      stream->writeFloat(times[i], 8);
   for (U32 i = 0; i < count; i++)
   {
      // Hundredths in 14 bits, so a size has to stay at or below 163.83.
      stream->writeInt(S32(sizes[i].x * 100.0f), 14);
      stream->writeInt(S32(sizes[i].y * 100.0f), 14);
      stream->writeInt(S32(sizes[i].z * 100.0f), 14);
   }

   // writeFloat takes a fraction from 0 to 1, hence the division by the validators' upper limit of
   // 20; the reader multiplies by 20 again.
   stream->writeFloat(lightStartRadius / 20.0f, 8);
   stream->writeFloat(lightEndRadius / 20.0f, 8);
   // Only red, green and blue are sent; the alpha of a received colour keeps its constructor value
   // of 1.
   stream->writeFloat(lightStartColor.red, 7);
   stream->writeFloat(lightStartColor.green, 7);
   stream->writeFloat(lightStartColor.blue, 7);
   stream->writeFloat(lightEndColor.red, 7);
   stream->writeFloat(lightEndColor.green, 7);
   stream->writeFloat(lightEndColor.blue, 7);
   stream->writeFloat(lightStartBrightness / 20.0f, 8);
   stream->writeFloat(lightEndBrightness / 20.0f, 8);
   stream->write(lightNormalOffset);
}

void ExplosionData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);

   explosionShape = DataBlockNet::readFileName(stream);
   // Only ids are read here and the pointers are left alone; the lookup waits for onAdd.
   soundProfileId = DataBlockNet::readId(stream);
   particleEmitterId = DataBlockNet::readId(stream);
   particleDensity = stream->readInt(14);
   stream->read(&particleRadius);
   faceViewer = stream->readFlag();
   // Without the flag the scale is set to 1 explicitly, so one left from an earlier read does not
   // survive.
   if (stream->readFlag())
   {
      explosionScale.x = F32(stream->readInt(16)) / 100.0f;
      explosionScale.y = F32(stream->readInt(16)) / 100.0f;
      explosionScale.z = F32(stream->readInt(16)) / 100.0f;
   }
   else
      explosionScale.set(1.0f, 1.0f, 1.0f);
   playSpeed = F32(stream->readInt(14)) / 20.0f;
   debrisThetaMin = F32(stream->readRangedU32(0, 180));
   debrisThetaMax = F32(stream->readRangedU32(0, 180));
   debrisPhiMin = F32(stream->readRangedU32(0, 360));
   debrisPhiMax = F32(stream->readRangedU32(0, 360));
   debrisNum = S32(stream->readRangedU32(0, 1000));
   debrisNumVariance = S32(stream->readRangedU32(0, 1000));
   debrisVelocity = F32(stream->readInt(14)) / 10.0f;
   debrisVelocityVariance = F32(stream->readRangedU32(0, 10000)) / 10.0f;
   // The shift undoes the one in packData but not its rounding, so the values come back as
   // multiples of 32.
   delayMS = stream->readInt(16) << 5;
   delayVariance = stream->readInt(16) << 5;
   lifetimeMS = stream->readInt(16) << 5;
   lifetimeVariance = stream->readInt(16) << 5;
   stream->read(&offset);

   shakeCamera = stream->readFlag();
   stream->read(&camShakeFreq.x);
   stream->read(&camShakeFreq.y);
   stream->read(&camShakeFreq.z);
   stream->read(&camShakeAmp.x);
   stream->read(&camShakeAmp.y);
   stream->read(&camShakeAmp.z);
   stream->read(&camShakeDuration);
   stream->read(&camShakeRadius);
   stream->read(&camShakeFalloff);

   // The same fixed order as in packData; 0 marks an empty entry, which onAdd passes over.
   debrisId = DataBlockNet::readId(stream);
   for (U32& id : emitterIds)
      id = DataBlockNet::readId(stream);
   for (U32& id : subExplosionIds)
      id = DataBlockNet::readId(stream);

   // Keys beyond the count keep the constructor's values.
   const U32 count = getMin(U32(stream->readInt(3)), U32(EC_NUM_TIME_KEYS));
   // The count is held to four because three bits could say up to 7, past the end of both arrays.
   for (U32 i = 0; i < count; i++)
      times[i] = stream->readFloat(8);
   for (U32 i = 0; i < count; i++)
   {
      sizes[i].x = F32(stream->readInt(14)) / 100.0f;
      sizes[i].y = F32(stream->readInt(14)) / 100.0f;
      sizes[i].z = F32(stream->readInt(14)) / 100.0f;
   }

   lightStartRadius = stream->readFloat(8) * 20.0f;
   lightEndRadius = stream->readFloat(8) * 20.0f;
   lightStartColor.red = stream->readFloat(7);
   lightStartColor.green = stream->readFloat(7);
   lightStartColor.blue = stream->readFloat(7);
   lightEndColor.red = stream->readFloat(7);
   lightEndColor.green = stream->readFloat(7);
   lightEndColor.blue = stream->readFloat(7);
   lightStartBrightness = stream->readFloat(8) * 20.0f;
   lightEndBrightness = stream->readFloat(8) * 20.0f;
   stream->read(&lightNormalOffset);
}
