// libFuzzer driver for foliage replicator updates as clients read them (fuzzFoliageUpdateTarget).
#include "quietEngine.h"
#include "vegetationTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzFoliageUpdateTarget(data, size))
      std::abort();
   return 0;
}
