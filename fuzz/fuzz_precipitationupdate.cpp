// libFuzzer driver for weather packets as clients read them (fuzzPrecipitationUpdateTarget).
#include "quietEngine.h"
#include "weatherTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPrecipitationUpdateTarget(data, size))
      std::abort();
   return 0;
}
