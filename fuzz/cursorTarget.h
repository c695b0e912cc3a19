// Fuzz entry point for the readers of cursor (.cur), icon (.ico) and bitmap (.bmp) files: any bytes as
// each kind of file.
//
// Besides not crashing, an accepted picture must have a positive size, one pixel for each place of it,
// and a hotspot inside it; a refused one must be left empty.
#pragma once

#include "windowManager/win32/winDib.h"

#include <cstddef>
#include <cstdint>

namespace cursorfuzz
{
   inline bool consistent(bool read, const DibImage& image)
   {
      if (!read)
         return image.width == 0 && image.height == 0 && image.pixels.empty();
      return image.width > 0 && image.height > 0 && image.pixels.size() == U32(image.width) * U32(image.height) &&
             image.hotspotX >= 0 && image.hotspotX < image.width && image.hotspotY >= 0 &&
             image.hotspotY < image.height;
   }
}

/// Returns 0, or 1 when a reader broke one of its promises.
inline int fuzzCursorTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 22))
      return 0;
   DibImage image;
   if (!cursorfuzz::consistent(readCursorFile(data, U32(size), image), image))
      return 1;
   if (!cursorfuzz::consistent(readBitmapFile(data, U32(size), image), image))
      return 1;
   return 0;
}
