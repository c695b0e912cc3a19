// libFuzzer driver for the wheeled car's datablock as clients unpack, add and preload it (fuzzWheeledVehicleDataTarget).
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
   if (fuzzWheeledVehicleDataTarget(data, size))
      std::abort();
   return 0;
}
