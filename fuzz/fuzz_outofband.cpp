// libFuzzer driver for the net interface's datagram dispatch (fuzzOutOfBandTarget).
#include "outOfBandTarget.h"
#include "quietEngine.h"

#include "console/objects/sim.h"

#include <cstdlib>

// Starts the engine and then the simulation once, before the first input, so later inputs in the
// process share both.
IMPLEMENT_CONNECTION_PAIR_CLASSES;
IMPLEMENT_OUT_OF_BAND_CLASSES;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Aborting makes libFuzzer save the input that failed.
   if (fuzzOutOfBandTarget(data, size))
      std::abort();
   return 0;
}
