// A recursive lock: the owning thread may lock again and must unlock as often.
#pragma once

#include "platform/types.h"

struct PlatformMutexData;

class Mutex
{
public:
   Mutex();
   virtual ~Mutex();
   Mutex(const Mutex&) = delete;
   Mutex& operator=(const Mutex&) = delete;

   /// Blocking waits until the mutex is free; non-blocking returns at once, true only when taken.
   virtual bool lock(bool block = true);
   virtual void unlock();

   static Mutex* create() { return new Mutex; }

private:
   PlatformMutexData* mData;
};

/// Holds a mutex for the rest of a scope.
class MutexHandle
{
public:
   explicit MutexHandle(Mutex* mutex) : mMutex(mutex)
   {
      if (mMutex)
         mMutex->lock(true);
   }
   explicit MutexHandle(Mutex& mutex) : MutexHandle(&mutex) {}
   ~MutexHandle()
   {
      if (mMutex)
         mMutex->unlock();
   }
   MutexHandle(const MutexHandle&) = delete;
   MutexHandle& operator=(const MutexHandle&) = delete;

private:
   Mutex* mMutex;
};
