// libFuzzer driver for items as clients receive them (fuzzItemUpdateTarget).
#include "itemTargets.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzItemUpdateTarget(data, size))
      std::abort();
   return 0;
}
