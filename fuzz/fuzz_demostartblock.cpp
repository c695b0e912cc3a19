// libFuzzer driver for the reader of a recording's start block (fuzzDemoStartBlockTarget).
#include "demoStartBlockTarget.h"
#include "quietEngine.h"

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
   if (fuzzDemoStartBlockTarget(data, size))
      std::abort();
   return 0;
}
