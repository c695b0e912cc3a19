// libFuzzer driver for shape datablocks as clients unpack and preload them (fuzzShapeBaseDataTarget).
#include "quietEngine.h"
#include "shapeBaseDataTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzShapeBaseDataTarget(data, size))
      std::abort();
   return 0;
}
