// libFuzzer driver for packet reading through BitStream (fuzzBitStreamTarget).
#include "bitStreamTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzBitStreamTarget(data, size))
      std::abort();
   return 0;
}
