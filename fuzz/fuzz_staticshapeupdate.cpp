// libFuzzer driver for static shapes as clients receive them (fuzzStaticShapeUpdateTarget).
#include "quietEngine.h"
#include "staticShapeTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzStaticShapeUpdateTarget(data, size))
      std::abort();
   return 0;
}
