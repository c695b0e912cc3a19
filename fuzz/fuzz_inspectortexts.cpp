// libFuzzer driver for the inspector's bit-mask and colour texts (fuzzInspectorTextsTarget).
#include "inspectorTextsTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzInspectorTextsTarget(data, size))
      std::abort();
   return 0;
}
