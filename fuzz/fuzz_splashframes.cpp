// libFuzzer driver for splash flip-book frame lists (fuzzSplashFramesTarget).
#include "quietEngine.h"
#include "splashFramesTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzSplashFramesTarget(data, size))
      std::abort();
   return 0;
}
