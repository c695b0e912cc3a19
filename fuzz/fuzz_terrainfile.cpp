// libFuzzer driver for the terrain file reader (fuzzTerrainFileTarget).
#include "quietEngine.h"
#include "terrainFileTarget.h"

#include "console/objects/sim.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init(); // layer names resolve to terrain materials, which live in the simulation
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzTerrainFileTarget(data, size))
      std::abort();
   return 0;
}
