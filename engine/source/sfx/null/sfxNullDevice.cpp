// The null provider, device, buffer and voice.
#include "sfx/null/sfxNullDevice.h"

#include <algorithm>

namespace
{
   const S32 MinVoices = 8;

   SFXNullProvider sNullProvider;
}

// Registers a single device entry with the provider. Its name is what createDevice() later looks
// up and gives to the device it makes.
void SFXNullProvider::init()
{
   SFXDeviceInfo* info = new SFXDeviceInfo;
   info->driver = "SFX Null Device";
   info->name = "SFX baseline device";
   info->hasHardware = false;
   info->maxBuffers = 8;
   mDeviceInfo.push_back(info);
   addAvailableProvider(this);
}

SFXDevice* SFXNullProvider::createDevice(const String& deviceName, bool useHardware, S32 maxBuffers)
{
   SFXDeviceInfo* info = findDeviceInfo(deviceName);
   if (!info)
      return nullptr;
   return new SFXNullDevice(info->name, this, useHardware, maxBuffers);
}

// The voice limit is raised to 8 when less is asked: 0 or -1 becomes 8, while 32 stays 32. That
// also keeps the limit positive for the unsigned comparison in createVoice().
SFXNullDevice::SFXNullDevice(const String& name, SFXProvider* provider, bool useHardware, S32 maxBuffers)
   : SFXDevice(name, provider, useHardware, std::max(maxBuffers, MinVoices))
{
}

SFXNullDevice::~SFXNullDevice()
{
   releaseAllResources();
}

SFXBuffer* SFXNullDevice::createBuffer(const SFXStreamRef& stream, SFXDescription* description)
{
   if (!stream || !description)
      return nullptr;
   SFXNullBuffer* buffer = new SFXNullBuffer(stream, description);
   addBuffer(buffer);
   return buffer;
}

SFXVoice* SFXNullDevice::createVoice(bool, SFXBuffer* buffer)
{
   if (!buffer || mVoices.size() >= U32(mMaxBuffers))
      return nullptr;
   SFXNullVoice* voice = new SFXNullVoice(buffer);
   addVoice(voice);
   return voice;
}

SFXNullBuffer::SFXNullBuffer(const SFXStreamRef& stream, SFXDescription* description)
   : SFXBuffer(stream, description, false)
{
   mStatus.store(StatusReady);
}

// The buffer owns the packets it is handed, so they are destroyed here although their data is not
// used.
void SFXNullBuffer::write(SFXInternal::SFXStreamPacket* const* packets, U32 count)
{
   for (U32 i = 0; i < count; ++i)
      SFXInternal::SFXStreamPacket::destroy(packets[i]);
}

// The end of a sound is found here, on demand: no callback stops the clock, so a sound that does
// not loop ends when someone asks for its status after its duration has passed. This is why the
// clock is mutable. A paused clock skips the end test and keeps its position.
SFXStatus SFXNullVoice::_status() const
{
   if (!mIsLooping && mClock.isStarted() && !mClock.isPaused())
   {
      SFXBuffer* buffer = getBuffer();
      // Without a buffer there is no duration to wait for, so the voice ends at once.
      if (!buffer || mClock.getPosition() >= buffer->getDuration())
         mClock.stop();
   }
   if (mClock.isPaused())
      return SFXStatusPaused;
   if (!mClock.isStarted())
      return SFXStatusStopped;
   return SFXStatusPlaying;
}

void SFXNullVoice::play(bool looping)
{
   mIsLooping = looping;
   mClock.start();
}

// Turns a sample position into clock milliseconds: sample 66150 at 44100 Hz gives 1500. The
// product is taken in 64 bits because in 32 it would wrap past sample 4294967, some 97 seconds at
// that rate. With no buffer or a zero rate the clock stays where it was.
void SFXNullVoice::_seek(U32 sample)
{
   SFXBuffer* buffer = getBuffer();
   const U32 rate = buffer ? buffer->getFormat().getSamplesPerSecond() : 0;
   if (rate == 0)
      return;
   mClock.setPosition(U32(U64(sample) * 1000 / rate));
}

U32 SFXNullVoice::_tell() const
{
   SFXBuffer* buffer = getBuffer();
   if (!buffer)
      return 0;
   // 64 bits: in 32, bytes × rate × milliseconds wraps after some 24 s of 16-bit stereo at 44.1 kHz.
   const U64 samples = U64(buffer->getFormat().getSamplesPerSecond()) * mClock.getPosition() / 1000;
   return U32(std::min<U64>(samples, 0xFFFFFFFFull));
}
