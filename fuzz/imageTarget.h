// Fuzz entry point for the image-file readers: any bytes as a file of one registered extension.
//
// Besides not crashing, an accepted image must be a consistent bitmap: a block that holds every level of
// its size, every pixel readable where the format allows it; building its mip chain, converting it and
// writing it back with the format's writer must stay inside the block.
#pragma once

#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when an accepted image broke one of the bitmap's promises.
inline int fuzzImageTarget(const char* extension, const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   GBitmap bitmap;
   if (!GBitmap::readBitmap(extension, stream, &bitmap))
      return 0;

   const U32 width = bitmap.getWidth(), height = bitmap.getHeight();
   if (width == 0 || height == 0 || !bitmap.getBits() || bitmap.getNumMipLevels() != 1)
      return 1;
   if (U64(width) * height * bitmap.getBytesPerPixel() > bitmap.getByteSize())
      return 1;
   // Keeps one input quick: the rest only for images of moderate size.
   if (U64(width) * height > (1u << 22))
      return 0;

   ColorI colour;
   bitmap.getColor(width - 1, height - 1, colour);
   bitmap.checkForTransparency();

   GBitmap copy(bitmap);
   copy.extrudeMipLevels(true);
   if (copy.getNumMipLevels() < 2 && (width > 1 || height > 1))
      return 1;
   copy.setFormat(GFXFormatR8G8B8A8);

   MemStream out(4096);
   GBitmap::writeBitmap(extension, out, &bitmap);
   if (GBitmap::findImageFormat("png"))
   {
      MemStream png(4096);
      GBitmap::writeBitmap("png", png, &bitmap, 1);
   }
   return 0;
}
