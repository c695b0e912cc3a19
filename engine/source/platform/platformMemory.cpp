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
