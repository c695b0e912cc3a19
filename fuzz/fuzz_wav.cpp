// libFuzzer driver for the WAV reader (fuzzSoundTarget).
#include "quietEngine.h"
#include "soundTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzSoundTarget(SoundFuzzKind::Wav, data, size))
      std::abort();
   return 0;
}
