// libFuzzer driver for the reader of the free camera's control data (fuzzCameraControlTarget).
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
   if (fuzzCameraControlTarget(data, size))
      std::abort();
   return 0;
}
