// The immediate-mode vertex builder's state and its draw.
#include "gfx/primBuilder.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"

#include <cstring>
#include <vector>

namespace
{
   // Position, packed colour and texture coordinate: 24 bytes, the layout initPCT describes.
   struct Vertex
   {
      F32 x, y, z;
      U32 color;
      F32 u, v;
   };
   // drawChunk copies these records byte for byte into the vertex buffer, so padding or an added
   // field would shift each vertex after the first.
   static_assert(sizeof(Vertex) == 24);

   GFXPrimitiveType sType = GFXPointList;
   U32 sCount = 0;
   std::vector<Vertex> sVerts;
   ColorI sColor(255, 255, 255, 255);
   F32 sU = 0.0f;
   F32 sV = 0.0f;
   GFXVertexBufferHandleBase sBuffer;

   // Built once and kept for the life of the program, because sBuffer.set is given its address.
   const GFXVertexLayout& layout()
   {
      static GFXVertexLayout pct = [] {
         GFXVertexLayout l;
         l.initPCT();
         return l;
      }();
      return pct;
   }

   // Clamps to 0..255. The negated test also sends NaN to 0. The ColorF overload rounds and the
   // 3f/4f calls truncate, so 0.5 becomes 128 or 127.
   U8 unitToByte(F32 v, bool rounded)
   {
      F32 scaled = v * 255.0f + (rounded ? 0.5f : 0.0f);
      if (!(scaled > 0.0f))
         return 0;
      return scaled >= 255.0f ? 255 : U8(scaled);
   }

   void emit(F32 x, F32 y, F32 z)
   {
      // More vertices than begin promised grow the array rather than write past it.
      if (sCount >= sVerts.size())
         sVerts.resize(sCount + 1, Vertex{0, 0, 0, 0xFFFFFFFFu, 0, 0});
      // Colour and texture coordinate are taken as they stand now, so they must be set before the
      // vertex they belong to.
      sVerts[sCount++] = Vertex{x, y, z, packVertexColor(sColor), sU, sV};
   }

   void drawChunk(GFXDevice* device, const Vertex* verts, U32 count, U32 primitives)
   {
      sBuffer.set(device, count, &layout(), sizeof(Vertex), GFXBufferTypeVolatile);
      GFXVertexBuffer* buffer = sBuffer.getPointer();
      // Without a buffer or a lock the chunk is dropped silently; later chunks are still tried.
      if (!buffer)
         return;
      void* dst = buffer->lock(0, count);
      if (!dst)
         return;
      std::memcpy(dst, verts, size_t(count) * sizeof(Vertex));
      buffer->unlock();
      device->setVertexBuffer(buffer);
      device->drawPrimitive(sType, 0, primitives);
   }
}

void PrimBuild::begin(GFXPrimitiveType type, U32 maxVertices)
{
   sType = type;
   // Only the count is reset: the current colour and texture coordinate carry over from the last
   // primitive.
   sCount = 0;
   sVerts.resize(maxVertices, Vertex{0, 0, 0, 0xFFFFFFFFu, 0, 0});
}

void PrimBuild::end(bool withGenericShaders)
{
   GFXDevice* device = GFXDevice::get();
   if (sCount == 0 || !device)
      return;
   U32 perPrim = 1;
   U32 lead = 0;
   switch (sType)
   {
   case GFXLineList: perPrim = 2; break;
   case GFXLineStrip: lead = 1; break;
   case GFXTriangleList: perPrim = 3; break;
   case GFXTriangleStrip:
   case GFXTriangleFan: lead = 2; break;
   default: break;
   }
   if (withGenericShaders)
      device->useGenericShaders(2);
   device->setPrimitiveBuffer(nullptr);

   // Strips and fans share vertices between primitives, so they go out as one draw. With perPrim
   // 1, ten vertices make 10 - 1 = 9 lines or 10 - 2 = 8 triangles.
   if (lead)
   {
      const U32 count = sCount < MaxVertsPerDraw ? sCount : MaxVertsPerDraw;
      if (count > lead)
         drawChunk(device, sVerts.data(), count, count / perPrim - lead);
      return;
   }
   // Rounded down to whole primitives so that none is split across two draws: for triangles 16384
   // - 1 = 16383 vertices, or 5461 triangles.
   const U32 chunkSize = MaxVertsPerDraw - MaxVertsPerDraw % perPrim;
   for (U32 start = 0; start < sCount; start += chunkSize)
   {
      U32 chunk = sCount - start < chunkSize ? sCount - start : chunkSize;
      // Vertices of an unfinished primitive are left out: 7 vertices of a triangle list send 6, as
      // 2 triangles.
      chunk -= chunk % perPrim;
      if (chunk == 0)
         break;
      drawChunk(device, sVerts.data() + start, chunk, chunk / perPrim);
   }
}

void PrimBuild::color(const ColorI& color) { sColor = color; }

void PrimBuild::color(const ColorF& c)
{
   sColor = ColorI(unitToByte(c.red, true), unitToByte(c.green, true), unitToByte(c.blue, true),
                   unitToByte(c.alpha, true));
}

void PrimBuild::color3i(U8 red, U8 green, U8 blue) { sColor = ColorI(red, green, blue, 255); }
void PrimBuild::color4i(U8 red, U8 green, U8 blue, U8 alpha) { sColor = ColorI(red, green, blue, alpha); }

void PrimBuild::color3f(F32 red, F32 green, F32 blue)
{
   sColor = ColorI(unitToByte(red, false), unitToByte(green, false), unitToByte(blue, false), 255);
}

void PrimBuild::color4f(F32 red, F32 green, F32 blue, F32 alpha)
{
   sColor = ColorI(unitToByte(red, false), unitToByte(green, false), unitToByte(blue, false), unitToByte(alpha, false));
}

void PrimBuild::texCoord2f(F32 u, F32 v)
{
   sU = u;
   sV = v;
}

void PrimBuild::vertex2f(F32 x, F32 y) { emit(x, y, 0.0f); }
void PrimBuild::vertex2fv(const Point2F& p) { emit(p.x, p.y, 0.0f); }
void PrimBuild::vertex3f(F32 x, F32 y, F32 z) { emit(x, y, z); }
void PrimBuild::vertex3fv(const Point3F& p) { emit(p.x, p.y, p.z); }

U32 PrimBuild::getVertexCount() { return sCount; }

// The handle is static, so without this it would keep its reference after the device is gone.
void PrimBuild::shutdown() { sBuffer = nullptr; }
