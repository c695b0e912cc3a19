// libFuzzer driver for packet reading through BitStream (fuzzBitStreamTarget).
#include "bitStreamTarget.h"

#include "console/console.h"
#include "gfx/frameAllocator.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!std::freopen("/dev/null", "w", stdout))
      return 0;
   FrameAllocator::init();
   Con::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzBitStreamTarget(data, size))
      std::abort();
   return 0;
}
