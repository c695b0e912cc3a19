// ContainerBinPool: the storage of a container's bin arrays, carved from large blocks of its own by size
// class. A bin that grows takes its new array from a block allocated long before, not from the heap
// between the objects being made, so growing bins never scatter the objects that moves and queries touch.
#pragma once

#include "core/util/tVector.h"

struct SceneObjectBin;
struct SceneObjectBinEntry;

class ContainerBinPool
{
public:
   static constexpr U32 csmSmallestCapacity = 64; ///< entries of the smallest size class
   /// Bytes of one block; an array larger than this has a heap allocation of its own.
   static constexpr U32 csmBlockBytes = 256 * 1024;

   ContainerBinPool() = default;
   ~ContainerBinPool();
   ContainerBinPool(const ContainerBinPool&) = delete;
   ContainerBinPool& operator=(const ContainerBinPool&) = delete;

   /// Makes a bin empty, without an array yet.
   void initBin(SceneObjectBin& bin);
   /// Gives a bin without an array its first one (of the smallest size class), or moves a full bin's
   /// entries to an array of twice its capacity.
   void growBin(SceneObjectBin& bin);
   /// Takes the bin's array back; the bin is left without one.
   void releaseBin(SceneObjectBin& bin);

   /// The bytes of an array of a size class.
   static size_t arrayBytes(U32 sizeClass);

private:
   static constexpr U32 csmNumClasses = 26; ///< 64 << 25 entries: more than memory could hold

   void* allocateArray(U32 sizeClass);
   void freeArray(void* array, U32 sizeClass);
   static void setArray(SceneObjectBin& bin, void* array, U32 sizeClass);

   void* mFreeArrays[csmNumClasses] = {}; ///< each class's free arrays, chained through their first word
   char* mNextArray[csmNumClasses] = {};  ///< each class's next array not yet handed out, in its newest block
   U32 mArraysLeft[csmNumClasses] = {};   ///< how many arrays that block still has
   Vector<void*> mBlocks;
};
