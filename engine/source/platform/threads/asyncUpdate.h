// Background service of polled objects: an AsyncUpdateList holds objects that want periodic service, and
// an AsyncUpdateThread runs one pass over it each time it is woken (AsyncPeriodicUpdateThread also wakes
// on a timer). The sound devices keep their streaming buffers filled this way.
//
// Owners start the thread, call triggerUpdate whenever there is work, and to stop it set shouldStop,
// trigger, and join before releasing it. Objects may be added from any thread; one thread at a time runs
// process. update implementations run on the update thread and must not block.
#pragma once

#include "core/util/str.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadSafeDeque.h"
#include "platform/threads/threadSafeRefCount.h"

/// An object that wants periodic service.
class IPolled
{
public:
   virtual ~IPolled() = default;
   /// One service; true to stay in the list for the next pass, false to leave it.
   virtual bool update() = 0;
};

class AsyncUpdateList : public ThreadSafeRefCount<AsyncUpdateList>
{
public:
   virtual ~AsyncUpdateList() = default;

   /// One pass: every object present at the start is served at most once, in order; those whose update
   /// returns false leave the list. With a time-out (-1: none) the pass stops once the deadline is reached,
   /// checked after each object, so a time-out of 0 serves exactly one.
   virtual void process(S32 timeOutMs = -1);
   /// Puts the object at the back of the list.
   virtual void add(IPolled* object);

protected:
   ThreadSafeDeque<IPolled*> mUpdateList;
};

class AsyncUpdateThread : public Thread, public ThreadSafeRefCount<AsyncUpdateThread>
{
public:
   /// Not started: the owner calls start.
   AsyncUpdateThread(const String& name, AsyncUpdateList* updateList);
   /// Stops and joins a running body before closing the wake-up objects.
   ~AsyncUpdateThread() override;

   void run(void* arg = nullptr) override;
   /// Blocks until woken; the wake-up resets itself.
   virtual void waitForEventAndReset();
   /// Wakes the thread for one pass (several triggers before it wakes count as one).
   virtual void triggerUpdate();

   const String& getName() const { return mName; }

protected:
   /// Stops a running body and waits for it; derived destructors call it before closing their own
   /// wake-up objects.
   void stopAndJoin();
   /// Waits for any of the descriptors to become readable and drains each that did.
   void waitForAny(const int* fds, U32 count);

   String mName;
   int mUpdateEvent = -1; ///< an eventfd: written to signal, read to reset
   ThreadSafeRef<AsyncUpdateList> mUpdateList;
};

class AsyncPeriodicUpdateThread : public AsyncUpdateThread
{
public:
   /// Also wakes every periodMs, the first time periodMs after construction.
   AsyncPeriodicUpdateThread(const String& name, AsyncUpdateList* updateList, U32 periodMs);
   ~AsyncPeriodicUpdateThread() override;

   void waitForEventAndReset() override;

private:
   int mUpdateTimer = -1; ///< a periodic timerfd
};
