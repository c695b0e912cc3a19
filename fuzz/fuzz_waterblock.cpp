// libFuzzer driver for the reader of WaterBlock's ghost update (fuzzWaterBlockTarget).
#include "quietEngine.h"
#include "waterTarget.h"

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
   if (fuzzWaterBlockTarget(data, size))
      std::abort();
   return 0;
}
