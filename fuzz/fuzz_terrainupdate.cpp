// libFuzzer driver for the terrain block's network update (fuzzTerrainUpdateTarget).
#include "quietEngine.h"
#include "terrainUpdateTarget.h"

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
   if (fuzzTerrainUpdateTarget(data, size))
      std::abort();
   return 0;
}
