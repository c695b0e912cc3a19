// libFuzzer driver for the character's ghost update as a client reads it (fuzzPlayerUpdateTarget).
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
   if (fuzzPlayerUpdateTarget(data, size))
      std::abort();
   return 0;
}
