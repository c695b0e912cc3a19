// The plain box filters and the 5:5:5:1 conversion, and the routine table that starts with them.
#include "gfx/bitmap/bitmapUtils.h"

#include <cstring>

void (*bitmapExtrude5551)(const void*, void*, U32, U32) = bitmapExtrude5551_c;
void (*bitmapExtrudeRGB)(const void*, void*, U32, U32) = bitmapExtrudeRGB_c;
void (*bitmapConvertRGB_to_5551)(U8*, U32) = bitmapConvertRGB_to_5551_c;

namespace
{
   /// The 8-bit-channel filter for any pixel size.
   void extrude8(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth, U32 bpp)
   {
      if (srcWidth <= 1 && srcHeight <= 1)
      {
         std::memcpy(dst, src, bpp);
         return;
      }
      if (srcHeight == 1 || srcWidth == 1)
      {
         // One row (neighbours side by side) or one column (neighbours a row apart): the source advances
         // two pixels per destination pixel either way.
         const U32 count = (srcHeight == 1 ? srcWidth : srcHeight) / 2;
         for (U32 i = 0; i < count; ++i, src += 2 * bpp, dst += bpp)
            for (U32 c = 0; c < bpp; ++c)
               dst[c] = U8((src[c] + src[bpp + c] + 1) >> 1);
         return;
      }
      const U32 dstWidth = srcWidth >> 1, dstHeight = srcHeight >> 1;
      const U32 stride = srcWidth * bpp;
      for (U32 y = 0; y < dstHeight; ++y)
      {
         const U8* row0 = src + 2 * y * stride;
         const U8* row1 = row0 + stride;
         for (U32 x = 0; x < dstWidth; ++x, row0 += 2 * bpp, row1 += 2 * bpp, dst += bpp)
            for (U32 c = 0; c < bpp; ++c)
               dst[c] = U8((row0[c] + row0[bpp + c] + row1[c] + row1[bpp + c] + 2) >> 2);
      }
   }

   inline U16 load16(const U8* p) { return U16(p[0] | (p[1] << 8)); }
   inline void store16(U8* p, U32 v)
   {
      p[0] = U8(v);
      p[1] = U8(v >> 8);
   }
}

void bitmapExtrudeRGB_c(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth)
{
   extrude8(static_cast<const U8*>(srcMip), static_cast<U8*>(mip), srcHeight, srcWidth, 3);
}

void bitmapExtrudeRGBA_c(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth)
{
   extrude8(static_cast<const U8*>(srcMip), static_cast<U8*>(mip), srcHeight, srcWidth, 4);
}

void bitmapExtrude5551_c(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth)
{
   const U8* src = static_cast<const U8*>(srcMip);
   U8* dst = static_cast<U8*>(mip);
   const U32 dstWidth = srcWidth > 1 ? srcWidth >> 1 : 1;
   const U32 dstHeight = srcHeight > 1 ? srcHeight >> 1 : 1;
   // Where the source has a single row or column, the second row or column is the first again, so a
   // one-pixel-high level never reads past its own bytes.
   const U32 dx = srcWidth > 1 ? 1 : 0;
   const U32 dy = srcHeight > 1 ? 1 : 0;
   for (U32 y = 0; y < dstHeight; ++y)
   {
      for (U32 x = 0; x < dstWidth; ++x)
      {
         const U32 sx = (2 * x < srcWidth) ? 2 * x : 0, sy = (2 * y < srcHeight) ? 2 * y : 0;
         const U16 a = load16(src + 2 * (sy * srcWidth + sx));
         const U16 b = load16(src + 2 * (sy * srcWidth + sx + dx));
         const U16 c = load16(src + 2 * ((sy + dy) * srcWidth + sx));
         const U16 d = load16(src + 2 * ((sy + dy) * srcWidth + sx + dx));
         const U32 r = ((a >> 11) + (b >> 11) + (c >> 11) + (d >> 11)) >> 2;
         const U32 g = (((a >> 6) & 31) + ((b >> 6) & 31) + ((c >> 6) & 31) + ((d >> 6) & 31)) >> 2;
         const U32 bl = (((a >> 1) & 31) + ((b >> 1) & 31) + ((c >> 1) & 31) + ((d >> 1) & 31)) >> 2;
         store16(dst, (r << 11) | (g << 6) | (bl << 1));
         dst += 2;
      }
   }
}

void bitmapConvertRGB_to_5551_c(U8* src, U32 pixels)
{
   // Forward in place: the word of pixel i (bytes 2i, 2i+1) never overtakes the bytes of pixel i (3i...).
   U8* out = src;
   for (U32 i = 0; i < pixels; ++i, src += 3, out += 2)
   {
      const U32 r = src[0] >> 3, g = src[1] >> 3, b = src[2] >> 3;
      store16(out, (r << 11) | (g << 6) | (b << 1) | 1);
   }
}
