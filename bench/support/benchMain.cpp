// Entry point of every benchmark program: starts the engine's process-wide services (frame allocator,
// console, simulation), runs the registered benchmarks, and shuts the services down again.
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/frameAllocator.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
   FrameAllocator::init();
   Con::init();
   Sim::init();

   ::benchmark::Initialize(&argc, argv);
   if (::benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
   ::benchmark::RunSpecifiedBenchmarks();
   ::benchmark::Shutdown();

   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
