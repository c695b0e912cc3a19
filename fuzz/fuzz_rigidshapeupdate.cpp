// libFuzzer driver for the rigid shape's ghost update as a client reads it (fuzzRigidShapeUpdateTarget).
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
   if (fuzzRigidShapeUpdateTarget(data, size))
      std::abort();
   return 0;
}
