// libFuzzer driver for the rigid shape's control data as its controlling client reads it (fuzzRigidShapeControlTarget).
#include "quietEngine.h"
#include "rigidShapeTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzRigidShapeControlTarget(data, size))
      std::abort();
   return 0;
}
