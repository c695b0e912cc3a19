// libFuzzer driver for the connected-packet reader (fuzzConnectionPacketTarget).
#include "connectionPacketTarget.h"
#include "quietEngine.h"

#include "console/objects/sim.h"

#include <cstdlib>

IMPLEMENT_CONNECTION_PAIR_CLASSES;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   // Runs once per process, so all inputs share this one simulation.
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Aborting turns a nonzero result into a crash, which makes libFuzzer save the input.
   if (fuzzConnectionPacketTarget(data, size))
      std::abort();
   return 0;
}
