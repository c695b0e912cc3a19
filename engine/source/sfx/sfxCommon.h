// The value types the sound core shares: the sample format, the play status of voices and sources, and
// the distance model.
#pragma once

#include "platform/types.h"

/// The shape of sample data: channels, bits of one sample frame over all channels, and frames a second.
class SFXFormat
{
public:
   SFXFormat() = default;
   SFXFormat(U8 channels, U8 bitsPerSample, U32 samplesPerSecond)
      : mChannels(channels), mBitsPerSample(bitsPerSample), mSamplesPerSecond(samplesPerSecond)
   {
   }

   U8 getChannels() const { return mChannels; }
   /// Bits of one sample frame, all channels together (16-bit stereo is 32).
   U8 getBitsPerSample() const { return mBitsPerSample; }
   U32 getSamplesPerSecond() const { return mSamplesPerSecond; }
   U32 getBytesPerSample() const { return mBitsPerSample / 8; }
   /// Bytes of one second of sound, in 64 bits so that crafted formats cannot wrap.
   U64 getDataRate() const { return U64(getBytesPerSample()) * mSamplesPerSecond; }

   void set(U8 channels, U8 bitsPerSample, U32 samplesPerSecond)
   {
      mChannels = channels;
      mBitsPerSample = bitsPerSample;
      mSamplesPerSecond = samplesPerSecond;
   }

   bool operator==(const SFXFormat& other) const
   {
      return mChannels == other.mChannels && mBitsPerSample == other.mBitsPerSample &&
             mSamplesPerSecond == other.mSamplesPerSecond;
   }

private:
   U8 mChannels = 0;
   U8 mBitsPerSample = 0;
   U32 mSamplesPerSecond = 0;
};

/// The play status of a voice or a source.
enum SFXStatus : U32
{
   SFXStatusNull = 0,
   SFXStatusPlaying = 1,
   SFXStatusStopped = 2,
   SFXStatusPaused = 3,
   SFXStatusBlocked = 4, ///< playing, but waiting for streamed data
};

/// The script name of a status: "null", "playing", "stopped", "paused", "blocked"; "null" for any other.
const char* SFXStatusToString(U32 status);

enum SFXDistanceModel : U32
{
   SFXDistanceModelLinear = 0,
   SFXDistanceModelLogarithmic = 1,
};
