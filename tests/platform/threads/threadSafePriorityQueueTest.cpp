/*
 * Runs ThreadSafePriorityQueue through single-threaded order checks and then through producer and
 * consumer threads. The third template argument picks the direction: true gives the smallest key
 * first, false the largest. The ordering tests insert known pairs, drain the queue with takeAll
 * and compare the list. Where ownership matters the values are counted references, and a counter
 * of live objects shows whether each was let go. The threaded tests stop their consumers by a
 * shared count of successful takes, because an empty queue may only mean that the producers are
 * behind.
 */
#include "platform/threads/threadSafePriorityQueue.h"
#include "platform/threads/threadSafeRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
   // Key 0.6 appears twice, so an insert that replaced an equal key would show up as a missing 6.
   // Each value is ten times its key, which makes the expected lists readable.
   const std::pair<F32, int> kPairs[] = {{0.2f, 2}, {0.7f, 7}, {0.4f, 4}, {0.6f, 6}, {0.1f, 1}, {0.5f, 5},
                                         {0.3f, 3}, {0.8f, 8}, {0.6f, 6}, {0.9f, 9}, {0.0f, 0}};

   template <class Queue>
   std::vector<int> takeAll(Queue& queue)
   {
      std::vector<int> out;
      int value;
      while (queue.takeNext(value))
         out.push_back(value);
      return out;
   }

   // sLive rises in the constructor and falls in the destructor, so it is the number of objects
   // alive at the moment. It is atomic because producers create objects that consumers destroy on
   // other threads.
   struct Value : ThreadSafeRefCount<Value>
   {
      static std::atomic<int> sLive;
      int index;
      explicit Value(int i) : index(i) { sLive.fetch_add(1); }
      virtual ~Value() { sLive.fetch_sub(1); }
   };
   std::atomic<int> Value::sLive{0};
}

TEST(ThreadSafePriorityQueue, TakesTheElevenPairsInKeyOrderBothWays)
{
   ThreadSafePriorityQueue<int, F32, true> smallest;
   ThreadSafePriorityQueue<int, F32, false> largest;
   for (auto [key, value] : kPairs)
   {
      smallest.insert(key, value);
      largest.insert(key, value);
   }
   EXPECT_EQ(takeAll(smallest), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9}));
   EXPECT_EQ(takeAll(largest), (std::vector<int>{9, 8, 7, 6, 6, 5, 4, 3, 2, 1, 0}));
   EXPECT_TRUE(smallest.isEmpty());
   EXPECT_TRUE(largest.isEmpty());
}

TEST(ThreadSafePriorityQueue, EmptinessAndTakingFromAnEmptyQueue)
{
   ThreadSafePriorityQueue<int, U32, true> queue;
   int value = -1;
   EXPECT_TRUE(queue.isEmpty());
   // A failed take must leave the caller's variable alone, so the -1 survives.
   EXPECT_FALSE(queue.takeNext(value));
   EXPECT_EQ(value, -1);
   queue.insert(7, 70);
   EXPECT_FALSE(queue.isEmpty());
   EXPECT_TRUE(queue.takeNext(value));
   EXPECT_EQ(value, 70);
   EXPECT_TRUE(queue.isEmpty());
   EXPECT_FALSE(queue.takeNext(value));
}

// The bound is inclusive: a best key equal to it is taken, one beyond it leaves the queue as it was.
TEST(ThreadSafePriorityQueue, ABoundBeyondTheBestKeyLeavesTheQueueUnchanged)
{
   ThreadSafePriorityQueue<int, U32, true> smallest;
   smallest.insert(500, 5);
   smallest.insert(300, 3);
   int value = -1;
   // With the smallest key first the bound is an upper limit: 300 is beyond 299 and stays, then a
   // bound of 300 takes it. After that 500 is the best key, and 499 refuses it.
   EXPECT_FALSE(smallest.takeNext(value, 299));
   EXPECT_EQ(value, -1);
   EXPECT_TRUE(smallest.takeNext(value, 300));
   EXPECT_EQ(value, 3);
   EXPECT_FALSE(smallest.takeNext(value, 499));
   EXPECT_EQ(takeAll(smallest), (std::vector<int>{5}));

   ThreadSafePriorityQueue<int, F32, false> largest;
   largest.insert(0.5f, 5);
   // With the largest key first the bound turns into a lower limit: 0.5 does not reach 0.6.
   EXPECT_FALSE(largest.takeNext(value, 0.6f));
   EXPECT_FALSE(largest.isEmpty());
   EXPECT_TRUE(largest.takeNext(value, 0.5f));
   EXPECT_EQ(value, 5);
}

TEST(ThreadSafePriorityQueue, EqualKeysLeaveInInsertionOrder)
{
   ThreadSafePriorityQueue<int, F32, false> queue;
   for (int i = 0; i < 200; ++i)
      queue.insert(F32(i % 3), i);
   std::vector<int> expected;
   // Largest key first and rising values within a key: 2, 5 up to 197, then 1, 4 up to 199, then
   // 0, 3 up to 198.
   for (int key = 2; key >= 0; --key)
      for (int i = key; i < 200; i += 3)
         expected.push_back(i);
   EXPECT_EQ(takeAll(queue), expected);
}

// References in the queue hold their values; the queue's own release of them (by taking, or by the
// queue's end) frees each once.
TEST(ThreadSafePriorityQueue, ReferencesAreHeldWhileQueuedAndReleasedOnce)
{
   {
      ThreadSafePriorityQueue<ThreadSafeRef<Value>, F32, true> queue;
      for (int i = 0; i < 50; ++i)
         queue.insert(F32(i), ThreadSafeRef<Value>(new Value(i)));
      EXPECT_EQ(Value::sLive.load(), 50);
      ThreadSafeRef<Value> taken;
      ASSERT_TRUE(queue.takeNext(taken));
      EXPECT_EQ(taken->index, 0);
      // If the queue still held a reference after the take, clearing this one would leave 50
      // objects alive.
      taken = nullptr;
      EXPECT_EQ(Value::sLive.load(), 49);
   }
   // The 49 values that were not taken are released by the queue's destructor at the end of the
   // block.
   EXPECT_EQ(Value::sLive.load(), 0);
}

TEST(ThreadSafePriorityQueue, NodesAreRecycledThroughTheirLevelsFreeLists)
{
   typedef ThreadSafePriorityQueue<int, U32, false> Queue;
   Queue queue;
   for (int round = 0; round < 3; ++round)
   {
      for (int i = 0; i < 100; ++i)
         queue.insert(U32(i), i);
      EXPECT_EQ(takeAll(queue).size(), 100u);
   }
   // Every node taken has gone back to a free list (the last claimed ones wait in the chain until swept).
   U32 free = 0;
   // MaxLevel is itself a level, hence the inclusive bound. freeNodes is called without a queue
   // object, so the count is not tied to this queue; no other test here uses this combination of
   // template arguments.
   for (U32 level = 0; level <= Queue::MaxLevel; ++level)
      free += Queue::freeNodes(level);
   EXPECT_GE(free, 90u);
   EXPECT_LT(free, 200u); // 300 if each round had taken new nodes
}

TEST(ThreadSafePriorityQueue, TenProducersAndTenConsumersDeliverEveryReferenceOnce)
{
   constexpr int Count = 100000, Producers = 10, Consumers = 10;
   {
      ThreadSafePriorityQueue<ThreadSafeRef<Value>, F32, true> queue;
      // The trailing parentheses zero the counters.
      std::unique_ptr<std::atomic<int>[]> seen(new std::atomic<int>[Count]());
      std::atomic<int> next{0}, consumed{0};
      std::vector<std::thread> threads;
      for (int p = 0; p < Producers; ++p)
         threads.emplace_back([&, p] {
            // A seed of 0 would act like 1 in this generator, so p + 1 keeps the first two
            // producers from drawing the same keys.
            std::minstd_rand random(p + 1);
            std::uniform_real_distribution<F32> key(0.0f, 1.0f);
            // fetch_add gives each index to one producer. Each producer stops at its first index
            // past the end, so next finishes at 100010.
            for (int i; (i = next.fetch_add(1)) < Count;)
               queue.insert(key(random), ThreadSafeRef<Value>(new Value(i)));
         });
      for (int c = 0; c < Consumers; ++c)
         threads.emplace_back([&] {
            ThreadSafeRef<Value> value;
            while (consumed.load() < Count)
            {
               if (queue.takeNext(value))
               {
                  seen[value->index].fetch_add(1);
                  // The reference is dropped before the take is counted, so once consumed reaches
                  // Count no counted object is still held here.
                  value = nullptr;
                  consumed.fetch_add(1);
               }
               else
                  std::this_thread::yield();
            }
         });
      for (std::thread& t : threads)
         t.join();
      int wrong = 0;
      for (int i = 0; i < Count; ++i)
         wrong += seen[i].load() != 1;
      EXPECT_EQ(wrong, 0);
      EXPECT_TRUE(queue.isEmpty());
   }
   EXPECT_EQ(Value::sLive.load(), 0);
}

// Consumers taking while producers insert keys that rise over time: each consumer's takes are never
// worse than what it took before unless a better key was inserted meanwhile, so here (keys only rise)
// every consumer sees its own takes in order.
TEST(ThreadSafePriorityQueue, ConcurrentTakesOfRisingKeysComeInOrderPerConsumer)
{
   constexpr int Count = 20000, Consumers = 4;
   ThreadSafePriorityQueue<int, U32, true> queue;
   std::atomic<int> consumed{0}, outOfOrder{0};
   std::thread producer([&] {
      for (int i = 0; i < Count; ++i)
         queue.insert(U32(i), i);
   });
   std::vector<std::thread> consumers;
   for (int c = 0; c < Consumers; ++c)
      consumers.emplace_back([&] {
         int last = -1, value;
         // The consumers share one count, so a consumer that finds the queue empty keeps polling
         // until all of them together have taken Count values.
         while (consumed.load() < Count)
            if (queue.takeNext(value))
            {
               outOfOrder.fetch_add(value < last);
               last = value;
               consumed.fetch_add(1);
            }
      });
   producer.join();
   for (std::thread& t : consumers)
      t.join();
   EXPECT_EQ(outOfOrder.load(), 0);
}
