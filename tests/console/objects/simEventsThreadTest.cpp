// The event queue while another thread posts: a post racing with the queue's shut-down and start-up is
// either queued or deleted at once, never lost and never touching freed memory. Built into the
// ThreadSanitizer program as well, where a race report fails it.
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
   std::atomic<U32> sDestroyed{0};
   std::atomic<U32> sProcessed{0};

   class CountedEvent : public SimEvent
   {
   public:
      ~CountedEvent() override { sDestroyed.fetch_add(1); }
      void process(SimObject*) override { sProcessed.fetch_add(1); }
   };
}

TEST(SimEventsThreads, PostsRacingWithShutdownAreQueuedOrDeletedNeverLost)
{
   const U32 savedTime = Sim::getCurrentTime();
   sDestroyed = 0;
   sProcessed = 0;
   SimObject* target = Sim::getRootGroup();
   ASSERT_NE(target, nullptr);

   std::atomic<bool> stop{false};
   std::atomic<U32> posted{0}, queued{0};
   std::thread poster([&] {
      while (!stop.load())
      {
         posted.fetch_add(1);
         if (Sim::postEvent(target, new CountedEvent, Sim::getCurrentTime()) != 0)
            queued.fetch_add(1);
      }
   });

   // The queue goes down, stays shut a moment and comes up again under the poster's feet, and runs what
   // it holds, until posts have met it both open and shut.
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   const auto bothSeen = [&] { return queued.load() > 0 && queued.load() < posted.load(); };
   for (int round = 0; (round < 200 || !bothSeen()) && std::chrono::steady_clock::now() < deadline; ++round)
   {
      Sim::shutdownEventQueue();
      std::this_thread::sleep_for(std::chrono::microseconds(20));
      Sim::initEventQueue();
      Sim::advanceTime(1);
   }
   stop = true;
   poster.join();
   Sim::advanceTime(1);

   EXPECT_GT(queued.load(), 0u);
   EXPECT_LT(queued.load(), posted.load()); // some posts found the queue shut
   EXPECT_EQ(sDestroyed.load(), posted.load());
   EXPECT_LE(sProcessed.load(), queued.load());

   // The queue started over at time 0: the clock goes back to where the other tests had it.
   Sim::advanceToTime(savedTime);
}
