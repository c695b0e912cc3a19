// HashTable: a chained hash table with prime bucket counts whose nodes come from a free-list chunker.
//
// Equal keys may be stored more than once (insert); they are kept next to each other in their chain, newest
// first, and stay together when the table grows. insertUnique refuses a key that is present. The load
// stays at or below one entry per bucket. Keys are hashed and compared by a traits type: integers and
// pointers hash to themselves, Strings by their case-sensitive hash (see core/util/str.h for the
// case-insensitive traits).
#pragma once

#include "core/dataChunker.h"
#include "platform/platform.h"

#include <new>
#include <type_traits>
#include <utility>

/// The first bucket count of the engine's prime table greater than n (the last one when none is greater).
U32 getNextBinSize(U32 n);

/// Hash and equality of a key type; specialised for Strings in str.h.
template <class Key, class Enable = void>
struct HashTableKeyTraits;

template <class Key>
struct HashTableKeyTraits<Key, std::enable_if_t<std::is_integral_v<Key> || std::is_enum_v<Key>>>
{
   static U32 hash(Key key)
   {
      const U64 value = U64(key);
      return sizeof(Key) > 4 ? U32(value ^ (value >> 32)) : U32(value);
   }
   static bool equal(Key a, Key b) { return a == b; }
};

template <class Key>
struct HashTableKeyTraits<Key, std::enable_if_t<std::is_pointer_v<Key>>>
{
   static U32 hash(Key key)
   {
      const U64 value = U64(reinterpret_cast<uintptr_t>(key));
      return U32(value ^ (value >> 32));
   }
   static bool equal(Key a, Key b) { return a == b; }
};

template <class Key, class Value, class Traits = HashTableKeyTraits<Key>>
class HashTable
{
public:
   struct Pair
   {
      Key key;
      Value value;
   };

private:
   struct Node
   {
      Node* next;
      Pair pair;
   };

public:
   class Iterator
   {
   public:
      Iterator() = default;
      Pair& operator*() const { return mNode->pair; }
      Pair* operator->() const { return &mNode->pair; }
      const Key& key() const { return mNode->pair.key; }
      Value& value() const { return mNode->pair.value; }
      bool operator==(const Iterator& other) const { return mNode == other.mNode; }
      bool operator!=(const Iterator& other) const { return mNode != other.mNode; }
      Iterator& operator++()
      {
         mNode = mTable->nextNode(mNode);
         return *this;
      }

   private:
      friend class HashTable;
      Iterator(Node* node, const HashTable* table) : mNode(node), mTable(table) {}
      Node* mNode = nullptr;
      const HashTable* mTable = nullptr;
   };

   HashTable() = default;
   ~HashTable() { clear(); }
   HashTable(const HashTable&) = delete;
   HashTable& operator=(const HashTable&) = delete;

   /// Number of entries.
   U32 size() const { return mCount; }
   bool isEmpty() const { return mCount == 0; }
   /// Number of buckets (0 until the first insertion).
   U32 tableSize() const { return mSize; }

   Iterator begin() const { return Iterator(firstNodeFrom(0), this); }
   Iterator end() const { return Iterator(nullptr, this); }

   /// Adds an entry even when the key is present; equal keys stay adjacent, the newest first.
   Iterator insert(const Key& key, const Value& value)
   {
      growForInsert();
      Node** link = &mBuckets[bucketOf(key)];
      for (Node** walk = link; *walk; walk = &(*walk)->next)
         if (Traits::equal((*walk)->pair.key, key))
         {
            link = walk;
            break;
         }
      return Iterator(link_(link, key, value), this);
   }

   /// Adds an entry only when the key is absent; end() when it was present.
   Iterator insertUnique(const Key& key, const Value& value)
   {
      growForInsert();
      Node** link = &mBuckets[bucketOf(key)];
      for (Node* walk = *link; walk; walk = walk->next)
         if (Traits::equal(walk->pair.key, key))
            return end();
      return Iterator(link_(link, key, value), this);
   }

   /// The first (newest) entry with the key, or end(). Further entries with it follow by ++.
   Iterator find(const Key& key) const
   {
      if (!mSize)
         return end();
      for (Node* walk = mBuckets[bucketOf(key)]; walk; walk = walk->next)
         if (Traits::equal(walk->pair.key, key))
            return Iterator(walk, this);
      return end();
   }

   /// The value of the first entry with the key, or null.
   Value* findValue(const Key& key) const
   {
      Iterator it = find(key);
      return it == end() ? nullptr : &it.value();
   }

   U32 count(const Key& key) const
   {
      U32 n = 0;
      if (mSize)
         for (Node* walk = mBuckets[bucketOf(key)]; walk; walk = walk->next)
            if (Traits::equal(walk->pair.key, key))
               ++n;
      return n;
   }

   /// Removes every entry with the key; returns how many were removed.
   U32 erase(const Key& key)
   {
      if (!mSize)
         return 0;
      U32 removed = 0;
      Node** link = &mBuckets[bucketOf(key)];
      while (*link)
      {
         Node* node = *link;
         if (Traits::equal(node->pair.key, key))
         {
            *link = node->next;
            release(node);
            ++removed;
         }
         else
            link = &node->next;
      }
      return removed;
   }

   /// Removes the entry an iterator points at; returns the iterator to the entry after it.
   Iterator erase(Iterator it)
   {
      if (!it.mNode || it.mTable != this)
         return end();
      Node* next = nextNode(it.mNode);
      for (Node** link = &mBuckets[bucketOf(it.mNode->pair.key)]; *link; link = &(*link)->next)
         if (*link == it.mNode)
         {
            *link = it.mNode->next;
            release(it.mNode);
            break;
         }
      return Iterator(next, this);
   }

   /// Destroys every entry and frees the buckets and the node storage.
   void clear()
   {
      for (U32 i = 0; i < mSize; ++i)
         for (Node* walk = mBuckets[i]; walk;)
         {
            Node* next = walk->next;
            walk->pair.~Pair();
            walk = next;
         }
      mNodes.freeBlocks();
      dFree(mBuckets);
      mBuckets = nullptr;
      mSize = 0;
      mCount = 0;
   }

   /// Rehashes into getNextBinSize(n) buckets. Each run of equal keys moves as one unit, in order.
   void resize(U32 n)
   {
      const U32 newSize = getNextBinSize(n);
      Node** buckets = static_cast<Node**>(dMalloc(sizeof(Node*) * newSize));
      for (U32 i = 0; i < newSize; ++i)
         buckets[i] = nullptr;

      for (U32 i = 0; i < mSize; ++i)
      {
         Node* walk = mBuckets[i];
         while (walk)
         {
            Node* runEnd = walk;
            while (runEnd->next && Traits::equal(runEnd->next->pair.key, walk->pair.key))
               runEnd = runEnd->next;
            Node* rest = runEnd->next;
            Node*& head = buckets[Traits::hash(walk->pair.key) % newSize];
            runEnd->next = head;
            head = walk;
            walk = rest;
         }
      }
      dFree(mBuckets);
      mBuckets = buckets;
      mSize = newSize;
   }

private:
   U32 bucketOf(const Key& key) const { return Traits::hash(key) % mSize; }

   void growForInsert()
   {
      if (mCount >= mSize)
         resize(mCount + 1);
   }

   Node* link_(Node** link, const Key& key, const Value& value)
   {
      Node* node = mNodes.alloc();
      new (&node->pair) Pair{key, value};
      node->next = *link;
      *link = node;
      ++mCount;
      return node;
   }

   void release(Node* node)
   {
      node->pair.~Pair();
      mNodes.free(node);
      --mCount;
   }

   Node* firstNodeFrom(U32 bucket) const
   {
      for (U32 i = bucket; i < mSize; ++i)
         if (mBuckets[i])
            return mBuckets[i];
      return nullptr;
   }

   Node* nextNode(Node* node) const
   {
      if (!node)
         return nullptr;
      if (node->next)
         return node->next;
      return firstNodeFrom(bucketOf(node->pair.key) + 1);
   }

   Node** mBuckets = nullptr;
   U32 mSize = 0;
   U32 mCount = 0;
   FreeListChunker<Node> mNodes{512};
};
