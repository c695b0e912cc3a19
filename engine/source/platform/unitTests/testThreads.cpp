// Built-in checks of threads, mutexes and semaphores under load ("Platform/Threads/...") and of the
// thread pool ("Platform/ThreadPool/Simple").
#include "console/console.h"
#include "platform/platformTime.h"
#include "platform/threads/mutex.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "platform/threads/threadPool.h"
#include "util/unitTest.h"

#include <atomic>
#include <cstdlib>
#include <vector>

namespace
{
   /// Starts a number of threads of one body and waits for all of them, reporting how long it took.
   class ThreadTestHarness
   {
   public:
      ThreadTestHarness(ThreadRunFunction function, U32 threadCount) : mFunction(function), mThreadCount(threadCount) {}

      // All threads get the same argument, which must stay valid until waitForThreadExit returns.
      // That call is also what deletes the threads, so each spawn needs one.
      void spawn(void* argument)
      {
         mStart = Platform::getRealMilliseconds();
         for (U32 i = 0; i < mThreadCount; ++i)
         {
            mThreads.push_back(new Thread(mFunction, argument, true, false));
            mThreads.back()->start(argument);
         }
      }

      // Polls instead of joining straight away, so that the running time and the cleanup are
      // measured apart. It sleeps before the first look, so the time is overstated by up to about
      // one step: with no threads and a step of 32 it still reports some 32 ms.
      void waitForThreadExit(U32 stepMs)
      {
         for (;;)
         {
            Platform::sleep(stepMs);
            bool anyAlive = false;
            for (Thread* thread : mThreads)
               anyAlive |= thread->isAlive();
            if (!anyAlive)
               break;
         }
         mEnd = Platform::getRealMilliseconds();
         // All bodies have ended by now, so these joins should hardly wait.
         for (Thread* thread : mThreads)
         {
            thread->join();
            delete thread;
         }
         mThreads.clear();
         mCleanupEnd = Platform::getRealMilliseconds();
         Con::printf("   Took approximately %dms (+/- %dms) to run %d threads, and %dms to cleanup.",
                     S32(mEnd - mStart), S32(stepMs), S32(mThreadCount), S32(mCleanupEnd - mEnd));
      }

   private:
      ThreadRunFunction mFunction;
      U32 mThreadCount;
      std::vector<Thread*> mThreads;
      U32 mStart = 0, mEnd = 0, mCleanupEnd = 0;
   };

   // Mixes a little arithmetic with short sleeps of varying length. Nothing is shared and each
   // thread starts from the same number, so all of them go through the same sequence.
   void sanityBody(void*)
   {
      S32 value = 941576147;
      for (S32 i = 0; i < 100; ++i)
      {
         const S32 sum = S32(U32(i) + U32(value)); // wraps like the 32-bit machine word it models
         // In the first round sum equals value, so just those bits of 100 remain that value lacks:
         // 941576147 becomes 36, and the sleep is 36 % 10 + 10 = 16 ms.
         value = value ^ (sum | 100);
         const S32 next = S32(U32(i) + U32(value));
         Platform::sleep(U32(next % 10 + 10)); // the signed remainder: 1 to 19 ms
      }
   }

   void mutexStressBody(void* argument)
   {
      Mutex* mutex = static_cast<Mutex*>(argument);
      for (S32 i = 0; i < 100; ++i)
      {
         Platform::sleep(1);
         mutex->lock(true);
         // Sleeping with the lock held makes the other threads queue up for it; three threads need
         // 300 such turns one after the other.
         Platform::sleep(1);
         mutex->unlock();
      }
   }

   // The argument is a number carried in the pointer, the seed of the size sequence, and is not
   // dereferenced.
   void memoryStressBody(void* argument)
   {
      U32 value = U32(reinterpret_cast<uintptr_t>(argument));
      for (S32 i = 0; i < 1000; ++i)
      {
         value = value * 1664525u + 1013904223u;
         // Sizes run from 13 to 1048575 bytes, never 0. Seed 1 gives 1015568748 in the first
         // round, hence a block of 559777 bytes. A failed allocation does no harm, as free accepts
         // null.
         void* block = std::malloc((value % 1048563u) + 13u);
         std::free(block);
      }
   }

   // State shared by the waiting checks: a holds the threads back, b reports each finished one,
   // and mutex guards counter.
   struct WaitShared
   {
      Semaphore a{0}, b{0};
      Mutex mutex;
      S32 counter = 0;
   };

   void semaphoreWaitBody(void* argument)
   {
      WaitShared* shared = static_cast<WaitShared*>(argument);
      shared->a.acquire(true);
      shared->mutex.lock(true);
      ++shared->counter;
      shared->mutex.unlock();
      // Released only after the increment, so whoever has acquired b n times knows that at least n
      // increments are done.
      shared->b.release();
   }

   void mutexWaitBody(void* argument)
   {
      WaitShared* shared = static_cast<WaitShared*>(argument);
      shared->mutex.lock(true);
      ++shared->counter;
      shared->mutex.unlock();
   }
}

CreateUnitTest(ThreadSanityCheck, "Platform/Threads/BasicSanity")
{
   void run() override
   {
      // Begins with no threads at all, so the harness is also checked with nothing to wait for,
      // and goes up to seven.
      for (U32 count = 0; count < 8; ++count)
      {
         ThreadTestHarness harness(sanityBody, count);
         harness.spawn(nullptr);
         harness.waitForThreadExit(32);
      }
   }
};

CreateUnitTest(MutexStressTest, "Platform/Threads/MutexStress")
{
   void run() override
   {
      for (U32 count = 0; count < 4; ++count)
      {
         Mutex* mutex = Mutex::create();
         ThreadTestHarness harness(mutexStressBody, count);
         harness.spawn(mutex);
         harness.waitForThreadExit(32);
         // Only after the wait, when no thread can still be using the mutex.
         delete mutex;
      }
   }
};

CreateUnitTest(MemoryStressTest, "Platform/Threads/MemoryStress")
{
   void run() override
   {
      for (U32 count = 0; count < 4; ++count)
      {
         ThreadTestHarness harness(memoryStressBody, count);
         // The seed is count + 1, so each round allocates a different sequence of sizes.
         harness.spawn(reinterpret_cast<void*>(uintptr_t(count + 1)));
         harness.waitForThreadExit(32);
      }
   }
};

CreateUnitTest(ThreadGymnastics, "Platform/Threads/BasicSynchronization")
{
   void run() override
   {
      Mutex* first = Mutex::create();
      test(first != nullptr, "First Mutex::createMutex call failed - that's pretty bad!");
      Mutex* second = Mutex::create();
      test(second != nullptr, "Second Mutex::createMutex call failed - that's pretty bad, too!");
      test(first->lock(false), "Nonblocking call to brand new mutex failed - should not be.");
      test(first->lock(true), "Failed relocking a mutex from the same thread - should be able to do this.");
      // The mutex was locked twice by this thread, so it takes two unlocks to free it before it is
      // deleted.
      first->unlock();
      first->unlock();
      delete first;
      delete second;

      Semaphore s1(1), s2(1);
      test(s1.acquire(false), "Should succeed at acquiring a new semaphore with count 1.");
      test(s2.acquire(false), "This one should succeed too, see previous test.");
      test(!s1.acquire(false), "Should failed, as we've already got the sem.");
      s1.release();
      // Releasing s1 must not affect s2: the two counts are independent, and s2 is still at 0.
      test(!s2.acquire(false), "Should also fail.");
      s2.release();
      // These acquires may block, but each count is 1 again, so they return at once.
      test(s1.acquire(true), "Should succeed as we just released.");
      test(s2.acquire(true), "Should succeed as we just released.");
      s1.release();
      s2.release();
   }
};

CreateUnitTest(SemaphoreWaitTest, "Platform/Threads/SemaphoreWaitTest")
{
   void run() override
   {
      WaitShared shared;
      ThreadTestHarness harness(semaphoreWaitBody, 10);
      harness.spawn(&shared);
      // Gives all ten threads time to reach the semaphore. Its count is 0, so none can have passed
      // it however long this takes.
      Platform::sleep(500);
      test(shared.counter == 0, "no threads should have touched the counter yet.");
      for (S32 i = 0; i < 5; ++i)
         shared.a.release();
      // Waits for five reports, not for a length of time. The other five threads are still held at
      // a, so counter must be exactly 5.
      for (S32 i = 0; i < 5; ++i)
         shared.b.acquire(true);
      shared.mutex.lock(true);
      test(shared.counter == 5, "Didn't get expected number of done threads! (a)");
      shared.mutex.unlock();
      for (S32 i = 0; i < 5; ++i)
         shared.a.release();
      for (S32 i = 0; i < 5; ++i)
         shared.b.acquire(true);
      shared.mutex.lock(true);
      test(shared.counter == 10, "Didn't get expected number of done threads! (b)");
      shared.mutex.unlock();
      harness.waitForThreadExit(10);
      test(shared.counter == 10, "Didn't get expected number of done threads! (c)");
   }
};

CreateUnitTest(MutexWaitTest, "Platform/Threads/MutexWaitTest")
{
   void run() override
   {
      WaitShared shared;
      // Locked before the threads start, so that none of them can slip through first.
      shared.mutex.lock(true);
      ThreadTestHarness harness(mutexWaitBody, 10);
      harness.spawn(&shared);
      Platform::sleep(5000);
      test(shared.counter == 0, "Uh oh - a thread somehow didn't get blocked by the locked mutex!");
      shared.mutex.unlock();
      harness.waitForThreadExit(10);
      // Read without the lock, which is fine once every thread has been joined.
      test(shared.counter == 10, "Hmm - all threads reported done, but we didn't get the expected count.");
   }
};

namespace
{
   // The slots are sized before the first item is queued and each item writes only its own, so
   // values needs no lock.
   struct PoolResults
   {
      std::vector<S32> values;
      std::atomic<S32> executed{0};
   };
}

CreateUnitTest(TestThreadPool, "Platform/ThreadPool/Simple")
{
   struct TestItem : public ThreadPool::WorkItem
   {
      TestItem(U32 index, PoolResults& results) : mIndex(index), mResults(results) {}
      void execute() override
      {
         mResults.values[mIndex] = S32(mIndex);
         mResults.executed.fetch_add(1); // after the write: the count says which results are in
      }
      U32 mIndex;
      PoolResults& mResults;
   };

   void run() override
   {
      const char* text = Con::getVariable("$testThreadPool::numValues");
      const U32 numValues = text && *text ? U32(dAtoi(text)) : 4000;
      PoolResults results;
      // No index is -1, so the slot of an item that never ran cannot pass the comparison.
      results.values.assign(numValues, -1);
      for (U32 i = 0; i < numValues; ++i)
         ThreadPool::GLOBAL().queueWorkItem(new TestItem(i, results));
      // The items refer to the local results, so run must not return before the last one has
      // executed; this wait and the loop after it see to that.
      ThreadPool::GLOBAL().waitForAllItems(-1);
      // The queue being empty does not mean every item has run: the last ones taken may still be running.
      while (results.executed.load() < S32(numValues))
         Platform::sleep(1);
      bool allMatch = true;
      for (U32 i = 0; i < numValues; ++i)
         allMatch &= results.values[i] == S32(i);
      test(allMatch, "result mismatch");
      results.values.clear();
   }
};
