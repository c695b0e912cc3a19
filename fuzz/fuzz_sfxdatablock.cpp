// libFuzzer driver for sound descriptions and profiles as clients unpack them (fuzzSFXDatablockTarget).
#include "quietEngine.h"
#include "sfxDatablockTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzSFXDatablockTarget(data, size))
      std::abort();
   return 0;
}
