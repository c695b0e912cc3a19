// libFuzzer driver for the text of the river's "Node" field (fuzzRiverNodeTarget).
#include "quietEngine.h"
#include "waterTarget.h"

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
   if (fuzzRiverNodeTarget(data, size))
      std::abort();
   return 0;
}
