// libFuzzer driver for a static shape's network update (fuzzTSStaticUpdateTarget).
#include "tsStaticUpdateTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzTSStaticUpdateTarget(data, size))
      std::abort();
   return 0;
}
