// libFuzzer driver for the reader of Zone's ghost update (fuzzZoneUpdateTarget).
#include "levelObjectTargets.h"
#include "quietEngine.h"

#include "console/objects/sim.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzZoneUpdateTarget(data, size))
      std::abort();
   return 0;
}
