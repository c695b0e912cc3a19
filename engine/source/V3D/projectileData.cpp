// ProjectileData: its fields with the three times kept in ticks, the references resolved when it is
// added, the shape loaded by preload, and its network form.
#include "V3D/projectile.h"

#include "V3D/dataBlockNet.h"
#include "V3D/decal/decalData.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/splash.h"
#include "console/console.h"
#include "console/typeValidators.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeResource.h"

#include <algorithm>

IMPLEMENT_CO_DATABLOCK_V1(ProjectileData);

// Defines the console type that DefineConsoleType declares in the header, so that a field
// registered with it can hold a ProjectileData pointer.
ConsoleDataBlockPtrType(TypeProjectileDataPtr, ProjectileData)

namespace
{
   // These live at file scope because initPersistFields registers their addresses, and the console
   // goes on using them whenever a field is set. The defaults in the header lie within each range;
   // bounceElasticity starts exactly at its upper limit of 0.999.
   FRangeValidator velInheritFactorValidator(0.0f, 1.0f);
   FRangeValidator muzzleVelocityValidator(0.0f, 10000.0f);
   FRangeValidator bounceElasticityValidator(0.0f, 0.999f);
   FRangeValidator bounceFrictionValidator(0.0f, 1.0f);
   FRangeValidator gravityModValidator(0.0f, 1.0f);

   const char* tickFieldDocs()
   {
      // Static because the field list keeps the pointer it is given. The three time fields share
      // this buffer, which is harmless since each call writes the same 74 characters.
      static char docs[96];
      dSprintf(docs, sizeof(docs), "Milliseconds, values will be adjusted to fit %d millisecond tick intervals",
               ProjectileData::TickMs);
      return docs;
   }

   // Turns one received id into a pointer. A reference that is already set wins, and id 0 means
   // none was sent, so on an object filled in by script, where the ids are still 0, this does
   // nothing. The message needs exactly one integer placeholder, for the id.
   template <class T>
   void resolve(T*& reference, U32 id, const char* message)
   {
      if (!reference && id != 0 && !Sim::findObject(SimObjectId(id), reference))
      {
         reference = nullptr;
         Con::errorf(message, id);
      }
   }
} // namespace

ProjectileData::ProjectileData() = default;

// Going down, the division drops the remainder, so 1000 ms gives 31 ticks and converting back
// gives 992 ms. The range check applies to the tick count in both directions, which makes 4095 *
// 32 = 131040 ms the longest time a field can hold.
S32 ProjectileData::scaleValue(S32 value, bool down)
{
   const S32 result = down ? value / TickMs : value;
   if (result < 0 || result > MaxTicks)
   {
      Con::errorf("ProjectileData::scaleValue(S32 value = %d, bool down = %d) - Scaled value must be between %d and %d",
                  result, down ? 1 : 0, 0, MaxTicks);
      // Clamps before multiplying, so the result is a whole number of ticks whichever way it
      // converts. Setting 200000 ms, for example, gives 6250 ticks, which is reported and stored
      // as 4095.
      return std::clamp(result, 0, MaxTicks) * (down ? 1 : TickMs);
   }
   return down ? result : result * TickMs;
}

bool ProjectileData::setTicks(ConsoleObject* object, const char* data, S32 ProjectileData::*field)
{
   // Script text arrives in milliseconds and the field receives ticks; text that is no number
   // counts as 0.
   static_cast<ProjectileData*>(object)->*field = scaleValue(dAtoi(data), true);
   // False tells the console that the value has been stored; with true it would write the raw
   // milliseconds over the ticks.
   return false;
}

const char* ProjectileData::getTicks(ConsoleObject* object, S32 ProjectileData::*field)
{
   // The text has to outlive this call, hence the console's return buffer. The longest value,
   // 131040, fits well within 16 characters.
   char* buffer = Con::getReturnBuffer(16);
   dSprintf(buffer, 16, "%d", scaleValue(static_cast<ProjectileData*>(object)->*field, false));
   return buffer;
}

void ProjectileData::initPersistFields()
{
   addField("particleEmitter", TypeParticleEmitterDataPtr, Offset(particleEmitter, ProjectileData));
   addField("particleWaterEmitter", TypeParticleEmitterDataPtr, Offset(particleWaterEmitter, ProjectileData));
   addField("projectileShapeName", TypeFilename, Offset(projectileShapeName, ProjectileData));
   addField("scale", TypePoint3F, Offset(scale, ProjectileData));
   addField("sound", TypeSFXProfilePtr, Offset(sound, ProjectileData));
   addField("explosion", TypeExplosionDataPtr, Offset(explosion, ProjectileData));
   addField("waterExplosion", TypeExplosionDataPtr, Offset(waterExplosion, ProjectileData));
   addField("playerExplosion", TypeExplosionDataPtr, Offset(playerExplosion, ProjectileData));
   addField("splash", TypeSplashDataPtr, Offset(splash, ProjectileData));
   addField("decal", TypeDecalDataPtr, Offset(decal, ProjectileData));
   addField("lightDesc", TypeLightDescriptionPtr, Offset(lightDesc, ProjectileData));
   addField("isBallistic", TypeBool, Offset(isBallistic, ProjectileData));
   addFieldV("velInheritFactor", TypeF32, Offset(velInheritFactor, ProjectileData), &velInheritFactorValidator);
   addFieldV("muzzleVelocity", TypeF32, Offset(muzzleVelocity, ProjectileData), &muzzleVelocityValidator);
   addField("impactForce", TypeF32, Offset(impactForce, ProjectileData));
   // The lambdas capture nothing, so they convert to the plain function pointers the console
   // expects, each binding the shared setTicks and getTicks to its own member. Script therefore
   // sees milliseconds while the member holds ticks: the default of 625 reads as 20000.
   addProtectedField(
      "lifetime", TypeS32, Offset(lifetime, ProjectileData),
      [](ConsoleObject* o, const char* d) { return setTicks(o, d, &ProjectileData::lifetime); },
      [](ConsoleObject* o, const char*) { return getTicks(o, &ProjectileData::lifetime); }, 1, nullptr,
      tickFieldDocs());
   addProtectedField(
      "armingDelay", TypeS32, Offset(armingDelay, ProjectileData),
      [](ConsoleObject* o, const char* d) { return setTicks(o, d, &ProjectileData::armingDelay); },
      [](ConsoleObject* o, const char*) { return getTicks(o, &ProjectileData::armingDelay); }, 1, nullptr,
      tickFieldDocs());
   addProtectedField(
      "fadeDelay", TypeS32, Offset(fadeDelay, ProjectileData),
      [](ConsoleObject* o, const char* d) { return setTicks(o, d, &ProjectileData::fadeDelay); },
      [](ConsoleObject* o, const char*) { return getTicks(o, &ProjectileData::fadeDelay); }, 1, nullptr,
      tickFieldDocs());
   addFieldV("bounceElasticity", TypeF32, Offset(bounceElasticity, ProjectileData), &bounceElasticityValidator);
   addFieldV("bounceFriction", TypeF32, Offset(bounceFriction, ProjectileData), &bounceFrictionValidator);
   addFieldV("gravityMod", TypeF32, Offset(gravityMod, ProjectileData), &gravityModValidator);
   addField("pierceWidthOffset", TypeF32, Offset(pierceWidthOffset, ProjectileData));
   Parent::initPersistFields();
}

// On a receiving client this has to run after unpackData, which fills referenceId. An id that
// cannot be found is logged and leaves its pointer null, but the datablock is still added, so
// users of these references must allow for null.
bool ProjectileData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const U32* id = referenceId;
   resolve(particleEmitter, id[RefParticleEmitter],
           "ProjectileData::onAdd: Invalid packet, bad datablockId(particleEmitter): %d");
   resolve(particleWaterEmitter, id[RefParticleWaterEmitter],
           "ProjectileData::onAdd: Invalid packet, bad datablockId(particleWaterEmitter): %d");
   resolve(explosion, id[RefExplosion], "ProjectileData::onAdd: Invalid packet, bad datablockId(explosion): %d");
   resolve(waterExplosion, id[RefWaterExplosion],
           "ProjectileData::onAdd: Invalid packet, bad datablockId(waterExplosion): %d");
   resolve(playerExplosion, id[RefPlayerExplosion],
           "ProjectileData::onAdd: Invalid packet, bad datablockId(playerExplosion): %d");
   resolve(splash, id[RefSplash], "ProjectileData::onAdd: Invalid packet, bad datablockId(splash): %d");
   resolve(decal, id[RefDecal], "ProjectileData::onAdd: Invalid packet, bad datablockId(decal): %d");
   resolve(sound, id[RefSound], "ProjectileData::onAdd: Invalid packet, bad datablockid(sound): %d");
   resolve(lightDesc, id[RefLightDesc], "ProjectileData::onAdd: Invalid packet, bad datablockid(lightDesc): %d");
   return true;
}

bool ProjectileData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // A projectile without a shape is valid: the block is skipped, both sequences stay -1 and
   // preload still succeeds. A name that fails to load is an error and stops the preload.
   if (projectileShapeName && projectileShapeName[0])
   {
      shape = ResourceManager::get().load(Varnok::Path(projectileShapeName));
      if (!shape.isValid())
      {
         errorStr = String::ToString("ProjectileData::load: Couldn't load shape \"%s\"", projectileShapeName);
         return false;
      }
      // A shape may lack either sequence; the index is then -1, so check it before starting a
      // thread on it.
      activateSeq = shape->findSequence("activate");
      maintainSeq = shape->findSequence("maintain");
   }
   // An instance made and dropped at once loads the shape's materials ahead of the first shot.
   if (shape.isValid())
      delete new TSShapeInstance(shape, !server);
   return true;
}

// Writes the fields in exactly the order unpackData reads them. The stream carries no names or
// tags, so a field added, removed or moved here needs the same change there. velInheritFactor and
// muzzleVelocity are not written; a receiving copy keeps its own values for them.
void ProjectileData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeString(projectileShapeName);
   stream->writeFlag(faceViewer);
   // The usual scale of 1, 1, 1 costs a single bit; any other adds three floats.
   if (stream->writeFlag(scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f))
   {
      stream->write(scale.x);
      stream->write(scale.y);
      stream->write(scale.z);
   }
   stream->write(pierceWidthOffset);
   // The nine ids must follow the order of the Reference enum, because the reader fills
   // referenceId in a plain loop. Swapping two lines would still parse, but would look up each id
   // as the wrong kind of datablock.
   DataBlockNet::writeId(stream, particleEmitter);
   DataBlockNet::writeId(stream, particleWaterEmitter);
   DataBlockNet::writeId(stream, explosion);
   DataBlockNet::writeId(stream, waterExplosion);
   DataBlockNet::writeId(stream, playerExplosion);
   DataBlockNet::writeId(stream, splash);
   DataBlockNet::writeId(stream, decal);
   DataBlockNet::writeId(stream, sound);
   DataBlockNet::writeId(stream, lightDesc);
   stream->write(impactForce);
   // Sent as ticks, not milliseconds: a lifetime of 20000 ms travels as 625.
   stream->write(U32(lifetime));
   stream->write(U32(armingDelay));
   stream->write(U32(fadeDelay));
   // The flag doubles as the value of isBallistic. A straight flier sends none of the three
   // numbers, and its receiver keeps the ones it had.
   if (stream->writeFlag(isBallistic))
   {
      stream->write(gravityMod);
      stream->write(bounceElasticity);
      stream->write(bounceFriction);
   }
}

void ProjectileData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   projectileShapeName = DataBlockNet::readFileName(stream);
   faceViewer = stream->readFlag();
   // A clear flag means unit scale, so reset first; otherwise an object unpacked a second time
   // would keep its earlier scale.
   scale.set(1.0f, 1.0f, 1.0f);
   if (stream->readFlag())
   {
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
   }
   stream->read(&pierceWidthOffset);
   // Only the ids are stored here; onAdd looks the objects up later.
   for (U32& id : referenceId)
      id = DataBlockNet::readId(stream);
   stream->read(&impactForce);
   // Tick counts beyond what the fields allow come only from a packet no server writes.
   U32 ticks = 0;
   stream->read(&ticks);
   // The minimum is taken while the value is unsigned, so one with its top bit set becomes 4095
   // instead of a negative tick count.
   lifetime = S32(std::min<U32>(ticks, MaxTicks));
   stream->read(&ticks);
   armingDelay = S32(std::min<U32>(ticks, MaxTicks));
   stream->read(&ticks);
   fadeDelay = S32(std::min<U32>(ticks, MaxTicks));
   isBallistic = stream->readFlag();
   if (isBallistic)
   {
      stream->read(&gravityMod);
      stream->read(&bounceElasticity);
      stream->read(&bounceFriction);
   }
}
