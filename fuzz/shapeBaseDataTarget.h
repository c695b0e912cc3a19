// Fuzz entry point for the shape datablock as a client receives it: the bytes are the packet's bits,
// unpacked and then preloaded as a client would.
//
// Besides not crashing, the received ids must lie in the datablock range or be 0 for none.
#pragma once

#include "V3D/shapeBase.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when the unpacked datablock broke its promise.
inline int fuzzShapeBaseDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   ShapeBaseData received;
   received.unpackData(&stream);
   String error;
   received.preload(false, error);
   for (U32 id : {received.explosionId, received.underwaterExplosionId, received.debrisId})
      if (id != 0 && (id < DataBlockObjectIdFirst || id > DataBlockObjectIdLast))
         return 1;
   return 0;
}
