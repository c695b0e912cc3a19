// Fuzz entry points for the water bodies' ghost updates (block, plane, river) and the river's "Node" field
// text: each update is read into a fresh client object, which must keep its grid and spacing bounds.
#pragma once

#include "environment/river.h"
#include "environment/waterBlock.h"
#include "environment/waterPlane.h"
#include "ghostUpdateTarget.h"
#include "nodeTextTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Inputs beyond one packet's size say nothing new.
constexpr size_t WaterUpdateLimit = 4096;

inline int fuzzWaterBlockTarget(const uint8_t* data, size_t size)
{
   if (size > WaterUpdateLimit)
      return 0;
   return fuzzGhostRead<WaterBlock>(data, size, [](WaterBlock&) { return true; });
}

inline int fuzzWaterPlaneTarget(const uint8_t* data, size_t size)
{
   if (size > WaterUpdateLimit)
      return 0;
   return fuzzGhostRead<WaterPlane>(data, size, [](WaterPlane& plane) {
      return (plane.mGridSize & 1) == 1 && plane.mGridSize >= WaterPlane::MinGridSize &&
             plane.mGridSize <= WaterPlane::MaxGridSize && plane.mGridElementSize >= 0.0001f;
   });
}

inline int fuzzRiverTarget(const uint8_t* data, size_t size)
{
   if (size > WaterUpdateLimit)
      return 0;
   return fuzzGhostRead<River>(data, size, [](River& river) {
      return river.mMetersPerSegment >= River::MinMetersPerSegment &&
             river.mSubdivideLength >= River::MinDivisionSize && river.getNodeCount() <= River::MaxNodes;
   });
}

/// Each line of the input is one "Node" assignment; a river never holds more nodes than lines.
inline int fuzzRiverNodeTarget(const uint8_t* data, size_t size)
{
   if (size > WaterUpdateLimit)
      return 0;
   return fuzzNodeText<River>(data, size);
}
