// ThreadSafeDeque: an unbounded double-ended queue that any number of threads may push to and pop from at
// both ends without locks. T is one word: a character, a pointer, or a ThreadSafeRef (which holds its own
// reference while it sits in the deque).
//
// The two ends live in one anchor record (left node, right node, and whether a push at one end still has
// to link its neighbour to it). An anchor is never changed: every operation installs a new one with one
// compare-and-swap, so the word still naming the anchor a thread read means nothing changed since. A push
// links the new node to its neighbour first, publishes the anchor, then completes the neighbour's link
// (any thread that finds an anchor in that state completes it before doing its own work); a pop clears
// the new end's link to the node it took, so that no link inside the deque names a recycled node. Nodes
// and anchors are counted and recycled through free lists of the deque's own; they return to the heap
// only when the deque is destroyed.
#pragma once

#include "platform/threads/threadSafeFreeList.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>
#include <cstdint>

/// The default pause points of ThreadSafeDeque: none. A test passes a class of its own to hold a thread
/// at a step where another thread's work in between matters.
struct ThreadSafeDequeNoPauses
{
   /// In a push's completion, after the anchor was last seen unchanged and before the link is set.
   static void beforeLinking() {}
   /// In a pop that took its node, before the new end's link to that node is cleared.
   static void beforeClearing() {}
};

template <class T, class Pauses = ThreadSafeDequeNoPauses>
class ThreadSafeDeque
{
public:
   ThreadSafeDeque() = default;
   /// Pops every element; no other thread may be using the deque.
   ~ThreadSafeDeque()
   {
      T value;
      while (tryPopFront(value))
      {
      }
      mAnchor.release();
      mAnchors.freeAll();
      mNodes.freeAll();
   }
   ThreadSafeDeque(const ThreadSafeDeque&) = delete;
   ThreadSafeDeque& operator=(const ThreadSafeDeque&) = delete;

   void pushFront(const T& value) { push(value, Left); }
   void pushBack(const T& value) { push(value, Right); }
   /// True and the element when one was taken; false, with nothing changed, when the deque was empty.
   bool tryPopFront(T& out) { return pop(out, Left); }
   bool tryPopBack(T& out) { return pop(out, Right); }
   bool isEmpty() const { return !mAnchor; }

private:
   enum Side
   {
      Left = 0,
      Right = 1,
   };
   enum Status : U32
   {
      Stable = 0,
      PushedLeft = 1,  ///< the left node's right neighbour may not link back to it yet
      PushedRight = 2, ///< the right node's left neighbour may not link to it yet
   };

   struct Node;
   struct Anchor;
   struct NodeReturn
   {
      static constexpr bool deferred = false;
      static void destroy(Node* node);
   };
   struct AnchorReturn
   {
      static constexpr bool deferred = false;
      static void destroy(Anchor* anchor);
   };

   struct Node : ThreadSafeRefCount<Node, NodeReturn>
   {
      std::atomic<uintptr_t> freeLink{0};
      ThreadSafeDeque* owner = nullptr;
      std::atomic<uintptr_t> link[2] = {}; ///< neighbours (not counted), by Side
      T value{};
   };

   /// Holds a reference on both of its nodes.
   struct Anchor : ThreadSafeRefCount<Anchor, AnchorReturn>
   {
      std::atomic<uintptr_t> freeLink{0};
      ThreadSafeDeque* owner = nullptr;
      Node* end[2] = {};
      Status status = Stable;
   };

   static Side other(Side side) { return side == Left ? Right : Left; }
   static Status pushedStatus(Side side) { return side == Left ? PushedLeft : PushedRight; }
   static uintptr_t wordOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

   Anchor* readAnchor() { return ThreadSafeRef<Anchor>::acquire(mAnchor.word()); }
   bool anchorIs(const Anchor* anchor) const { return mAnchor.word().load() == wordOf(anchor); }
   static void drop(Anchor* anchor) { ThreadSafeRef<Anchor>::releasePointer(anchor); }
   static void drop(Node* node) { ThreadSafeRef<Node>::releasePointer(node); }

   Anchor* makeAnchor(Node* left, Node* right, Status status)
   {
      Anchor* anchor = mAnchors.alloc();
      anchor->owner = this;
      anchor->end[Left] = left;
      anchor->end[Right] = right;
      anchor->status = status;
      if (left)
         left->addRef();
      if (right)
         right->addRef();
      return anchor;
   }

   /// Replaces the anchor the caller read by a new one (null: empty); false when it changed meanwhile.
   bool replaceAnchor(Anchor* expected, Anchor* replacement)
   {
      return mAnchor.trySetFromTo(expected, replacement);
   }

   void push(const T& value, Side side)
   {
      Node* node = mNodes.alloc(); // its reference is the deque's, dropped by the pop that takes it
      node->owner = this;
      node->link[Left].store(0);
      node->link[Right].store(0);
      node->value = value;
      node->addRef(); // this push's own, while it still works on the node
      for (;;)
      {
         Anchor* anchor = readAnchor();
         bool done = false;
         if (!anchor)
         {
            Anchor* first = makeAnchor(node, node, Stable);
            done = replaceAnchor(nullptr, first);
            drop(first);
         }
         else if (anchor->status == Stable)
         {
            // The new end's inner neighbour is the old end.
            node->link[other(side)].store(wordOf(anchor->end[side]));
            Anchor* pushed = side == Left ? makeAnchor(node, anchor->end[Right], PushedLeft)
                                          : makeAnchor(anchor->end[Left], node, PushedRight);
            done = replaceAnchor(anchor, pushed);
            if (done)
               stabilize(pushed);
            drop(pushed);
         }
         else
            stabilize(anchor);
         drop(anchor);
         if (done)
            break;
      }
      drop(node);
   }

   bool pop(T& out, Side side)
   {
      for (;;)
      {
         Anchor* anchor = readAnchor();
         if (!anchor)
            return false;
         Node* taken = anchor->end[side];
         bool done = false;
         if (anchor->end[Left] == anchor->end[Right])
            done = replaceAnchor(anchor, nullptr);
         else if (anchor->status == Stable)
         {
            Node* inner = ThreadSafeRef<Node>::acquire(taken->link[other(side)]);
            if (inner)
            {
               Anchor* smaller = side == Left ? makeAnchor(inner, anchor->end[Right], Stable)
                                              : makeAnchor(anchor->end[Left], inner, Stable);
               done = replaceAnchor(anchor, smaller);
               drop(smaller);
               // The new end's link to the node taken is stale now: clear it while the node taken is
               // still held, so that no link inside the deque ever names a node on the free list.
               if (done)
               {
                  Pauses::beforeClearing();
                  uintptr_t stale = wordOf(taken);
                  inner->link[side].compare_exchange_strong(stale, 0);
               }
               drop(inner);
            }
         }
         else
            stabilize(anchor);
         if (done)
         {
            // Only this thread took the node; the anchor read still holds it.
            out = taken->value;
            taken->value = T();
            drop(taken); // the deque's reference
         }
         drop(anchor);
         if (done)
            return true;
      }
   }

   /// Completes the pending link of an anchor left by a push, then marks it stable.
   void stabilize(Anchor* anchor)
   {
      if (anchor->status == Stable)
         return;
      const Side side = anchor->status == PushedLeft ? Left : Right;
      Node* pushed = anchor->end[side];
      Node* neighbour = ThreadSafeRef<Node>::acquire(pushed->link[other(side)]);
      if (!neighbour)
         return;
      bool linked = false;
      if (anchorIs(anchor))
      {
         // The node the link names now is held until the link is replaced. Without that hold, this
         // thread could stall here while the anchor moves on, that node is popped and recycled, and a
         // later push links the same address again: the compare-and-swap would then succeed and point
         // the link at this anchor's node, long gone from the deque. A held node cannot be recycled,
         // and pops clear the links that name the nodes they take, so the value seen cannot come back.
         std::atomic<uintptr_t>& back = neighbour->link[side];
         uintptr_t current = 0;
         Node* named = ThreadSafeRef<Node>::acquire(back, &current);
         if (current == wordOf(pushed))
            linked = true;
         else if (anchorIs(anchor))
         {
            Pauses::beforeLinking();
            linked = back.compare_exchange_strong(current, wordOf(pushed));
         }
         drop(named);
      }
      drop(neighbour);
      if (!linked)
         return;
      Anchor* stable = makeAnchor(anchor->end[Left], anchor->end[Right], Stable);
      replaceAnchor(anchor, stable);
      drop(stable);
   }

   ThreadSafeRef<Anchor> mAnchor;
   ThreadSafeFreeList<Node> mNodes;
   ThreadSafeFreeList<Anchor> mAnchors;
};

template <class T, class Pauses>
void ThreadSafeDeque<T, Pauses>::NodeReturn::destroy(Node* node)
{
   node->value = T();
   node->owner->mNodes.free(node);
}

template <class T, class Pauses>
void ThreadSafeDeque<T, Pauses>::AnchorReturn::destroy(Anchor* anchor)
{
   drop(anchor->end[Left]);
   drop(anchor->end[Right]);
   anchor->end[Left] = anchor->end[Right] = nullptr;
   anchor->owner->mAnchors.free(anchor);
}
