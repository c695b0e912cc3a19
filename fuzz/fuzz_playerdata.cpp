// libFuzzer driver for character datablocks as clients unpack and preload them (fuzzPlayerDataTarget).
#include "quietEngine.h"
#include "playerDataTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPlayerDataTarget(data, size))
      std::abort();
   return 0;
}
