// ParticleEmitterData: fields, validation, the particle list, the wire form, the client's texture and the
// shared quad index buffer.
#include "V3D/effects/particleEmitter.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "core/stream/bitStream.h"
#include "core/stringTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cstring>

// Turns a script's list of particle names into ids, carries ids and settings to clients, and turns
// the ids back into pointers there. On the server, onAdd clamps the settings and calls reload,
// which fills both particle lists; packData then sends the ids but not the names. On a client,
// unpackData restores the settings, and onAdd accepts a missing name string because ids are
// present. preload resolves the ids and settles the blend style and, on a client, loads the
// texture and sizes the index buffer. packData and unpackData must stay in step, field by field.
IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterData);

ConsoleDataBlockPtrType(TypeParticleEmitterDataPtr, ParticleEmitterData)

namespace
{
   const EnumTable::Enums gBlendStyleEnums[] = {
      {ParticleEmitterData::BlendNormal, "NORMAL"},
      {ParticleEmitterData::BlendAdditive, "ADDITIVE"},
      {ParticleEmitterData::BlendSubtractive, "SUBTRACTIVE"},
      {ParticleEmitterData::BlendPremultAlpha, "PREMULTALPHA"},
   };
   // BlendUndefined has no row, so no name maps to it; a datablock keeps it until preload picks a
   // style. The row count is passed by hand and has to grow with the array.
   const EnumTable gBlendStyleTable(4, gBlendStyleEnums);

   // Velocities and offsets travel as whole hundredths: 2.0 is sent as 200 and divided back, while
   // 1.239 becomes 123 and arrives as 1.23.
   constexpr F32 Hundredths = 100.0f;
   // Must match the U32 that packData writes per id, as unpackData divides the remaining bits by
   // it.
   constexpr U32 IdBits = 32;

   bool isEmpty(const char* text) { return !text || !text[0]; }
}

ParticleEmitterData::ParticleEmitterData() = default;

ParticleEmitterData::~ParticleEmitterData() = default;

const ParticleEmitterData& ParticleEmitterData::defaults()
{
   // Made once, on first use, and never registered or deleted here, so it keeps the in-class
   // initial values. packData leaves out some fields that equal their default and unpackData fills
   // them in from here, so both ends need the same defaults.
   static const ParticleEmitterData* instance = new ParticleEmitterData;
   return *instance;
}

ParticleEmitterData* ParticleEmitterData::findByName(const char* name)
{
   ParticleEmitterData* found = nullptr;
   return name && Sim::findObject(name, found) ? found : nullptr;
}

ParticleEmitterData* ParticleEmitterData::findById(SimObjectId id)
{
   ParticleEmitterData* found = nullptr;
   return Sim::findObject(id, found) ? found : nullptr;
}

void ParticleEmitterData::initPersistFields()
{
   addField("ejectionPeriodMS", TypeS32, Offset(ejectionPeriodMS, ParticleEmitterData));
   addField("periodVarianceMS", TypeS32, Offset(periodVarianceMS, ParticleEmitterData));
   addField("ejectionVelocity", TypeF32, Offset(ejectionVelocity, ParticleEmitterData));
   addField("velocityVariance", TypeF32, Offset(velocityVariance, ParticleEmitterData));
   addField("ejectionOffset", TypeF32, Offset(ejectionOffset, ParticleEmitterData));
   addField("thetaMin", TypeF32, Offset(thetaMin, ParticleEmitterData));
   addField("thetaMax", TypeF32, Offset(thetaMax, ParticleEmitterData));
   addField("phiReferenceVel", TypeF32, Offset(phiReferenceVel, ParticleEmitterData));
   addField("phiVariance", TypeF32, Offset(phiVariance, ParticleEmitterData));
   addField("softnessDistance", TypeF32, Offset(softnessDistance, ParticleEmitterData));
   addField("ambientFactor", TypeF32, Offset(ambientFactor, ParticleEmitterData));
   addField("overrideAdvance", TypeBool, Offset(overrideAdvance, ParticleEmitterData));
   addField("orientParticles", TypeBool, Offset(orientParticles, ParticleEmitterData));
   addField("orientOnVelocity", TypeBool, Offset(orientOnVelocity, ParticleEmitterData));
   // Only the names are a script field; reload derives the ids and pointers from them.
   addField("particles", TypeString, Offset(particleString, ParticleEmitterData));
   addField("lifetimeMS", TypeS32, Offset(lifetimeMS, ParticleEmitterData));
   addField("lifetimeVarianceMS", TypeS32, Offset(lifetimeVarianceMS, ParticleEmitterData));
   addField("useEmitterSizes", TypeBool, Offset(useEmitterSizes, ParticleEmitterData));
   addField("useEmitterColors", TypeBool, Offset(useEmitterColors, ParticleEmitterData));
   addField("blendStyle", TypeEnum, Offset(blendStyle, ParticleEmitterData), 1, &gBlendStyleTable);
   addField("sortParticles", TypeBool, Offset(sortParticles, ParticleEmitterData));
   addField("reverseOrder", TypeBool, Offset(reverseOrder, ParticleEmitterData));
   addField("textureName", TypeFilename, Offset(textureName, ParticleEmitterData));
   addField("alignParticles", TypeBool, Offset(alignParticles, ParticleEmitterData));
   addField("alignDirection", TypePoint3F, Offset(alignDirection, ParticleEmitterData));
   addField("highResOnly", TypeBool, Offset(highResOnly, ParticleEmitterData), 1, nullptr,
            "This particle system should not use the mixed-resolution renderer. If your particle system has "
            "large amounts of overdraw, consider disabling this option.");
   Parent::initPersistFields();
}

//-----------------------------------------------------------------------------
// Validation and the particle list

bool ParticleEmitterData::onAdd()
{
   if (!Parent::onAdd())
      return false;

   const char* name = getName() ? getName() : "";
   // The order of these checks matters: the period is settled first because its variance is
   // limited by it. Period 0 with variance 5 ends as period 1 and variance 0, so period minus
   // variance is at least 1.
   if (ejectionPeriodMS < 1)
   {
      Con::warnf("ParticleEmitterData(%s) period < 1 ms", name);
      ejectionPeriodMS = 1;
   }
   // A negative variance would turn into a huge unsigned modulo and periods of days.
   if (periodVarianceMS < 0)
   {
      Con::warnf("ParticleEmitterData(%s) periodVariance < 0", name);
      periodVarianceMS = 0;
   }
   if (periodVarianceMS >= ejectionPeriodMS)
   {
      Con::warnf("ParticleEmitterData(%s) periodVariance >= period", name);
      periodVarianceMS = ejectionPeriodMS - 1;
   }
   if (ejectionVelocity < 0.0f)
   {
      Con::warnf("ParticleEmitterData(%s) ejectionVelocity < 0.0f", name);
      ejectionVelocity = 0.0f;
   }
   // Compared after the velocity has been raised to zero: velocity -3 with variance 1 ends as 0
   // and 0.
   if (velocityVariance > ejectionVelocity)
   {
      Con::warnf("ParticleEmitterData(%s) velocityVariance > ejectionVelocity", name);
      velocityVariance = ejectionVelocity;
   }
   if (ejectionOffset < 0.0f)
   {
      Con::warnf("ParticleEmitterData(%s) ejectionOffset < 0", name);
      ejectionOffset = 0.0f;
   }
   if (thetaMin < 0.0f)
   {
      Con::warnf("ParticleEmitterData(%s) thetaMin < 0.0", name);
      thetaMin = 0.0f;
   }
   if (thetaMax > 180.0f)
   {
      Con::warnf("ParticleEmitterData(%s) thetaMax > 180.0", name);
      thetaMax = 180.0f;
   }
   // Runs after the two outer limits: angles of 200 and 270 are 200 and 180 by now, and become 180
   // and 180 here. The upper angle wins.
   if (thetaMin > thetaMax)
   {
      Con::warnf("ParticleEmitterData(%s) thetaMin > thetaMax", name);
      thetaMin = thetaMax;
   }
   if (phiVariance < 0.0f || phiVariance > 360.0f)
   {
      Con::warnf("ParticleEmitterData(%s) invalid phiVariance", name);
      // Goes to the nearer end: -10 gives 0 and 400 gives 360. The 0 to 360 range in packData
      // relies on this.
      phiVariance = phiVariance < 0.0f ? 0.0f : 360.0f;
   }
   if (softnessDistance < 0.0f)
   {
      Con::warnf("ParticleEmitterData(%s) invalid softnessDistance", name);
      softnessDistance = 0.0f;
   }
   if (ambientFactor < 0.0f)
   {
      Con::warnf("ParticleEmitterData(%s) invalid ambientFactor", name);
      ambientFactor = 0.0f;
   }

   if (isEmpty(particleString))
   {
      // A null string is accepted when ids exist, as they do after unpackData, since the string
      // itself is not sent. A string that is present but empty is refused even then.
      if (particleString || dataBlockIds.empty())
      {
         Con::warnf("ParticleEmitterData(%s) no particleString, invalid datablock", name);
         return false;
      }
   }
   else if (dStrlen(particleString) > 255)
   {
      Con::errorf("ParticleEmitterData(%s) particle string too long [> 255 chars]", name);
      return false;
   }

   if (lifetimeVarianceMS < 0)
   {
      Con::warnf("ParticleEmitterData(%s) lifetimeVarianceMS < 0", name);
      lifetimeVarianceMS = 0;
   }
   // A lifetime of 0 means no limit to ParticleEmitter, and it forces the variance to 0 as well: a
   // variance of 500 is above 0 and is cut down to it.
   if (U32(lifetimeVarianceMS) > U32(lifetimeMS))
   {
      Con::warnf("ParticleEmitterData(%s) lifetimeVarianceMS >= lifetimeMS", name);
      lifetimeVarianceMS = lifetimeMS;
   }

   // With ids from a packet there is no string to parse, and preload fills the pointer list
   // instead.
   if (particleString && !reload())
      return false;
   return true;
}

bool ParticleEmitterData::reload()
{
   // The pointer list is emptied before anything can fail, so it holds no particles after a false
   // return. The ids are replaced only once the string has yielded names.
   particleDataBlocks.clear();
   if (!particleString)
      return true;

   const char* name = getName() ? getName() : "";
   const Vector<String> names = splitParticleList(particleString);
   if (names.empty())
   {
      Con::warnf("ParticleEmitterData(%s) invalid particles string.  No datablocks found", name);
      return false;
   }

   dataBlockIds.clear();
   for (const String& token : names)
   {
      ParticleData* particle = nullptr;
      // An unknown name is warned about and left out, so a list of three with one bad name still
      // loads two. Both lists grow together and share their indices here.
      if (Sim::findObject(token.utf8(), particle))
      {
         particleDataBlocks.push_back(particle);
         dataBlockIds.push_back(particle->getId());
      }
      else
         Con::warnf("ParticleEmitterData(%s) unable to find particle datablock: %s", name, token.utf8());
   }
   // One known particle is enough. With none, onAdd fails too and the datablock is rejected.
   if (particleDataBlocks.empty())
   {
      Con::warnf("ParticleEmitterData(%s) unable to find any particle datablocks", name);
      return false;
   }
   return true;
}

ConsoleMethod(ParticleEmitterData, reload, void, 2, 2, "(void)Reloads this emitter")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   // The result is dropped, so a failure shows only through the console warnings of reload.
   object->reload();
}

//-----------------------------------------------------------------------------
// Wire form

void ParticleEmitterData::packData(BitStream* stream)
{
   Parent::packData(stream);
   const ParticleEmitterData& def = defaults();

   // Ten bits hold 0 to 1023, sixteen bits of hundredths reach 655.35 and fourteen reach 163.83. A
   // change of width has to be made in unpackData too.
   stream->writeInt(ejectionPeriodMS, 10);
   stream->writeInt(periodVarianceMS, 10);
   stream->writeInt(S32(ejectionVelocity * Hundredths), 16);
   stream->writeInt(S32(velocityVariance * Hundredths), 14);
   if (stream->writeFlag(ejectionOffset != def.ejectionOffset))
      stream->writeInt(S32(ejectionOffset * Hundredths), 16);
   // Angles lose their fraction: 22.7 is sent as 22. The cast goes through S32 because converting
   // a negative float straight to an unsigned type is undefined in C++.
   stream->writeRangedU32(U32(S32(thetaMin)), 0, 180);
   stream->writeRangedU32(U32(S32(thetaMax)), 0, 180);
   if (stream->writeFlag(phiReferenceVel != def.phiReferenceVel))
      stream->writeRangedU32(U32(S32(phiReferenceVel)), 0, 360);
   if (stream->writeFlag(phiVariance != def.phiVariance))
      stream->writeRangedU32(U32(S32(phiVariance)), 0, 360);
   stream->write(softnessDistance);
   stream->write(ambientFactor);
   stream->writeFlag(overrideAdvance);
   stream->writeFlag(orientParticles);
   stream->writeFlag(orientOnVelocity);
   stream->write(U32(lifetimeMS));
   stream->write(U32(lifetimeVarianceMS));
   stream->writeFlag(useEmitterSizes);
   stream->writeFlag(useEmitterColors);
   // The count goes ahead of the ids so that the reader can check it against the rest of the
   // packet before it makes room for them.
   stream->write(U32(dataBlockIds.size()));
   for (SimObjectId id : dataBlockIds)
      stream->write(U32(id));
   stream->writeFlag(sortParticles);
   stream->writeFlag(reverseOrder);
   if (stream->writeFlag(!isEmpty(textureName)))
      stream->writeString(textureName);
   if (stream->writeFlag(alignParticles))
   {
      stream->write(alignDirection.x);
      stream->write(alignDirection.y);
      stream->write(alignDirection.z);
   }
   stream->writeFlag(highResOnly);
}

void ParticleEmitterData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   const ParticleEmitterData& def = defaults();

   ejectionPeriodMS = stream->readInt(10);
   periodVarianceMS = stream->readInt(10);
   ejectionVelocity = F32(stream->readInt(16)) / Hundredths;
   velocityVariance = F32(stream->readInt(14)) / Hundredths;
   // The flag tells whether a value follows. Without one the default is taken, not the field's
   // earlier value, so the result does not depend on what the object held before.
   ejectionOffset = stream->readFlag() ? F32(stream->readInt(16)) / Hundredths : def.ejectionOffset;
   thetaMin = F32(stream->readRangedU32(0, 180));
   thetaMax = F32(stream->readRangedU32(0, 180));
   phiReferenceVel = stream->readFlag() ? F32(stream->readRangedU32(0, 360)) : def.phiReferenceVel;
   phiVariance = stream->readFlag() ? F32(stream->readRangedU32(0, 360)) : def.phiVariance;
   stream->read(&softnessDistance);
   stream->read(&ambientFactor);
   overrideAdvance = stream->readFlag();
   orientParticles = stream->readFlag();
   orientOnVelocity = stream->readFlag();
   U32 lifetime = 0, variance = 0;
   stream->read(&lifetime);
   stream->read(&variance);
   lifetimeMS = S32(lifetime);
   lifetimeVarianceMS = S32(variance);
   useEmitterSizes = stream->readFlag();
   useEmitterColors = stream->readFlag();

   U32 count = 0;
   stream->read(&count);
   dataBlockIds.clear();
   // Each id takes 32 bits: a count the rest of the packet cannot hold is refused before anything is made.
   const U32 limit = stream->getMaxReadBitNum();
   // The comparison keeps the unsigned subtraction from wrapping when the position is at or past
   // the limit.
   const U32 bitsLeft = limit > stream->getCurPos() ? limit - stream->getCurPos() : 0;
   // Dividing the bits avoids the overflow that multiplying the count would allow: 134217728 ids
   // times 32 wraps to 0 in 32 bits. With 100 bits left, at most 3 ids pass.
   if (stream->hasError() || count > bitsLeft / IdBits)
   {
      // Returning here leaves the id list empty and the fields after it unread; the failure is
      // reported through the connection's last error.
      NetConnection::setLastError("Invalid packet. (ParticleEmitterData particle count %u past the packet)", count);
      return;
   }
   dataBlockIds.setSize(count);
   for (SimObjectId& id : dataBlockIds)
   {
      U32 value = 0;
      stream->read(&value);
      id = SimObjectId(value);
   }
   sortParticles = stream->readFlag();
   reverseOrder = stream->readFlag();
   textureName = StringTable::insert("");
   if (stream->readFlag())
   {
      char buffer[256];
      stream->readString(buffer);
      // The buffer ends with this block and the field is a bare pointer, so the name has to live
      // in the string table.
      textureName = StringTable::insert(buffer);
   }
   alignParticles = stream->readFlag();
   if (alignParticles)
   {
      stream->read(&alignDirection.x);
      stream->read(&alignDirection.y);
      stream->read(&alignDirection.z);
   }
   highResOnly = stream->readFlag();
}

//-----------------------------------------------------------------------------
// Client resources

bool ParticleEmitterData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;

   const char* name = getName() ? getName() : "";
   // Rebuilt from the ids on each call, so preloading again adds no duplicates. For a datablock
   // that came in a packet, this is where its pointers are first filled in. An unknown id is
   // skipped with a warning, so this list can be shorter than dataBlockIds.
   particleDataBlocks.clear();
   for (SimObjectId id : dataBlockIds)
   {
      ParticleData* particle = nullptr;
      if (Sim::findObject(id, particle))
         particleDataBlocks.push_back(particle);
      else
         Con::warnf("ParticleEmitterData(%s) unable to find particle datablock: %d", name, S32(id));
   }

   if (!server)
   {
      if (!isEmpty(textureName))
      {
         const String desc =
            String::ToString("%s() - textureHandle (line %d)", "ParticleEmitterData::preload", 422);
         // A named texture that cannot be set fails the preload, whereas a missing particle only
         // brings a warning.
         if (!textureHandle.set(textureName, &GFXDefaultStaticDiffuseProfile, desc))
         {
            errorStr = String::ToString("Missing particle emitter texture: %s", textureName);
            return false;
         }
      }
      else
         for (U32 i = 1; i < particleDataBlocks.size(); ++i)
            if (particleDataBlocks[i]->textureName != particleDataBlocks[0]->textureName)
            {
               // One warning is enough and loading goes on. Particles are compared with the first,
               // from index 1, so an empty or single-entry list passes quietly.
               Con::warnf("ParticleEmitterData(%s) particles reference different textures.", name);
               break;
            }
   }

   // A style that is already set is kept. Otherwise the first particle decides: useInvAlpha values
   // of true, false, true give one warning and BlendNormal. With no particles the style stays
   // undefined.
   if (blendStyle == BlendUndefined && !particleDataBlocks.empty())
   {
      const bool first = particleDataBlocks[0]->useInvAlpha;
      for (U32 i = 1; i < particleDataBlocks.size(); ++i)
         if (particleDataBlocks[i]->useInvAlpha != first)
         {
            Con::warnf("ParticleEmitterData(%s) particles have inconsistent useInvAlpha settings.", name);
            break;
         }
      blendStyle = first ? BlendNormal : BlendAdditive;
   }

   // Has to come after particleDataBlocks is filled, as the buffer size is worked out from the
   // particles' lifetimes.
   if (!server)
      allocPrimBuffer(-1);
   return true;
}

void ParticleEmitterData::allocPrimBuffer(S32 overrideSize)
{
   U32 size = 0;
   if (overrideSize != -1)
      size = U32(overrideSize);
   else if (particleDataBlocks.empty())
      size = 8;
   else
   {
      U32 maxLife = 0;
      for (const ParticleData* particle : particleDataBlocks)
         maxLife = std::max(maxLife, U32(particle->lifetimeMS + particle->lifetimeVarianceMS));
      // The size is the longest life over the shortest gap between ejections, plus 8 spare. A life
      // of 1000 ms with period 100 and variance 20 gives 1000 / 80 = 12, so 20 quads. The max
      // keeps the divisor from reaching 0.
      const U32 period = U32(std::max(1, ejectionPeriodMS - periodVarianceMS));
      size = maxLife / period + 8;
   }
   // 16-bit indices reach this many quads; lifetimes of days must not ask for gigabytes.
   size = std::min(size, MaxQuads);
   // A smaller buffer could end below the live count of an emitter that grew its pool.
   if (size <= partListInitSize && !primBuff.isNull())
      return;
   // The size is remembered even when there is no device yet. A later call then finds no buffer,
   // gets past the early return and builds one at the largest size asked for so far.
   partListInitSize = std::max(size, partListInitSize);

   GFXDevice* device = GFX;
   if (!device)
      return;
   const U32 indexCount = partListInitSize * 6;
   Vector<U16> indices;
   indices.setSize(indexCount);
   for (U32 q = 0; q < partListInitSize; ++q)
   {
      // Quad q owns vertices 4q to 4q + 3. The last quad allowed, 16383, ends at vertex 65535, the
      // highest 16-bit index.
      const U16 v = U16(q * 4);
      U16* quad = &indices[q * 6];
      // The triangles 0, 1, 3 and 1, 3, 2 share the edge between corners 1 and 3. They wind in
      // opposite directions, so back-face culling would drop one of them.
      quad[0] = v;
      quad[1] = U16(v + 1);
      quad[2] = U16(v + 3);
      quad[3] = U16(v + 1);
      quad[4] = U16(v + 3);
      quad[5] = U16(v + 2);
   }
   primBuff.set(device, indexCount, 0, GFXBufferType(0));
   if (U16* locked = primBuff.isNull() ? nullptr : primBuff->lock(0, indexCount))
   {
      std::memcpy(locked, indices.address(), indexCount * sizeof(U16));
      primBuff->unlock();
   }
}
