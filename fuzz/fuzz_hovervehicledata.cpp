// libFuzzer driver for the hover vehicle's datablock as clients unpack, add and preload it (fuzzHoverVehicleDataTarget).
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
   if (fuzzHoverVehicleDataTarget(data, size))
      std::abort();
   return 0;
}
