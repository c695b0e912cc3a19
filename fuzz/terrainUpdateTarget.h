// Fuzz entry point for a terrain block's network update: any bytes as the update a client reads, into a
// client block that is then added (which must refuse what no file of the game backs).
//
// Besides not crashing: whatever the bytes, the block's square size stays a positive number and its base
// texture size within its range.
#pragma once

#include "ghostUpdateTarget.h"
#include "terrain/terrData.h"

#include <cmath>

inline int fuzzTerrainUpdateTarget(const uint8_t* data, size_t size)
{
   return fuzzGhostUpdate<TerrainBlock>(data, size,
                                        [](const TerrainBlock& block)
                                        {
                                           const F32 spacing = block.getSquareSize();
                                           return std::isfinite(spacing) && spacing > 0.0f &&
                                                  block.getBaseTexResolution() >= 0 &&
                                                  block.getBaseTexResolution() <= TerrainBlock::MaxBaseTexResolution;
                                        });
}
