// libFuzzer driver for the road editors' node texts (fuzzRoadEditorTextsTarget).
#include "quietEngine.h"
#include "roadEditorTextsTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzRoadEditorTextsTarget(data, size))
      std::abort();
   return 0;
}
