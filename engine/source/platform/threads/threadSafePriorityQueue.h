// ThreadSafePriorityQueue: a lock-free priority queue, a skip list of four levels that any number of
// threads insert into and take the best element from at once.
//
// A node is taken by claiming it: one compare-and-swap sets the claimed bit of its level word, so exactly
// one taker gets each element. Removal is lazy: a claimed node stays linked until it is the head's
// successor at a level, where a sweep unlinks it, or until a search finds its link marked (tagged) for
// unlinking and unlinks it from its predecessor on the way. Equal keys leave in insertion order. Nodes are
// counted and recycled through one free list per level, shared by every queue of the same type; they go
// back to the heap at program exit.
//
// T is one word: a plain value, or a ThreadSafeRef (which holds its own reference while it is queued). K
// is F32 or U32; SmallestFirst picks the direction.
#pragma once

#include "platform/threads/threadSafeFreeList.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace ThreadSafePriorityQueueLevels
{
   /// The random level of a new node, 0 to 3: one more level for every draw below one half. Each thread
   /// draws from a generator of its own, so inserts on many threads never share generator state.
   U32 drawLevel();
}

template <class T, class K = F32, bool SmallestFirst = false>
class ThreadSafePriorityQueue
{
public:
   static constexpr U32 MaxLevel = 3;
   static constexpr U32 ClaimedBit = 0x80000000u;

   struct Node;
   typedef ThreadSafeRef<Node> NodeRef;

   ThreadSafePriorityQueue()
   {
      Node* head = allocNode(MaxLevel, headKey(), T());
      Node* tail = allocNode(MaxLevel, tailKey(), T());
      mHead = head;
      mTail = tail;
      for (U32 i = 0; i <= MaxLevel; ++i)
         head->next[i] = tail;
      NodeRef::releasePointer(head);
      NodeRef::releasePointer(tail);
   }
   /// No other thread may be using the queue.
   ~ThreadSafePriorityQueue()
   {
      // Every node still linked at any level is held here, then all links are dropped at once, so that
      // releasing a long queue does not recurse and nodes linked in different orders at two levels free.
      std::vector<NodeRef> nodes;
      for (U32 level = 0; level <= MaxLevel; ++level)
         for (NodeRef n(mHead->next[level]); n && n.ptr() != mTail.ptr(); n = NodeRef(n->next[level]))
            nodes.push_back(n);
      for (U32 i = 0; i <= MaxLevel; ++i)
         mHead->next[i] = nullptr;
      for (NodeRef& n : nodes)
         for (U32 i = 0; i <= MaxLevel; ++i)
            n->next[i] = nullptr;
      nodes.clear();
      mHead = nullptr;
      mTail = nullptr;
   }
   ThreadSafePriorityQueue(const ThreadSafePriorityQueue&) = delete;
   ThreadSafePriorityQueue& operator=(const ThreadSafePriorityQueue&) = delete;

   /// The key of the tail: a bound that lets takeNext take anything.
   static constexpr K tailKey()
   {
      if constexpr (SmallestFirst)
         return std::numeric_limits<K>::max();
      else
         return std::numeric_limits<K>::lowest();
   }
   static constexpr K headKey()
   {
      if constexpr (SmallestFirst)
         return std::numeric_limits<K>::lowest();
      else
         return std::numeric_limits<K>::max();
   }

   /// Queues the element; never fails. outNode, when given, receives a reference to the new node.
   void insert(K key, const T& element, NodeRef* outNode = nullptr)
   {
      Node* node = allocNode(ThreadSafePriorityQueueLevels::drawLevel(), key, element);
      const U32 top = node->levelWord.load() & ~ClaimedBit;
      for (U32 i = 0; i <= top; ++i)
      {
         for (;;)
         {
            sweep();
            NodeRef prev = mHead;
            NodeRef next;
            for (S32 l = MaxLevel; l >= S32(i); --l)
               findInsertionPoint(prev, next, U32(l), key);
            node->next[i] = next;
            // prev was marked for unlinking after the search: link behind it no more.
            if (prev->next[i].isTagged())
            {
               node->next[i] = nullptr;
               continue;
            }
            if (prev->next[i].trySetFromTo(next, node, NodeRef::TAG_FailIfSet))
               break;
            node->next[i] = nullptr;
         }
      }
      if (outNode)
         *outNode = node;
      NodeRef::releasePointer(node);
   }

   /// Takes the best element when its key is no worse than the bound (pass tailKey() for anything).
   /// False, with the queue unchanged, when it is empty or its best key is beyond the bound.
   bool takeNext(T& out, K bound = tailKey())
   {
      NodeRef prev = mHead;
      NodeRef next;
      readSuccessor(prev, next, 0);
      while (next.ptr() != mTail.ptr())
      {
         if (comesBefore(bound, next->key))
            return false;
         U32 level = next->levelWord.load();
         if (!(level & ClaimedBit) && next->levelWord.compare_exchange_strong(level, level | ClaimedBit))
         {
            sweep();
            out = next->element;
            next->element = T();
            return true;
         }
         readSuccessor(prev, next, 0);
      }
      return false;
   }

   /// True when no node follows the head (claimed nodes not yet swept count as present).
   bool isEmpty() const { return mHead->next[0] == mTail; }

   // --- for the queue with updates ---------------------------------------------------------------------

   /// Marks a node taken; true for the one caller that claimed it.
   static bool claim(Node* node)
   {
      U32 level = node->levelWord.load();
      return !(level & ClaimedBit) && node->levelWord.compare_exchange_strong(level, level | ClaimedBit);
   }
   static bool isClaimed(const Node* node) { return (node->levelWord.load() & ClaimedBit) != 0; }

   struct NodeReturn
   {
      static constexpr bool deferred = false;
      static void destroy(Node* node);
   };

   struct Node : ThreadSafeRefCount<Node, NodeReturn>
   {
      std::atomic<uintptr_t> freeLink{0};
      K key{};
      std::atomic<U32> levelWord{0}; ///< the top level, and ClaimedBit once a taker has it
      T element{};
      NodeRef next[MaxLevel + 1];
   };

   /// Nodes waiting on the free list of a level (for tests of a quiet queue).
   static U32 freeNodes(U32 level) { return sFree.lists[level].size(); }

private:
   /// One free list per level, shared by every queue of this type. At program exit the lists are
   /// disabled and emptied; a node released after that goes straight back to the heap.
   struct FreeLists
   {
      constexpr FreeLists() = default;
      ~FreeLists()
      {
         disabled.store(true);
         for (ThreadSafeFreeList<Node>& list : lists)
            list.freeAll();
      }
      std::atomic<bool> disabled{false};
      ThreadSafeFreeList<Node> lists[MaxLevel + 1];
   };
   static inline constinit FreeLists sFree;

   /// a ranks strictly before b in taking order.
   static bool comesBefore(K a, K b)
   {
      if constexpr (SmallestFirst)
         return a < b;
      else
         return a > b;
   }

   static Node* allocNode(U32 level, K key, const T& element)
   {
      Node* node = sFree.disabled.load() ? nullptr : sFree.lists[level].alloc();
      if (!node)
      {
         node = new Node();
         node->addRef();
      }
      node->key = key;
      node->levelWord.store(level);
      node->element = element;
      for (U32 i = 0; i <= MaxLevel; ++i)
         node->next[i] = nullptr;
      return node;
   }

   /// next := prev's successor at the level, stepping over claimed nodes. A claimed node whose link is
   /// marked is being unlinked: it is unlinked here from prev (or the walk restarts at the head when prev
   /// itself is marked), so no search ever waits on a sweep that cannot run.
   void readSuccessor(NodeRef& prev, NodeRef& next, U32 level)
   {
      for (;;)
      {
         next = NodeRef(prev->next[level]); // a copy starts untagged
         if (!next)
         {
            // prev has been unlinked at this level meanwhile: start again from the head.
            prev = mHead;
            continue;
         }
         if (next.ptr() == mTail.ptr() || !isClaimed(next.ptr()))
            return;
         if (next->next[level].isTagged())
         {
            NodeRef after = next->next[level];
            if (prev->next[level].trySetFromTo(next, after, NodeRef::TAG_FailIfSet))
            {
               cut(next.ptr(), level);
               continue;
            }
            if (prev->next[level].isTagged())
               prev = mHead;
            continue;
         }
         prev = next;
      }
   }

   /// Moves prev and next along the level to where a node of the key goes: after every node whose key
   /// it does not come before.
   void findInsertionPoint(NodeRef& prev, NodeRef& next, U32 level, K key)
   {
      readSuccessor(prev, next, level);
      while (next.ptr() != mTail.ptr() && !comesBefore(key, next->key))
      {
         prev = next;
         readSuccessor(prev, next, level);
      }
   }

   /// After the one unlinking that took a marked node out of a level: its link there becomes a marked
   /// null, so unlinked nodes hold no references on one another (with equal keys, or nodes stepped over
   /// while claimed, two nodes can follow each other in opposite order at two levels) and a search still
   /// standing on it starts again from the head.
   static void cut(Node* node, U32 level) { node->next[level].release(); }

   /// Unlinks the claimed nodes that directly follow the head, from the top level down.
   void sweep()
   {
      for (S32 level = MaxLevel; level >= 0; --level)
      {
         NodeRef n(mHead->next[level]);
         while (n && n.ptr() != mTail.ptr() && isClaimed(n.ptr()))
         {
            // Freeze n's own link first: no insert can link behind n any more.
            while (!n->next[level].isTagged())
            {
               NodeRef after = n->next[level];
               if (n->next[level].trySetFromTo(after, after, NodeRef::TAG_Set))
                  break;
            }
            NodeRef after = n->next[level];
            if (mHead->next[level].trySetFromTo(n, after, NodeRef::TAG_FailIfSet))
               cut(n.ptr(), level);
            n = NodeRef(mHead->next[level]);
         }
      }
   }

   NodeRef mHead;
   NodeRef mTail;
};

template <class T, class K, bool SmallestFirst>
void ThreadSafePriorityQueue<T, K, SmallestFirst>::NodeReturn::destroy(Node* node)
{
   for (U32 i = 0; i <= MaxLevel; ++i)
      node->next[i] = nullptr;
   node->element = T();
   const U32 level = node->levelWord.load() & ~ClaimedBit;
   node->levelWord.store(level);
   if (sFree.disabled.load())
      delete node;
   else
      sFree.lists[level].free(node);
}
