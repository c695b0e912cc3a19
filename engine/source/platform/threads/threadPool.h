// ThreadPool: worker threads that run queued work items, best priority first, and the queue of items that
// must run on the main thread, which the main loop drains one item a frame.
//
// Two pools live as long as the library: "GLOBAL" (one worker per processor) for general background work
// such as host-name lookups and reading video ahead, and "SFX" (two workers) for reading sound streams
// ahead. A pool's workers start with the first item it is given, so a run that needs none starts none.
// Items are counted; the pool holds a reference while an item waits, so an item queued with no reference
// of its caller's is deleted once it has run. Each item belongs to a context whose priority bias scales
// the item's priority when the queue re-evaluates it (every 256 ms while it waits).
#pragma once

#include "platform/platformCPU.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadSafePriorityQueueWithUpdate.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>
#include <mutex>

class ThreadPool
{
public:
   /// A node of the tree of contexts. The accumulated bias is the own bias times that of every ancestor;
   /// it is computed on first use and again whenever a bias on the path changes. Contexts are built and
   /// changed by their owner's thread; workers only read the accumulated bias.
   class Context
   {
   public:
      Context(const char* name, Context* parent, F32 priorityBias = 1.0f);
      /// Unlinks the context from its parent (its children must be gone first).
      ~Context();
      Context(const Context&) = delete;
      Context& operator=(const Context&) = delete;

      /// The root of every context, "ROOT", with bias 1.
      static Context* ROOT_CONTEXT();

      const char* getName() const { return mName; }
      Context* getParent() const { return mParent; }
      Context* getChildren() const { return mChildren; }
      Context* getSibling() const { return mSibling; }

      F32 getPriorityBias() const { return mPriorityBias.load(); }
      /// Takes effect for waiting items at their next update.
      void setPriorityBias(F32 value);
      F32 getAccumulatedPriorityBias();
      /// Recomputes the accumulated bias of this context and of all its descendants.
      void updateAccumulatedPriorityBiases();

   private:
      Context* mParent;
      Context* mChildren = nullptr;
      Context* mSibling = nullptr;
      const char* mName;
      std::atomic<F32> mPriorityBias;
      std::atomic<F32> mAccumulatedPriorityBias{0.0f}; ///< 0: not computed yet
   };

   /// A unit of work. Subclasses give execute; long bodies call cancellationPoint to stop early.
   class WorkItem : public ThreadSafeRefCount<WorkItem>
   {
   public:
      explicit WorkItem(Context* context = nullptr) : mContext(context ? context : Context::ROOT_CONTEXT()) {}
      virtual ~WorkItem() = default;

      Context* getContext() const { return mContext; }
      virtual bool isCancellationRequested() { return false; }
      virtual F32 getPriority() { return 1.0f; }

   protected:
      friend class ThreadPool;
      virtual void onCancelled() {}
      virtual void execute() = 0;

      /// True, after onCancelled, when cancellation has been requested.
      bool cancellationPoint();

   private:
      Context* mContext;
   };
   typedef ThreadSafeRef<WorkItem> WorkItemPtr;
   typedef ThreadSafePriorityQueueWithUpdate<WorkItemPtr> WorkQueue;

   /// Where a pool of thread count 0 learns the processors' counts (for tests; null restores the
   /// machine's own). Returns the previous source.
   typedef ProcessorDetection::Counts (*ProcessorCountSource)();
   static ProcessorCountSource setProcessorCountSource(ProcessorCountSource source);
   /// Workers for a pool that asked for 0: the larger of the logical and core counts, or 2 when both
   /// are 0.
   static U32 workersFor(const ProcessorDetection::Counts& counts);

   /// Sizes the pool (0 threads: from the processors); the workers start when the first item is queued.
   explicit ThreadPool(const char* name, U32 numThreads = 0);
   /// Shuts the workers down.
   ~ThreadPool();
   ThreadPool(const ThreadPool&) = delete;
   ThreadPool& operator=(const ThreadPool&) = delete;

   static ThreadPool& GLOBAL();
   static ThreadPool& SFX();

   const char* getName() const { return mName; }
   U32 getNumThreads() const { return mNumThreads.load(); }

   /// Queues the item for a worker; with forceAllMainThread set, runs it at once on the calling thread.
   void queueWorkItem(WorkItem* item);
   /// Returns once no item waits in the queue, or after timeOutMs (-1: no limit). Items already taken
   /// may still be executing: callers that read results wait for those themselves.
   void waitForAllItems(S32 timeOutMs = -1);
   /// Stops, joins and deletes every worker; items still queued stay there. A second call does nothing.
   void shutdown();

   /// Queues an item that must run on the main thread.
   static void queueWorkItemOnMainThread(WorkItem* item);
   /// Runs queued main-thread items on the calling thread; with the budget of 0 ms, at most one a call.
   static void processMainThreadWorkItems();

   /// Bound to the console variable "$_forceAllMainThread": every queued item runs where it is queued.
   static bool smForceAllMainThread;

private:
   class WorkerThread;
   friend class WorkerThread;

   /// Starts every worker, once; after shutdown it starts none.
   void startWorkers();
   /// Takes items until it finds one neither null nor cancelled; false when the queue has none.
   static bool takeRunnable(WorkQueue& queue, WorkItemPtr& item);
   void runWorker(WorkerThread* worker);

   char mName[32];
   std::atomic<U32> mNumThreads;
   std::atomic<S32> mNumThreadsAwake{0};
   std::atomic<S32> mNumThreadsReady{0};
   Semaphore mSemaphore{0};
   WorkQueue mWorkItemQueue{256};
   WorkerThread* mFirstThread = nullptr;
   std::mutex mStartMutex;
   std::atomic<bool> mWorkersStarted{false};
};
