/*
 * Tests a list that services polled objects and the two kinds of thread that run passes over it,
 * one woken by triggers and one also by a timer. Each service appends the object's id to a shared
 * log, and the tests read the order or the number of entries under the same lock. Thread tests
 * wait with a time limit for what must happen, and sleep briefly before checking what must not.
 */
#include "platform/threads/asyncUpdate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
   /// Records each service in a shared log; leaves the list once its budget of passes is spent.
   struct Polled : IPolled
   {
      int id;
      int passesToStay;
      std::vector<int>* log;
      std::mutex* lock;
      std::atomic<int> served{0};
      Polled(int i, int stay, std::vector<int>* l, std::mutex* m) : id(i), passesToStay(stay), log(l), lock(m) {}
      // True keeps the object in the list, false takes it out. The service is logged before that
      // is decided, so an object with a budget of 1 is logged once: ++served gives 1, and 1 < 1 is
      // false.
      bool update() override
      {
         {
            std::lock_guard<std::mutex> guard(*lock);
            log->push_back(id);
         }
         return ++served < passesToStay;
      }
   };

   // The list holds pointers to the objects and is declared last, so this fixture lets go of it
   // before the objects are destroyed. Tests declare their thread after the fixture, so the
   // thread's reference goes earlier still.
   struct Fixture
   {
      std::vector<int> log;
      std::mutex lock;
      std::vector<std::unique_ptr<Polled>> objects;
      ThreadSafeRef<AsyncUpdateList> list{new AsyncUpdateList};

      void addObjects(std::initializer_list<int> passesToStay)
      {
         for (int stay : passesToStay)
         {
            // The id is the object's index, so the log shows the order in which objects were
            // added.
            objects.emplace_back(new Polled(int(objects.size()), stay, &log, &lock));
            list->add(objects.back().get());
         }
      }
      // Swapping under the lock empties the log for the next pass without losing an entry.
      std::vector<int> takeLog()
      {
         std::lock_guard<std::mutex> guard(lock);
         std::vector<int> out;
         out.swap(log);
         return out;
      }
      // Counts services, which equals the number of passes only while the list holds a single
      // object, as in the thread tests.
      int passes()
      {
         std::lock_guard<std::mutex> guard(lock);
         return int(log.size());
      }
   };

   // Looks at the condition before the clock, so one that already holds succeeds at once. Returns
   // false when the time is up.
   bool waitUntil(const std::function<bool()>& done, int ms = 5000)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (!done())
      {
         if (std::chrono::steady_clock::now() > end)
            return false;
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
   }
}

TEST(AsyncUpdateList, APassServesEachObjectOnceInOrderAndDropsThoseThatLeave)
{
   Fixture f;
   f.addObjects({3, 3, 1, 3}); // object 2 leaves after its first service
   // -1 sets no time limit, so one call serves the whole list.
   f.list->process(-1);
   EXPECT_EQ(f.takeLog(), (std::vector<int>{0, 1, 2, 3}));
   f.list->process(-1);
   EXPECT_EQ(f.takeLog(), (std::vector<int>{0, 1, 3}));
   f.list->process(-1);
   EXPECT_EQ(f.takeLog(), (std::vector<int>{0, 1, 3}));
   f.list->process(-1); // everyone has left
   EXPECT_EQ(f.takeLog(), (std::vector<int>{}));
}

TEST(AsyncUpdateList, ATimeOutOfZeroServesExactlyOneObject)
{
   Fixture f;
   f.addObjects({9, 9, 9});
   // Four calls for three objects: each continues where the previous one stopped, and the fourth
   // starts again at 0.
   for (int expected : {0, 1, 2, 0})
   {
      f.list->process(0);
      EXPECT_EQ(f.takeLog(), (std::vector<int>{expected}));
   }
}

TEST(AsyncUpdateThread, ATriggerRunsOnePassAndNothingRunsWithoutOne)
{
   Fixture f;
   f.addObjects({1000});
   ThreadSafeRef<AsyncUpdateThread> thread(new AsyncUpdateThread("OpenAL Update Thread", f.list.ptr()));
   thread->start();
   // Gives a pass that should not happen time to show up; without the wait the check would prove
   // little.
   std::this_thread::sleep_for(std::chrono::milliseconds(30));
   EXPECT_EQ(f.passes(), 0);
   thread->triggerUpdate();
   ASSERT_TRUE(waitUntil([&] { return f.passes() == 1; }));

   // The body named its thread (the system keeps 15 bytes).
   std::ifstream comm("/proc/self/task/" + std::to_string(thread->getId()) + "/comm");
   // Read only after the first pass, when the thread has surely started. The first 15 of the 20
   // characters in the name remain.
   std::string name;
   std::getline(comm, name);
   EXPECT_EQ(name, "OpenAL Update T");

   thread->triggerUpdate();
   ASSERT_TRUE(waitUntil([&] { return f.passes() == 2; }));
   std::this_thread::sleep_for(std::chrono::milliseconds(30));
   EXPECT_EQ(f.passes(), 2);
}

TEST(AsyncUpdateThread, StoppingWithATriggerLeavesWithoutAnotherPass)
{
   Fixture f;
   f.addObjects({1000});
   ThreadSafeRef<AsyncUpdateThread> thread(new AsyncUpdateThread("stopper", f.list.ptr()));
   thread->start();
   thread->triggerUpdate();
   ASSERT_TRUE(waitUntil([&] { return f.passes() == 1; }));
   // The flag has to be set before the trigger. The other way round, the thread could wake, find
   // no stop request, run another pass and go back to waiting, and join() would not return.
   thread->shouldStop.store(1);
   thread->triggerUpdate();
   thread->join();
   EXPECT_FALSE(thread->isAlive());
   EXPECT_EQ(f.passes(), 1);
}

TEST(AsyncPeriodicUpdateThread, TenMillisecondsPassesWithoutTriggers)
{
   Fixture f;
   f.addObjects({100000});
   ThreadSafeRef<AsyncUpdateThread> thread(new AsyncPeriodicUpdateThread("periodic", f.list.ptr(), 10));
   const auto started = std::chrono::steady_clock::now();
   thread->start();
   std::this_thread::sleep_for(std::chrono::milliseconds(200));
   // A loaded machine can wake this thread late: the bound follows the time that really passed.
   const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
   thread->shouldStop.store(1);
   thread->triggerUpdate();
   thread->join();
   // One pass per 10 ms, the first at once and one more for the stopping trigger; a loaded machine runs
   // fewer, and a late timer counts its missed periods as one.
   EXPECT_GE(f.passes(), 5);
   EXPECT_LE(f.passes(), int(elapsed / 10) + 2);
}

TEST(AsyncPeriodicUpdateThread, ATriggerAddsAPass)
{
   Fixture f;
   f.addObjects({100000});
   // With a period of one minute the timer plays no part in this short test, so the single pass
   // comes from the trigger.
   ThreadSafeRef<AsyncUpdateThread> thread(new AsyncPeriodicUpdateThread("slow timer", f.list.ptr(), 60000));
   thread->start();
   std::this_thread::sleep_for(std::chrono::milliseconds(20));
   EXPECT_EQ(f.passes(), 0);
   thread->triggerUpdate();
   ASSERT_TRUE(waitUntil([&] { return f.passes() == 1; }));
   std::this_thread::sleep_for(std::chrono::milliseconds(20));
   EXPECT_EQ(f.passes(), 1);
}

// Releasing the last reference to a running thread stops it and waits for it before its wake-up objects
// close.
TEST(AsyncPeriodicUpdateThread, ReleasingARunningThreadStopsIt)
{
   Fixture f;
   f.addObjects({100000});
   {
      // The only reference; the end of this scope releases it while the thread is still running.
      ThreadSafeRef<AsyncUpdateThread> thread(new AsyncPeriodicUpdateThread("released", f.list.ptr(), 1));
      thread->start();
      ASSERT_TRUE(waitUntil([&] { return f.passes() >= 3; }));
   }
   // Taken after the release. With a 1 ms period, a thread still alive would add passes during the
   // next 20 ms.
   const int after = f.passes();
   std::this_thread::sleep_for(std::chrono::milliseconds(20));
   EXPECT_EQ(f.passes(), after);
}
