// libFuzzer driver for the spring datablock as clients unpack, add and preload it (fuzzWheeledVehicleSpringTarget).
#include "quietEngine.h"
#include "wheeledVehicleTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzWheeledVehicleSpringTarget(data, size))
      std::abort();
   return 0;
}
