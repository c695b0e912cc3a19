// libFuzzer driver for debris datablocks as clients unpack, add and preload them (fuzzDebrisDataTarget).
#include "quietEngine.h"
#include "debrisDataTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzDebrisDataTarget(data, size))
      std::abort();
   return 0;
}
