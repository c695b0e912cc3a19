// The interned string table: chained buckets, nodes and characters from one chunk allocator.
#include "core/stringTable.h"

namespace
{
   StringTable* sTable = nullptr;

   const U8* hashTable()
   {
      static U8 table[256];
      static bool built = false;
      if (!built)
      {
         for (U32 c = 0; c < 256; ++c)
         {
            const U32 lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
            table[c] = U8(lower * lower);
         }
         built = true;
      }
      return table;
   }

   inline U8 foldCase(U8 c)
   {
      return (c >= 'A' && c <= 'Z') ? U8(c - 'A' + 'a') : c;
   }

   // The hash that places an entry in its bucket: h * 31 + byte over the case-folded bytes, so that texts
   // equal ignoring case share a chain. hashString keeps its own definition for its other users; its values
   // cluster for names that differ only in trailing digits ("arr0" ... "arr99999"), which would leave most
   // buckets empty. Here such names get distinct, neighbouring values: an array walked by its index visits
   // the buckets in order, and the nodes (allocated in order of first use) with them, which keeps a large
   // table's walks in cache. 31 shares no factor with any of the bucket counts the table grows through
   // (29, then 4n - 1), so every byte counts in the bucket. Measures the text on the way: at most limit
   // bytes, stopping at a terminator.
   U32 bucketHash(const char* text, U32 limit, U32* length)
   {
      U32 h = 0;
      U32 len = 0;
      for (const U8* p = reinterpret_cast<const U8*>(text); len < limit && p[len]; ++len)
         h = h * 31 + foldCase(p[len]);
      *length = len;
      return h;
   }

   // Compares an entry's length bytes with chars.
   bool entryEquals(const char* entry, const char* chars, U32 length, bool caseSensitive)
   {
      if (caseSensitive)
         return dMemcmp(entry, chars, length) == 0;
      for (U32 i = 0; i < length; ++i)
         if (U8(entry[i]) != U8(chars[i]) && foldCase(U8(entry[i])) != foldCase(U8(chars[i])))
            return false;
      return true;
   }
}

U32 hashString(const char* text)
{
   if (!text)
      return 0xFFFFFFFFu;
   const U8* table = hashTable();
   U32 h = 0;
   for (const U8* p = reinterpret_cast<const U8*>(text); *p; ++p)
      h = (h << 1) ^ table[*p];
   return h;
}

U32 hashStringN(const char* text, U32 n)
{
   if (!text)
      return 0xFFFFFFFFu;
   const U8* table = hashTable();
   U32 h = 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   for (U32 i = 0; i < n && p[i]; ++i)
      h = (h << 1) ^ table[p[i]];
   return h;
}

StringTable::StringTable() : mNumBuckets(29), mItemCount(0), mMempool(DataChunker::ChunkSize)
{
   mBuckets = static_cast<Node**>(dMalloc(sizeof(Node*) * mNumBuckets));
   for (U32 i = 0; i < mNumBuckets; ++i)
      mBuckets[i] = nullptr;
}

StringTable::~StringTable()
{
   dFree(mBuckets);
}

void StringTable::create()
{
   if (!sTable)
      sTable = new StringTable;
}

void StringTable::destroy()
{
   delete sTable;
   sTable = nullptr;
}

StringTable& StringTable::get()
{
   create();
   return *sTable;
}

StringTableEntry StringTable::find(const char* chars, U32 length, U32 hash, bool caseSensitive) const
{
   for (Node* node = mBuckets[hash % mNumBuckets]; node; node = node->next)
      if (node->hash == hash && node->length == length && entryEquals(node->text(), chars, length, caseSensitive))
         return node->text();
   return nullptr;
}

StringTableEntry StringTable::add(const char* chars, U32 length, U32 hash)
{
   Node* node = static_cast<Node*>(mMempool.alloc(S32(sizeof(Node) + length + 1)));
   node->next = nullptr;
   node->hash = hash;
   node->length = length;
   dMemcpy(node->text(), chars, length);
   node->text()[length] = 0;

   Node** walk = &mBuckets[hash % mNumBuckets];
   while (*walk)
      walk = &(*walk)->next;
   *walk = node;

   if (++mItemCount > 2 * mNumBuckets)
      resize(4 * mNumBuckets - 1);
   return node->text();
}

StringTableEntry StringTable::insert(const char* text, bool caseSensitive)
{
   return insertn(text ? text : "", U32_MAX, caseSensitive);
}

StringTableEntry StringTable::insertn(const char* chars, U32 n, bool caseSensitive)
{
   if (!chars)
      return insert(nullptr, caseSensitive);
   StringTable& table = get();
   U32 length = 0;
   const U32 hash = bucketHash(chars, n, &length);
   if (StringTableEntry found = table.find(chars, length, hash, caseSensitive))
      return found;
   return table.add(chars, length, hash);
}

StringTableEntry StringTable::lookup(const char* text, bool caseSensitive)
{
   return text ? lookupn(text, U32_MAX, caseSensitive) : nullptr;
}

StringTableEntry StringTable::lookupn(const char* chars, U32 n, bool caseSensitive)
{
   if (!chars)
      return nullptr;
   StringTable& table = get();
   U32 length = 0;
   const U32 hash = bucketHash(chars, n, &length);
   return table.find(chars, length, hash, caseSensitive);
}

void StringTable::resize(U32 newCount)
{
   StringTable& table = get();
   if (newCount == 0)
      return;

   // Unhook every node onto one list (the last walked on top), then push each onto the head of its new
   // bucket: the two reversals cancel, so entries that share a bucket keep their order.
   Node* list = nullptr;
   for (U32 i = 0; i < table.mNumBuckets; ++i)
   {
      Node* walk = table.mBuckets[i];
      while (walk)
      {
         Node* next = walk->next;
         walk->next = list;
         list = walk;
         walk = next;
      }
   }

   table.mBuckets = static_cast<Node**>(dRealloc(table.mBuckets, sizeof(Node*) * newCount));
   for (U32 i = 0; i < newCount; ++i)
      table.mBuckets[i] = nullptr;
   table.mNumBuckets = newCount;

   while (list)
   {
      Node* next = list->next;
      const U32 bucket = list->hash % newCount;
      list->next = table.mBuckets[bucket];
      table.mBuckets[bucket] = list;
      list = next;
   }
}

U32 StringTable::getItemCount()
{
   return get().mItemCount;
}

U32 StringTable::getBucketCount()
{
   return get().mNumBuckets;
}

StringTableEntry StringTable::EmptyString()
{
   return insert("");
}
