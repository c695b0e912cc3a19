// libFuzzer driver for reflector datablocks as clients unpack them (fuzzReflectorDescTarget).
#include "quietEngine.h"
#include "reflectorDescTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzReflectorDescTarget(data, size))
      std::abort();
   return 0;
}
