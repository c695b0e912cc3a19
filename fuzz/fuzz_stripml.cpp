// libFuzzer driver for removing markup tags (fuzzStripMLTarget).
#include "quietEngine.h"
#include "stripMLTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = (startQuietEngine(), true);
   (void)started;
   if (fuzzStripMLTarget(data, size))
      std::abort();
   return 0;
}
