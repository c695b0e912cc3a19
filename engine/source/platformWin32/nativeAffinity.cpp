// Binding the calling thread to one processor and back, for the profiler: time-stamp counters of
// different processors must never be compared.
#include "platform/threads/nativeThread.h"

#include <pthread.h>
#include <sched.h>

namespace
{
   cpu_set_t sSavedMask;
   bool sSaved = false;
}

bool NativeThread::bindToFirstProcessor()
{
   cpu_set_t mask;
   if (pthread_getaffinity_np(pthread_self(), sizeof(mask), &mask) != 0)
      return false;
   for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
   {
      if (!CPU_ISSET(cpu, &mask))
         continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      if (pthread_setaffinity_np(pthread_self(), sizeof(one), &one) != 0)
         return false;
      sSavedMask = mask;
      sSaved = true;
      return true;
   }
   return false;
}

void NativeThread::unbindFromFirstProcessor()
{
   if (!sSaved)
      return;
   pthread_setaffinity_np(pthread_self(), sizeof(sSavedMask), &sSavedMask);
   sSaved = false;
}
