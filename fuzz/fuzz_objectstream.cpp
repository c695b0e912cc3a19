// libFuzzer driver for object streams (fuzzObjectStreamTarget).
#include "objectStreamTarget.h"

#include "console/console.h"
#include "console/sim.h"
#include "gfx/frameAllocator.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   // Refused records are reported on the console, which prints to standard output.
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
   if (fuzzObjectStreamTarget(data, size))
      std::abort();
   return 0;
}
