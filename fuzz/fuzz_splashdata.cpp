// libFuzzer driver for splash datablocks as clients unpack, add and preload them (fuzzSplashDataTarget).
#include "quietEngine.h"
#include "splashDataTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzSplashDataTarget(data, size))
      std::abort();
   return 0;
}
