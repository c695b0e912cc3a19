// Replays every saved corpus and crash input of the sound-file and sound-datablock fuzz targets.
#include "../../fuzz/sfxDatablockTarget.h"
#include "../../fuzz/soundTarget.h"
#include "support/fuzzReplay.h"

namespace
{
   int wav(const uint8_t* data, size_t size)
   {
      return fuzzSoundTarget(SoundFuzzKind::Wav, data, size);
   }
   int vorbis(const uint8_t* data, size_t size)
   {
      return fuzzSoundTarget(SoundFuzzKind::Vorbis, data, size);
   }
}

TEST(FuzzReplay, WavFiles)
{
   fuzzReplay::replay("wav", wav, 5);
}

TEST(FuzzReplay, VorbisFiles)
{
   fuzzReplay::replay("ogg", vorbis, 5);
}

TEST(FuzzReplay, SoundDatablocks)
{
   fuzzReplay::replay("sfxdatablock", fuzzSFXDatablockTarget, 7);
}
