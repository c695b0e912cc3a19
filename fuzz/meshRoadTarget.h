// Fuzz entry points for the mesh road's ghost update and its "Node" field text: each update is read into
// a fresh client road, which then builds its slices and segments from whatever nodes it took.
#pragma once

#include "environment/meshRoad.h"
#include "ghostUpdateTarget.h"
#include "nodeTextTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Inputs beyond one packet's size say nothing new.
constexpr size_t MeshRoadUpdateLimit = 4096;

inline int fuzzMeshRoadTarget(const uint8_t* data, size_t size)
{
   if (size > MeshRoadUpdateLimit)
      return 0;
   return fuzzGhostRead<MeshRoad>(data, size, [](MeshRoad& road) {
      if (road.getNodeCount() > MeshRoad::MaxNodes)
         return false;
      road.regenerate();
      const U32 columns = U32(road.mWidthSubdivisions > 0 ? road.mWidthSubdivisions : 0) + 2;
      return U64(road.mSlices.size()) * (columns > 4 ? columns : 4) < MeshRoad::MaxPartVertices &&
             (road.mSlices.empty() || road.mSegments.size() == road.mSlices.size() - 1);
   });
}

/// Each line of the input is one "Node" assignment; a road never holds more nodes than lines.
inline int fuzzMeshRoadNodeTarget(const uint8_t* data, size_t size)
{
   if (size > MeshRoadUpdateLimit)
      return 0;
   return fuzzNodeText<MeshRoad>(data, size);
}
