// Terrain chunks of the lighting cache file.
#include "lighting/basic/blTerrainChunk.h"

#include "core/stream/stream.h"
#include "lighting/basic/lightmapImageIO.h"

// Loads and stores the base chunk data followed by the lightmap image, an order both directions
// must share. A failed read leaves the lightmap null, and a null lightmap fails to write.
bool blTerrainChunk::read(Stream& stream)
{
   lightmap.reset();
   if (!PersistChunk::read(stream))
      return false;
   lightmap.reset(LightmapImageIO::read(stream));
   return lightmap != nullptr;
}

bool blTerrainChunk::write(Stream& stream)
{
   return PersistChunk::write(stream) && LightmapImageIO::write(stream, lightmap.get());
}
