// The level draw of the lock-free priority queue: a generator per thread, seeded apart.
#include "platform/threads/threadSafePriorityQueue.h"

#include <atomic>
#include <chrono>
#include <random>

U32 ThreadSafePriorityQueueLevels::drawLevel()
{
   static std::atomic<U64> sSeedCounter{0};
   thread_local std::minstd_rand generator(
      U32(std::chrono::steady_clock::now().time_since_epoch().count() ^ (sSeedCounter.fetch_add(1) * 0x9E3779B97F4A7C15ull >> 32)) | 1u);
   std::uniform_real_distribution<F32> uniform(0.0f, 1.0f);
   U32 level = 0;
   // The draw comes before the bound test, so a node of the top level still uses one draw.
   while (uniform(generator) < 0.5f && level < 3)
      ++level;
   return level;
}
