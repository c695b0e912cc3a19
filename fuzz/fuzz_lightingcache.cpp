// libFuzzer driver for the lighting cache file reader (fuzzLightingCacheTarget).
#include "lightingCacheTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzLightingCacheTarget(data, size))
      std::abort();
   return 0;
}
