// libFuzzer driver for what fuzzProjectileDataTarget reads (weaponsTarget.h).
#include "quietEngine.h"
#include "weaponsTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzProjectileDataTarget(data, size))
      std::abort();
   return 0;
}
