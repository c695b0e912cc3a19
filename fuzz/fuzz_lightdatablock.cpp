// libFuzzer driver for the lights as clients receive them (fuzzLightDataBlockTarget).
#include "quietEngine.h"
#include "lightTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzLightDataBlockTarget(data, size))
      std::abort();
   return 0;
}
