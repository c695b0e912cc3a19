// NetStringTable: the process's table of tagged strings. A tagged string is a text entered once here, which
// gives it a small integer id; scripts carry it as the byte StringTagPrefixByte followed by the id in
// decimal, and connections send the id instead of the text.
//
// This is the table alone (entering, looking up and releasing texts); the per-connection string maps and
// string events are built with networking on top of it. Main thread only.
#pragma once

#include "core/dataChunker.h"
#include "core/util/tVector.h"

/// The first byte of a tagged string's script form.
constexpr char StringTagPrefixByte = 0x01;

class NetStringTable
{
public:
   NetStringTable();
   ~NetStringTable();
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   /// The id of text (compared exactly), entering it when it is new; adds a code reference. Never 0.
   U32 addString(const char* text);
   /// The text of a live id, or null.
   const char* lookupString(U32 id) const;
   void incStringRef(U32 id);
   void incStringRefScript(U32 id);
   /// Drops a code (or script) reference; an id without references is freed for reuse.
   void removeString(U32 id, bool script = false);

   /// Creates and destroys the process's table (gNetStringTable).
   static void create();
   static void destroy();

private:
   struct Entry
   {
      const char* string;
      U32 refCount;
      U32 scriptRefCount;
      U32 next; ///< hash chain while used, free list while free
   };

   static constexpr U32 HashTableSize = 2128;

   U32 takeFreeEntry();
   void unlinkFromBucket(U32 id);

   Vector<Entry> mEntries; ///< entry 0 is never used
   U32 mFirstFree = 0;
   U32 mBuckets[HashTableSize];
   DataChunker mText;
};

extern NetStringTable* gNetStringTable;
