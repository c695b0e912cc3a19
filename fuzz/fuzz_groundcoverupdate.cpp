// libFuzzer driver for ground cover ghost updates as clients read them (fuzzGroundCoverUpdateTarget).
#include "groundCoverTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzGroundCoverUpdateTarget(data, size))
      std::abort();
   return 0;
}
