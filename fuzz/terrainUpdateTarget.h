// Fuzz entry point for a terrain block's network update: any bytes as the update a client reads, into a
// client block that is then added (which must refuse what no file of the game backs).
//
// Besides not crashing: whatever the bytes, the block's square size stays a positive number and its base
// texture size within its range.
#pragma once

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "terrain/terrData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

inline int fuzzTerrainUpdateTarget(const uint8_t* data, size_t size)
{
   NetConnection::clearLastError();
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   TerrainBlock* ghost = new TerrainBlock;
   ghost->markAsGhost(1);
   ghost->unpackUpdate(nullptr, &stream);
   const F32 spacing = ghost->getSquareSize();
   bool kept = std::isfinite(spacing) && spacing > 0.0f && ghost->getBaseTexResolution() >= 0 &&
               ghost->getBaseTexResolution() <= TerrainBlock::MaxBaseTexResolution;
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
