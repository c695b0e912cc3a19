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
   if (!mFreeArrays[sizeClass])
   {
      // A new block, cut into arrays of this class chained into its free list.
      char* block = static_cast<char*>(::operator new(csmBlockBytes));
      mBlocks.push_back(block);
      const size_t count = csmBlockBytes / bytes;
      for (size_t i = 0; i < count; ++i)
         freeArray(block + (count - 1 - i) * bytes, sizeClass);
   }
   void* array = mFreeArrays[sizeClass];
   std::memcpy(&mFreeArrays[sizeClass], array, sizeof(void*));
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
   setArray(bin, allocateArray(0), 0);
   bin.size = 0;
   bin.numRemoved = 0;
}

void ContainerBinPool::growBin(SceneObjectBin& bin)
{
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
