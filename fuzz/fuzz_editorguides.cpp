// libFuzzer driver for the GUI editor's stored guides (fuzzEditorGuidesTarget).
#include "editorGuidesTarget.h"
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
   if (fuzzEditorGuidesTarget(data, size))
      std::abort();
   return 0;
}
