// The thread pools' hooks. This build has no pools: nothing is queued and there is nothing to stop.
#include "platform/threads/threadPool.h"

ThreadPool& ThreadPool::GLOBAL()
{
   static ThreadPool pool;
   return pool;
}

void ThreadPool::shutdown()
{
}

void ThreadPool::processMainThreadWorkItems()
{
}
