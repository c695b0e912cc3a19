// libFuzzer driver for filter curve texts (fuzzFilterTarget).
#include "filterTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzFilterTarget(data, size))
      std::abort();
   return 0;
}
