// Entry point of the thread benchmarks: the engine's usual start-up around the run, and after the usual
// report a table that sets each lock-free result beside its mutex-based twin (same name with "lockfree"
// in place of "mutex") with the ratio of their items per second.
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/frameAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
   class SideBySideReporter : public benchmark::ConsoleReporter
   {
   public:
      void ReportRuns(const std::vector<Run>& runs) override
      {
         ConsoleReporter::ReportRuns(runs);
         for (const Run& run : runs)
         {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
               continue;
            const auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end())
               continue;
            std::string name = run.benchmark_name();
            const std::string::size_type uses = name.find("/mutex");
            const std::string::size_type lockFree = name.find("/lockfree");
            if (lockFree != std::string::npos)
            {
               name.replace(lockFree, 9, "");
               mRows[name].first = rate->second.value;
               if (std::find(mOrder.begin(), mOrder.end(), name) == mOrder.end())
                  mOrder.push_back(name);
            }
            else if (uses != std::string::npos)
            {
               name.replace(uses, 6, "");
               mRows[name].second = rate->second.value;
            }
         }
      }

      void printTable() const
      {
         std::printf("\n%-36s %16s %16s %8s\n", "workload", "lock-free items/s", "mutex items/s", "ratio");
         for (const std::string& name : mOrder)
         {
            const auto& row = mRows.at(name);
            if (row.second > 0)
               std::printf("%-36s %16.0f %16.0f %8.2f\n", name.c_str(), row.first, row.second, row.first / row.second);
            else // the twin was filtered out of this run
               std::printf("%-36s %16.0f %16s %8s\n", name.c_str(), row.first, "-", "-");
         }
      }

   private:
      std::map<std::string, std::pair<double, double>> mRows;
      std::vector<std::string> mOrder;
   };
}

int main(int argc, char** argv)
{
   FrameAllocator::init();
   Con::init();
   Sim::init();

   ::benchmark::Initialize(&argc, argv);
   if (::benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
   SideBySideReporter reporter;
   ::benchmark::RunSpecifiedBenchmarks(&reporter);
   reporter.printTable();
   ::benchmark::Shutdown();

   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
