/*
 * Short checks of the recursive mutex, the counting semaphore and the main-thread test, each
 * bringing in a second thread.
 */
#include "platform/threads/mutex.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Mutex, IsRecursiveForItsOwnerAndExclusiveForOthers)
{
   Mutex mutex;
   ASSERT_TRUE(mutex.lock());
   ASSERT_TRUE(mutex.lock(false)); // the owner may lock again
   // Starts as the wrong answer, so the check fails unless the helper really wrote its result.
   bool otherGotIt = true;
   std::thread([&] { otherGotIt = mutex.lock(false); }).join();
   EXPECT_FALSE(otherGotIt);
   // Two locks need two unlocks before another thread can get in.
   mutex.unlock();
   mutex.unlock();
   std::thread([&] {
      otherGotIt = mutex.lock(false);
      if (otherGotIt)
         mutex.unlock();
   }).join();
   EXPECT_TRUE(otherGotIt);
}

TEST(Semaphore, WaitsForAReleaseFromAnotherThread)
{
   Semaphore sem(0);
   EXPECT_FALSE(sem.acquire(false));
   std::thread releaser([&] { sem.release(); });
   EXPECT_TRUE(sem.acquire(true));
   releaser.join();
   // The blocking acquire used up the single release.
   EXPECT_FALSE(sem.acquire(false));
}

TEST(ThreadManager, TellsTheMainThreadFromOthers)
{
   EXPECT_TRUE(ThreadManager::isMainThread());
   bool other = true;
   std::thread([&] { other = ThreadManager::isMainThread(); }).join();
   EXPECT_FALSE(other);
}
