// The operating-system side of threads: creating, reaping, naming and binding native threads, and the
// update threads' wake-up objects. Thread, the update threads and the profiler are built on it.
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

   /// Binds the calling thread to the first processor it may run on; false when it cannot.
   bool bindToFirstProcessor();
   /// Gives the thread the processors it had before bindToFirstProcessor.
   void unbindFromFirstProcessor();

   /// For tests: while set, every create is refused as if the system had no resources left.
   void refuseCreationForTesting(bool refuse);
}

/// The wake-up objects of the update threads: descriptors that a waiting thread polls.
namespace NativeWakeUp
{
   /// An auto-reset event, initially not signalled; -1 when the system refuses one.
   int createEvent();
   /// A timer that fires every periodMs, the first time periodMs from now; -1 when refused.
   int createPeriodicTimer(U32 periodMs);
   /// Signals the event; signals made before a wait wakes count as one.
   void signal(int event);
   /// Blocks until one of the descriptors fires and resets each that fired. False at once when a
   /// descriptor is invalid or the wait fails.
   bool waitAny(const int* fds, U32 count);
   void close(int fd);
}

/// What the thread registry does around a fork: the child has only the forking thread, so every other
/// thread's body counts as finished there and nothing waits for it.
namespace ThreadForkHooks
{
   void prepare();
   void parent();
   void child();
}
