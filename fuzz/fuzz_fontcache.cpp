// libFuzzer driver for the font cache reader (fuzzFontCacheTarget), on the null device.
#include "fontCacheTarget.h"
#include "gfx/Null/gfxNullDevice.h"
#include "quietEngine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   new GFXNullDevice; // the current device from here on; its textures keep their images
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzFontCacheTarget(data, size))
      std::abort();
   return 0;
}
