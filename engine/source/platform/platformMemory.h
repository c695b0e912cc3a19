// Memory wrappers over the C heap; file and line name the caller for memory listings.
#pragma once

#include "platform/types.h"

#include <cstring>

void* dMalloc_r(dsize_t size, const char* fileName, U32 line);
void* dRealloc_r(void* ptr, dsize_t size, const char* fileName, U32 line);
void dFree(void* ptr);

/// A block aligned to a power-of-two boundary; null for any other alignment. Freed with dAlignedFree,
/// which accepts null.
void* dAlignedMalloc(dsize_t size, dsize_t alignment);
void dAlignedFree(void* ptr);

#define dMalloc(size) dMalloc_r((size), __FILE__, __LINE__)
#define dRealloc(ptr, size) dRealloc_r((ptr), (size), __FILE__, __LINE__)

inline void* dMemcpy(void* dst, const void* src, dsize_t size) { return size ? std::memcpy(dst, src, size) : dst; }
inline void* dMemmove(void* dst, const void* src, dsize_t size) { return size ? std::memmove(dst, src, size) : dst; }
inline void* dMemset(void* dst, int c, dsize_t size) { return size ? std::memset(dst, c, size) : dst; }
// Compares bytes as unsigned values; -1, 0 or 1.
inline int dMemcmp(const void* a, const void* b, dsize_t size)
{
   const int r = size ? std::memcmp(a, b, size) : 0;
   return (r > 0) - (r < 0);
}
