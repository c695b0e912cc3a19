// libFuzzer driver for the wheeled car's ghost update as a client reads it (fuzzWheeledVehicleUpdateTarget).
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
   if (fuzzWheeledVehicleUpdateTarget(data, size))
      std::abort();
   return 0;
}
