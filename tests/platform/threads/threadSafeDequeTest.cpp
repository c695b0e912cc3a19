#include "platform/threads/thread.h"
#include "platform/threads/threadSafeDeque.h"
#include "platform/threads/threadSafeRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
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

   /// A thread held at one step of a deque operation until the test lets it go.
   struct Stall
   {
      std::promise<void> arrived, go;
      std::shared_future<void> released = go.get_future().share();
   };

   /// The pause points of the deque: the thread that named a stall and a step waits there, once.
   struct HeldSteps
   {
      enum Step
      {
         Linking,
         Clearing,
      };
      static thread_local Stall* tStall;
      static thread_local Step tStep;
      static void pause(Step step)
      {
         Stall* stall = tStall;
         if (!stall || tStep != step)
            return;
         tStall = nullptr;
         stall->arrived.set_value();
         stall->released.wait();
      }
      static void beforeLinking() { pause(Linking); }
      static void beforeClearing() { pause(Clearing); }
   };
   thread_local Stall* HeldSteps::tStall = nullptr;
   thread_local HeldSteps::Step HeldSteps::tStep = HeldSteps::Linking;

   /// Runs the work on a thread of its own and returns once that thread is held at the step.
   std::thread startHeld(Stall& stall, HeldSteps::Step step, std::function<void()> work)
   {
      std::thread thread([&stall, step, work = std::move(work)] {
         HeldSteps::tStall = &stall;
         HeldSteps::tStep = step;
         work();
      });
      stall.arrived.get_future().wait();
      return thread;
   }

   typedef ThreadSafeDeque<int, HeldSteps> HeldDeque;

   /// The deque holds 1 at the front and 4 at the back and nothing more. A damaged one is left alone
   /// (popping it out could loop for ever), so it is only looked at, not emptied or destroyed.
   void expectOneAndFourOnly(std::unique_ptr<HeldDeque>& deque)
   {
      int front = -1, back = -1;
      EXPECT_TRUE(deque->tryPopFront(front));
      EXPECT_EQ(front, 1);
      EXPECT_TRUE(deque->tryPopBack(back));
      EXPECT_EQ(back, 4);
      EXPECT_TRUE(deque->isEmpty()) << "something is left after both values were taken";
      if (!deque->isEmpty())
         deque.release();
   }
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

// A push whose thread stalls just before it links its neighbour to the new node, while another thread
// pops that node and pushes another that the free list gives the address the neighbour's link named when
// the stalled thread read it. The late link must not take effect: the deque holds 1 and 4 and no more.
TEST(ThreadSafeDeque, ALinkSetLateByAStalledPushLeavesTheDequeWhole)
{
   std::unique_ptr<HeldDeque> owner(new HeldDeque);
   HeldDeque& deque = *owner;
   deque.pushBack(1);
   deque.pushBack(2);
   deque.pushFront(0);
   int value = -1;
   // 1 stays alone; the nodes of 2 and then 0 go back to the free list, so 2's node is handed out second.
   ASSERT_TRUE(deque.tryPopBack(value));
   ASSERT_TRUE(deque.tryPopFront(value));

   Stall push;
   std::thread pusher = startHeld(push, HeldSteps::Linking, [&] { deque.pushBack(3); });
   // This thread completes the held push, takes 3 and pushes 4 into 2's old node.
   ASSERT_TRUE(deque.tryPopBack(value));
   EXPECT_EQ(value, 3);
   deque.pushBack(4);
   push.go.set_value();
   pusher.join();

   expectOneAndFourOnly(owner);
}

// The same late link, when the link the stalled push read still named a node whose pop had not yet
// cleared it: that node must not be recycled into the same place before the late link is tried.
TEST(ThreadSafeDeque, ALinkSetLateAfterASlowPopLeavesTheDequeWhole)
{
   std::unique_ptr<HeldDeque> owner(new HeldDeque);
   HeldDeque& deque = *owner;
   deque.pushBack(1);
   deque.pushBack(2);
   int value = -1;

   // One thread takes 2 and is held before it clears 1's link to 2's node; another pushes 3 and is held
   // before it links 1 to 3, having read that stale link.
   Stall pop, push;
   std::thread popper = startHeld(pop, HeldSteps::Clearing, [&] { EXPECT_TRUE(deque.tryPopBack(value)); });
   std::thread pusher = startHeld(push, HeldSteps::Linking, [&] { deque.pushBack(3); });
   int taken = -1;
   ASSERT_TRUE(deque.tryPopBack(taken));
   EXPECT_EQ(taken, 3);
   pop.go.set_value();
   popper.join();
   EXPECT_EQ(value, 2);
   // 2's node is free once the pop is done unless something still holds it.
   deque.pushBack(4);
   push.go.set_value();
   pusher.join();

   expectOneAndFourOnly(owner);
}
