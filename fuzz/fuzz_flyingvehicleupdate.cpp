// libFuzzer driver for the flying vehicle's ghost update as a client reads it (fuzzFlyingVehicleUpdateTarget).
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
   if (fuzzFlyingVehicleUpdateTarget(data, size))
      std::abort();
   return 0;
}
