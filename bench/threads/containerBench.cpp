// Throughput of the lock-free deque and priority queue against a mutex around the standard containers,
// on one workload each: P producers and P consumers move 20,000 values per pair through one container.
// The two forms of each run under the same name with "lockfree" or "mutex" in it, so the summary after
// the run can set them side by side.
#include "platform/threads/threadSafeDeque.h"
#include "platform/threads/threadSafePriorityQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace
{
   // Each producer pushes this many values. With 10 pairs the total is 10 * 20000 = 200000, and
   // the values run from 0 to 199999.
   constexpr int ValuesPerPair = 20000;

   struct MutexDeque
   {
      std::mutex lock;
      std::deque<int> values;
      void push(int v)
      {
         std::lock_guard<std::mutex> guard(lock);
         values.push_back(v);
      }
      // Returns false at once when the deque is empty and leaves v as it was; waiting is left to
      // the consumer loop. The empty test and the removal share one lock, or another consumer
      // could take the last value between them.
      bool pop(int& v)
      {
         std::lock_guard<std::mutex> guard(lock);
         if (values.empty())
            return false;
         v = values.front();
         values.pop_front();
         return true;
      }
   };

   struct LockFreeDeque
   {
      ThreadSafeDeque<int> values;
      void push(int v) { values.pushBack(v); }
      bool pop(int& v) { return values.tryPopFront(v); }
   };

   struct MutexPriorityQueue
   {
      std::mutex lock;
      // Pairs compare by key, then by value on equal keys, and the greatest comes out first.
      std::priority_queue<std::pair<F32, int>> values;
      void push(F32 key, int v)
      {
         std::lock_guard<std::mutex> guard(lock);
         values.emplace(key, v);
      }
      bool pop(int& v)
      {
         std::lock_guard<std::mutex> guard(lock);
         if (values.empty())
            return false;
         v = values.top().second;
         values.pop();
         return true;
      }
   };

   struct LockFreePriorityQueue
   {
      ThreadSafePriorityQueue<int, F32, false> values;
      void push(F32 key, int v) { values.insert(key, v); }
      bool pop(int& v) { return values.takeNext(v); }
   };

   template <class Queue>
   void push(Queue& queue, std::minstd_rand& random, int v)
   {
      // Chosen at compile time by whether the container's push takes a key. A draw of 12345 gives
      // 2345 and so the key 0.2345; for the deques random stays unused.
      if constexpr (requires { queue.push(0.0f, 0); })
         queue.push(F32(random() % 10000) / 10000.0f, v);
      else
         queue.push(v);
   }

   template <class Queue>
   void moveValues(benchmark::State& state)
   {
      const int pairs = int(state.range(0));
      for (auto _ : state)
      {
         Queue queue;
         std::atomic<int> consumed{0};
         std::vector<std::thread> threads;
         const int total = pairs * ValuesPerPair;
         for (int p = 0; p < pairs; ++p)
            threads.emplace_back([&, p] {
               // Seeding from p + 1 keeps the sequences apart: this generator turns a seed of 0
               // into 1, so seeds 0 and 1 would draw the same keys.
               std::minstd_rand random(p + 1);
               for (int i = 0; i < ValuesPerPair; ++i)
                  push(queue, random, p * ValuesPerPair + i);
            });
         for (int c = 0; c < pairs; ++c)
            threads.emplace_back([&] {
               int v;
               // An empty container may only mean that the producers are behind, so consumers stop
               // on the shared count instead. Relaxed order is enough because the count guards no
               // other data.
               while (consumed.load(std::memory_order_relaxed) < total)
                  if (queue.pop(v))
                     consumed.fetch_add(1, std::memory_order_relaxed);
                  else
                     std::this_thread::yield();
            });
         // The threads hold references to queue, consumed and total, so they must end before these
         // leave scope.
         for (std::thread& t : threads)
            t.join();
      }
      state.SetItemsProcessed(state.iterations() * pairs * ValuesPerPair);
   }

   void pairCounts(benchmark::internal::Benchmark* b)
   {
      // The work happens in other threads, so rates are taken from wall-clock time rather than the
      // main thread's CPU time.
      b->ArgName("pairs")->Arg(1)->Arg(2)->Arg(4)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);
   }
}

BENCHMARK_TEMPLATE(moveValues, LockFreeDeque)->Name("Deque/lockfree")->Apply(pairCounts);
BENCHMARK_TEMPLATE(moveValues, MutexDeque)->Name("Deque/mutex")->Apply(pairCounts);
BENCHMARK_TEMPLATE(moveValues, LockFreePriorityQueue)->Name("PriorityQueue/lockfree")->Apply(pairCounts);
BENCHMARK_TEMPLATE(moveValues, MutexPriorityQueue)->Name("PriorityQueue/mutex")->Apply(pairCounts);
