// libFuzzer driver for the readers of what a game connection's peer sends (fuzzGameConnectionTarget).
#include "gameConnectionTarget.h"
#include "quietEngine.h"

#include "console/objects/sim.h"

#include <cstdlib>

IMPLEMENT_GAME_CONNECTION_FUZZ_CLASSES;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzGameConnectionTarget(data, size))
      std::abort();
   return 0;
}
