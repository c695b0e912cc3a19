// libFuzzer driver for a physics shape's network update (fuzzPhysShapeUpdateTarget).
#include "physShapeUpdateTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPhysShapeUpdateTarget(data, size))
      std::abort();
   return 0;
}
