// Mutex, Semaphore and thread ids on the host's threads (pthreads through the C++ library).
#include "platform/threads/mutex.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

struct PlatformMutexData
{
   std::recursive_mutex mutex;
};

Mutex::Mutex() : mData(new PlatformMutexData) {}
Mutex::~Mutex() { delete mData; }

bool Mutex::lock(bool block)
{
   if (block)
   {
      mData->mutex.lock();
      return true;
   }
   return mData->mutex.try_lock();
}

void Mutex::unlock() { mData->mutex.unlock(); }

struct PlatformSemaphoreData
{
   std::mutex mutex;
   std::condition_variable available;
   S32 count;
   S32 maximum;
};

Semaphore::Semaphore(S32 initialCount, S32 maximumCount) : mData(new PlatformSemaphoreData)
{
   mData->count = initialCount;
   mData->maximum = maximumCount;
}

Semaphore::~Semaphore() { delete mData; }

bool Semaphore::acquire(bool block)
{
   std::unique_lock<std::mutex> lock(mData->mutex);
   if (!block)
   {
      if (mData->count <= 0)
         return false;
      --mData->count;
      return true;
   }
   mData->available.wait(lock, [this] { return mData->count > 0; });
   --mData->count;
   return true;
}

void Semaphore::release()
{
   {
      std::lock_guard<std::mutex> lock(mData->mutex);
      if (mData->count < mData->maximum)
         ++mData->count;
   }
   mData->available.notify_one();
}

U32 ThreadManager::getCurrentThreadId()
{
   return (U32)::syscall(SYS_gettid);
}

// Set by a static initialiser on the thread that loads the library.
static U32 sMainThreadId = ThreadManager::getCurrentThreadId();

U32 Platform::getMainThreadId()
{
   if (sMainThreadId == 0)
      sMainThreadId = ThreadManager::getCurrentThreadId();
   return sMainThreadId;
}

bool ThreadManager::isMainThread()
{
   return getCurrentThreadId() == Platform::getMainThreadId();
}
