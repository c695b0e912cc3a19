// Fuzz entry points for the decal road's ghost update and its "node" field text: each update is read into
// a fresh client road, which must keep its texture length, batch size and node count within bounds.
#pragma once

#include "environment/decalRoad.h"
#include "ghostUpdateTarget.h"
#include "nodeTextTarget.h"

#include <cstddef>
#include <cstdint>

// Inputs beyond one packet's size say nothing new.
constexpr size_t DecalRoadUpdateLimit = 4096;

inline int fuzzDecalRoadTarget(const uint8_t* data, size_t size)
{
   if (size > DecalRoadUpdateLimit)
      return 0;
   return fuzzGhostRead<DecalRoad>(data, size, [](DecalRoad& road) {
      return road.mTextureLength >= DecalRoad::MinTextureLength && road.mSegmentsPerBatch >= 1 &&
             road.getNodeCount() <= DecalRoad::MaxNodes;
   });
}

/// Each line of the input is one "node" assignment; a road never holds more nodes than lines.
inline int fuzzDecalRoadNodeTarget(const uint8_t* data, size_t size)
{
   if (size > DecalRoadUpdateLimit)
      return 0;
   return fuzzNodeText<DecalRoad>(data, size);
}
