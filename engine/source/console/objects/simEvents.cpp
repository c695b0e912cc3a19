// The event queue: posting, cancelling and querying events, advancing simulation time, and the console
// events with the hand-over of console calls from other threads.
#include "console/objects/simEvents.h"

#include "console/consoleInternal.h"
#include "console/objects/simSet.h"
#include "platform/threads/mutex.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadLocalSlot.h"

#include <set>
#include <unordered_map>

namespace
{
   // Due time first, then posting order: the order in which events run.
   struct RunsEarlier
   {
      bool operator()(const SimEvent* a, const SimEvent* b) const
      {
         if (a->time != b->time)
            return a->time < b->time;
         return a->postOrder < b->postOrder;
      }
   };
   typedef std::set<SimEvent*, RunsEarlier> EventOrder;

   struct EventQueue
   {
      EventOrder due;             ///< the events an advance may run
      EventOrder postedMeanwhile; ///< posted while an advance runs; they join the others when it ends
      std::unordered_map<U32, SimEvent*> bySequence;
      std::unordered_map<SimObject*, SimEvent*> byObject; ///< the first of each target's events
      U32 advanceDepth = 0;
      U32 currentTime = 0;
      U32 targetTime = 0;
      U32 nextSequence = 1;
      U64 nextOrder = 0;
      bool open = false; ///< between initEventQueue and shutdownEventQueue
   };
   EventQueue sQueue;

   // The queue's lock lives as long as the process: another thread may post at any time, also while the
   // queue shuts down or after, and must find a lock to wait on rather than one being deleted.
   Mutex& queueMutex()
   {
      static Mutex* mutex = new Mutex;
      return *mutex;
   }

   // The queued event of that sequence number; the caller holds the mutex.
   SimEvent* findEvent(U32 eventSequence)
   {
      auto found = sQueue.bySequence.find(eventSequence);
      return found == sQueue.bySequence.end() ? nullptr : found->second;
   }

   // A number no queued event has: the counter wraps after 2^32 posts, and 0 is never valid.
   U32 takeSequenceNumber()
   {
      while (sQueue.nextSequence == 0 || sQueue.bySequence.count(sQueue.nextSequence))
         sQueue.nextSequence++;
      return sQueue.nextSequence++;
   }

   void link(SimEvent* event)
   {
      (sQueue.advanceDepth > 0 ? sQueue.postedMeanwhile : sQueue.due).insert(event);
      sQueue.bySequence[event->sequenceCount] = event;
      SimEvent*& first = sQueue.byObject[event->destObject];
      event->prevForObject = nullptr;
      event->nextForObject = first;
      if (first)
         first->prevForObject = event;
      first = event;
   }

   // Takes a queued event out of every index; the caller destroys it.
   void unlink(SimEvent* event)
   {
      if (sQueue.due.erase(event) == 0)
         sQueue.postedMeanwhile.erase(event);
      sQueue.bySequence.erase(event->sequenceCount);
      if (event->nextForObject)
         event->nextForObject->prevForObject = event->prevForObject;
      if (event->prevForObject)
         event->prevForObject->nextForObject = event->nextForObject;
      else if (event->nextForObject)
         sQueue.byObject[event->destObject] = event->nextForObject;
      else
         sQueue.byObject.erase(event->destObject);
      event->nextForObject = event->prevForObject = nullptr;
   }

   // One at a time, each out of every index first: an event's destructor may post or cancel others.
   void destroyAll(EventOrder& events)
   {
      while (!events.empty())
      {
         SimEvent* event = *events.begin();
         unlink(event);
         delete event;
      }
   }
}

// --- the queue -------------------------------------------------------------------------------------------

void Sim::initEventQueue()
{
   MutexHandle lock(queueMutex());
   sQueue.due.clear();
   sQueue.postedMeanwhile.clear();
   sQueue.bySequence.clear();
   sQueue.byObject.clear();
   sQueue.advanceDepth = 0;
   sQueue.currentTime = 0;
   sQueue.targetTime = 0;
   sQueue.nextSequence = 1;
   sQueue.nextOrder = 0;
   sQueue.open = true;
}

void Sim::shutdownEventQueue()
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return;
   // Closed first: what the events' destructors post is deleted at once instead of queued.
   sQueue.open = false;
   destroyAll(sQueue.due);
   destroyAll(sQueue.postedMeanwhile);
}

U32 Sim::postEvent(SimObject* destObject, SimEvent* event, U32 time)
{
   if (!event)
      return 0;
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
   {
      delete event;
      return 0;
   }
   if (time == U32(-1))
      time = sQueue.currentTime;
   event->time = time;
   event->startTime = sQueue.currentTime;
   event->destObject = destObject;
   if (!destObject)
   {
      delete event;
      return 0;
   }
   event->sequenceCount = takeSequenceNumber();
   event->postOrder = sQueue.nextOrder++;
   destObject->mHasPostedEvents = true;
   link(event);
   return event->sequenceCount;
}

void Sim::cancelEvent(U32 eventSequence)
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return;
   if (SimEvent* event = findEvent(eventSequence))
   {
      unlink(event);
      delete event;
   }
}

void Sim::cancelPendingEvents(SimObject* object)
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return;
   for (;;)
   {
      auto first = sQueue.byObject.find(object);
      if (first == sQueue.byObject.end())
         return;
      SimEvent* event = first->second;
      unlink(event);
      delete event;
   }
}

bool Sim::isEventPending(U32 eventSequence)
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return false;
   return findEvent(eventSequence) != nullptr;
}

S32 Sim::getEventTimeLeft(U32 eventSequence)
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return 0;
   SimEvent* event = findEvent(eventSequence);
   return event ? S32(event->time - getCurrentTime()) : 0;
}

// These two also search under the mutex: another thread may be posting meanwhile.
S32 Sim::getScheduleDuration(U32 eventSequence)
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return 0;
   SimEvent* event = findEvent(eventSequence);
   return event ? S32(event->time - event->startTime) : 0;
}

S32 Sim::getTimeSinceStart(U32 eventSequence)
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return 0;
   SimEvent* event = findEvent(eventSequence);
   return event ? S32(getCurrentTime() - event->startTime) : 0;
}

void Sim::advanceToTime(U32 targetTime)
{
   MutexHandle lock(queueMutex());
   if (!sQueue.open)
      return;
   sQueue.targetTime = targetTime;
   // What the events post now goes aside until this advance is over.
   sQueue.advanceDepth++;
   while (!sQueue.due.empty())
   {
      SimEvent* event = *sQueue.due.begin();
      if (event->time > targetTime)
         break;
      unlink(event);
      // Never back in time (an event posted during an earlier advance may be overdue); compared across
      // the counter's wrap.
      if (S32(event->time - sQueue.currentTime) > 0)
         sQueue.currentTime = event->time;
      SimObject* target = event->destObject;
      if (!target->isDeleted())
         event->process(target);
      delete event;
   }
   if (--sQueue.advanceDepth == 0)
      sQueue.due.merge(sQueue.postedMeanwhile);
   sQueue.currentTime = targetTime;
}

void Sim::advanceTime(U32 delta)
{
   advanceToTime(getCurrentTime() + delta);
}

U32 Sim::getCurrentTime()
{
   MutexHandle lock(queueMutex());
   return sQueue.currentTime;
}

U32 Sim::getTargetTime()
{
   return sQueue.targetTime;
}

// --- console events --------------------------------------------------------------------------------------

SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject) : mArgc(argc < 0 ? 0 : argc), mOnObject(onObject)
{
   // One block: the pointer array, then every text with its terminator.
   dsize_t size = sizeof(char*) * dsize_t(mArgc);
   for (S32 i = 0; i < mArgc; ++i)
      size += dStrlen(argv[i] ? argv[i] : "") + 1;
   mArgv = static_cast<char**>(dMalloc(size ? size : 1));
   char* text = reinterpret_cast<char*>(mArgv + mArgc);
   for (S32 i = 0; i < mArgc; ++i)
   {
      const char* source = argv[i] ? argv[i] : "";
      const dsize_t length = dStrlen(source);
      dMemcpy(text, source, length + 1);
      mArgv[i] = text;
      text += length + 1;
   }
}

SimConsoleEvent::~SimConsoleEvent()
{
   dFree(mArgv);
}

void SimConsoleEvent::process(SimObject* object)
{
   if (mArgc < 1)
      return;
   const char** argv = const_cast<const char**>(mArgv);

   if (mOnObject)
   {
      Con::execute(object, mArgc, argv);
      return;
   }

   if (const char* separator = dStrstr(mArgv[0], "::"))
   {
      StringTableEntry nsName = StringTable::insertn(mArgv[0], U32(separator - mArgv[0]));
      StringTableEntry fnName = StringTable::insert(separator + 2);
      Namespace* ns = Namespace::find(nsName);
      if (Namespace::Entry* entry = ns ? ns->lookup(fnName) : nullptr)
         entry->execute(mArgc, argv, &gEvalState);
      return;
   }

   Con::executeGlobal(mArgc, argv);
}

void SimConsoleThreadExecCallback::handleCallback(const char* text)
{
   result = text ? text : "";
   semaphore.release();
}

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject,
                                                     std::shared_ptr<SimConsoleThreadExecCallback> callback)
   : SimConsoleEvent(argc, argv, onObject), mCallback(std::move(callback))
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
   // Destroyed without running (cancelled, its target removed, the queue shut down): the waiting
   // thread would otherwise wait forever.
   if (mCallback)
      mCallback->handleCallback("");
}

void SimConsoleThreadExecEvent::process(SimObject* object)
{
   const char* result = "";
   if (mArgc >= 1)
   {
      const char** argv = const_cast<const char**>(mArgv);
      result = mOnObject ? Con::execute(object, mArgc, argv) : Con::executeGlobal(mArgc, argv);
   }
   if (mCallback)
   {
      // The result is copied into the caller's record here, before the main thread reuses its buffers.
      std::shared_ptr<SimConsoleThreadExecCallback> callback = std::move(mCallback);
      callback->handleCallback(result);
   }
}

namespace
{
   constinit ThreadLocalSlot<std::string> sThreadCallResults;
}

const char* Sim::postThreadCall(S32 argc, const char** argv)
{
   // The result must outlive this call on the calling thread; it stays until that thread's next call.
   std::string& sResult = sThreadCallResults.get();

   auto callback = std::make_shared<SimConsoleThreadExecCallback>();
   Sim::postEvent(Sim::getRootGroup(), new SimConsoleThreadExecEvent(argc, argv, false, callback),
                  Sim::getCurrentTime());
   callback->semaphore.acquire();
   sResult = callback->result;
   return sResult.c_str();
}

void SimObjectDeleteEvent::process(SimObject* object)
{
   object->deleteObject();
}
