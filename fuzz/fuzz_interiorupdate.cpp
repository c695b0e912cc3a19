// libFuzzer driver for a placed interior's network update (fuzzInteriorUpdateTarget).
#include "interiorUpdateTarget.h"
#include "quietEngine.h"

#include "console/objects/sim.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init(); // sound ids resolve to datablocks, which live in the simulation
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzInteriorUpdateTarget(data, size))
      std::abort();
   return 0;
}
