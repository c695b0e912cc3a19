// libFuzzer driver for the vehicle datablock as clients unpack, add and preload it (fuzzVehicleDataTarget).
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
   if (fuzzVehicleDataTarget(data, size))
      std::abort();
   return 0;
}
