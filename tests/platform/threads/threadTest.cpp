/*
 * Checks the mutex, semaphore, thread and thread registry with real threads. Semaphores and joins
 * mark the points where a test must know how far the other thread has come, so what it reads next
 * is settled. Sleeps only widen the window in which a missing wait would show. Console warnings
 * are collected through a consumer that is registered for the one test that needs it.
 */
#include "console/console.h"
#include "platform/threads/mutex.h"
#include "platform/threads/nativeThread.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
   // Runs fn on another thread and returns what it returned.
   bool onOtherThread(const std::function<bool()>& fn)
   {
      // The join orders the write before the read, so a plain bool is enough.
      bool result = false;
      std::thread([&] { result = fn(); }).join();
      return result;
   }

   std::vector<std::string> sWarnings;
   void collectWarnings(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Warning)
         sWarnings.push_back(line);
   }
}

// Each step of the non-blocking protocol, in order, with the result it must give.
TEST(Mutex, LockProtocol)
{
   Mutex mutex;
   // All steps act on the one mutex, so each relies on the holds left by those before it; moving a
   // step changes the results of the later ones.
   struct Step
   {
      const char* what;
      std::function<bool()> act;
      bool expected;
   } steps[] = {
      {"a new mutex locks without blocking", [&] { return mutex.lock(false); }, true},
      {"its owner locks it again", [&] { return mutex.lock(false); }, true},
      {"another thread is refused", [&] { return onOtherThread([&] { return mutex.lock(false); }); }, false},
      {"one unlock still holds it", [&] { mutex.unlock(); return onOtherThread([&] { return mutex.lock(false); }); }, false},
      {"the second unlock frees it",
       [&] {
          mutex.unlock();
          return onOtherThread([&] {
             // A helper that gets the lock gives it back before its thread ends, otherwise the
             // mutex would be left with an owner that no longer exists.
             const bool got = mutex.lock(false);
             if (got)
                mutex.unlock();
             return got;
          });
       },
       true},
   };
   for (const Step& step : steps)
      EXPECT_EQ(step.act(), step.expected) << step.what;
}

TEST(Mutex, AnOwnerThatEndedHoldingItFailsOneLockThenItIsFree)
{
   Mutex mutex;
   std::thread([&] { ASSERT_TRUE(mutex.lock(true)); }).join(); // ends without unlocking
   // Two equal calls with different results: the first reports the ended owner and fails, the
   // second takes the lock.
   EXPECT_FALSE(mutex.lock(false));
   ASSERT_TRUE(mutex.lock(false));
   // Had the failed attempt left a hold behind, this single unlock would not free the mutex and
   // the other thread would be refused.
   mutex.unlock();
   EXPECT_TRUE(onOtherThread([&] {
      const bool got = mutex.lock(false);
      if (got)
         mutex.unlock();
      return got;
   }));
}

TEST(Semaphore, CountOneGivesOneAcquireUntilReleased)
{
   Semaphore sem(1);
   EXPECT_TRUE(sem.acquire(false));
   EXPECT_FALSE(sem.acquire(false));
   sem.release();
   EXPECT_TRUE(sem.acquire(true));
   EXPECT_FALSE(sem.acquire(false));
}

TEST(Semaphore, ABlockingAcquireWaitsForAReleaseFromAnotherThread)
{
   Semaphore sem(0);
   std::atomic<bool> released{false};
   std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Set before the release, so an acquire that returns because of that release must find it
      // true.
      released = true;
      sem.release();
   });
   EXPECT_TRUE(sem.acquire(true));
   EXPECT_TRUE(released.load());
   releaser.join();
}

TEST(Thread, NeverStartedJoinsAtOnceAndReadsAlive)
{
   Thread thread;
   EXPECT_TRUE(thread.join());
   // Alive does not mean started: it reads true here, and false once a body has returned or a
   // start was refused.
   EXPECT_TRUE(thread.isAlive());
}

TEST(Thread, RunsItsFunctionWithItsArgumentThenReadsDead)
{
   // Static, so that the lambda can reach it without a capture.
   static std::atomic<int> seen{0};
   Thread thread([](void* arg) { seen = *static_cast<int*>(arg); }, nullptr);
   int value = 42;
   thread.start(&value);
   EXPECT_TRUE(thread.join());
   EXPECT_EQ(seen.load(), 42);
   EXPECT_FALSE(thread.isAlive());
}

// With a run function rather than a subclass: a subclass's own part is gone before the Thread
// destructor waits, so its body must not outlive it.
TEST(Thread, DeletingARunningThreadWaitsForItsBody)
{
   struct Shared
   {
      Semaphore started{0};
      std::atomic<bool> finished{false};
   } shared;
   Thread* thread = new Thread([](void* arg) {
      Shared* s = static_cast<Shared*>(arg);
      s->started.release();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      s->finished = true;
   });
   thread->start(&shared);
   // Waits until the body is running, so the delete arrives during its sleep. The body still
   // writes to shared, and finished is true only if the destructor waited for it.
   shared.started.acquire(true);
   delete thread;
   EXPECT_TRUE(shared.finished.load());
}

TEST(Thread, AnAutoDeleteThreadDeletesItselfWhenItsBodyReturns)
{
   struct Counted : Thread
   {
      Semaphore* gone;
      // The last argument, true, makes the thread delete itself, which is why the object is
      // created with new and never deleted here.
      Counted(Semaphore* g) : Thread(nullptr, nullptr, false, true), gone(g) {}
      ~Counted() override { gone->release(); }
      void run(void*) override {}
   };
   static Semaphore gone(0); // outlives the thread's last steps
   (new Counted(&gone))->start();
   EXPECT_TRUE(gone.acquire(true)); // the destructor ran on the thread itself
}

TEST(Thread, ARestartedThreadKeepsItsFirstArgument)
{
   static std::vector<int> seen;
   seen.clear();
   Thread thread([](void* arg) { seen.push_back(*static_cast<int*>(arg)); });
   int first = 1, second = 2;
   thread.start(&first);
   thread.join();
   // The argument of the first start is kept, so this pointer is not used and the body sees 1
   // twice. The joins keep the two runs from touching the vector at once.
   thread.start(&second);
   thread.join();
   EXPECT_EQ(seen, (std::vector<int>{1, 1}));
}

TEST(Thread, ARefusedStartWarnsAndLeavesNothingToWaitFor)
{
   Con::addConsumer(collectWarnings);
   sWarnings.clear();
   static std::atomic<bool> ran{false};
   {
      Thread thread([](void*) { ran = true; });
      NativeThread::refuseCreationForTesting(true);
      thread.start();
      // Lifted straight after the one refused start, as the later start of the same object must
      // succeed.
      NativeThread::refuseCreationForTesting(false);
      EXPECT_TRUE(thread.join());
      EXPECT_FALSE(thread.isAlive());
      // Destroyed here without waiting; a later start works.
      thread.start();
      thread.join();
   }
   // Removed before the assertion below, which returns from the test on failure and would leave
   // the collector registered.
   Con::removeConsumer(collectWarnings);
   EXPECT_TRUE(ran.load());
   ASSERT_EQ(sWarnings.size(), 1u);
   EXPECT_NE(sWarnings[0].find("refused"), std::string::npos);
}

TEST(Thread, SetNameNamesTheCallingThread)
{
   std::string name;
   Thread thread([](void* out) {
      Thread::setName("OpenAL Update Thread");
      char buffer[32] = {};
      pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
      *static_cast<std::string*>(out) = buffer;
   });
   // The body reads the name back on its own thread and writes it through this pointer, so name
   // may be read only after the join.
   thread.start(&name);
   thread.join();
   EXPECT_EQ(name, "OpenAL Update T"); // the system keeps 15 bytes
}

TEST(ThreadManager, ListsRunningThreadsOncePerId)
{
   struct Waiting : Thread
   {
      Semaphore go{0};
      Semaphore started{0};
      void run(void*) override
      {
         started.release();
         go.acquire(true);
      }
   };
   Waiting thread;
   thread.start();
   thread.started.acquire(true);
   const U32 id = thread.getId();
   EXPECT_NE(id, 0u);
   EXPECT_EQ(ThreadManager::getThreadById(id), &thread);

   ThreadManager::addThread(&thread); // a second registration of the same id
   // One removal must be enough after two registrations; a duplicate entry would still be found by
   // the lookup.
   ThreadManager::removeThread(&thread);
   EXPECT_EQ(ThreadManager::getThreadById(id), nullptr) << "the second registration left another entry";

   // The body waits on a member of the subclass, so it has to end before the object goes out of
   // scope.
   thread.go.release();
   thread.join();
   EXPECT_EQ(ThreadManager::getThreadById(id), nullptr);
}

TEST(ThreadManager, TellsTheMainThreadFromOthers)
{
   EXPECT_TRUE(ThreadManager::isMainThread());
   EXPECT_FALSE(onOtherThread([] { return ThreadManager::isMainThread(); }));
   EXPECT_EQ(ThreadManager::getCurrentThreadId(), Platform::getMainThreadId());
}
