// Fuzz entry point for the bitmap-array scan: any bytes as a small sheet. The first two bytes give the
// width and height (1 to 64 each), the rest the pixels, each byte choosing one of four colours (so that
// runs and separators are common).
//
// Besides not crashing, every cell found must lie inside the sheet, start at a pixel that is not the
// separator with a separator (or the edge) to its left and right and below its first column, and the
// cells must come in reading order.
#pragma once

#include "gfx/bitmap/gBitmap.h"
#include "gui/core/guiBitmapArray.h"

#include <cstddef>
#include <cstdint>

namespace bitmaparrayfuzz
{
   inline bool separatorAt(const GBitmap& sheet, const ColorI& separator, S32 x, S32 y)
   {
      ColorI c;
      return sheet.getColor(U32(x), U32(y), c) && c == separator;
   }
}

/// Returns 0, or 1 when the scan broke one of its promises.
inline int fuzzBitmapArrayTarget(const uint8_t* data, size_t size)
{
   using namespace bitmaparrayfuzz;
   if (size < 2)
      return 0;
   const S32 width = 1 + data[0] % 64, height = 1 + data[1] % 64;
   static const ColorI palette[4] = {ColorI(0, 0, 0, 255), ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255),
                                     ColorI(0, 0, 0, 254)};
   GBitmap sheet(U32(width), U32(height), false, GFXFormatR8G8B8A8);
   for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x)
      {
         const size_t at = 2 + size_t(y) * size_t(width) + size_t(x);
         sheet.setColor(U32(x), U32(y), palette[at < size ? data[at] % 4 : 0]);
      }

   Vector<RectI> cells;
   if (!scanBitmapArray(sheet, cells))
      return 1;
   ColorI separator;
   sheet.getColor(0, 0, separator);
   S32 lastY = -1, lastX = -1;
   for (const RectI& cell : cells)
   {
      const S32 x = cell.point.x, y = cell.point.y, w = cell.extent.x, h = cell.extent.y;
      if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width || y + h > height)
         return 1;
      if (separatorAt(sheet, separator, x, y) || (x > 0 && !separatorAt(sheet, separator, x - 1, y)))
         return 1;
      if (x + w < width && !separatorAt(sheet, separator, x + w, y))
         return 1;
      if (y + h < height && !separatorAt(sheet, separator, x, y + h))
         return 1;
      if (y < lastY || (y == lastY && x <= lastX))
         return 1;
      lastY = y;
      lastX = x;
   }
   return 0;
}
