// ThreadSafePriorityQueueWithUpdate: a priority queue of work items whose priorities are recomputed
// periodically, so that a change of an item's priority or of its context's bias reaches the order of
// items already waiting.
//
// Beside the main queue (largest priority first) a second queue holds, for each waiting item, a reference
// to its node keyed by the time of its next update (earliest first). Every taker calls updatePriorities
// before it takes; an item whose recomputed priority is unchanged is only rescheduled, one that changed
// is queued anew and its old node claimed, so takers skip it.
//
// T is a ThreadSafeRef to an item type with isCancellationRequested(), getPriority() and getContext();
// the context gives getAccumulatedPriorityBias().
#pragma once

#include "platform/platformTime.h"
#include "platform/threads/threadSafePriorityQueue.h"

template <class T>
class ThreadSafePriorityQueueWithUpdate
{
public:
   typedef ThreadSafePriorityQueue<T, F32, false> MainQueue;
   typedef typename MainQueue::NodeRef MainNodeRef;

   explicit ThreadSafePriorityQueueWithUpdate(U32 updateIntervalMs = 256) : mUpdateInterval(updateIntervalMs) {}

   U32 getUpdateInterval() const { return mUpdateInterval; }

   /// Queues the element and schedules its first update one interval from now. Times are 64-bit
   /// milliseconds, so that the updates never stop at the wrap of a 32-bit clock (after 49.7 days).
   void insert(F32 priority, const T& element) { insert(priority, element, Platform::getRealMilliseconds64()); }
   void insert(F32 priority, const T& element, U64 nowMs)
   {
      MainNodeRef node;
      mQueue.insert(priority, element, &node);
      mUpdateQueue.insert(nowMs + mUpdateInterval, node);
   }

   /// Recomputes the priority of every item whose update is due.
   void updatePriorities() { updatePriorities(Platform::getRealMilliseconds64()); }
   void updatePriorities(U64 nowMs)
   {
      MainNodeRef node;
      while (mUpdateQueue.takeNext(node, nowMs))
      {
         if (!node)
            continue;
         T element(node->element);
         if (!element || MainQueue::isClaimed(node.ptr()))
            continue;
         if (element->isCancellationRequested())
         {
            // Nothing will run it: let its node give the item up now rather than when it is swept.
            if (MainQueue::claim(node.ptr()))
               node->element = nullptr;
            continue;
         }
         const F32 priority = mPriorityOffset + element->getPriority() * element->getContext()->getAccumulatedPriorityBias();
         if (priority == node->key)
         {
            mUpdateQueue.insert(nowMs + mUpdateInterval, node);
            continue;
         }
         // Claim the old node before queueing the item anew: a taker that claimed it first runs the
         // item, and queueing it again would run it twice.
         if (MainQueue::claim(node.ptr()))
            insert(priority, element, nowMs);
      }
      node = nullptr;
   }

   bool takeNext(T& out, F32 bound = MainQueue::tailKey()) { return mQueue.takeNext(out, bound); }
   bool isEmpty() const { return mQueue.isEmpty(); }

private:
   MainQueue mQueue;
   U32 mUpdateInterval;
   F32 mPriorityOffset = 0.0f;
   ThreadSafePriorityQueue<MainNodeRef, U64, true> mUpdateQueue;
};
