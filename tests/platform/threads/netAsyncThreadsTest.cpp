// Host-name lookups finishing on pool workers while the main thread takes and drops their requests.
#include "platform/platformNetAsync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
   std::atomic<S32> sLookups{0};

   // Names ending in "bad" fail; the others resolve to 10.0.0.<length of the name>.
   bool countingResolver(const char* name, U8 address[4])
   {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      struct Count
      {
         ~Count() { sLookups.fetch_add(1); }
      } counted;
      const size_t length = std::strlen(name);
      if (length >= 3 && std::strcmp(name + length - 3, "bad") == 0)
         return false;
      address[0] = 10;
      address[1] = address[2] = 0;
      address[3] = U8(length);
      return true;
   }
}

TEST(NetAsyncThreads, ResultsReachOnlyTheSocketsStillWaiting)
{
   sLookups = 0;
   Net::setNameResolver(countingResolver);
   constexpr S32 Count = 64;
   std::string names[Count];
   for (S32 s = 0; s < Count; ++s)
   {
      names[s] = std::string(size_t(1 + s % 20), 'n') + (s % 5 == 0 ? "bad" : "");
      NetAsync::startLookup(names[s].c_str(), 1000 + s);
   }
   NetAsync::startLookup("ignored", 1000); // one request per socket
   for (S32 s = 0; s < Count; s += 3)
      NetAsync::cancelLookups(1000 + s); // closed while (perhaps) still looking up

   std::vector<bool> taken(Count, false);
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
   while (NetAsync::getRequestCount() > 0 && std::chrono::steady_clock::now() < deadline)
      for (S32 s = 0; s < Count; ++s)
      {
         U8 result[8] = {};
         S32 length = 0;
         if (!NetAsync::takeResult(1000 + s, result, &length, sizeof(result)))
            continue;
         EXPECT_NE(s % 3, 0) << s;
         EXPECT_FALSE(taken[size_t(s)]);
         taken[size_t(s)] = true;
         if (s % 5 == 0)
            EXPECT_EQ(length, -1) << s;
         else
         {
            EXPECT_EQ(length, 4) << s;
            EXPECT_EQ(result[0], 10);
            EXPECT_EQ(result[3], U8(names[s].size()));
            EXPECT_EQ(result[4], 0); // zeros after the address
         }
      }
   EXPECT_EQ(NetAsync::getRequestCount(), 0u);
   for (S32 s = 0; s < Count; ++s)
      EXPECT_EQ(taken[size_t(s)], s % 3 != 0) << s;
   // The dropped lookups finish too before the system's resolver comes back, so no name of this test
   // ever reaches it.
   while (sLookups.load() < Count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   EXPECT_EQ(sLookups.load(), Count);
   Net::setNameResolver(nullptr);
}
