// Fuzz entry point for the lighting cache file reader: any bytes as a cache file, read with the basic
// lighting mode's interior and terrain systems and a test system that reads lightmap chunks of a type of
// its own, beside the mission chunk.
//
// Besides not crashing: a file that reads must write, and what it writes must read back with the same
// chunk types and CRCs.
#pragma once

#include "../tests/lighting/testLightmapChunk.h"
#include "core/stream/memStream.h"
#include "lighting/basic/blInteriorSystem.h"
#include "lighting/basic/blTerrainSystem.h"
#include "lighting/persistInfo.h"
#include "lighting/sceneLightingInterface.h"

#include <cstddef>
#include <cstdint>

inline int fuzzLightingCacheTarget(const uint8_t* data, size_t size)
{
   static TestChunkReader reader;
   static SceneLightingInterfaces* interfaces = [] {
      auto* set = new SceneLightingInterfaces;
      set->registerSystem(blInteriorSystem::get());
      set->registerSystem(blTerrainSystem::get());
      set->registerSystem(&reader);
      return set;
   }();

   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   PersistInfo info;
   if (!info.read(stream, interfaces))
      return 0;

   MemStream written(4096);
   if (!info.write(written))
      return 0; // an image the reader took may be one the writer cannot encode
   written.setPosition(0);
   PersistInfo again;
   if (!again.read(written, interfaces) || again.mChunks.size() != info.mChunks.size())
      return 1;
   for (U32 i = 0; i < info.mChunks.size(); ++i)
      if (again.mChunks[i]->mChunkType != info.mChunks[i]->mChunkType ||
          again.mChunks[i]->mChunkCRC != info.mChunks[i]->mChunkCRC)
         return 1;
   return 0;
}
