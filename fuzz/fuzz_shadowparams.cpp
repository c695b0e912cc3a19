// libFuzzer driver for a light's lightmap and shadow settings as clients unpack them
// (fuzzShadowParamsTarget).
#include "quietEngine.h"
#include "shadowParamsTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzShadowParamsTarget(data, size))
      std::abort();
   return 0;
}
