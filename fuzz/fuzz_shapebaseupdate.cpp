// libFuzzer driver for shape objects' ghost updates as clients read them (fuzzShapeBaseUpdateTarget).
#include "quietEngine.h"
#include "shapeBaseUpdateTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzShapeBaseUpdateTarget(data, size))
      std::abort();
   return 0;
}
