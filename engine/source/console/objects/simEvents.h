// Timed events: anything that must happen later in simulation time (a script's schedule, a deferred
// deletion, a console call handed over from another thread) is a SimEvent posted to a target object at a
// due time. One queue, ordered by due time and then by posting order, runs the due events whenever the
// main loop advances the time. The queue owns its events.
//
// An event posted while due events run waits for the next advance, even when it is due at once: an event
// that posts itself again (a script's schedule(0, ...)) then runs once per advance instead of holding the
// main loop inside one advance for ever. The simulation time never runs backwards: an event due earlier
// than the current time runs at the current time.
//
// Threads: one re-entrant mutex guards the queue and the clock and is held while due events run, so an
// event may post, cancel and query; other threads that post wait for a running advance to finish.
#pragma once

#include "console/objects/sim.h"
#include "core/util/str.h"
#include "platform/threads/semaphore.h"

#include <memory>
#include <string>

class SimObject;

/// The base of every queued event.
class SimEvent
{
public:
   U32 startTime = 0;      ///< the simulation time when the event was posted
   U32 time = 0;           ///< when it is due
   U32 sequenceCount = 0;  ///< the event's id, unique per post
   SimObject* destObject = nullptr;

   // The queue's own bookkeeping: the posting order among events due at one time (never wraps, unlike the
   // sequence number), and the links of the list of events aimed at the same object.
   U64 postOrder = 0;
   SimEvent* nextForObject = nullptr;
   SimEvent* prevForObject = nullptr;

   SimEvent() = default;
   virtual ~SimEvent() = default;
   SimEvent(const SimEvent&) = delete;
   SimEvent& operator=(const SimEvent&) = delete;

   /// Runs the event on its target; the queue destroys it afterwards.
   virtual void process(SimObject* object) = 0;
};

/// A console call made when the event comes due: a method of the target (onObject) or a global or
/// namespace-qualified function. The argument texts are copied into one block owned by the event.
class SimConsoleEvent : public SimEvent
{
public:
   SimConsoleEvent(S32 argc, const char** argv, bool onObject);
   ~SimConsoleEvent() override;

   void process(SimObject* object) override;

   S32 getArgc() const { return mArgc; }
   const char* const* getArgv() const { return mArgv; }

protected:
   S32 mArgc;
   char** mArgv;
   bool mOnObject;
};

/// The reply record of a console call made from another thread: the caller waits on the semaphore until
/// the main thread has stored the result (or until the event is destroyed unprocessed, which gives "").
/// The caller and the event share it, so neither outlives the other's last use of the semaphore.
struct SimConsoleThreadExecCallback
{
   Semaphore semaphore{0};
   std::string result; ///< a plain copy: the two threads share no reference-counted text

   void handleCallback(const char* text);
};

/// A console call handed over from another thread; releases its waiting caller when done or destroyed.
class SimConsoleThreadExecEvent : public SimConsoleEvent
{
public:
   SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject,
                             std::shared_ptr<SimConsoleThreadExecCallback> callback);
   ~SimConsoleThreadExecEvent() override;

   void process(SimObject* object) override;

private:
   std::shared_ptr<SimConsoleThreadExecCallback> mCallback;
};

/// Deletes its target.
class SimObjectDeleteEvent : public SimEvent
{
public:
   void process(SimObject* object) override;
};

namespace Sim
{
   /// Queues the event for the object at time (-1: now) and returns its sequence number; a null target
   /// destroys the event and gives 0, which is never a valid number.
   U32 postEvent(SimObject* destObject, SimEvent* event, U32 time);
   /// Removes and destroys the event of that number if it is queued.
   void cancelEvent(U32 eventSequence);
   /// Removes and destroys every event aimed at the object.
   void cancelPendingEvents(SimObject* object);
   bool isEventPending(U32 eventSequence);
   /// Due time minus the current time; 0 when not queued.
   S32 getEventTimeLeft(U32 eventSequence);
   /// Due time minus the posting time; 0 when not queued.
   S32 getScheduleDuration(U32 eventSequence);
   /// Current time minus the posting time; 0 when not queued.
   S32 getTimeSinceStart(U32 eventSequence);

   /// Runs every event due at or before targetTime, in order, on the calling thread.
   void advanceToTime(U32 targetTime);
   void advanceTime(U32 delta);
   U32 getCurrentTime();
   U32 getTargetTime();

   /// Hands a global console call from another thread to the main thread and waits for its result.
   const char* postThreadCall(S32 argc, const char** argv);

   /// The event queue's part of init and shutdown (every pending event is destroyed unprocessed).
   void initEventQueue();
   void shutdownEventQueue();
}
