// libFuzzer driver for the Ogg Vorbis reader (fuzzSoundTarget).
#include "quietEngine.h"
#include "soundTarget.h"

#include <cstdlib>

// libvorbisfile itself loses a few bytes when it gives up on some damaged streams (a plain program
// that only calls ov_fopen on such a file shows the same leak); that is not the reader's to mend.
extern "C" const char* __lsan_default_suppressions()
{
   return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startQuietEngine();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzSoundTarget(SoundFuzzKind::Vorbis, data, size))
      std::abort();
   return 0;
}
