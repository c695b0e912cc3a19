// libFuzzer driver for the vehicle blocker's ghost update as a client reads it (fuzzVehicleBlockerUpdateTarget).
#include "quietEngine.h"
#include "vehicleBlockerTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzVehicleBlockerUpdateTarget(data, size))
      std::abort();
   return 0;
}
