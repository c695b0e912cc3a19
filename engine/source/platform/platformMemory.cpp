// The engine's allocation wrappers: plain C heap, no tracking.
#include "platform/platformMemory.h"

#include "console/console.h"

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

// The free-block statistics of a pooled allocator, by size class. The engine allocates straight from
// the C heap, so there are no pooled free blocks: no class line prints and the totals are empty.
namespace
{
   struct FreeBlockClass
   {
      S32 count = 0;
      S32 depthSum = 0;
      S32 maxDepth = 0;
      S32 minDepth = 1000;
   };
}

ConsoleFunctionGroupBegin(Memory, "Memory manager utility functions.");

ConsoleFunction(FreeMemoryDump, void, 1, 1, "FreeMemoryDump();")
{
   FreeBlockClass classes[20]; // 16 << i bytes, i = 0 ... 19
   S32 total = 0, depthSum = 0, maxDepth = 0, minDepth = 1000;
   for (S32 i = 0; i < 20; ++i)
   {
      const FreeBlockClass& c = classes[i];
      if (c.count == 0)
         continue;
      Con::printf("Size: %d - Free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", 16 << i, c.count,
                  c.maxDepth, c.minDepth, F64(c.depthSum) / F64(c.count));
      total += c.count;
      depthSum += c.depthSum;
      maxDepth = c.maxDepth > maxDepth ? c.maxDepth : maxDepth;
      minDepth = c.minDepth < minDepth ? c.minDepth : minDepth;
   }
   // With no blocks the average is 0 rather than the quotient's "nan".
   Con::printf("Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", total, maxDepth, minDepth,
               total ? F64(depthSum) / F64(total) : 0.0);
}

ConsoleFunctionGroupEnd(Memory);
