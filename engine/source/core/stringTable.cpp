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

   // Length of text, or n when no terminator comes within the first n bytes.
   U32 boundedLength(const char* text, U32 n)
   {
      U32 len = 0;
      while (len < n && text[len])
         ++len;
      return len;
   }

   // Compares an entry with exactly length bytes of chars; the entry must end there too.
   bool entryEquals(const char* entry, const char* chars, U32 length, bool caseSensitive)
   {
      for (U32 i = 0; i < length; ++i)
      {
         const U8 a = U8(entry[i]), b = U8(chars[i]);
         if (a == 0)
            return false;
         if (caseSensitive ? a != b : foldCase(a) != foldCase(b))
            return false;
      }
      return entry[length] == 0;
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
      if (entryEquals(node->val, chars, length, caseSensitive))
         return node->val;
   return nullptr;
}

StringTableEntry StringTable::add(const char* chars, U32 length, U32 hash)
{
   Node* node = static_cast<Node*>(mMempool.alloc(sizeof(Node)));
   node->val = static_cast<char*>(mMempool.alloc(S32(length + 1)));
   dMemcpy(node->val, chars, length);
   node->val[length] = 0;
   node->next = nullptr;

   Node** walk = &mBuckets[hash % mNumBuckets];
   while (*walk)
      walk = &(*walk)->next;
   *walk = node;

   if (++mItemCount > 2 * mNumBuckets)
      resize(4 * mNumBuckets - 1);
   return node->val;
}

StringTableEntry StringTable::insert(const char* text, bool caseSensitive)
{
   if (!text)
      text = "";
   StringTable& table = get();
   const U32 length = U32(dStrlen(text));
   const U32 hash = hashString(text);
   if (StringTableEntry found = table.find(text, length, hash, caseSensitive))
      return found;
   return table.add(text, length, hash);
}

// Interning from a pointer and a length needs no scratch copy, so any length works.
StringTableEntry StringTable::insertn(const char* chars, U32 n, bool caseSensitive)
{
   if (!chars)
      return insert(nullptr, caseSensitive);
   StringTable& table = get();
   const U32 length = boundedLength(chars, n);
   const U32 hash = hashStringN(chars, length);
   if (StringTableEntry found = table.find(chars, length, hash, caseSensitive))
      return found;
   return table.add(chars, length, hash);
}

StringTableEntry StringTable::lookup(const char* text, bool caseSensitive)
{
   if (!text)
      return nullptr;
   StringTable& table = get();
   return table.find(text, U32(dStrlen(text)), hashString(text), caseSensitive);
}

StringTableEntry StringTable::lookupn(const char* chars, U32 n, bool caseSensitive)
{
   if (!chars)
      return nullptr;
   StringTable& table = get();
   const U32 length = boundedLength(chars, n);
   return table.find(chars, length, hashStringN(chars, length), caseSensitive);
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
      const U32 bucket = hashString(list->val) % newCount;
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
