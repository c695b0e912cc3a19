// libFuzzer driver for the numeric edits' format check (fuzzNumericFormatTarget).
#include "numericFormatTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzNumericFormatTarget(data, size))
      std::abort();
   return 0;
}
