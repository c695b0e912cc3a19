// Deferred reclamation: a heap object that another thread may still be reaching through a shared
// reference word is freed only once no such reach can still be under way.
//
// A thread that reads a shared word and then touches the object behind it (taking a reference) holds a
// Pin for the length of that step. An object whose last reference has gone is retired: it is freed at once
// when no thread is pinned, and otherwise by the first retire or unpin after every thread that was pinned
// at that moment has let go. Pins are short and nest; they take no lock and make no system call.
//
// Use it for objects deleted to the heap (ThreadSafeRefCount with DeleteSingle does); container nodes do
// not need it, because they are recycled through their free lists and never go back to the heap while
// their container lives.
#pragma once

#include "platform/types.h"

namespace DeferredReclamation
{
   typedef void (*Deleter)(void* object);

   /// Hands over an object that no shared word holds any more; deleter(object) runs once it is safe.
   void retire(void* object, Deleter deleter);

   /// Objects retired and not yet freed.
   U32 getPendingCount();

   /// In a forked child: the other threads are gone, so their pins no longer hold anything back.
   void forgetOtherThreadsAfterFork();

   class Pin
   {
   public:
      Pin();
      ~Pin();
      Pin(const Pin&) = delete;
      Pin& operator=(const Pin&) = delete;
   };
}
