// The image-file formats the engine registers with GBitmap, one function per codec returning its
// registration; the registry adds them once, in this order: bmp, gif, jpeg/jpg, jng/mng, png, tga.
#pragma once

#include "core/stream/stream.h"
#include "gfx/bitmap/gBitmap.h"

#include <initializer_list>

namespace ImageFormats
{
   GBitmap::Registration bmp();
   GBitmap::Registration gif();
   GBitmap::Registration jpeg();
   GBitmap::Registration mng();
   GBitmap::Registration png();
   GBitmap::Registration tga();

   /// A registration of the extensions with a reader, a writer (null: not offered) and a default level.
   inline GBitmap::Registration makeRegistration(std::initializer_list<const char*> extensions,
                                                 GBitmap::Registration::ReadFunc read,
                                                 GBitmap::Registration::WriteFunc write, U32 defaultCompression)
   {
      GBitmap::Registration r;
      for (const char* ext : extensions)
         r.extensions.push_back(ext);
      r.readFunc = read;
      r.writeFunc = write;
      r.defaultCompression = defaultCompression;
      return r;
   }

   /// One PNG encoding of level 0 with a zlib level and strategy and a libpng filter set (the level-10
   /// search tries these); false when the bitmap's format has no PNG form.
   bool encodePNG(GBitmap* bitmap, Stream& stream, int level, int strategy, int filters);

   /// Every registration above, in order.
   Vector<GBitmap::Registration> standard();

   /// Bytes left to read in a stream.
   inline U32 remaining(Stream& stream)
   {
      const U32 size = stream.getStreamSize(), at = stream.getPosition();
      return size > at ? size - at : 0;
   }
}
