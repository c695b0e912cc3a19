// Fuzz entry point for the terrain file reader: any bytes as a ".ter" file, of any version.
//
// Besides not crashing: a file that loads has a power-of-two size whose samples it holds, at least one
// layer material, and a grid whose root spans exactly its lowest and highest sample.
#pragma once

#include "core/stream/memStream.h"
#include "terrain/terrFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

inline int fuzzTerrainFileTarget(const uint8_t* data, size_t size)
{
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   TerrainFile* file = TerrainFile::load(stream, Varnok::Path("fuzz:/fuzz.ter"));
   if (!file)
      return 0;
   const U32 n = file->getSize();
   bool kept = n && !(n & (n - 1)) && file->mHeights.size() == n * n && file->mLayerIndices.size() == n * n &&
               !file->mLayerMaterials.empty() && file->hasGrid() &&
               file->mHitMaterialList.size() == file->mLayerMaterials.size();
   if (kept)
   {
      const auto range = std::minmax_element(file->mHeights.begin(), file->mHeights.end());
      kept = file->getRoot().lowest == *range.first && file->getRoot().highest == *range.second;
   }
   delete file;
   return kept ? 0 : 1;
}
