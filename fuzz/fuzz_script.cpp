// libFuzzer driver for the script compiler (fuzzScriptTarget).
#include "scriptTarget.h"

#include "console/console.h"
#include "gfx/frameAllocator.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   // Syntax errors and warnings go to the console, which prints to standard output.
   if (!std::freopen("/dev/null", "w", stdout))
      return 0;
   FrameAllocator::init();
   Con::init(); // registers the script parser
   // Every refused input prints to the console; keeping those lines would only fill memory.
   Con::setBoolVariable("Con::logBufferEnabled", false);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzScriptTarget(data, size))
      std::abort();
   return 0;
}
