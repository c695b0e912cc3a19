// libFuzzer driver for TCPObject's line splitting (fuzzTCPLinesTarget).
#include "quietEngine.h"
#include "tcpLinesTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzTCPLinesTarget(data, size))
      std::abort();
   return 0;
}
