// libFuzzer driver for the text of the mesh road's "Node" field (fuzzMeshRoadNodeTarget).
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
   if (fuzzMeshRoadNodeTarget(data, size))
      std::abort();
   return 0;
}
