// libFuzzer driver for the message vector control's layout (fuzzMessageVectorTarget). The font is
// "DejaVu Sans" made from the platform font, since the fuzz run has no font cache of its own.
#include "messageVectorTarget.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   Sim::init();
   Con::setVariable("$fuzzMV::font", "DejaVu Sans");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzMessageVectorTarget(data, size))
      std::abort();
   return 0;
}
