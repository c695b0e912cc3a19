// Frame allocator state. Requests that do not fit go to the heap, tagged with the mark they were made at,
// so that a caller asking for more than the buffer holds never writes past it. The mark is then a logical
// offset that may pass the buffer's size by the number of such requests.
#include "gfx/frameAllocator.h"

#include "platform/platform.h"

#include <vector>

namespace
{
   struct OverflowBlock
   {
      U32 mark;
      void* memory;
   };

   U8* sBuffer = nullptr;
   U32 sSize = 0;
   U32 sWaterMark = 0;
   U32 sHighWaterMark = 0;
   std::vector<OverflowBlock>* sOverflow = nullptr;

   void releaseOverflowFrom(U32 mark)
   {
      if (!sOverflow)
         return;
      while (!sOverflow->empty() && sOverflow->back().mark >= mark)
      {
         dFree(sOverflow->back().memory);
         sOverflow->pop_back();
      }
   }
}

void FrameAllocator::init(U32 size)
{
   if (sBuffer)
      return;
   sBuffer = (U8*)dMalloc(size);
   sSize = size;
   sWaterMark = 0;
   sHighWaterMark = 0;
}

void FrameAllocator::destroy()
{
   releaseOverflowFrom(0);
   delete sOverflow;
   sOverflow = nullptr;
   dFree(sBuffer);
   sBuffer = nullptr;
   sSize = 0;
   sWaterMark = 0;
}

bool FrameAllocator::isInitialized()
{
   return sBuffer != nullptr;
}

void* FrameAllocator::alloc(U32 size)
{
   if (!sBuffer)
      init();
   const U64 start = (U64(sWaterMark) + 3u) & ~U64(3u);
   if (start + size > sSize)
   {
      // The block is released by any restore to a mark at or below the current one; the mark moves on
      // by one so that a marker taken after this allocation does not release it.
      if (!sOverflow)
         sOverflow = new std::vector<OverflowBlock>;
      void* memory = dMalloc(size ? size : 1);
      sOverflow->push_back({sWaterMark, memory});
      ++sWaterMark;
      return memory;
   }
   sWaterMark = U32(start + size);
   if (sWaterMark > sHighWaterMark)
      sHighWaterMark = sWaterMark;
   return sBuffer + start;
}

U32 FrameAllocator::getWaterMark()
{
   return sWaterMark;
}

void FrameAllocator::setWaterMark(U32 mark)
{
   releaseOverflowFrom(mark);
   sWaterMark = mark;
}

U32 FrameAllocator::getHighWaterMark()
{
   return sHighWaterMark;
}

U32 FrameAllocator::getSize()
{
   return sSize;
}
