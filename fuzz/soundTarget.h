// Fuzz entry point for the sound-file readers: any bytes as a WAV or Ogg Vorbis file.
//
// Besides not crashing or hanging, an accepted file must describe itself consistently: a format with
// whole frames, reads of whole frames that never deliver more than the data holds (WAV) or that end,
// positions inside the data, and a clone that reads what its original reads.
#pragma once

#include "core/stream/memStream.h"
#include "sfx/sfxVorbisStream.h"
#include "sfx/sfxWavStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

enum class SoundFuzzKind
{
   Wav,
   Vorbis
};

/// Returns 0, or 1 when an accepted file broke one of the stream's promises.
inline int fuzzSoundTarget(SoundFuzzKind kind, const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream* file = new MemStream(U32(bytes.size()), bytes.data(), true, false);
   SFXStreamRef stream(kind == SoundFuzzKind::Wav ? SFXWavStream::create(file) : SFXVorbisStream::create(file));
   if (!stream)
      return 0;

   const SFXFormat& format = stream->getFormat();
   const U32 frame = format.getBytesPerSample();
   if (format.getChannels() == 0 || frame == 0 || format.getSamplesPerSecond() == 0 ||
       format.getBitsPerSample() % 8 != 0)
      return 1;
   if (U64(stream->getSampleCount()) * frame != stream->getDataLength() && stream->getDataLength() != 0xFFFFFFFF)
      return 1;

   // Reads of odd sizes: whole frames only, bounded by the data (for WAV exactly the data).
   std::vector<U8> buffer(4099);
   U64 total = 0;
   for (int reads = 0; reads < 4096; ++reads)
   {
      const U32 got = stream->read(buffer.data(), U32(buffer.size()));
      if (got > buffer.size() || got % frame != 0)
         return 1;
      if (got == 0)
         break;
      total += got;
   }
   if (kind == SoundFuzzKind::Wav && total != stream->getDataLength())
      return 1;

   auto* positionable = dynamic_cast<IPositionable<U32>*>(stream.ptr());
   if (!positionable)
      return 1;
   stream->reset();
   positionable->setPosition(stream->getDataLength() / 2 + 1);
   const U32 middle = positionable->getPosition();
   if (middle % frame != 0 || (kind == SoundFuzzKind::Wav && middle > stream->getDataLength()))
      return 1;

   SFXStreamRef clone(stream->clone());
   if (clone)
   {
      std::vector<U8> a(1024), b(1024);
      const U32 gotA = stream->read(a.data(), 1024);
      const U32 gotB = clone->read(b.data(), 1024);
      if (gotA != gotB || memcmp(a.data(), b.data(), gotA) != 0)
         return 1;
   }
   return 0;
}
