// Swizzles: reorder the bytes of each N-byte element (pixel channels) by an index map, into a buffer or
// in place. The graphics code picks one of the shared instances in Swizzles.
#pragma once

#include "gfx/frameAllocator.h"
#include "platform/platform.h"

template <class T, dsize_t N>
class Swizzle
{
public:
   /// map[j] is the source index of destination element byte j (indices past N count as j).
   constexpr explicit Swizzle(const dsize_t (&map)[N]) : mMap()
   {
      for (dsize_t j = 0; j < N; ++j)
         mMap[j] = map[j] < N ? map[j] : j;
   }
   virtual ~Swizzle() = default;

   /// Reorders size bytes of memory (whole elements; a partial element at the end is left alone).
   virtual void InPlace(void* memory, dsize_t size) const
   {
      if (size == 0)
         return;
      FrameTemp<U8> temp{U32(size)};
      dMemcpy(temp.address(), memory, size);
      ToBuffer(memory, temp.address(), size);
   }

   /// Writes the reordered elements of source to destination (which must not overlap it).
   virtual void ToBuffer(void* destination, const void* source, dsize_t size) const
   {
      T* dst = static_cast<T*>(destination);
      const T* src = static_cast<const T*>(source);
      const dsize_t elements = size / (sizeof(T) * N);
      for (dsize_t k = 0; k < elements; ++k)
         for (dsize_t j = 0; j < N; ++j)
            dst[k * N + j] = src[k * N + mMap[j]];
   }

protected:
   /// The identity map.
   constexpr Swizzle() : mMap()
   {
      for (dsize_t j = 0; j < N; ++j)
         mMap[j] = j;
   }

   dsize_t mMap[N];
};

/// Leaves the bytes as they are.
template <class T, dsize_t N>
class NullSwizzle : public Swizzle<T, N>
{
public:
   constexpr NullSwizzle() = default;
   void InPlace(void*, dsize_t) const override {}
   void ToBuffer(void* destination, const void* source, dsize_t size) const override
   {
      dMemmove(destination, source, size);
   }
};

/// Normal maps kept as DXT5: each 4-byte pixel (a, b, c, d) becomes (0, b, 255, a).
class DXT5nmSwizzle : public Swizzle<U8, 4>
{
public:
   constexpr DXT5nmSwizzle() = default;
   void InPlace(void* memory, dsize_t size) const override;
   void ToBuffer(void* destination, const void* source, dsize_t size) const override;
};

namespace Swizzles
{
   extern const Swizzle<U8, 4> bgra;  ///< (2, 1, 0, 3): the first and third bytes swap
   extern const Swizzle<U8, 4> argb;  ///< (3, 0, 1, 2)
   extern const Swizzle<U8, 4> rgba;  ///< (0, 1, 2, 3)
   extern const Swizzle<U8, 4> abgr;  ///< (3, 2, 1, 0)
   extern const Swizzle<U8, 3> bgr;   ///< (2, 1, 0)
   extern const Swizzle<U8, 3> rgb;   ///< (0, 1, 2)
   extern const NullSwizzle<U8, 4> null;
   extern const DXT5nmSwizzle dxt5nm;
}
