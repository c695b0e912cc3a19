// libFuzzer driver for the rich text layout (fuzzMLTextLayoutTarget). The profile font is "DejaVu Sans"
// made from the platform font, since the fuzz run has no font cache of its own.
#include "mlTextLayoutTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   Con::setVariable("$fuzzML::font", "DejaVu Sans");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzMLTextLayoutTarget(data, size))
      std::abort();
   return 0;
}
