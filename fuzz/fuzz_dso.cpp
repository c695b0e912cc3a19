// libFuzzer driver for the compiled-file reader (fuzzDsoTarget).
#include "dsoTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzDsoTarget(data, size))
      std::abort();
   return 0;
}
