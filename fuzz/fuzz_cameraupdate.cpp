// libFuzzer driver for the reader of the free camera's ghost update (fuzzCameraUpdateTarget).
#include "cameraTargets.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzCameraUpdateTarget(data, size))
      std::abort();
   return 0;
}
