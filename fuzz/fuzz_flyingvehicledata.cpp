// libFuzzer driver for the flying vehicle's datablock as clients unpack, add and preload it (fuzzFlyingVehicleDataTarget).
#include "quietEngine.h"
#include "jetVehicleTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzFlyingVehicleDataTarget(data, size))
      std::abort();
   return 0;
}
