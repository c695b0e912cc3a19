// libFuzzer driver for turrets as clients receive them (fuzzAITurretDataTarget).
#include "quietEngine.h"
#include "turretTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzAITurretDataTarget(data, size))
      std::abort();
   return 0;
}
