// libFuzzer driver for the rigid shape's datablock as clients unpack, add and preload it (fuzzRigidShapeDataTarget).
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
   if (fuzzRigidShapeDataTarget(data, size))
      std::abort();
   return 0;
}
