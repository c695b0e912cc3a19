// Processor-specific bitmap routines: SSE2 box filters and a word-at-a-time RGB to 5:5:5:1 conversion.
#include "platform/platformBitmapRoutines.h"

#include "gfx/bitmap/bitmapUtils.h"
#include "platform/platformCPU.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
   // Halves bitmaps by averaging two-by-two pixel blocks and packs 24-bit RGB into 16-bit pixels.
   // installBitmapRoutines puts these versions into the shared routine pointers, through which
   // callers then reach them. The two filters hand sources that are too small, or builds without
   // SSE2, to the plain routines. Rows are taken as tightly packed, and an odd last row or column
   // is left out of the average.
   inline U16 load16(const U8* p) { return U16(p[0] | (p[1] << 8)); }
}

void Platform::extrude5551_vector(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth)
{
#if defined(__SSE2__)
   // A source with a single row or column holds no two-by-two block, and halving it would give a
   // size of zero.
   if (srcHeight < 2 || srcWidth < 2)
   {
      bitmapExtrude5551_c(srcMip, mip, srcHeight, srcWidth);
      return;
   }
   const U8* src = static_cast<const U8*>(srcMip);
   U8* dst = static_cast<U8*>(mip);
   const U32 dstWidth = srcWidth >> 1, dstHeight = srcHeight >> 1;
   const __m128i five = _mm_set1_epi16(31);
   const __m128i ones = _mm_set1_epi16(1);
   for (U32 y = 0; y < dstHeight; ++y)
   {
      // Two bytes a pixel and two source rows for each output row: with a width of 8 and y = 1,
      // row0 starts at byte 32, row1 at 48 and out at 8.
      const U8* row0 = src + 2 * (2 * y * srcWidth);
      const U8* row1 = row0 + 2 * srcWidth;
      U8* out = dst + 2 * y * dstWidth;
      U32 x = 0;
      // Four output pixels use eight source pixels, exactly 16 bytes of each row. The bound on x
      // keeps these loads inside the row.
      for (; x + 4 <= dstWidth; x += 4)
      {
         const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + 4 * x));
         const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + 4 * x));
         // Per channel: the two rows added lane by lane, then neighbouring lanes added by madd.
         const __m128i r = _mm_madd_epi16(_mm_add_epi16(_mm_srli_epi16(a, 11), _mm_srli_epi16(b, 11)), ones);
         const __m128i g = _mm_madd_epi16(
            _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(a, 6), five), _mm_and_si128(_mm_srli_epi16(b, 6), five)),
            ones);
         const __m128i bl = _mm_madd_epi16(
            _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(a, 1), five), _mm_and_si128(_mm_srli_epi16(b, 1), five)),
            ones);
         // Four 5-bit values sum to at most 124, which shifts down to 31, so no channel spills
         // into its neighbour. The shift truncates: 31, 30, 31 and 31 give 123, hence 30.
         const __m128i word = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_srli_epi32(r, 2), 11),
                                                        _mm_slli_epi32(_mm_srli_epi32(g, 2), 6)),
                                           _mm_slli_epi32(_mm_srli_epi32(bl, 2), 1));
         U32 lanes[4];
         _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), word);
         for (U32 i = 0; i < 4; ++i)
         {
            // The low byte goes first, the order load16 reads.
            out[2 * (x + i)] = U8(lanes[i]);
            out[2 * (x + i) + 1] = U8(lanes[i] >> 8);
         }
      }
      // Finishes the zero to three pixels left over, with the same sums and truncation. An output
      // width of 6 takes four pixels above and two here.
      for (; x < dstWidth; ++x)
      {
         const U16 a = load16(row0 + 4 * x), b = load16(row0 + 4 * x + 2);
         const U16 c = load16(row1 + 4 * x), d = load16(row1 + 4 * x + 2);
         const U32 r = ((a >> 11) + (b >> 11) + (c >> 11) + (d >> 11)) >> 2;
         const U32 g = (((a >> 6) & 31) + ((b >> 6) & 31) + ((c >> 6) & 31) + ((d >> 6) & 31)) >> 2;
         const U32 bl = (((a >> 1) & 31) + ((b >> 1) & 31) + ((c >> 1) & 31) + ((d >> 1) & 31)) >> 2;
         const U32 v = (r << 11) | (g << 6) | (bl << 1);
         out[2 * x] = U8(v);
         out[2 * x + 1] = U8(v >> 8);
      }
   }
#else
   bitmapExtrude5551_c(srcMip, mip, srcHeight, srcWidth);
#endif
}

void Platform::extrudeRGB_vector(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth)
{
#if defined(__SSE2__)
   if (srcHeight == 1 || srcWidth == 1 || srcWidth < 4)
   {
      bitmapExtrudeRGB_c(srcMip, mip, srcHeight, srcWidth);
      return;
   }
   const U8* src = static_cast<const U8*>(srcMip);
   U8* dst = static_cast<U8*>(mip);
   const U32 dstWidth = srcWidth >> 1, dstHeight = srcHeight >> 1;
   const U32 stride = srcWidth * 3;
   const __m128i zero = _mm_setzero_si128();
   // Adding two before the division by four rounds to nearest: 10, 11, 11 and 11 sum to 43 and
   // give 11, where truncation would give 10.
   const __m128i two = _mm_set1_epi16(2);
   for (U32 y = 0; y < dstHeight; ++y)
   {
      const U8* row0 = src + 2 * y * stride;
      const U8* row1 = row0 + stride;
      for (U32 x = 0; x < dstWidth; ++x, row0 += 6, row1 += 6, dst += 3)
      {
         // Two source pixels (6 bytes) of each row, widened to 16-bit lanes; the second pixel's lanes are
         // shifted onto the first's, so lanes 0-2 hold the four-pixel sums.
         U8 a[8] = {}, b[8] = {};
         // Only six bytes are copied, since an eight-byte load straight from the row could read
         // past the end of the bitmap at its last pixels.
         std::memcpy(a, row0, 6);
         std::memcpy(b, row1, 6);
         __m128i va = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
         __m128i vb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), zero);
         __m128i sum = _mm_add_epi16(va, vb);
         sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 6));
         sum = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
         // The largest rounded sum is 1022, which shifts down to 255, so the saturating pack never
         // has to clamp.
         const __m128i packed = _mm_packus_epi16(sum, zero);
         U8 out[16];
         _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
         dst[0] = out[0];
         dst[1] = out[1];
         dst[2] = out[2];
      }
   }
#else
   bitmapExtrudeRGB_c(srcMip, mip, srcHeight, srcWidth);
#endif
}

void Platform::convertRGBTo5551_vector(U8* src, U32 pixels)
{
   // Four pixels (12 bytes) are loaded whole before their 8 bytes are stored, so the forward walk in place
   // never overwrites bytes it has yet to read.
   U8* out = src;
   U32 i = 0;
   for (; i + 4 <= pixels; i += 4, src += 12, out += 8)
   {
      U64 lo;
      U32 hi;
      std::memcpy(&lo, src, 8);
      std::memcpy(&hi, src + 8, 4);
      U64 words = 0;
      for (U32 p = 0; p < 4; ++p)
      {
         const U32 bit = p * 24;
         // The 12 bytes are split over lo and hi, and a pixel can straddle them: for p = 2, red
         // sits at bit 48 and green at bit 56 of lo, while blue is at bit 0 of hi.
         const U32 r = U32(bit < 64 ? (lo >> bit) : (U64(hi) >> (bit - 64))) & 0xFF;
         const U32 g = U32(bit + 8 < 64 ? (lo >> (bit + 8)) : (U64(hi) >> (bit + 8 - 64))) & 0xFF;
         const U32 b = U32(bit + 16 < 64 ? (lo >> (bit + 16)) : (U64(hi) >> (bit + 16 - 64))) & 0xFF;
         // Each channel keeps its top five bits and the lowest bit is set: 255, 128, 0 becomes
         // 0xFC01.
         words |= U64((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | 1) << (16 * p);
      }
      std::memcpy(out, &words, 8);
   }
   // Up to three pixels remain. The whole pixel is read into v before its two bytes are stored,
   // because out may equal src.
   for (; i < pixels; ++i, src += 3, out += 2)
   {
      const U32 v = U32(src[0] >> 3) << 11 | U32(src[1] >> 3) << 6 | U32(src[2] >> 3) << 1 | 1;
      out[0] = U8(v);
      out[1] = U8(v >> 8);
   }
}

void Platform::installBitmapRoutines(U32 properties)
{
   bitmapExtrude5551 = extrude5551_vector;
   // The plain filter goes in first, so a later call without the MMX property puts it back.
   // bitmapConvertRGB_to_5551 keeps its earlier value in that case.
   bitmapExtrudeRGB = bitmapExtrudeRGB_c;
   if (properties & CPU_PROP_MMX)
   {
      bitmapExtrudeRGB = extrudeRGB_vector;
      bitmapConvertRGB_to_5551 = convertRGBTo5551_vector;
   }
}
