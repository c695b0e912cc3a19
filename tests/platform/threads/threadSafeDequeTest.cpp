#include "platform/threads/thread.h"
#include "platform/threads/threadSafeDeque.h"
#include "platform/threads/threadSafeRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
   const std::string kText = "teststring";

   std::string popAll(ThreadSafeDeque<char>& deque, bool fromFront)
   {
      std::string out;
      char ch;
      while (fromFront ? deque.tryPopFront(ch) : deque.tryPopBack(ch))
         out += ch;
      return out;
   }

   // Characters 5, 4, 3 ... (counting from 1) to the front and 6, 7, 8 ... to the back, in turns.
   void pushOutwardFromTheMiddle(ThreadSafeDeque<char>& deque)
   {
      for (int i = 0; i < 5; ++i)
      {
         deque.pushFront(kText[4 - i]);
         deque.pushBack(kText[5 + i]);
      }
   }

   struct Value : ThreadSafeRefCount<Value>
   {
      static std::atomic<int> sLive;
      int index;
      explicit Value(int i) : index(i) { sLive.fetch_add(1); }
      virtual ~Value() { sLive.fetch_sub(1); }
   };
   std::atomic<int> Value::sLive{0};
}

TEST(ThreadSafeDeque, TestStringInBothDirections)
{
   ThreadSafeDeque<char> deque;
   for (char ch : kText)
      deque.pushBack(ch);
   EXPECT_FALSE(deque.isEmpty());
   EXPECT_EQ(popAll(deque, true), kText);

   pushOutwardFromTheMiddle(deque);
   EXPECT_EQ(popAll(deque, true), kText);

   pushOutwardFromTheMiddle(deque);
   EXPECT_EQ(popAll(deque, false), std::string(kText.rbegin(), kText.rend()));
   EXPECT_TRUE(deque.isEmpty());
}

TEST(ThreadSafeDeque, OneElementPushedAtEitherEndPopsFromEither)
{
   for (bool pushFront : {true, false})
      for (bool popFront : {true, false})
      {
         ThreadSafeDeque<char> deque;
         EXPECT_TRUE(deque.isEmpty());
         char ch = 0;
         EXPECT_FALSE(popFront ? deque.tryPopFront(ch) : deque.tryPopBack(ch));
         EXPECT_EQ(ch, 0) << "a failed pop leaves its output alone";
         pushFront ? deque.pushFront('a') : deque.pushBack('a');
         EXPECT_FALSE(deque.isEmpty());
         EXPECT_TRUE(popFront ? deque.tryPopFront(ch) : deque.tryPopBack(ch));
         EXPECT_EQ(ch, 'a');
         EXPECT_TRUE(deque.isEmpty());
         EXPECT_FALSE(deque.tryPopFront(ch));
         EXPECT_FALSE(deque.tryPopBack(ch));
      }
}

TEST(ThreadSafeDeque, ReferencesLeaveWithTheirPopAndWithTheDeque)
{
   {
      ThreadSafeDeque<ThreadSafeRef<Value>> deque;
      for (int i = 0; i < 3; ++i)
         deque.pushBack(ThreadSafeRef<Value>(new Value(i)));
      EXPECT_EQ(Value::sLive.load(), 3);
      ThreadSafeRef<Value> out;
      ASSERT_TRUE(deque.tryPopBack(out));
      EXPECT_EQ(out->index, 2);
      EXPECT_FALSE(out->isShared()) << "the deque still holds the popped value";
      out.release();
      EXPECT_EQ(Value::sLive.load(), 2);
   }
   EXPECT_EQ(Value::sLive.load(), 0);
}

TEST(ThreadSafeDeque, OneProducerAndOneConsumerMoveValuesInOrder)
{
   constexpr int Count = 100000;
   ThreadSafeDeque<ThreadSafeRef<Value>> deque;
   int outOfOrder = 0;
   std::thread consumer([&] {
      ThreadSafeRef<Value> value;
      for (int i = 0; i < Count; ++i)
      {
         while (!deque.tryPopFront(value))
            std::this_thread::yield();
         if (value->index != i)
            ++outOfOrder;
      }
   });
   std::thread producer([&] {
      for (int i = 0; i < Count; ++i)
         deque.pushBack(ThreadSafeRef<Value>(new Value(i)));
   });
   producer.join();
   consumer.join();
   EXPECT_EQ(outOfOrder, 0);
   EXPECT_TRUE(deque.isEmpty());
}

// Producers and consumers at both ends at once: each value arrives exactly once, whichever end it went in
// and came out at.
TEST(ThreadSafeDeque, ManyProducersAndConsumersDeliverEachValueOnce)
{
   struct Scenario
   {
      const char* name;
      bool mixedEnds;
   } scenarios[] = {{"back to front", false}, {"both ends", true}};
   for (const Scenario& scenario : scenarios)
   {
      SCOPED_TRACE(scenario.name);
      constexpr int Count = 100000, Producers = 10, Consumers = 10;
      ThreadSafeDeque<int> deque;
      std::unique_ptr<std::atomic<int>[]> seen(new std::atomic<int>[Count]());
      std::atomic<int> next{0}, consumed{0};
      std::vector<std::thread> threads;
      for (int p = 0; p < Producers; ++p)
         threads.emplace_back([&, p] {
            for (int i; (i = next.fetch_add(1)) < Count;)
               (scenario.mixedEnds && (p + i) % 2) ? deque.pushFront(i) : deque.pushBack(i);
         });
      for (int c = 0; c < Consumers; ++c)
         threads.emplace_back([&, c] {
            int value;
            while (consumed.load() < Count)
            {
               const bool front = !scenario.mixedEnds || c % 2 == 0;
               if (front ? deque.tryPopFront(value) : deque.tryPopBack(value))
               {
                  seen[value].fetch_add(1);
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
      EXPECT_TRUE(deque.isEmpty());
   }
}
