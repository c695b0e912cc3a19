// The operating-system side of threads: creating, reaping and naming native threads. Thread and the
// update threads are built on it; nothing else should need it.
#pragma once

#include "platform/types.h"

namespace NativeThread
{
   typedef void (*Entry)(void* context);

   /// Starts a thread running entry(context). A detached thread releases its own resources when it ends;
   /// a joinable one is reaped by join. False when the system refuses the thread.
   bool create(Entry entry, void* context, bool detached, U64& handle);
   /// Waits for a joinable thread to end and releases it.
   void join(U64 handle);
   /// Whether the handle is the calling thread's.
   bool isCurrent(U64 handle);
   /// The kernel's id of the calling thread.
   U32 currentId();
   /// Names the calling thread (the system keeps the first 15 bytes).
   void setCurrentName(const char* name);

   /// For tests: while set, every create is refused as if the system had no resources left.
   void refuseCreationForTesting(bool refuse);
}

/// What the thread registry does around a fork: the child has only the forking thread, so every other
/// thread's body counts as finished there and nothing waits for it.
namespace ThreadForkHooks
{
   void prepare();
   void parent();
   void child();
}
