// NetStringTable: the process's table of tagged strings. A tagged string is a text entered once here, which
// gives it a small integer id; scripts carry it as the byte StringTagPrefixByte followed by the id in
// decimal, and connections send the id instead of the text.
//
// Connections map ids to 32 slots of their own (ConnectionStringTable). Main thread only.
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

   /// Writes 0x01, the id and a blank, then the id's text with %1 ... %9 replaced by argv[0 ... 8] (a tagged
   /// argument gives its text after its first blank; a missing one nothing), cut to size - 1 bytes.
   void expandString(U32 id, char* buffer, U32 size, S32 argc, const char* const* argv) const;
   /// Entries the table has room for (entry 0 included).
   U32 getTableSize() const { return mEntries.size(); }
   /// The code and script references of an id.
   U32 getRefCount(U32 id) const { return lookupString(id) ? mEntries[id].refCount : 0; }
   U32 getScriptRefCount(U32 id) const { return lookupString(id) ? mEntries[id].scriptRefCount : 0; }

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
   void grow();
   void unlinkFromBucket(U32 id);

   Vector<Entry> mEntries; ///< entry 0 is never used
   U32 mFirstFree = 0;
   U32 mBuckets[HashTableSize];
   DataChunker mText;
};

extern NetStringTable* gNetStringTable;

/// The process's table, created on first use.
inline NetStringTable* netStringTable()
{
   if (!gNetStringTable)
      NetStringTable::create();
   return gNetStringTable;
}
