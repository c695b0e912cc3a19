// libFuzzer driver for the hover vehicle's control data as its controlling client reads it (fuzzHoverVehicleControlTarget).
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
   if (fuzzHoverVehicleControlTarget(data, size))
      std::abort();
   return 0;
}
