// libFuzzer driver for the physics objects' network reads (fuzzPhysicsObjectTarget).
#include "physicsObjectTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPhysicsObjectTarget(data, size))
      std::abort();
   return 0;
}
