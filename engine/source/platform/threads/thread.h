// Thread: an operating-system thread with a virtual body; ThreadManager: the registry of running threads
// and the notion of the main thread.
//
// A thread is created idle and runs only when start is called (never from the constructor, because run is
// virtual). A gate semaphore is held from start until the body has finished, so join, a second start and
// the destructor all wait for the body. A finished thread may be started again; the argument of the first
// start sticks.
#pragma once

#include "platform/types.h"

#include <atomic>

typedef void (*ThreadRunFunction)(void* data);

struct PlatformThreadData;

class Thread
{
public:
   /// The start flag is ignored: call start once the object is fully built. With autoDelete the thread
   /// deletes itself when its body returns (the value in force at start counts); its owner must not touch
   /// it after join.
   Thread(ThreadRunFunction func = nullptr, void* arg = nullptr, bool startThread = true, bool autoDelete = false);
   /// Sets shouldStop, waits for a running body, then frees the thread's record.
   virtual ~Thread();
   Thread(const Thread&) = delete;
   Thread& operator=(const Thread&) = delete;

   /// The body. The default calls the stored run function with the argument, when there is one.
   virtual void run(void* arg = nullptr);

   /// Waits for a previous body to finish, then runs the body on a new thread. The argument is kept only
   /// when no argument is stored yet. When the system refuses the thread, a warning is printed and the
   /// thread stays finished, so join returns at once.
   void start(void* arg = nullptr);
   /// Waits until the body has finished; at once for a thread never started or already finished.
   bool join();
   /// True until a body has finished (a thread never started reads as alive).
   bool isAlive() const;
   /// The operating system's id of the thread, once its body has started.
   U32 getId() const;

   /// Names the calling thread where the system shows names (the first 15 bytes).
   static void setName(const char* name);

   /// Set to 1 by the destructor and by owners; long-running bodies poll it and return.
   std::atomic<U32> shouldStop{0};
   bool autoDelete;

private:
   static void entryPoint(void* data);
   PlatformThreadData* mData;
};

/// The process-wide registry of threads whose body is running.
class ThreadManager
{
public:
   /// Lists the thread unless one with the same id is listed.
   static void addThread(Thread* thread);
   /// Removes the first entry with the thread's id.
   static void removeThread(Thread* thread);
   /// The most recently listed thread with that id, or null.
   static Thread* getThreadById(U32 id);

   /// The operating system's id of the calling thread.
   static U32 getCurrentThreadId();
   /// True when the calling thread is the one that loaded the library (or the first that asked).
   static bool isMainThread();
   static bool compare(U32 a, U32 b) { return a == b; }
};

namespace Platform
{
   U32 getMainThreadId();
}
