// Threads, Mutex and Semaphore on pthreads: a recursive robust mutex (an owner that died counts as a
// failed lock), a POSIX semaphore, kernel thread ids and thread names.
#include "platform/threads/mutex.h"
#include "platform/threads/nativeThread.h"
#include "platform/threads/semaphore.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

// --- Mutex ------------------------------------------------------------------------------------------------

struct PlatformMutexData
{
   pthread_mutex_t mutex;
};

Mutex::Mutex() : mData(new PlatformMutexData)
{
   pthread_mutexattr_t attributes;
   pthread_mutexattr_init(&attributes);
   pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
   pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
   if (pthread_mutex_init(&mData->mutex, &attributes) != 0)
   {
      delete mData;
      mData = nullptr;
   }
   pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex()
{
   if (!mData)
      return;
   pthread_mutex_destroy(&mData->mutex);
   delete mData;
}

bool Mutex::lock(bool block)
{
   if (!mData)
      return false;
   const int result = block ? pthread_mutex_lock(&mData->mutex) : pthread_mutex_trylock(&mData->mutex);
   if (result == EOWNERDEAD)
   {
      // The owner ended while holding it. The lock fails, but the mutex is made whole and given back so
      // that it does not stay taken for good.
      pthread_mutex_consistent(&mData->mutex);
      pthread_mutex_unlock(&mData->mutex);
      return false;
   }
   return result == 0;
}

void Mutex::unlock()
{
   if (mData)
      pthread_mutex_unlock(&mData->mutex);
}

// --- Semaphore --------------------------------------------------------------------------------------------

struct PlatformSemaphoreData
{
   sem_t semaphore;
};

Semaphore::Semaphore(S32 initialCount) : mData(new PlatformSemaphoreData)
{
   sem_init(&mData->semaphore, 0, initialCount > 0 ? unsigned(initialCount) : 0u);
}

Semaphore::~Semaphore()
{
   sem_destroy(&mData->semaphore);
   delete mData;
}

bool Semaphore::acquire(bool block)
{
   if (!block)
   {
      while (sem_trywait(&mData->semaphore) != 0)
         if (errno != EINTR)
            return false;
      return true;
   }
   while (sem_wait(&mData->semaphore) != 0 && errno == EINTR)
   {
   }
   return true;
}

void Semaphore::release()
{
   // At the maximum (0x7FFFFFFF) the system refuses the post and the count stays.
   sem_post(&mData->semaphore);
}

// --- native threads ---------------------------------------------------------------------------------------

namespace
{
   std::atomic<bool> sRefuseCreation{false};

   struct StartRecord
   {
      NativeThread::Entry entry;
      void* context;
   };

   void* threadMain(void* argument)
   {
      StartRecord record = *static_cast<StartRecord*>(argument);
      delete static_cast<StartRecord*>(argument);
      record.entry(record.context);
      return nullptr;
   }

   void installForkHooks()
   {
      static std::once_flag once;
      std::call_once(once, [] { pthread_atfork(ThreadForkHooks::prepare, ThreadForkHooks::parent, ThreadForkHooks::child); });
   }
}

bool NativeThread::create(Entry entry, void* context, bool detached, U64& handle)
{
   installForkHooks();
   if (sRefuseCreation.load())
      return false;
   pthread_attr_t attributes;
   if (pthread_attr_init(&attributes) != 0)
      return false;
   pthread_attr_setdetachstate(&attributes, detached ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE);
   StartRecord* record = new StartRecord{entry, context};
   pthread_t thread;
   const int result = pthread_create(&thread, &attributes, threadMain, record);
   pthread_attr_destroy(&attributes);
   if (result != 0)
   {
      delete record;
      return false;
   }
   handle = U64(thread);
   return true;
}

void NativeThread::join(U64 handle)
{
   pthread_join(pthread_t(handle), nullptr);
}

bool NativeThread::isCurrent(U64 handle)
{
   return pthread_equal(pthread_t(handle), pthread_self()) != 0;
}

U32 NativeThread::currentId()
{
   // Cached: the id never changes for a thread, and a forked child's only thread keeps the id it had,
   // so the main thread stays the main thread there.
   thread_local U32 id = 0;
   if (id == 0)
      id = U32(::syscall(SYS_gettid));
   return id;
}

void NativeThread::setCurrentName(const char* name)
{
   char shortName[16];
   std::strncpy(shortName, name, sizeof(shortName) - 1);
   shortName[sizeof(shortName) - 1] = 0;
   pthread_setname_np(pthread_self(), shortName);
}

void NativeThread::refuseCreationForTesting(bool refuse)
{
   sRefuseCreation.store(refuse);
}
