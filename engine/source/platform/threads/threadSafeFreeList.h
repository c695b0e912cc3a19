// ThreadSafeFreeList: a lock-free stack of recycled nodes, so that node memory is reused rather than given
// back to the heap while its container lives.
//
// Node is counted (ThreadSafeRefCount<Node, ...>) and has a word `freeLink` that chains it while it is
// free. A free node reads 1 (deleted, no references); a thread that still reaches it through a stale word
// only adds and removes pairs of 2, which the deleted flag makes harmless. Nodes go back to the heap only
// in freeAll, when no thread can reach them any more.
#pragma once

#include "platform/threads/threadSafeRefCount.h"

#include <atomic>
#include <cstdint>

template <class Node>
class ThreadSafeFreeList
{
public:
   ThreadSafeFreeList() = default;
   ~ThreadSafeFreeList() { freeAll(); }
   ThreadSafeFreeList(const ThreadSafeFreeList&) = delete;
   ThreadSafeFreeList& operator=(const ThreadSafeFreeList&) = delete;

   /// A node with one reference, owned by the caller: a recycled one, or a new value-initialised one.
   /// A recycled node keeps the fields it had; the caller sets them.
   Node* alloc()
   {
      for (;;)
      {
         Node* node = ThreadSafeRef<Node>::acquire(mTop);
         if (!node)
         {
            node = new Node();
            node->addRef();
            return node;
         }
         // While this thread holds a reference the node cannot come back to the list, so the top still
         // being this node means its link is current.
         uintptr_t expected = reinterpret_cast<uintptr_t>(node);
         if (mTop.compare_exchange_strong(expected, node->freeLink.load()))
         {
            node->refCountWord().fetch_sub(1); // clears the deleted flag; the acquired reference stays
            return node;
         }
         ThreadSafeRef<Node>::releasePointer(node);
      }
   }

   /// Puts back a node whose last reference has been released.
   void free(Node* node)
   {
      uintptr_t top = mTop.load();
      do
         node->freeLink.store(top);
      while (!mTop.compare_exchange_weak(top, reinterpret_cast<uintptr_t>(node)));
   }

   /// Gives every free node back to the heap. No other thread may be using the list.
   void freeAll()
   {
      uintptr_t word = mTop.exchange(0);
      while (Node* node = reinterpret_cast<Node*>(word))
      {
         word = node->freeLink.load();
         delete node;
      }
   }

   /// Nodes on the list now (a walk; for tests of a quiet list).
   U32 size() const
   {
      U32 count = 0;
      for (uintptr_t word = mTop.load(); word; word = reinterpret_cast<Node*>(word)->freeLink.load())
         ++count;
      return count;
   }

private:
   std::atomic<uintptr_t> mTop{0};
};
