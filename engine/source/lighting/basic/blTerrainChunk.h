// blTerrainChunk: a terrain block's lighting in a lighting cache file. Body: CRC; the lightmap as one
// PNG image.
#pragma once

#include "gfx/bitmap/gBitmap.h"
#include "lighting/persistInfo.h"

#include <memory>

struct blTerrainChunk : public PersistInfo::PersistChunk
{
   std::unique_ptr<GBitmap> lightmap;

   blTerrainChunk() { mChunkType = TerrainChunkType; }

   bool read(Stream& stream) override;
   bool write(Stream& stream) override;
};
