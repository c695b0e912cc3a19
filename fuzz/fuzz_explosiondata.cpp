// libFuzzer driver for explosion datablocks as clients unpack, add and preload them (fuzzExplosionDataTarget).
#include "quietEngine.h"
#include "explosionDataTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzExplosionDataTarget(data, size))
      std::abort();
   return 0;
}
