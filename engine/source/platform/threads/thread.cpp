// Thread start, join and teardown around the gate semaphore, the entry routine every thread runs, and the
// thread registry.
#include "platform/threads/thread.h"

#include "console/console.h"
#include "platform/threads/deferredReclamation.h"
#include "platform/threads/nativeThread.h"
#include "platform/threads/semaphore.h"

#include <algorithm>
#include <mutex>
#include <vector>

struct PlatformThreadData
{
   ThreadRunFunction runFunction = nullptr;
   void* runArgument = nullptr;
   Thread* thread = nullptr;
   Semaphore gate{1}; ///< held from start until the body has finished
   std::atomic<U32> threadId{0};
   std::atomic<U32> dead{0};
   bool deleteWhenDone = false; ///< autoDelete as it was at start

   // The native thread of the last start that still has to be reaped. Only start, join and the destructor
   // touch it, and only while they hold the gate or right after taking it.
   std::mutex handleLock;
   U64 handle = 0;
   bool joinable = false;
};

namespace
{
   // One lock for the registry of listed threads and for the records whose body is running (the latter
   // is what a forked child must give up on).
   struct Registry
   {
      std::mutex lock;
      std::vector<Thread*> listed;
      std::vector<PlatformThreadData*> running;
   };

   Registry& registry()
   {
      static Registry* instance = new Registry; // never destroyed: threads may end during static teardown
      return *instance;
   }

   void addRunning(PlatformThreadData* data)
   {
      std::lock_guard<std::mutex> lock(registry().lock);
      registry().running.push_back(data);
   }

   void removeRunning(PlatformThreadData* data)
   {
      std::lock_guard<std::mutex> lock(registry().lock);
      std::vector<PlatformThreadData*>& running = registry().running;
      running.erase(std::remove(running.begin(), running.end(), data), running.end());
   }

   // Reaps the native thread of a previous start; its body has finished (the caller holds the gate).
   void reapNative(PlatformThreadData* data)
   {
      std::lock_guard<std::mutex> lock(data->handleLock);
      if (!data->joinable)
         return;
      data->joinable = false;
      NativeThread::join(data->handle);
   }
}

void ThreadForkHooks::prepare()
{
   registry().lock.lock();
}

void ThreadForkHooks::parent()
{
   registry().lock.unlock();
}

void ThreadForkHooks::child()
{
   Registry& reg = registry();
   for (PlatformThreadData* data : reg.running)
   {
      data->joinable = false; // that thread does not exist here
      data->dead.store(1);
      data->gate.release();
   }
   reg.running.clear();
   reg.listed.clear();
   reg.lock.unlock();
   DeferredReclamation::forgetOtherThreadsAfterFork();
}

Thread::Thread(ThreadRunFunction func, void* arg, bool startThread, bool autoDelete_)
   : autoDelete(autoDelete_), mData(new PlatformThreadData)
{
   VARNOK_UNUSED(startThread);
   mData->runFunction = func;
   mData->runArgument = arg;
   mData->thread = this;
}

Thread::~Thread()
{
   shouldStop.store(1);
   if (mData->dead.load() == 0)
   {
      mData->gate.acquire(true);
      mData->gate.release();
   }
   reapNative(mData);
   delete mData;
}

void Thread::run(void* arg)
{
   if (mData->runFunction)
      mData->runFunction(arg);
}

void Thread::start(void* arg)
{
   mData->gate.acquire(true);
   reapNative(mData);
   shouldStop.store(0);
   mData->dead.store(0);
   if (!mData->runArgument)
      mData->runArgument = arg;
   mData->deleteWhenDone = autoDelete;

   addRunning(mData);
   std::lock_guard<std::mutex> lock(mData->handleLock);
   U64 handle = 0;
   const bool detached = mData->deleteWhenDone;
   if (!NativeThread::create(&Thread::entryPoint, mData, detached, handle))
   {
      // Without this the gate would stay taken and join and the destructor would wait for ever.
      removeRunning(mData);
      mData->dead.store(1);
      mData->gate.release();
      if (Con::isActive())
         Con::warnf("Thread::start - the system refused to create a thread.");
      return;
   }
   // A detached thread may already have deleted itself: its record is not touched again.
   if (!detached)
   {
      mData->handle = handle;
      mData->joinable = true;
   }
}

bool Thread::join()
{
   mData->gate.acquire(true);
   mData->gate.release();
   return true;
}

bool Thread::isAlive() const
{
   return mData->dead.load() == 0;
}

U32 Thread::getId() const
{
   return mData->threadId.load();
}

void Thread::setName(const char* name)
{
   NativeThread::setCurrentName(name ? name : "");
}

void Thread::entryPoint(void* context)
{
   PlatformThreadData* data = static_cast<PlatformThreadData*>(context);
   Thread* thread = data->thread;
   data->threadId.store(NativeThread::currentId());
   ThreadManager::addThread(thread);

   thread->run(data->runArgument);

   ThreadManager::removeThread(thread);
   const bool deleteSelf = data->deleteWhenDone;
   removeRunning(data);
   U32 alive = 0;
   data->dead.compare_exchange_strong(alive, 1);
   data->gate.release();
   if (deleteSelf)
      delete thread;
}

// --- the registry ---------------------------------------------------------------------------------------

void ThreadManager::addThread(Thread* thread)
{
   if (!thread)
      return;
   const U32 id = thread->getId();
   std::lock_guard<std::mutex> lock(registry().lock);
   for (Thread* listed : registry().listed)
      if (compare(listed->getId(), id))
         return;
   registry().listed.push_back(thread);
}

void ThreadManager::removeThread(Thread* thread)
{
   if (!thread)
      return;
   const U32 id = thread->getId();
   std::lock_guard<std::mutex> lock(registry().lock);
   std::vector<Thread*>& listed = registry().listed;
   for (auto it = listed.begin(); it != listed.end(); ++it)
   {
      if (compare((*it)->getId(), id))
      {
         listed.erase(it);
         return;
      }
   }
}

Thread* ThreadManager::getThreadById(U32 id)
{
   std::lock_guard<std::mutex> lock(registry().lock);
   const std::vector<Thread*>& listed = registry().listed;
   for (auto it = listed.rbegin(); it != listed.rend(); ++it)
      if (compare((*it)->getId(), id))
         return *it;
   return nullptr;
}

U32 ThreadManager::getCurrentThreadId()
{
   return NativeThread::currentId();
}

namespace
{
   // Set by a static initialiser on the thread that loads the library.
   std::atomic<U32> sMainThreadId{NativeThread::currentId()};
}

U32 Platform::getMainThreadId()
{
   U32 id = sMainThreadId.load(std::memory_order_relaxed);
   if (id == 0)
   {
      U32 expected = 0;
      const U32 mine = NativeThread::currentId();
      id = sMainThreadId.compare_exchange_strong(expected, mine) ? mine : expected;
   }
   return id;
}

bool ThreadManager::isMainThread()
{
   return getCurrentThreadId() == Platform::getMainThreadId();
}
