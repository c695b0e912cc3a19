// libFuzzer driver for the Sun ghost update (fuzzSunTarget).
#include "quietEngine.h"
#include "sunTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzSunTarget(data, size))
      std::abort();
   return 0;
}
