// StringTable: the one process-wide set of interned, never-freed texts. Interned names compare by pointer.
//
// The console's names are interned case-insensitively: the first text entered wins, and later inserts that
// differ only in case return it. Texts whose case matters are interned case-sensitively. Main thread only.
#pragma once

#include "core/dataChunker.h"
#include "platform/platform.h"

typedef const char* StringTableEntry;

/// A case-insensitive text hash: h = (h << 1) ^ table[byte], table[c] = low byte of lower(c)^2.
/// A null text hashes to 0xFFFFFFFF, the empty text to 0.
U32 hashString(const char* text);
/// The same over at most n bytes, stopping earlier at a terminator.
U32 hashStringN(const char* text, U32 n);

class StringTable
{
public:
   /// Creates the table (29 buckets) if it does not exist; every operation does this first.
   static void create();
   /// Frees every entry; all interned pointers become invalid.
   static void destroy();

   /// The interned pointer for text (null counts as empty); adds an entry when none matches.
   static StringTableEntry insert(const char* text, bool caseSensitive = false);
   /// Interns the first n bytes of chars (fewer if a terminator comes first) as a text of its own.
   static StringTableEntry insertn(const char* chars, U32 n, bool caseSensitive = false);
   /// The interned pointer for text, or null; never adds.
   static StringTableEntry lookup(const char* text, bool caseSensitive = false);
   /// The entry whose whole text equals the first n bytes of chars, or null; never adds.
   static StringTableEntry lookupn(const char* chars, U32 n, bool caseSensitive = false);

   /// Rehashes every entry into newCount buckets (insert grows the table by itself).
   static void resize(U32 newCount);

   static U32 getItemCount();
   static U32 getBucketCount();
   /// The interned empty text.
   static StringTableEntry EmptyString();

private:
   /// An entry: its chain link and bucket hash, followed by its characters and their terminator.
   struct Node
   {
      Node* next;
      U32 hash;
      U32 length;
      char* text() { return reinterpret_cast<char*>(this + 1); }
   };

   StringTable();
   ~StringTable();

   static StringTable& get();
   StringTableEntry find(const char* chars, U32 length, U32 hash, bool caseSensitive) const;
   StringTableEntry add(const char* chars, U32 length, U32 hash);

   Node** mBuckets;
   U32 mNumBuckets;
   U32 mItemCount;
   DataChunker mMempool;
};
