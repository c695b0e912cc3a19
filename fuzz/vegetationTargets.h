// Fuzz entry points for vegetation as a client receives it: the foliage and shape replicators' ghost
// updates (the bytes are the packet's bits), followed by a replication when the received counts are small.
//
// Besides not crashing, a received foliage replicator never places more billboards than 16-bit indices
// reach.
#pragma once

#include "V3D/effects/fxFoliageReplicator.h"
#include "V3D/effects/fxShapeReplicator.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vegetationFuzz
{
   /// The bytes as a stream of their bits, with a spare byte after them.
   struct Packet
   {
      Packet(const uint8_t* data, size_t size) : bytes(data, data + size), stream(nullptr, 0)
      {
         bytes.resize(size + 1);
         stream.setBuffer(bytes.data(), S32(size));
      }
      std::vector<uint8_t> bytes;
      BitStream stream;
   };
}

inline int fuzzFoliageUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   vegetationFuzz::Packet packet(data, size);
   fxFoliageReplicator received;
   received.markAsGhost(1);
   received.unpackUpdate(nullptr, &packet.stream);
   NetConnection::clearLastError();
   // Placement attempts are count x retries ray casts: only small ones are tried here.
   const fxFoliageReplicator::Fields& f = received.mFieldData;
   if (f.foliageCount > 64 || f.foliageRetries > 64 || f.foliageCount * S64(f.foliageRetries) > 1024)
      return 0;
   received.setClientReplicationStarted();
   received.replicateFoliage();
   return received.getPlacedCount() > U32(fxFoliageReplicator::MaxFoliageCount);
}

inline int fuzzShapeReplicatorUpdateTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   vegetationFuzz::Packet packet(data, size);
   fxShapeReplicator received;
   received.markAsGhost(1);
   // A client replicates on every update; a copy whose shape does not load ends it at once.
   received.unpackUpdate(nullptr, &packet.stream);
   NetConnection::clearLastError();
   received.clearShapes();
   return 0;
}
