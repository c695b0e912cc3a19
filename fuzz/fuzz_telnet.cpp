// libFuzzer driver for the telnet console's line reader (fuzzTelnetTarget).
#include "quietEngine.h"
#include "telnetTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzTelnetTarget(data, size))
      std::abort();
   return 0;
}
