// The shared swizzle instances (constant-initialised, so usable during static start-up) and the DXT5nm
// channel layout.
#include "core/util/swizzle.h"

namespace Swizzles
{
   constinit const Swizzle<U8, 4> bgra({2, 1, 0, 3});
   constinit const Swizzle<U8, 4> argb({3, 0, 1, 2});
   constinit const Swizzle<U8, 4> rgba({0, 1, 2, 3});
   constinit const Swizzle<U8, 4> abgr({3, 2, 1, 0});
   constinit const Swizzle<U8, 3> bgr({2, 1, 0});
   constinit const Swizzle<U8, 3> rgb({0, 1, 2});
   constinit const NullSwizzle<U8, 4> null;
   constinit const DXT5nmSwizzle dxt5nm;
}

void DXT5nmSwizzle::ToBuffer(void* destination, const void* source, dsize_t size) const
{
   U8* dst = static_cast<U8*>(destination);
   const U8* src = static_cast<const U8*>(source);
   for (dsize_t k = 0; k + 4 <= size; k += 4)
   {
      const U8 first = src[k], second = src[k + 1];
      dst[k] = 0;
      dst[k + 1] = second;
      dst[k + 2] = 255;
      dst[k + 3] = first;
   }
}

void DXT5nmSwizzle::InPlace(void* memory, dsize_t size) const
{
   // Each pixel is read whole before it is written, so the pixels can be changed where they are.
   ToBuffer(memory, memory, size);
}
