// libFuzzer driver for the plug-in's page bridge (fuzzPluginBridgeTarget).
#include "pluginBridgeTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzPluginBridgeTarget(data, size))
   {
      std::fprintf(stderr, "broken promise: %s\n", pluginBridgeFuzz::state().broken);
      std::abort();
   }
   return 0;
}
