// libFuzzer driver for the file tree's path splitting (fuzzFileTreePathsTarget).
#include "fileTreePathsTarget.h"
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
   if (fuzzFileTreePathsTarget(data, size))
      std::abort();
   return 0;
}
