// libFuzzer driver for the script debugger's line reader and protocol (fuzzDebuggerTarget).
#include "debuggerTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzDebuggerTarget(data, size))
      std::abort();
   return 0;
}
