// libFuzzer driver for the reader of Portal's ghost update (fuzzPortalUpdateTarget).
#include "levelObjectTargets.h"
#include "quietEngine.h"

#include "console/objects/sim.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPortalUpdateTarget(data, size))
      std::abort();
   return 0;
}
