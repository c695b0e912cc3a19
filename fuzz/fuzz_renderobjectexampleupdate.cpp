// libFuzzer driver for the reader of RenderObjectExample's ghost update (fuzzRenderObjectExampleUpdateTarget).
#include "quietEngine.h"
#include "sceneSampleTargets.h"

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
   if (fuzzRenderObjectExampleUpdateTarget(data, size))
      std::abort();
   return 0;
}
