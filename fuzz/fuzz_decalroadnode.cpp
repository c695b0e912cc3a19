// libFuzzer driver for the DecalRoad's "node" field text (fuzzDecalRoadNodeTarget).
#include "quietEngine.h"
#include "decalRoadTarget.h"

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
   if (fuzzDecalRoadNodeTarget(data, size))
      std::abort();
   return 0;
}
