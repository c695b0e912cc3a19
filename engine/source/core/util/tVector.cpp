// The reallocation routine shared by every byte-movable Vector.
#include "core/util/tVector.h"

// Vector::reallocate passes a copy of its count, so the write to count here leaves the vector's
// own mCount unchanged.
bool VectorResize(U32* capacity, U32* count, void** storage, U32 newCount, U32 elementSize)
{
   if (newCount == 0)
   {
      dFree(*storage);
      *storage = nullptr;
      *capacity = 0;
      *count = 0;
      return true;
   }
   // 17 elements take 2 blocks, a capacity of 32; going on to 20 gives 32 again, so the storage
   // stays where it is.
   const U32 blocks = (newCount + 15u) / 16u;
   const U32 newCapacity = blocks * 16u;
   if (newCapacity != *capacity)
   {
      *storage = *storage ? dRealloc(*storage, dsize_t(newCapacity) * elementSize)
                          : dMalloc(dsize_t(newCapacity) * elementSize);
      *capacity = newCapacity;
   }
   *count = newCount;
   return true;
}
