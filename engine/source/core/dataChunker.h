// DataChunker: hands out many small, long-lived pieces from large chunks and frees them all at once.
//
// Use it for data that lives as long as its owner (interned names, compiler tables, namespace entries);
// pieces are never freed one by one.
#pragma once

#include "platform/platform.h"

class DataChunker
{
public:
   enum
   {
      ChunkSize = 16376
   };

   explicit DataChunker(S32 size = ChunkSize);
   ~DataChunker();
   DataChunker(const DataChunker&) = delete;
   DataChunker& operator=(const DataChunker&) = delete;

   /// A piece of size bytes, pointer-aligned within its chunk, valid until freeBlocks or destruction.
   void* alloc(S32 size);
   /// Frees every chunk; with keepOne the oldest chunk stays, emptied, as the current one.
   void freeBlocks(bool keepOne = false);

   S32 getChunkSize() const { return mChunkSize; }

private:
   struct DataBlock
   {
      DataBlock* next;
      U8* data;
      S32 curIndex;
   };

   DataBlock* mCurBlock = nullptr;
   S32 mChunkSize;
};

/// A DataChunker for elements of one type, with a free list of returned elements used before new space.
template <class T>
class FreeListChunker
{
public:
   explicit FreeListChunker(S32 chunkSize = 512) : mChunker(chunkSize) {}

   T* alloc()
   {
      if (mFreeList)
      {
         FreeNode* node = mFreeList;
         mFreeList = node->next;
         return reinterpret_cast<T*>(node);
      }
      return static_cast<T*>(mChunker.alloc(S32(ElementSize)));
   }
   void free(T* element)
   {
      FreeNode* node = reinterpret_cast<FreeNode*>(element);
      node->next = mFreeList;
      mFreeList = node;
   }
   void freeBlocks(bool keepOne = false)
   {
      mChunker.freeBlocks(keepOne);
      mFreeList = nullptr;
   }

private:
   struct FreeNode
   {
      FreeNode* next;
   };
   static constexpr dsize_t ElementSize =
      ((sizeof(T) > sizeof(FreeNode) ? sizeof(T) : sizeof(FreeNode)) + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
   static_assert(alignof(T) <= 8, "FreeListChunker elements need at most 8-byte alignment");

   DataChunker mChunker;
   FreeNode* mFreeList = nullptr;
};
