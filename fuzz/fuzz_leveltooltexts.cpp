// libFuzzer driver for the mission-area, terrain-preview and decal-detail texts (fuzzLevelToolTextsTarget).
#include "levelToolTextsTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzLevelToolTextsTarget(data, size))
      std::abort();
   return 0;
}
