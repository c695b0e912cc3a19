// The container's bin arrays: size classes carved from blocks, with a free list for each class.
#include "sceneGraph/containerBinPool.h"

#include "platform/platformAssert.h"
#include "sceneGraph/sceneContainer.h"

#include <cstring>

namespace
{
   U32 capacityOf(U32 sizeClass) { return ContainerBinPool::csmSmallestCapacity << sizeClass; }

   /// The size class of a bin's capacity (a power of two times the smallest).
   U32 classOf(U32 capacity)
   {
      U32 sizeClass = 0;
      while (capacityOf(sizeClass) < capacity)
         ++sizeClass;
      return sizeClass;
   }
}

ContainerBinPool::~ContainerBinPool()
{
   for (U32 i = 0; i < mBlocks.size(); ++i)
      ::operator delete(mBlocks[i]);
}

size_t ContainerBinPool::arrayBytes(U32 sizeClass)
{
   return size_t(capacityOf(sizeClass)) * sizeof(SceneObjectBinEntry);
}

void* ContainerBinPool::allocateArray(U32 sizeClass)
{
   const size_t bytes = arrayBytes(sizeClass);
   if (bytes > csmBlockBytes)
      return ::operator new(bytes);
   if (void* array = mFreeArrays[sizeClass])
   {
      std::memcpy(&mFreeArrays[sizeClass], array, sizeof(void*));
      return array;
   }
   // Arrays are cut from the class's newest block one at a time, as they are asked for, so a block's
   // pages are touched only when bins come to use them.
   if (mArraysLeft[sizeClass] == 0)
   {
      char* block = static_cast<char*>(::operator new(csmBlockBytes));
      mBlocks.push_back(block);
      mNextArray[sizeClass] = block;
      mArraysLeft[sizeClass] = U32(csmBlockBytes / bytes);
   }
   void* array = mNextArray[sizeClass];
   mNextArray[sizeClass] += bytes;
   --mArraysLeft[sizeClass];
   return array;
}

void ContainerBinPool::freeArray(void* array, U32 sizeClass)
{
   if (arrayBytes(sizeClass) > csmBlockBytes)
   {
      ::operator delete(array);
      return;
   }
   std::memcpy(array, &mFreeArrays[sizeClass], sizeof(void*));
   mFreeArrays[sizeClass] = array;
}

void ContainerBinPool::setArray(SceneObjectBin& bin, void* array, U32 sizeClass)
{
   bin.entries = static_cast<SceneObjectBinEntry*>(array);
   bin.capacity = capacityOf(sizeClass);
}

void ContainerBinPool::initBin(SceneObjectBin& bin)
{
   // The bin takes its first array with its first entry: most bins of a small world stay empty.
   bin.entries = nullptr;
   bin.size = bin.capacity = bin.numRemoved = 0;
}

void ContainerBinPool::growBin(SceneObjectBin& bin)
{
   if (bin.capacity == 0)
   {
      setArray(bin, allocateArray(0), 0);
      return;
   }
   const U32 sizeClass = classOf(bin.capacity);
   AssertFatal(sizeClass + 1 < csmNumClasses, "ContainerBinPool::growBin: a bin outgrew every size class");
   void* oldArray = bin.entries;
   setArray(bin, allocateArray(sizeClass + 1), sizeClass + 1);
   std::memcpy(static_cast<void*>(bin.entries), oldArray, size_t(bin.size) * sizeof(SceneObjectBinEntry));
   freeArray(oldArray, sizeClass);
}

void ContainerBinPool::releaseBin(SceneObjectBin& bin)
{
   if (bin.entries)
      freeArray(bin.entries, classOf(bin.capacity));
   bin.entries = nullptr;
   bin.size = bin.capacity = bin.numRemoved = 0;
}
