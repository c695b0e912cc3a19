// The tagged-string table: entries with code and script reference counts, hashed by text, texts kept in
// chunks that never move (so a looked-up text stays valid while its id is live).
#include "sim/netStringTable.h"

#include "console/console.h"

// Interns strings under small ids that index an entry array. Each entry sits on one of two chains
// through the same next field: its hash bucket while referenced, the free list otherwise. Adding a
// text finds its entry or takes a free one; dropping the last code or script reference sends the
// entry back. Id 0 ends both kinds of chain, so it can never name a string.
NetStringTable* gNetStringTable = nullptr;

NetStringTable::NetStringTable() : mText(64 * 1024)
{
   for (U32& bucket : mBuckets)
      bucket = 0;
   // Occupies id 0, which makes the first grow start from a size of 1 and chain entries 1 to 15.
   mEntries.push_back({nullptr, 0, 0, 0});
   grow();
}

NetStringTable::~NetStringTable() = default;

void NetStringTable::create()
{
   if (!gNetStringTable)
      gNetStringTable = new NetStringTable;
}

void NetStringTable::destroy()
{
   delete gNetStringTable;
   gNetStringTable = nullptr;
}

void NetStringTable::grow()
{
   // The table starts at 16 entries and doubles; the new entries form the free list.
   const U32 oldSize = mEntries.size();
   const U32 newSize = oldSize < 16 ? 16 : oldSize * 2;
   for (U32 i = oldSize; i < newSize; ++i)
      mEntries.push_back({nullptr, 0, 0, i + 1 < newSize ? i + 1 : 0});
   // Overwrites the head, so grow may only run when the free list is empty; entries still on it
   // would be lost.
   mFirstFree = oldSize;
}

U32 NetStringTable::takeFreeEntry()
{
   if (!mFirstFree)
      grow();
   const U32 id = mFirstFree;
   mFirstFree = mEntries[id].next;
   // Taking the last free entry doubles the table at once, so a free entry always waits.
   if (!mFirstFree)
      grow();
   return id;
}

U32 NetStringTable::addString(const char* text)
{
   // A null text shares the entry of the empty string.
   if (!text)
      text = "";
   const U32 bucket = hashString(text) % HashTableSize;
   for (U32 id = mBuckets[bucket]; id; id = mEntries[id].next)
      if (dStrcmp(mEntries[id].string, text) == 0)
      {
         mEntries[id].refCount++;
         return id;
      }

   // Taken before any reference into mEntries is made, because it may grow the vector and move the
   // entries.
   const U32 id = takeFreeEntry();
   const dsize_t length = dStrlen(text);
   char* copy = static_cast<char*>(mText.alloc(S32(length + 1)));
   dMemcpy(copy, text, length + 1);
   Entry& entry = mEntries[id];
   entry.string = copy;
   entry.refCount = 1;
   entry.scriptRefCount = 0;
   entry.next = mBuckets[bucket];
   mBuckets[bucket] = id;
   return id;
}

const char* NetStringTable::lookupString(U32 id) const
{
   if (id == 0 || id >= mEntries.size())
      return nullptr;
   const Entry& entry = mEntries[id];
   return entry.refCount || entry.scriptRefCount ? entry.string : nullptr;
}

void NetStringTable::incStringRef(U32 id)
{
   // A freed id is ignored, so a late call cannot revive an entry that is on the free list.
   if (lookupString(id))
      mEntries[id].refCount++;
}

void NetStringTable::incStringRefScript(U32 id)
{
   if (lookupString(id))
      mEntries[id].scriptRefCount++;
}

void NetStringTable::unlinkFromBucket(U32 id)
{
   // Finds the chain by hashing the text again, so the entry's string must still be set.
   const U32 bucket = hashString(mEntries[id].string) % HashTableSize;
   for (U32* link = &mBuckets[bucket]; *link; link = &mEntries[*link].next)
      if (*link == id)
      {
         *link = mEntries[id].next;
         return;
      }
}

void NetStringTable::removeString(U32 id, bool script)
{
   if (!lookupString(id))
      return;
   Entry& entry = mEntries[id];
   if (script)
   {
      if (!entry.scriptRefCount)
      {
         if (entry.refCount)
            Con::errorf("removeTaggedString failed!  Ref count is already 0 for string: %s", entry.string);
         return;
      }
      entry.scriptRefCount--;
   }
   else if (entry.refCount)
      entry.refCount--;

   if (entry.refCount || entry.scriptRefCount)
      return;
   // Unlinking comes first: it needs both the string and the chain link that the next lines
   // overwrite.
   unlinkFromBucket(id);
   entry.string = nullptr;
   entry.next = mFirstFree;
   mFirstFree = id;
}

void NetStringTable::expandString(U32 id, char* buffer, U32 size, S32 argc, const char* const* argv) const
{
   if (!size)
      return;
   U32 length = 0;
   auto put = [&](char c) {
      // One byte is kept back for the terminator, so a size of 8 holds at most 7 characters and
      // the rest is dropped.
      if (length + 1 < size)
         buffer[length++] = c;
   };
   auto putText = [&](const char* text) {
      while (*text)
         put(*text++);
   };

   // With id 5, text "Hi %1!" and an argv[0] of the prefix byte followed by "7 Bob", the result is
   // the prefix byte followed by "5 Hi Bob!".
   char prefix[16];
   dSprintf(prefix, sizeof(prefix), "%c%d ", StringTagPrefixByte, S32(id));
   putText(prefix);

   const char* text = lookupString(id);
   if (!text)
      putText("<NULL>");
   else
      for (const char* walk = text; *walk; ++walk)
      {
         if (*walk != '%')
         {
            put(*walk);
            continue;
         }
         // A lone % at the end of the text is dropped; reading on would step past the terminator.
         const char next = walk[1];
         if (!next)
            break;
         walk++;
         // The character after the % stands for itself, so "%%" gives "%" and "%0" gives "0".
         if (next < '1' || next > '9')
         {
            put(next);
            continue;
         }
         const S32 index = next - '1';
         if (index >= argc || !argv[index])
            continue;
         const char* argument = argv[index];
         if (argument[0] == StringTagPrefixByte)
         {
            // A tagged argument is already expanded: its text follows the first blank.
            const char* space = dStrchr(argument, ' ');
            argument = space ? space + 1 : "";
         }
         putText(argument);
      }
   buffer[length] = 0;
}
