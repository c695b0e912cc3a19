// Fuzz entry points for moving interiors: any bytes as the network update a client mover reads (then
// added, which must refuse what no file of the game backs), and as the datablock a client reads.
//
// Besides not crashing: a mover's target is a time or one of the two runs, and its scale stays finite; a
// datablock's received ids stay in the datablock range.
#pragma once

#include "core/stream/bitStream.h"
#include "interior/interiorInstance.h"
#include "interior/pathedInterior.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

inline int fuzzPathedInteriorTarget(const uint8_t* data, size_t size)
{
   NetConnection::clearLastError();
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   auto* ghost = new PathedInterior;
   ghost->markAsGhost(1);
   ghost->unpackUpdate(nullptr, &stream);
   const Point3F scale = ghost->getScale();
   bool kept = ghost->getTargetPosition() >= PathedInterior::RunBackward && std::isfinite(scale.x) &&
               std::isfinite(scale.y) && std::isfinite(scale.z);
   if (!NetConnection::getLastError()[0] && !stream.hasError() && ghost->registerObject())
   {
      ghost->deleteObject();
      kept = false; // no file of the game stands behind a name from these bytes
   }
   else
      delete ghost;
   NetConnection::clearLastError();
   return kept ? 0 : 1;
}

inline int fuzzPathedInteriorDataTarget(const uint8_t* data, size_t size)
{
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   PathedInteriorData datablock;
   datablock.unpackData(&stream);
   for (U32 id : datablock.soundIds)
      if (id != 0 && (id < InteriorInstance::AudioIdFirst || id > InteriorInstance::AudioIdLast))
         return 1;
   return 0;
}
