// libFuzzer driver for the character's control data as a client reads it (fuzzPlayerControlTarget).
#include "quietEngine.h"
#include "playerNetTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPlayerControlTarget(data, size))
      std::abort();
   return 0;
}
