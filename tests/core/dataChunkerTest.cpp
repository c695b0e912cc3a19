/*
 * Pins down where the chunk allocators place memory by comparing the addresses of successive
 * requests: when a chunk is shared, how pieces are aligned, and what is reused after freeing.
 */
#include "core/dataChunker.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(DataChunker, ServesSmallRequestsFromTheCurrentChunk)
{
   // Two pieces of 8000 leave 376 bytes of the chunk, too few for a third.
   DataChunker chunker(16376);
   U8* a = static_cast<U8*>(chunker.alloc(8000));
   U8* b = static_cast<U8*>(chunker.alloc(8000));
   EXPECT_EQ(b, a + 8000); // same chunk
   U8* c = static_cast<U8*>(chunker.alloc(8000));
   EXPECT_TRUE(c < a || c >= a + 16376); // a new chunk

   // An oversized request gets its own block; the next small one still comes from the current chunk.
   U8* big = static_cast<U8*>(chunker.alloc(20000));
   big[19999] = 1;
   U8* d = static_cast<U8*>(chunker.alloc(16));
   EXPECT_EQ(d, c + 8000);
}

TEST(DataChunker, PiecesAreAlignedForPointers)
{
   DataChunker chunker(1024);
   U8* first = static_cast<U8*>(chunker.alloc(1));
   for (S32 size : {1, 2, 3, 5, 7})
   {
      void* p = chunker.alloc(size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % sizeof(void*), 0u) << size;
   }
   // Six earlier pieces took one pointer size each, so with 8-byte pointers this one starts 48
   // bytes after the first.
   EXPECT_EQ(static_cast<U8*>(chunker.alloc(1)) - first, S32(6 * sizeof(void*)));
}

TEST(DataChunker, FreeBlocksCanKeepTheOldestChunk)
{
   DataChunker chunker(64);
   U8* first = static_cast<U8*>(chunker.alloc(60));
   // Only 4 of the 64 bytes are left, so this opens a second chunk.
   chunker.alloc(60);
   chunker.freeBlocks(true);
   EXPECT_EQ(static_cast<U8*>(chunker.alloc(8)), first);
}

TEST(FreeListChunker, ReusesFreedElementsFirst)
{
   FreeListChunker<U64> chunker;
   U64* a = chunker.alloc();
   U64* b = chunker.alloc();
   EXPECT_NE(a, b);
   chunker.free(a);
   EXPECT_EQ(chunker.alloc(), a);
}
