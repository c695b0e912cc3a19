// Items per second through the "GLOBAL" pool against a plain pool of std::threads over a mutex-guarded
// queue with the same number of workers. Each item is a heap object that bumps a counter; one run queues
// 2,000 of them from one thread and waits until all have executed.
#include "platform/threads/threadPool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
   // Both pools are given this many items per iteration, and waitFor expects exactly this count.
   constexpr int ItemsPerRun = 2000;

   struct CountingItem : ThreadPool::WorkItem
   {
      // Points at a counter local to one benchmark iteration, which must not end before every item
      // has counted itself.
      std::atomic<int>* done;
      explicit CountingItem(std::atomic<int>* d) : done(d) {}
      void execute() override { done->fetch_add(1, std::memory_order_relaxed); }
   };

   struct PlainTask
   {
      std::atomic<int>* done;
      void run() { done->fetch_add(1, std::memory_order_relaxed); }
   };

   class PlainPool
   {
   public:
      explicit PlainPool(U32 workers)
      {
         // The threads start in the constructor's body, when all members, mStop included, are
         // already initialized; work() reads them at once.
         for (U32 i = 0; i < workers; ++i)
            mWorkers.emplace_back([this] { work(); });
      }
      ~PlainPool()
      {
         {
            // Setting the flag under the lock matters: a worker that has just found nothing to do,
            // but is not asleep yet, would otherwise miss the notification and never be joined.
            std::lock_guard<std::mutex> guard(mLock);
            mStop = true;
         }
         mWake.notify_all();
         for (std::thread& t : mWorkers)
            t.join();
      }
      void queue(std::unique_ptr<PlainTask> task)
      {
         {
            std::lock_guard<std::mutex> guard(mLock);
            mTasks.push_back(std::move(task));
         }
         mWake.notify_one();
      }

   private:
      void work()
      {
         for (;;)
         {
            // Declared outside the locked block, so the task runs and is deleted without holding
            // up the other workers.
            std::unique_ptr<PlainTask> task;
            {
               std::unique_lock<std::mutex> guard(mLock);
               // The predicate covers spurious wake-ups and tasks queued before this worker began
               // to wait.
               mWake.wait(guard, [this] { return mStop || !mTasks.empty(); });
               // Reached with no tasks only after mStop is set. Tasks still queued at that point
               // are run first, so destruction drains the queue.
               if (mTasks.empty())
                  return;
               task = std::move(mTasks.front());
               mTasks.pop_front();
            }
            task->run();
         }
      }

      std::mutex mLock;
      std::condition_variable mWake;
      std::deque<std::unique_ptr<PlainTask>> mTasks;
      std::vector<std::thread> mWorkers;
      bool mStop = false;
   };

   void waitFor(const std::atomic<int>& done, int count)
   {
      // Polls rather than sleeps, giving up its time slice so that workers can use the core.
      while (done.load(std::memory_order_relaxed) < count)
         std::this_thread::yield();
   }

   void globalPool(benchmark::State& state)
   {
      ThreadPool& pool = ThreadPool::GLOBAL();
      for (auto _ : state)
      {
         std::atomic<int> done{0};
         for (int i = 0; i < ItemsPerRun; ++i)
            pool.queueWorkItem(new CountingItem(&done));
         waitFor(done, ItemsPerRun);
      }
      state.SetItemsProcessed(state.iterations() * ItemsPerRun);
      state.counters["workers"] = pool.getNumThreads();
   }

   void plainPool(benchmark::State& state)
   {
      const U32 workers = ThreadPool::GLOBAL().getNumThreads();
      // Built before the timed loop, so starting the threads is not measured.
      PlainPool pool(workers);
      for (auto _ : state)
      {
         std::atomic<int> done{0};
         for (int i = 0; i < ItemsPerRun; ++i)
            pool.queue(std::unique_ptr<PlainTask>(new PlainTask{&done}));
         waitFor(done, ItemsPerRun);
      }
      state.SetItemsProcessed(state.iterations() * ItemsPerRun);
      state.counters["workers"] = workers;
   }
}

// The reporter pairs results by removing "/lockfree" or "/mutex" from the name, so the rest of
// both names and their settings must stay the same.
BENCHMARK(globalPool)->Name("Pool/lockfree")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(plainPool)->Name("Pool/mutex")->UseRealTime()->Unit(benchmark::kMillisecond);
