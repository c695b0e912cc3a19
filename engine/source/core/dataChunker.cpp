// Chunk allocation: requests bump an index into the newest chunk; oversized requests get their own block.
#include "core/dataChunker.h"

// Pieces are aligned to the host's pointer size, so nodes holding pointers can live in a chunk.
static constexpr S32 PieceAlign = S32(sizeof(void*));

DataChunker::DataChunker(S32 size) : mChunkSize(size) {}

DataChunker::~DataChunker()
{
   freeBlocks(false);
}

void* DataChunker::alloc(S32 size)
{
   if (size > mChunkSize)
   {
      // A dedicated block of exactly the request; the current chunk stays current.
      DataBlock* block = static_cast<DataBlock*>(dMalloc(sizeof(DataBlock)));
      block->data = static_cast<U8*>(dMalloc(dsize_t(size)));
      if (mCurBlock)
      {
         block->next = mCurBlock->next;
         block->curIndex = size;
         mCurBlock->next = block;
      }
      else
      {
         block->next = nullptr;
         block->curIndex = mChunkSize;
         mCurBlock = block;
      }
      return block->data;
   }

   if (!mCurBlock || mCurBlock->curIndex + size > mChunkSize)
   {
      DataBlock* block = static_cast<DataBlock*>(dMalloc(sizeof(DataBlock)));
      block->data = static_cast<U8*>(dMalloc(dsize_t(mChunkSize)));
      block->curIndex = 0;
      block->next = mCurBlock;
      mCurBlock = block;
   }

   void* piece = mCurBlock->data + mCurBlock->curIndex;
   mCurBlock->curIndex += (size + PieceAlign - 1) & ~(PieceAlign - 1);
   return piece;
}

void DataChunker::freeBlocks(bool keepOne)
{
   while (mCurBlock && mCurBlock->next)
   {
      DataBlock* next = mCurBlock->next;
      dFree(mCurBlock->data);
      dFree(mCurBlock);
      mCurBlock = next;
   }
   if (mCurBlock && !keepOne)
   {
      dFree(mCurBlock->data);
      dFree(mCurBlock);
      mCurBlock = nullptr;
   }
   else if (mCurBlock)
   {
      // The oldest chunk may be a dedicated oversized block; it is larger than a chunk, so reusing it
      // as the current chunk is safe.
      mCurBlock->curIndex = 0;
   }
}
