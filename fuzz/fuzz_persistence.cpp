// libFuzzer driver for the persistence manager (fuzzPersistenceTarget).
#include "persistenceTarget.h"

#include "console/console.h"
#include "console/sim.h"
#include "gfx/frameAllocator.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   // Malformed declarations are reported on the console, which prints to standard output.
   if (!std::freopen("/dev/null", "w", stdout))
      return 0;
   FrameAllocator::init();
   Con::init();
   Con::setBoolVariable("Con::logBufferEnabled", false);
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPersistenceTarget(data, size))
      std::abort();
   return 0;
}
