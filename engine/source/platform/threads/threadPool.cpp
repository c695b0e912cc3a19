// The thread pools: contexts, work items, the workers' loop, queueing, waiting, shutdown, and the
// main-thread queue with its per-frame drain.
#include "platform/threads/threadPool.h"

#include "platform/platformString.h"
#include "platform/platformTime.h"

#include <cfloat>

// --- contexts ------------------------------------------------------------------------------------------

ThreadPool::Context::Context(const char* name, Context* parent, F32 priorityBias)
   : mParent(parent), mName(name), mPriorityBias(priorityBias)
{
   if (mParent)
   {
      mSibling = mParent->mChildren;
      mParent->mChildren = this;
   }
}

ThreadPool::Context::~Context()
{
   if (!mParent)
      return;
   for (Context** link = &mParent->mChildren; *link; link = &(*link)->mSibling)
      if (*link == this)
      {
         *link = mSibling;
         break;
      }
}

ThreadPool::Context* ThreadPool::Context::ROOT_CONTEXT()
{
   static Context root("ROOT", nullptr, 1.0f);
   return &root;
}

void ThreadPool::Context::setPriorityBias(F32 value)
{
   mPriorityBias.store(value);
   updateAccumulatedPriorityBiases();
}

F32 ThreadPool::Context::getAccumulatedPriorityBias()
{
   if (mAccumulatedPriorityBias.load() == 0.0f)
      updateAccumulatedPriorityBiases();
   return mAccumulatedPriorityBias.load();
}

void ThreadPool::Context::updateAccumulatedPriorityBiases()
{
   F32 bias = mPriorityBias.load();
   for (Context* up = mParent; up; up = up->mParent)
      bias *= up->mPriorityBias.load();
   mAccumulatedPriorityBias.store(bias);
   for (Context* child = mChildren; child; child = child->mSibling)
      child->updateAccumulatedPriorityBiases();
}

// --- work items ----------------------------------------------------------------------------------------

bool ThreadPool::WorkItem::cancellationPoint()
{
   if (!isCancellationRequested())
      return false;
   onCancelled();
   return true;
}

// --- processor counts ----------------------------------------------------------------------------------

namespace
{
   ProcessorDetection::Counts machineCounts()
   {
      return ProcessorDetection::countThisProcess();
   }

   std::atomic<ThreadPool::ProcessorCountSource> sCountSource{&machineCounts};
}

ThreadPool::ProcessorCountSource ThreadPool::setProcessorCountSource(ProcessorCountSource source)
{
   return sCountSource.exchange(source ? source : &machineCounts);
}

U32 ThreadPool::workersFor(const ProcessorDetection::Counts& counts)
{
   const U32 larger = counts.numLogicalProcessors > counts.numCores ? counts.numLogicalProcessors : counts.numCores;
   return larger ? larger : 2;
}

// --- the pool ------------------------------------------------------------------------------------------

bool ThreadPool::smForceAllMainThread = false;

class ThreadPool::WorkerThread : public Thread
{
public:
   WorkerThread(ThreadPool* pool, U32 index) : Thread(nullptr, nullptr, false, false), mPool(pool), mIndex(index) {}
   void run(void*) override { mPool->runWorker(this); }

   ThreadPool* mPool;
   U32 mIndex;
   WorkerThread* mNext = nullptr;
};

ThreadPool::ThreadPool(const char* name, U32 numThreads) : mNumThreads(numThreads)
{
   dStrcpy(mName, name ? name : "", sizeof(mName));
   if (numThreads == 0)
      numThreads = workersFor(sCountSource.load()());
   mNumThreads.store(numThreads);
   mNumThreadsAwake.store(S32(numThreads));
   mNumThreadsReady.store(S32(numThreads));
}

void ThreadPool::startWorkers()
{
   std::lock_guard<std::mutex> lock(mStartMutex);
   if (mWorkersStarted.load())
      return;
   const U32 count = mNumThreads.load();
   for (U32 i = 0; i < count; ++i)
   {
      WorkerThread* worker = new WorkerThread(this, i);
      worker->mNext = mFirstThread;
      mFirstThread = worker;
      worker->start();
   }
   mWorkersStarted.store(true);
}

ThreadPool::~ThreadPool()
{
   shutdown();
}

bool ThreadPool::takeRunnable(WorkQueue& queue, WorkItemPtr& item)
{
   while (queue.takeNext(item, -FLT_MAX))
   {
      if (item && !item->isCancellationRequested())
         return true;
      item = nullptr; // a cancelled item is dropped unseen: neither execute nor onCancelled
   }
   return false;
}

void ThreadPool::runWorker(WorkerThread* worker)
{
   while (!worker->shouldStop.load())
   {
      mNumThreadsReady.fetch_sub(1);
      mWorkItemQueue.updatePriorities();
      WorkItemPtr item;
      const bool waitForSignal = !takeRunnable(mWorkItemQueue, item);
      if (!waitForSignal)
      {
         mNumThreadsReady.fetch_add(1);
         item->execute();
      }
      item = nullptr;
      if (waitForSignal)
      {
         mNumThreadsAwake.fetch_sub(1);
         mSemaphore.acquire(true);
         mNumThreadsAwake.fetch_add(1);
         mNumThreadsReady.fetch_add(1);
      }
   }
   mNumThreads.fetch_sub(1);
}

void ThreadPool::queueWorkItem(WorkItem* item)
{
   if (!item)
      return;
   WorkItemPtr ref(item);
   if (smForceAllMainThread)
   {
      // Run where it is queued. The reference taken above is dropped as the pool's would be, so an item
      // handed over with no reference of the caller's is deleted once it has run, queued or not.
      item->execute();
      return;
   }
   mWorkItemQueue.insert(item->getPriority(), ref);
   ref = nullptr;
   if (!mWorkersStarted.load())
      startWorkers();
   if (mNumThreadsReady.load() != S32(mNumThreads.load()))
      mSemaphore.release();
}

void ThreadPool::waitForAllItems(S32 timeOutMs)
{
   const U32 start = Platform::getRealMilliseconds();
   while (!mWorkItemQueue.isEmpty())
   {
      Platform::sleep(25);
      if (timeOutMs != -1 && Platform::getRealMilliseconds() - start >= U32(timeOutMs))
         return;
   }
}

void ThreadPool::shutdown()
{
   // Workers that never started never will: items queued from now on stay queued, as after any shutdown.
   std::lock_guard<std::mutex> lock(mStartMutex);
   mWorkersStarted.store(true);
   const U32 count = mNumThreads.load();
   for (WorkerThread* worker = mFirstThread; worker; worker = worker->mNext)
      worker->shouldStop.store(1);
   for (U32 i = 0; i < count; ++i)
      mSemaphore.release();
   for (WorkerThread* worker = mFirstThread; worker;)
   {
      WorkerThread* next = worker->mNext;
      worker->join();
      delete worker;
      worker = next;
   }
   mFirstThread = nullptr;
   mNumThreads.store(0);
}

// --- the process-wide pools and the main-thread queue ---------------------------------------------------

namespace
{
   ThreadPool::WorkQueue& mainThreadQueue()
   {
      static ThreadPool::WorkQueue queue(256);
      return queue;
   }

   // The main-thread drain's time budget: 0, so each frame runs at most one item.
   constexpr U32 sMainThreadTimeBudgetMs = 0;
}

ThreadPool& ThreadPool::GLOBAL()
{
   static ThreadPool pool("GLOBAL", 0);
   return pool;
}

ThreadPool& ThreadPool::SFX()
{
   static ThreadPool pool("SFX", 2);
   return pool;
}

void ThreadPool::queueWorkItemOnMainThread(WorkItem* item)
{
   if (!item)
      return;
   WorkItemPtr ref(item);
   mainThreadQueue().insert(item->getPriority(), ref);
}

void ThreadPool::processMainThreadWorkItems()
{
   WorkQueue& queue = mainThreadQueue();
   const U32 start = Platform::getRealMilliseconds();
   do
   {
      queue.updatePriorities();
      WorkItemPtr item;
      if (!takeRunnable(queue, item))
         return;
      item->execute();
   } while (Platform::getRealMilliseconds() - start < sMainThreadTimeBudgetMs);
}

namespace
{
   // Both pools and the main-thread queue exist from the moment the library is loaded; their workers
   // start with the first item queued, so that a run that queues none starts no thread.
   struct StartPools
   {
      StartPools()
      {
         mainThreadQueue();
         ThreadPool::GLOBAL();
         ThreadPool::SFX();
      }
   } sStartPools;
}
