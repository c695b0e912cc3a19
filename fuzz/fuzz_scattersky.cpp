// libFuzzer driver for the ScatterSky ghost update (fuzzScatterSkyTarget).
#include "quietEngine.h"
#include "sunTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzScatterSkyTarget(data, size))
      std::abort();
   return 0;
}
