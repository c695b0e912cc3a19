// FMOD buffers: user sounds over the ring, sounds FMOD loads from files, copies over two lock regions.
#include "sfx/fmod/sfxFMODBuffer.h"

#include "console/console.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/fmod/sfxFMODVoice.h"
#include "sfx/sfxDescription.h"

#include <cstring>

namespace
{
   /// Tried in this order after the name as given.
   const char* const FileSuffixes[] = {".aiff", ".asf", ".asx", ".dls", ".flac", ".fsb", ".it",
                                       ".m3u",  ".mid", ".mod", ".mp2", ".mp3",  ".ogg", ".pls",
                                       ".s3m",  ".vag", ".wav", ".wax", ".wma",  ".xm"};
}

// The argument is the depth of one channel, not of a whole sample across channels.
// FMOD_SOUND_FORMAT_NONE is the refusal that create tests for, so a depth added here is accepted
// there at once.
FMOD_SOUND_FORMAT SFXFMODBuffer::soundFormat(U32 bitsPerChannel)
{
   switch (bitsPerChannel)
   {
      case 8: return FMOD_SOUND_FORMAT_PCM8;
      case 16: return FMOD_SOUND_FORMAT_PCM16;
      case 24: return FMOD_SOUND_FORMAT_PCM24;
      case 32: return FMOD_SOUND_FORMAT_PCM32;
      default: return FMOD_SOUND_FORMAT_NONE;
   }
}

// The function table is copied from the device's static pointer, so a device has to be constructed
// before any buffer.
SFXFMODBuffer::SFXFMODBuffer(const SFXStreamRef& stream, SFXDescription* description)
   : SFXWrapAroundBuffer(stream, description), mFMod(SFXFMODDevice::smFunc)
{
}

SFXFMODBuffer::SFXFMODBuffer(SFXDescription* description)
   : SFXWrapAroundBuffer(description), mFMod(SFXFMODDevice::smFunc)
{
   // FMOD streams the file itself: to the sound system this is a whole sound, but a streaming one still
   // wants a voice of its own.
   mIsUnique = description->mIsStreaming;
}

// The buffer object is built first because the base class works out the format, size and streaming
// flag that FMOD needs. Each failure deletes it again and returns null; registering a good one is
// left to the device's createBuffer.
SFXFMODBuffer* SFXFMODBuffer::create(SFXFMODDevice* device, const SFXStreamRef& stream, SFXDescription* description)
{
   SFXFMODBuffer* buffer = new SFXFMODBuffer(stream, description);
   const SFXFormat& format = buffer->mFormat;
   // getBitsPerSample covers all channels together: 16-bit stereo has 32 bits, and 32 / 2 = 16. A
   // format with zero channels yields 0, which is then refused as unsupported instead of dividing
   // by zero.
   const U32 bitsPerChannel = format.getChannels() ? format.getBitsPerSample() / format.getChannels() : 0;
   const FMOD_SOUND_FORMAT soundFormat = SFXFMODBuffer::soundFormat(bitsPerChannel);
   if (soundFormat == FMOD_SOUND_FORMAT_NONE)
   {
      Con::errorf("SFXFMODBuffer::SFXFMODBuffer() - unsupported bits-per-sample (what format is it in, 15bit PCM?)");
      delete buffer;
      return nullptr;
   }

   // FMOD_OPENUSER makes FMOD create an empty sound from the info structure, which is why the call
   // below passes no name.
   FMOD_MODE mode = FMOD_OPENUSER | FMOD_SOFTWARE | (description->mIs3D ? FMOD_3D : FMOD_2D);
   // A ring is looped so that the play position wraps from its end to its start, and is unique
   // because its contents belong to one playback.
   if (buffer->mIsStreaming)
      mode |= FMOD_UNIQUE | FMOD_LOOP_NORMAL;

   FMOD_CREATESOUNDEXINFO info;
   std::memset(&info, 0, sizeof(info));
   // FMOD checks the structure by this size, so it has to be filled in even though the rest starts
   // as zero.
   info.cbsize = S32(sizeof(info));
   info.length = buffer->mBufferSize;
   info.numchannels = format.getChannels();
   info.defaultfrequency = S32(format.getSamplesPerSecond());
   info.format = soundFormat;
   info.decodebuffersize = format.getSamplesPerSecond();

   const FModFNTable* fmod = buffer->mFMod;
   const FMOD_RESULT result = FModCall(fmod, FMOD_System_CreateSound, device->getSystem(),
                                       static_cast<const char*>(nullptr), mode, &info, &buffer->mSound);
   if (result != FMOD_OK || !buffer->mSound)
   {
      // Cleared so that the destructor, run by the delete below, does not release a handle from a
      // failed call.
      buffer->mSound = nullptr;
      Con::errorf("SFXFMODBuffer::SFXFMODBuffer - failed to create buffer (%i)", result);
      delete buffer;
      return nullptr;
   }
   // The voice reads the FMOD_3D bit of this mode to decide whether it is positional.
   FModCall(fmod, FMOD_Sound_GetMode, buffer->mSound, &buffer->mMode);
   return buffer;
}

// Here no engine stream supplies the format, so FMOD opens the file first and the format and
// duration are then read back from the sound.
SFXFMODBuffer* SFXFMODBuffer::createFromFile(SFXFMODDevice* device, const String& fileName,
                                             SFXDescription* description)
{
   SFXFMODBuffer* buffer = new SFXFMODBuffer(description);
   const FModFNTable* fmod = buffer->mFMod;
   FMOD_MODE mode = FMOD_SOFTWARE | (description->mIs3D ? FMOD_3D : FMOD_2D);
   if (description->mIsLooping)
      mode |= FMOD_LOOP_NORMAL;
   if (description->mIsStreaming)
      mode |= FMOD_CREATESTREAM;

   // Only a file of the host's own tree has a path FMOD can open; one inside a pack is passed over.
   auto tryName = [&](const String& name) {
      if (!Varnok::FS::IsFile(Varnok::Path(name)))
         return false;
      const String hostPath = Platform::FS::getHostPath(name.utf8());
      if (hostPath.isEmpty())
         return false;
      // A local handle keeps a failed attempt from leaving anything in the buffer before the next
      // name is tried.
      FMOD_SOUND* sound = nullptr;
      if (FModCall(fmod, FMOD_System_CreateSound, device->getSystem(), hostPath.utf8(), mode,
                   static_cast<FMOD_CREATESOUNDEXINFO*>(nullptr), &sound) != FMOD_OK || !sound)
         return false;
      buffer->mSound = sound;
      return true;
   };
   bool loaded = tryName(fileName);
   // The first name that loads wins: "door" is tried as it stands, then "door.aiff" and so on, so
   // "door.ogg" is taken before "door.wav". A file that exists but that FMOD rejects does not end
   // the search.
   for (const char* suffix : FileSuffixes)
   {
      if (loaded)
         break;
      loaded = tryName(fileName + suffix);
   }
   if (!loaded)
   {
      Con::errorf("SFXFMODBuffer::SFXFMODBuffer - failed to load '%s' through FMOD", fileName.utf8());
      delete buffer;
      return nullptr;
   }

   FModCall(fmod, FMOD_Sound_GetMode, buffer->mSound, &buffer->mMode);
   S32 channels = 0, bitsPerChannel = 0;
   FModCall(fmod, FMOD_Sound_GetFormat, buffer->mSound, static_cast<FMOD_SOUND_TYPE*>(nullptr),
            static_cast<FMOD_SOUND_FORMAT*>(nullptr), &channels, &bitsPerChannel);
   U32 durationMs = 0;
   FModCall(fmod, FMOD_Sound_GetLength, buffer->mSound, &durationMs, FMOD_TIMEUNIT_MS);
   F32 frequency = 0;
   FModCall(fmod, FMOD_Sound_GetDefaults, buffer->mSound, &frequency, static_cast<F32*>(nullptr),
            static_cast<F32*>(nullptr), static_cast<S32*>(nullptr));
   // The bits are stored for all channels together, the reverse of the division in create: 2
   // channels of 16 bits are stored as 32.
   buffer->mFormat.set(U8(channels), U8(channels * bitsPerChannel), U32(frequency));
   buffer->mDuration = durationMs;
   return buffer;
}

// A buffer whose creation failed has no sound, so there is nothing to release.
SFXFMODBuffer::~SFXFMODBuffer()
{
   if (!mSound || !mFMod)
      return;
   const FMOD_RESULT result = FModCall(mFMod, FMOD_Sound_Release, mSound);
   if (result != FMOD_OK)
      Con::errorf("%s: %s", "SFXFMODBuffer::~SFXFMODBuffer - Failed to release a sound!", fmodErrorText(result));
}

// The range may run past the end of the ring, and FMOD then hands back two regions. With a
// 1000-byte sound, offset 900 and 300 bytes, the first region holds 100 bytes and the second, at
// the start of the sound, 200.
void SFXFMODBuffer::_copyData(U32 offset, const U8* data, U32 bytes)
{
   void* region1 = nullptr;
   void* region2 = nullptr;
   U32 length1 = 0, length2 = 0;
   FMOD_RESULT result = FModCall(mFMod, FMOD_Sound_Lock, mSound, offset, bytes, &region1, &region2, &length1, &length2);
   if (result != FMOD_OK)
   {
      Con::errorf("SFXFMODBuffer::_copyData - failed to lock a sound buffer! (%d)", result);
      return;
   }
   // Both copies are limited by the locked length and by what is left of the data, so neither side
   // is overrun.
   const U32 first = length1 < bytes ? length1 : bytes;
   std::memcpy(region1, data, first);
   if (region2 && length2 && bytes > first)
      std::memcpy(region2, data + first, length2 < bytes - first ? length2 : bytes - first);
   // FMOD expects the pointers and lengths exactly as the lock returned them, not the clamped
   // counts.
   result = FModCall(mFMod, FMOD_Sound_Unlock, mSound, region1, region2, length1, length2);
   if (result != FMOD_OK)
      Con::errorf("%s: %s", "Failed to unlock sound buffer!", fmodErrorText(result));
}

void SFXFMODBuffer::_flush()
{
   mWriteOffset.store(0);
   // With no voice, or one of another type, the cast gives null and just the write offset is
   // reset.
   if (SFXFMODVoice* voice = dynamic_cast<SFXFMODVoice*>(getUniqueVoice()))
      voice->rewindChannel();
}

U32 SFXFMODBuffer::getMemoryUsed() const
{
   if (!mSound)
      return 0;
   U32 used = 0;
   FModCall(mFMod, FMOD_Sound_GetMemoryInfo, mSound, FMOD_MEMBITS_ALL, FMOD_EVENT_MEMBITS_ALL, &used,
            static_cast<void*>(nullptr));
   return used;
}
