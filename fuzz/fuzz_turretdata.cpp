// libFuzzer driver for turrets as clients receive them (fuzzTurretDataTarget).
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
   if (fuzzTurretDataTarget(data, size))
      std::abort();
   return 0;
}
