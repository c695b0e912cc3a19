#include "gfx/video/theoraTranscode.h"

#include "gfx/gfxEnums.h"
#include "platform/platformAssert.h"

#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TheoraTranscode
{
namespace
{
   // Lanes in every entry: blue, green, red, alpha. A pixel is Y[y] + Cb[u] + Cr[v], clamped lane-wise.
   alignas(16) S32 sYTable[256][4];
   alignas(16) S32 sCbTable[256][4];
   alignas(16) S32 sCrTable[256][4];
   // Indexed -384..639 through sClamp; every sum of the three tables falls inside.
   U8 sClampStorage[1024];
   const U8* const sClamp = sClampStorage + 384;
   std::once_flag sTablesBuilt;

   void buildTables()
   {
      for (S32 i = 0; i < 256; ++i)
      {
         const S32 y = (298 * (i - 16)) >> 8;
         sYTable[i][0] = y;
         sYTable[i][1] = y;
         sYTable[i][2] = y;
         sYTable[i][3] = 255;

         const S32 c = i - 128;
         sCbTable[i][0] = (516 * c + 128) >> 8;
         sCbTable[i][1] = -((100 * c + 128) >> 8);
         sCbTable[i][2] = 0;
         sCbTable[i][3] = 0;

         sCrTable[i][0] = 0;
         sCrTable[i][1] = -((208 * c + 128) >> 8);
         sCrTable[i][2] = (409 * c + 128) >> 8;
         sCrTable[i][3] = 0;
      }
      for (S32 i = -384; i < 640; ++i)
         sClampStorage[i + 384] = U8(i < 1 ? 0 : (i > 255 ? 255 : i));
   }

   inline void pixel(U8 y, U8 u, U8 v, U8* out, U32 bytes)
   {
      const S32* ye = sYTable[y];
      const S32* ue = sCbTable[u];
      const S32* ve = sCrTable[v];
      for (U32 lane = 0; lane < bytes; ++lane)
         out[lane] = sClamp[ye[lane] + ue[lane] + ve[lane]];
   }

   inline const U8* row(const Plane& plane, S64 y) { return plane.data + y * S64(plane.stride); }

   // Any layout, any offset, any size: the chroma sample of a pixel is found from its position in the
   // full frame, so odd offsets and a last odd row or column are converted like every other pixel.
   void convertGeneric(const Picture& p, U32 bytes, U32 pitch, U8* out)
   {
      const U32 xShift = p.layout == Layout444 ? 0 : 1;
      const U32 yShift = p.layout == Layout420 ? 1 : 0;
      for (U32 j = 0; j < p.height; ++j)
      {
         const U32 fy = p.y + j;
         const U8* yRow = row(p.planes[0], fy);
         const U8* uRow = row(p.planes[1], fy >> yShift);
         const U8* vRow = row(p.planes[2], fy >> yShift);
         U8* dst = out + U64(j) * pitch;
         for (U32 i = 0; i < p.width; ++i, dst += bytes)
         {
            const U32 fx = p.x + i;
            pixel(yRow[fx], uRow[fx >> xShift], vRow[fx >> xShift], dst, bytes);
         }
      }
   }

#if defined(__SSE2__)
   inline __m128i entry(const S32 (*table)[4], U8 index)
   {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(table[index]));
   }

   // Two pixels of one row with the same chroma sum, saturated to bytes, stored as 8 bytes.
   inline void storePair(U8* dst, __m128i chroma, U8 y0, U8 y1)
   {
      const __m128i a = _mm_add_epi32(entry(sYTable, y0), chroma);
      const __m128i b = _mm_add_epi32(entry(sYTable, y1), chroma);
      const __m128i words = _mm_packs_epi32(a, b);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(words, words));
   }

   // 4:2:0 at offset (0, 0) into four-byte pixels, one 2 x 2 block at a time; a last odd row or column
   // goes through the generic path.
   void convertSSE2(const Picture& p, U32 pitch, U8* out)
   {
      const U32 evenW = p.width & ~1u;
      const U32 evenH = p.height & ~1u;
      for (U32 j = 0; j < evenH; j += 2)
      {
         const U8* y0 = row(p.planes[0], j);
         const U8* y1 = row(p.planes[0], j + 1);
         const U8* u = row(p.planes[1], j >> 1);
         const U8* v = row(p.planes[2], j >> 1);
         U8* d0 = out + U64(j) * pitch;
         U8* d1 = d0 + pitch;
         for (U32 i = 0; i < evenW; i += 2)
         {
            const __m128i chroma = _mm_add_epi32(entry(sCbTable, u[i >> 1]), entry(sCrTable, v[i >> 1]));
            storePair(d0 + i * 4, chroma, y0[i], y0[i + 1]);
            storePair(d1 + i * 4, chroma, y1[i], y1[i + 1]);
         }
      }
      if (evenW < p.width)
      {
         Picture column = p;
         column.x = evenW;
         column.width = 1;
         convertGeneric(column, 4, pitch, out + evenW * 4);
      }
      if (evenH < p.height)
      {
         Picture last = p;
         last.y = evenH;
         last.height = 1;
         convertGeneric(last, 4, pitch, out + U64(evenH) * pitch);
      }
   }
#endif
}

void initTables() { std::call_once(sTablesBuilt, buildTables); }

void convertPixel(U8 y, U8 u, U8 v, U8 out[4])
{
   initTables();
   pixel(y, u, v, out, 4);
}

bool usesSSE2(const Picture& picture, U32 outputFormat, Transcoder transcoder)
{
#if defined(__SSE2__)
   // SSE2 is part of every x86-64 processor, so the compiler's target decides.
   return picture.layout == Layout420 && picture.x == 0 && picture.y == 0 && outputFormat == GFXFormatR8G8B8A8 &&
          (transcoder == Auto || transcoder == SSE2420RGBA);
#else
   (void)picture;
   (void)outputFormat;
   (void)transcoder;
   return false;
#endif
}

void convert(const Picture& picture, U32 outputFormat, U32 pitch, U8* out, Transcoder transcoder)
{
   initTables();
   if (outputFormat != GFXFormatR8G8B8 && outputFormat != GFXFormatR8G8B8A8)
   {
      AssertISV(false, "GFXPackPixel() - pixel format not implemented.");
      return;
   }
   if (picture.layout == LayoutUnknown)
      return;
#if defined(__SSE2__)
   if (usesSSE2(picture, outputFormat, transcoder))
   {
      convertSSE2(picture, pitch, out);
      return;
   }
#endif
   convertGeneric(picture, outputFormat == GFXFormatR8G8B8 ? 3 : 4, pitch, out);
}
}
