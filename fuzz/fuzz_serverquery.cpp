// libFuzzer driver for the server-discovery dispatcher (fuzzServerQueryTarget).
#include "quietEngine.h"
#include "serverQueryTarget.h"

#include "console/objects/sim.h"

#include <cstdlib>

// Sets up engine and simulation once, then passes each input to the target.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzServerQueryTarget(data, size))
      std::abort();
   // Zero even for refused input; failures show only through the abort.
   return 0;
}
