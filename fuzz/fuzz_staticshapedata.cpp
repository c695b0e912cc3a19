// libFuzzer driver for static shapes as clients receive them (fuzzStaticShapeDataTarget).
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
   if (fuzzStaticShapeDataTarget(data, size))
      std::abort();
   return 0;
}
