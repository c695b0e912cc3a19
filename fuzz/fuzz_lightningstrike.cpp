// libFuzzer driver for the lightning strike event as clients read it (fuzzLightningStrikeTarget).
#include "quietEngine.h"
#include "weatherTargets.h"

#include "console/objects/sim.h"

#include <cstdlib>

IMPLEMENT_CONNECTION_PAIR_CLASSES;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzLightningStrikeTarget(data, size))
      std::abort();
   return 0;
}
