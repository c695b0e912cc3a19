// libFuzzer driver for the zip archive reader (fuzzZipTarget).
#include "zipTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Con::setBoolVariable("$Pref::Zip::Verbose", true);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzZipTarget(data, size))
      std::abort();
   return 0;
}
