// libFuzzer driver for the zip archive reader (fuzzZipTarget).
#include "zipTarget.h"

#include "console/console.h"
#include "gfx/frameAllocator.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   // Refused archives are reported on the console, which prints to standard output.
   if (!std::freopen("/dev/null", "w", stdout))
      return 0;
   FrameAllocator::init();
   Con::init();
   Con::setBoolVariable("$Pref::Zip::Verbose", true);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzZipTarget(data, size))
      std::abort();
   return 0;
}
