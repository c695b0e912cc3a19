// The engine's allocation wrappers: plain C heap, no tracking.
#include "platform/platformMemory.h"

#include <cstdlib>

void* dMalloc_r(dsize_t size, const char*, U32)
{
   return std::malloc(size ? size : 1);
}

void* dRealloc_r(void* ptr, dsize_t size, const char*, U32)
{
   return std::realloc(ptr, size ? size : 1);
}

void dFree(void* ptr)
{
   std::free(ptr);
}

void* dAlignedMalloc(dsize_t size, dsize_t alignment)
{
   if (alignment == 0 || (alignment & (alignment - 1)) != 0)
      return nullptr;
   if (alignment < sizeof(void*))
      alignment = sizeof(void*); // the heap's own minimum
   void* block = nullptr;
   if (posix_memalign(&block, alignment, size ? size : 1) != 0)
      return nullptr;
   return block;
}

void dAlignedFree(void* ptr)
{
   std::free(ptr);
}
