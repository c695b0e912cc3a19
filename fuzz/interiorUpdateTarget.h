// Fuzz entry point for a placed interior's network update: any bytes as the update a client reads, into a
// client instance that is then added (which must refuse what no file of the game backs).
//
// Besides not crashing: whatever the bytes, the placement stays finite.
#pragma once

#include "core/stream/bitStream.h"
#include "interior/interiorInstance.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

inline int fuzzInteriorUpdateTarget(const uint8_t* data, size_t size)
{
   NetConnection::clearLastError();
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   auto* ghost = new InteriorInstance;
   ghost->markAsGhost(1);
   ghost->unpackUpdate(nullptr, &stream);
   bool kept = true;
   for (U32 i = 0; i < 16; ++i)
      kept = kept && std::isfinite(ghost->getTransform()[i]);
   const Point3F scale = ghost->getScale();
   kept = kept && std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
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
