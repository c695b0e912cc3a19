// libFuzzer driver for the cursor, icon and bitmap file readers (fuzzCursorTarget).
#include "cursorTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzCursorTarget(data, size))
      std::abort();
   return 0;
}
