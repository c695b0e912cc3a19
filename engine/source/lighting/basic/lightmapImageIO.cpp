// Lightmap images of cache chunks.
#include "lighting/basic/lightmapImageIO.h"

#include "gfx/bitmap/gBitmap.h"
#include "lighting/persistInfo.h"

#include <memory>

// Moves lightmaps between chunk streams and bitmaps as PNG. A bitmap that fails to decode is freed
// here, while a successful one passes to the caller to delete.
GBitmap* LightmapImageIO::read(Stream& stream)
{
   if (PersistInfo::bytesLeft(stream) < MinPngBytes)
      return nullptr;
   auto image = std::make_unique<GBitmap>();
   if (!GBitmap::readBitmap("png", stream, image.get()))
      return nullptr;
   return image.release();
}

// A null bitmap is refused before anything reaches the stream.
bool LightmapImageIO::write(Stream& stream, GBitmap* bitmap)
{
   return bitmap && GBitmap::writeBitmap("png", stream, bitmap);
}
