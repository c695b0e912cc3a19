// libFuzzer driver for the reader of DecalRoad's ghost update (fuzzDecalRoadTarget).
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
   if (fuzzDecalRoadTarget(data, size))
      std::abort();
   return 0;
}
