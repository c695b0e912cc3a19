// Fuzz entry point for the shape datablock as a client receives it: the bytes are the packet's bits,
// unpacked and then preloaded as a client would.
//
// Besides not crashing, the received ids must lie in the datablock range or be 0 for none, and the shape
// names that survive the read must stay inside the game's files.
#pragma once

#include "V3D/gameFrameworkHooks.h"
#include "V3D/shapeBase.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when the unpacked datablock broke its promise; Data is ShapeBaseData or a subclass.
template <class Data>
inline int fuzzShapeDataTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   Data received;
   {
      GameFramework::ServerDataScope reading;
      received.unpackData(&stream);
      if (!GameFramework::isServerFileNameAllowed(received.shapeFile) ||
          !GameFramework::isServerFileNameAllowed(received.debrisShapeName))
         return 1;
   }
   NetConnection::clearLastError();
   String error;
   received.preload(false, error);
   for (U32 id : {received.explosionId, received.underwaterExplosionId, received.debrisId})
      if (id != 0 && (id < DataBlockObjectIdFirst || id > DataBlockObjectIdLast))
         return 1;
   return 0;
}

inline int fuzzShapeBaseDataTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeDataTarget<ShapeBaseData>(data, size);
}
