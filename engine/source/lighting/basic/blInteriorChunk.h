// blInteriorChunk: an interior instance's lighting in a lighting cache file. For each lightmap the
// relight changed it holds the difference between the instance's lightmap and the interior's base
// lightmap, so that loading adds it back onto the base.
//
// Body: CRC; block size (bytes from the next word to the end of the last image); detail count D; D
// lightmap counts; index count N; N lightmap indices (the details' lists one after another); image
// count N; N PNG images; extra size; extra bytes, skipped. Every count read is bounded by the bytes left.
#pragma once

#include "gfx/bitmap/gBitmap.h"
#include "lighting/persistInfo.h"

#include <memory>
#include <vector>

struct blInteriorChunk : public PersistInfo::PersistChunk
{
   std::vector<U32> detailCounts;                ///< how many of the indices belong to each detail level
   std::vector<U32> indices;                     ///< lightmap indices within their detail level
   std::vector<std::unique_ptr<GBitmap>> images; ///< one difference image per index

   blInteriorChunk() { mChunkType = InteriorChunkType; }

   bool read(Stream& stream) override;
   bool write(Stream& stream) override;
};
