// libFuzzer driver for a ground plane's network update (fuzzGroundPlaneUpdateTarget).
#include "groundPlaneUpdateTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzGroundPlaneUpdateTarget(data, size))
      std::abort();
   return 0;
}
