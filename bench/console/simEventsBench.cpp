// The event queue at 10^4, 10^5 and 10^6 queued events: posting them (native events and a script's
// schedule calls), then advancing the time once to run them all. Due times are spread over a second, so
// each post lands somewhere inside the queue; the reported complexity fits the three sizes.
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"

#include <benchmark/benchmark.h>

namespace
{
   class CountingEvent : public SimEvent
   {
   public:
      explicit CountingEvent(U64* runs) : mRuns(runs) {}
      void process(SimObject*) override { ++*mRuns; }

   private:
      U64* mRuns;
   };

   // Due times spread over 1,000 ms in a fixed pseudo-random order.
   inline U32 spreadDelay(U32 i)
   {
      return (i * 7919u + 13u) % 1000u;
   }

   void setSizes(benchmark::internal::Benchmark* b)
   {
      b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
   }
}

static void BM_PostAndRunNativeEvents(benchmark::State& state)
{
   const U32 count = U32(state.range(0));
   SimObject* target = Sim::getRootGroup();
   U64 runs = 0;
   for (auto _ : state)
   {
      const U32 now = Sim::getCurrentTime();
      for (U32 i = 0; i < count; ++i)
         Sim::postEvent(target, new CountingEvent(&runs), now + spreadDelay(i));
      Sim::advanceTime(1000);
   }
   if (runs != U64(count) * state.iterations())
      state.SkipWithError("not every event ran");
   state.SetComplexityN(state.range(0));
   state.SetItemsProcessed(S64(runs));
}
BENCHMARK(BM_PostAndRunNativeEvents)->Apply(setSizes);

static U64 sScheduledRuns = 0;

static void BM_ScheduleAndRunFromScript(benchmark::State& state)
{
   const S64 count = state.range(0);
   // The scheduled call itself is native, so that the script's cost is the posting loop alone.
   Con::addCommandVoidCallback(nullptr, "benchEventTarget", [](SimObject*, S32, const char**) { ++sScheduledRuns; },
                               "", 1, 1);
   Con::evaluatef("function benchScheduleMany(%%n) { for (%%i = 0; %%i < %%n; %%i++) "
                  "schedule((%%i * 7919 + 13) %% 1000, 0, benchEventTarget); }");
   sScheduledRuns = 0;
   for (auto _ : state)
   {
      Con::evaluatef("benchScheduleMany(%lld);", static_cast<long long>(count));
      Sim::advanceTime(1000);
   }
   if (sScheduledRuns != U64(count) * state.iterations())
      state.SkipWithError("not every scheduled call ran");
   state.SetComplexityN(count);
   state.SetItemsProcessed(count * state.iterations());
}
BENCHMARK(BM_ScheduleAndRunFromScript)->Apply(setSizes);
