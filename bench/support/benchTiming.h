// What the benches that print their own table share: a best-of-five timer and the table of our rate beside
// another library's for the same work.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace benchTiming
{
   using Clock = std::chrono::steady_clock;

   inline double msSince(Clock::time_point start)
   {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
   }

   /// Runs work until at least 200 ms have passed (and at least three times): milliseconds per run, the best
   /// of five such rounds. between runs untimed before each run.
   inline double bestMsPerRun(const std::function<void()>& work, const std::function<void()>& between = {})
   {
      double best = 1e30;
      for (int round = 0; round < 5; ++round)
      {
         double spent = 0.0;
         int runs = 0;
         while (runs < 3 || spent < 200.0)
         {
            if (between)
               between();
            const Clock::time_point start = Clock::now();
            work();
            spent += msSince(start);
            ++runs;
         }
         best = std::min(best, spent / runs);
      }
      return best;
   }

   /// One line of the table: our rate and theirs for the same work.
   struct RatioRow
   {
      std::string what;
      double ours;
      double theirs;
      const char* unit;
   };

   inline void printRatioTable(const std::vector<RatioRow>& rows, const char* theirName = "OGRE 1.12")
   {
      std::printf("\n%-28s %14s %14s %8s  %s\n", "work", "ours", theirName, "ratio", "unit");
      for (const RatioRow& row : rows)
         std::printf("%-28s %14.0f %14.0f %8.2f  %s\n", row.what.c_str(), row.ours, row.theirs,
                     row.ours / row.theirs, row.unit);
      std::printf("(ratio: our rate over %s's; above 1 ours is faster)\n", theirName);
   }
}
