// The pass over a list of polled objects, and the update threads that run it when woken.
#include "platform/threads/asyncUpdate.h"

#include "console/console.h"
#include "platform/platformTime.h"
#include "platform/threads/nativeThread.h"

void AsyncUpdateList::process(S32 timeOutMs)
{
   const bool timed = timeOutMs != -1;
   const U32 deadline = timed ? Platform::getRealMilliseconds() + U32(timeOutMs) : 0;
   IPolled* first = nullptr;
   IPolled* object;
   while (mUpdateList.tryPopFront(object))
   {
      if (object == first)
      {
         // Come round again: the pass is over.
         mUpdateList.pushFront(object);
         break;
      }
      if (object->update())
      {
         mUpdateList.pushBack(object);
         if (!first)
            first = object;
      }
      // Wrap-safe: the deadline counts as reached once the clock is at or past it.
      if (timed && S32(Platform::getRealMilliseconds() - deadline) >= 0)
         break;
   }
}

void AsyncUpdateList::add(IPolled* object)
{
   mUpdateList.pushBack(object);
}

AsyncUpdateThread::AsyncUpdateThread(const String& name, AsyncUpdateList* updateList)
   : Thread(nullptr, nullptr, false, false), mName(name), mUpdateEvent(NativeWakeUp::createEvent()),
     mUpdateList(updateList)
{
   if (mUpdateEvent < 0 && Con::isActive())
      Con::warnf("AsyncUpdateThread - %s: no update event; the thread polls every 10 ms instead.", mName.utf8());
}

AsyncUpdateThread::~AsyncUpdateThread()
{
   stopAndJoin();
   NativeWakeUp::close(mUpdateEvent);
   mUpdateEvent = -1;
}

void AsyncUpdateThread::stopAndJoin()
{
   shouldStop.store(1);
   if (mUpdateEvent >= 0)
      NativeWakeUp::signal(mUpdateEvent);
   join();
}

void AsyncUpdateThread::run(void*)
{
   Thread::setName(mName.utf8());
   while (!shouldStop.load())
   {
      waitForEventAndReset();
      if (shouldStop.load())
         return;
      if (AsyncUpdateList* list = mUpdateList.ptr())
         list->process(-1);
   }
}

void AsyncUpdateThread::waitForEventAndReset()
{
   waitForAny(&mUpdateEvent, 1);
}

void AsyncUpdateThread::triggerUpdate()
{
   if (mUpdateEvent >= 0)
      NativeWakeUp::signal(mUpdateEvent);
}

void AsyncUpdateThread::waitForAny(const int* fds, U32 count)
{
   // Without its wake-up objects the thread still serves its list, and still sees shouldStop.
   if (!NativeWakeUp::waitAny(fds, count))
      Platform::sleep(10);
}

AsyncPeriodicUpdateThread::AsyncPeriodicUpdateThread(const String& name, AsyncUpdateList* updateList, U32 periodMs)
   : AsyncUpdateThread(name, updateList), mUpdateTimer(NativeWakeUp::createPeriodicTimer(periodMs))
{
   if (mUpdateTimer < 0 && Con::isActive())
      Con::warnf("AsyncPeriodicUpdateThread - %s: no update timer.", mName.utf8());
}

AsyncPeriodicUpdateThread::~AsyncPeriodicUpdateThread()
{
   // The body may be polling the timer: it must have ended before the timer closes.
   stopAndJoin();
   NativeWakeUp::close(mUpdateTimer);
   mUpdateTimer = -1;
}

void AsyncPeriodicUpdateThread::waitForEventAndReset()
{
   if (mUpdateTimer < 0)
   {
      AsyncUpdateThread::waitForEventAndReset();
      return;
   }
   const int fds[2] = {mUpdateEvent, mUpdateTimer};
   waitForAny(fds, 2);
}
