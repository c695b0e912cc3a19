// Fuzz entry points for the decal road's ghost update and its "node" field text: each update is read into
// a fresh client road, which must keep its texture length, batch size and node count within bounds.
#pragma once

#include "environment/decalRoad.h"
#include "ghostUpdateTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
   DecalRoad road;
   const std::string text(reinterpret_cast<const char*>(data), size);
   U32 lines = 0;
   size_t start = 0;
   while (start <= text.size())
   {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
         end = text.size();
      const std::string line = text.substr(start, end - start);
      if (line.find('\0') == std::string::npos)
      {
         road.setDataField(StringTable::insert("node"), nullptr, line.c_str());
         ++lines;
      }
      start = end + 1;
   }
   return road.getNodeCount() <= lines ? 0 : 1;
}
