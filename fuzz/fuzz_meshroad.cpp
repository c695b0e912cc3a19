// libFuzzer driver for the mesh road's ghost update (fuzzMeshRoadTarget).
#include "meshRoadTarget.h"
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
   if (fuzzMeshRoadTarget(data, size))
      std::abort();
   return 0;
}
