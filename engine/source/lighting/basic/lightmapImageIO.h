// Lightmap images inside lighting cache chunks: PNG files embedded in the chunk's stream, read only when
// the bytes left could hold one.
#pragma once

#include "platform/types.h"

class GBitmap;
class Stream;

namespace LightmapImageIO
{
   /// Signature, header chunk and end chunk: no PNG is shorter.
   constexpr U32 MinPngBytes = 8 + 25 + 12;

   /// A new bitmap read from the stream; null when the bytes left cannot hold a PNG or it does not decode.
   GBitmap* read(Stream& stream);
   bool write(Stream& stream, GBitmap* bitmap);
}
