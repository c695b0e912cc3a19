// libFuzzer driver for shape replicator updates as clients read them (fuzzShapeReplicatorUpdateTarget).
#include "quietEngine.h"
#include "vegetationTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzShapeReplicatorUpdateTarget(data, size))
      std::abort();
   return 0;
}
