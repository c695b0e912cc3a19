// libFuzzer driver for the script debugger file view (fuzzDbgFileViewTarget).
#include "dbgFileViewTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzDbgFileViewTarget(data, size))
      std::abort();
   return 0;
}
