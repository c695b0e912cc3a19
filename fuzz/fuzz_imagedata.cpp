// libFuzzer driver for what fuzzImageDataTarget reads (weaponsTarget.h).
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
   if (fuzzImageDataTarget(data, size))
      std::abort();
   return 0;
}
