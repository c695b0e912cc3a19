// libFuzzer driver for what fuzzManualImageEventTarget reads (weaponsTarget.h).
#include "quietEngine.h"
#include "weaponsTarget.h"

#include <cstdlib>

// Starts the engine once per process; after that, a nonzero result from the target aborts, which
// libFuzzer reports as a crash.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzManualImageEventTarget(data, size))
      std::abort();
   return 0;
}
