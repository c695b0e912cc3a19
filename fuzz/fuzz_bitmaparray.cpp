// libFuzzer driver for the bitmap-array scan (fuzzBitmapArrayTarget).
#include "bitmapArrayTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzBitmapArrayTarget(data, size))
      std::abort();
   return 0;
}
