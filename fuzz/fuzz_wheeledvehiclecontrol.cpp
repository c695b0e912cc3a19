// libFuzzer driver for the wheeled car's control data as its controlling client reads it (fuzzWheeledVehicleControlTarget).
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
   if (fuzzWheeledVehicleControlTarget(data, size))
      std::abort();
   return 0;
}
