// libFuzzer driver for the readers of paths from outside (fuzzPathManagerTarget).
#include "pathManagerTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPathManagerTarget(data, size))
      std::abort();
   return 0;
}
