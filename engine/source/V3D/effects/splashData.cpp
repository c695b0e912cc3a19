// SplashData: its fields, the corrections made when it is added, its network form and the client's
// preload of its emitters, explosion and ring textures.
#include "V3D/effects/splash.h"

#include "V3D/dataBlockNet.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "math/mathTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxTextureProfile.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(SplashData);

ConsoleDataBlockPtrType(TypeSplashDataPtr, SplashData)

SplashData::SplashData() = default;

void SplashData::initPersistFields()
{
   addField("soundProfile", TypeSFXProfilePtr, Offset(soundProfile, SplashData));
   addField("scale", TypePoint3F, Offset(scale, SplashData));
   addField("emitter", TypeParticleEmitterDataPtr, Offset(emitterList, SplashData), NUM_EMITTERS);
   addField("delayMS", TypeS32, Offset(delayMS, SplashData));
   addField("delayVariance", TypeS32, Offset(delayVariance, SplashData));
   addField("lifetimeMS", TypeS32, Offset(lifetimeMS, SplashData));
   addField("lifetimeVariance", TypeS32, Offset(lifetimeVariance, SplashData));
   addField("width", TypeF32, Offset(width, SplashData));
   addField("numSegments", TypeS32, Offset(numSegments, SplashData));
   addField("velocity", TypeF32, Offset(velocity, SplashData));
   addField("height", TypeF32, Offset(height, SplashData));
   addField("acceleration", TypeF32, Offset(acceleration, SplashData));
   addField("times", TypeF32, Offset(times, SplashData), NUM_TIME_KEYS);
   addField("colors", TypeColorF, Offset(colors, SplashData), NUM_TIME_KEYS);
   addField("texture", TypeFilename, Offset(textureName, SplashData), NUM_TEX);
   addField("texWrap", TypeF32, Offset(texWrap, SplashData));
   addField("texFactor", TypeF32, Offset(texFactor, SplashData));
   addField("ejectionFreq", TypeF32, Offset(ejectionFreq, SplashData));
   addField("ejectionAngle", TypeF32, Offset(ejectionAngle, SplashData));
   addField("ringLifetime", TypeF32, Offset(ringLifetime, SplashData));
   addField("startRadius", TypeF32, Offset(startRadius, SplashData));
   addField("explosion", TypeExplosionDataPtr, Offset(explosion, SplashData));

   Parent::initPersistFields();
}

bool SplashData::onAdd()
{
   if (!Parent::onAdd())
      return false;

   const char* name = getName() ? getName() : "";
   // A variance above its value could take the drawn time below 0, which as an unsigned ending time
   // would keep the splash for ever.
   if (delayVariance > delayMS)
   {
      Con::warnf("SplashData(%s) delayVariance > delayMS", name);
      delayVariance = delayMS;
   }
   if (lifetimeVariance > lifetimeMS)
   {
      Con::warnf("SplashData(%s) lifetimeVariance > lifetimeMS", name);
      lifetimeVariance = lifetimeMS;
   }
   if (numSegments < -1)
   {
      Con::warnf("SplashData(%s) numSegments < -1", name);
      numSegments = -1;
   }
   if (!(ejectionFreq > 0.0f))
      Con::warnf("SplashData(%s) ejectionFreq <= 0: the splash makes no rings", name);
   return true;
}

bool SplashData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;

   if (!server)
   {
      for (S32 i = 0; i < NUM_EMITTERS; i++)
         if (!emitterList[i] && emitterIDList[i] != 0 &&
             !Sim::findObject(SimObjectId(emitterIDList[i]), emitterList[i]))
            Con::errorf("SplashData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x%x",
                        emitterIDList[i]);
      for (S32 i = 0; i < NUM_TEX; i++)
      {
         if (!textureName[i] || !textureName[i][0])
            continue;
         const String desc = String::ToString("%s() - textureHandle[%d] (line %d)", "SplashData::preload", i, 261);
         textureHandle[i].set(textureName[i], &GFXDefaultStaticDiffuseProfile, desc);
      }
   }
   if (!explosion && explosionId != 0 && !Sim::findObject(SimObjectId(explosionId), explosion))
      Con::errorf("SplashData::preload: Invalid packet, bad datablockId(explosion): %d", explosionId);
   return true;
}

void SplashData::packData(BitStream* stream)
{
   Parent::packData(stream);

   stream->write(scale.x);
   stream->write(scale.y);
   stream->write(scale.z);
   stream->write(U32(delayMS));
   stream->write(U32(delayVariance));
   stream->write(U32(lifetimeMS));
   stream->write(U32(lifetimeVariance));
   stream->write(width);
   stream->write(U32(numSegments));
   stream->write(velocity);
   stream->write(height);
   stream->write(acceleration);
   stream->write(texWrap);
   stream->write(texFactor);
   stream->write(ejectionFreq);
   stream->write(ejectionAngle);
   stream->write(ringLifetime);
   stream->write(startRadius);

   DataBlockNet::writeId(stream, explosion);
   for (ParticleEmitterData* emitter : emitterList)
      DataBlockNet::writeId(stream, emitter);
   for (const ColorF& color : colors)
      stream->writeColorF(color);
   for (F32 time : times)
      stream->write(time);
   for (const char* name : textureName)
      stream->writeString(name ? name : "");
}

void SplashData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);

   U32 value = 0;
   stream->read(&scale.x);
   stream->read(&scale.y);
   stream->read(&scale.z);
   stream->read(&value);
   delayMS = S32(value);
   stream->read(&value);
   delayVariance = S32(value);
   stream->read(&value);
   lifetimeMS = S32(value);
   stream->read(&value);
   lifetimeVariance = S32(value);
   stream->read(&width);
   stream->read(&value);
   numSegments = S32(value);
   stream->read(&velocity);
   stream->read(&height);
   stream->read(&acceleration);
   stream->read(&texWrap);
   stream->read(&texFactor);
   stream->read(&ejectionFreq);
   stream->read(&ejectionAngle);
   stream->read(&ringLifetime);
   stream->read(&startRadius);

   // A clear flag leaves the id as it was.
   if (stream->readFlag())
      explosionId = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
   for (U32& id : emitterIDList)
      if (stream->readFlag())
         id = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
   for (ColorF& color : colors)
      stream->readColorF(color);
   for (F32& time : times)
      stream->read(&time);
   for (const char*& name : textureName)
      name = stream->readSTString();
}
