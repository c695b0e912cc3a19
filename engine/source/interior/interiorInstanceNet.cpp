// Placed interiors on the wire: the first update names the file with its checksum and the placement;
// later ones carry what changed.
#include "interior/interiorInstance.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxProfile.h"
#include "sim/netConnection.h"

#include <cmath>

namespace
{
   // Sends the placement as 19 plain values, 16 of the matrix and 3 of the scale. readPlacement
   // must take them in the same order.
   void writePlacement(BitStream* stream, const MatrixF& transform, const Point3F& scale)
   {
      for (U32 i = 0; i < 16; ++i)
         stream->write(transform[i]);
      stream->write(scale.x);
      stream->write(scale.y);
      stream->write(scale.z);
   }

   /// False, with the packet's error, for values no placement has.
   bool readPlacement(BitStream* stream, MatrixF& transform, Point3F& scale)
   {
      // A bad value only clears this flag and the reading goes on, so all 19 values are consumed
      // either way. On false the outputs hold what the packet carried, and the caller must not
      // apply them.
      bool finite = true;
      for (U32 i = 0; i < 16; ++i)
      {
         stream->read(&transform[i]);
         finite = finite && std::isfinite(transform[i]);
      }
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
      finite = finite && std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
      if (!finite)
         NetConnection::setLastError("Invalid packet. (InteriorInstance transform)");
      return finite;
   }

   /// A sound datablock's id in the datablock range, behind its presence flag.
   void writeAudioId(BitStream* stream, SimObject* datablock)
   {
      // The range 3 to 1026 holds 1024 ids, which fit in 10 bits. A null datablock or an id
      // outside the range, such as 2000, is sent as a cleared flag and arrives as null.
      const bool sent = datablock && datablock->getId() >= InteriorInstance::AudioIdFirst &&
                        datablock->getId() <= InteriorInstance::AudioIdLast;
      if (stream->writeFlag(sent))
         stream->writeRangedU32(datablock->getId(), InteriorInstance::AudioIdFirst, InteriorInstance::AudioIdLast);
   }

   template <class T>
   T* readAudioId(BitStream* stream)
   {
      if (!stream->readFlag())
         return nullptr;
      const U32 id = stream->readRangedU32(InteriorInstance::AudioIdFirst, InteriorInstance::AudioIdLast);
      // The result is also null when the id names no object here or one of another type.
      return dynamic_cast<T*>(Sim::findObject(SimObjectId(id)));
   }
}

U32 InteriorInstance::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 result = Parent::packUpdate(connection, mask, stream);
   // An initial update carries the whole state, so the other mask bits are not looked at on that
   // path.
   if (stream->writeFlag((mask & InitMask) != 0))
   {
      stream->write(interiorCrc);
      stream->writeString(interiorFile ? interiorFile : "");
      stream->writeFlag(showTerrainInside);
      stream->writeFlag(smoothLighting);
      writePlacement(stream, mObjToWorld, mObjScale);
      stream->writeFlag(alarmState);
      stream->writeString(skinBase);
   }
   else
   {
      if (stream->writeFlag((mask & TransformMask) != 0))
         writePlacement(stream, mObjToWorld, mObjScale);
      // The alarm state costs one bit and goes into every later update, whatever the mask says;
      // the reader expects it without a flag of its own.
      stream->writeFlag(alarmState);
      if (stream->writeFlag((mask & SkinBaseMask) != 0))
         stream->writeString(skinBase);
      // Only a later update has a flag for the sounds. An initial one comes straight to the ids
      // below, and unpackUpdate reads them there without a flag.
      if (!stream->writeFlag((mask & AudioMask) != 0))
         return result;
   }
   writeAudioId(stream, sfxProfile);
   writeAudioId(stream, sfxEnvironment);
   return result;
}

// Mirrors packUpdate field by field. A read added, dropped or moved on one side only would shift
// everything after it in the packet.
void InteriorInstance::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   MatrixF transform(true);
   Point3F scale(1.0f, 1.0f, 1.0f);
   char text[256];
   if (stream->readFlag())
   {
      // Noted before anything is released: a ghost that already shows an interior must swap it,
      // while one without a resource only stores the fields and starts no load here.
      const bool reload = isResourceLoaded();
      if (reload)
         releaseInterior();
      stream->read(&interiorCrc);
      stream->readString(text);
      interiorFile = StringTable::insert(text);
      showTerrainInside = stream->readFlag();
      smoothLighting = stream->readFlag();
      if (!readPlacement(stream, transform, scale))
         return;
      setScale(scale);
      setTransform(transform);
      // Assigned directly instead of through setAlarmMode, which depends on detail level 0; at
      // this point that level may not be loaded.
      alarmState = stream->readFlag();
      stream->readString(text);
      skinBase = StringTable::insert(text);
      sfxProfile = readAudioId<SFXProfile>(stream);
      sfxEnvironment = readAudioId<SFXEnvironment>(stream);
      // The load comes last, when the new file name, checksum and placement are all in place.
      if (reload && !loadInterior())
         Con::errorf("InteriorInstance::unpackUpdate - Unable to load new interior");
      return;
   }

   if (stream->readFlag())
   {
      if (!readPlacement(stream, transform, scale))
         return;
      setScale(scale);
      setTransform(transform);
   }
   setAlarmMode(stream->readFlag());
   if (stream->readFlag())
   {
      stream->readString(text);
      skinBase = StringTable::insert(text);
   }
   if (stream->readFlag())
   {
      sfxProfile = readAudioId<SFXProfile>(stream);
      sfxEnvironment = readAudioId<SFXEnvironment>(stream);
   }
}
