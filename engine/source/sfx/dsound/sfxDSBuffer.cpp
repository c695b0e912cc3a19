// DirectSound buffers: creation, copies over the ring's two lock regions, voice buffers.
#include "sfx/dsound/sfxDSBuffer.h"

#include "sfx/dsound/sfxDSDevice.h"
#include "sfx/sfxDescription.h"

#include <cstring>

// The constructor cannot report a failure, so the DirectSound part is made in a second step. The
// caller gets either a complete buffer or null, never a half-made one.
SFXDSBuffer* SFXDSBuffer::create(SFXDSDevice* device, DS::IDirectSound8* dsound, const SFXStreamRef& stream,
                                 SFXDescription* description, bool useHardware)
{
   SFXDSBuffer* buffer = new SFXDSBuffer(device, dsound, stream, description, useHardware);
   if (!buffer->_createBuffer())
   {
      delete buffer;
      return nullptr;
   }
   return buffer;
}

SFXDSBuffer::SFXDSBuffer(SFXDSDevice* device, DS::IDirectSound8* dsound, const SFXStreamRef& stream,
                         SFXDescription* description, bool useHardware)
   : SFXWrapAroundBuffer(stream, description), mDevice(device), mIs3D(description->mIs3D),
     mUseHardware(useHardware), mDSound(dsound)
{
   // This reference keeps the DirectSound object alive for later duplicates; the destructor gives
   // it back.
   mDSound->AddRef();
}

SFXDSBuffer::~SFXDSBuffer()
{
   // Null when _createBuffer failed. The buffer goes before the DirectSound object that made it.
   if (mBuffer)
      mBuffer->Release();
   mDSound->Release();
}

U32 SFXDSBuffer::bufferFlags(bool is3D, bool useHardware, bool isStreaming)
{
   U32 flags = DS::DSBCAPS_STATIC | DS::DSBCAPS_CTRLFREQUENCY | DS::DSBCAPS_CTRLVOLUME | DS::DSBCAPS_GLOBALFOCUS |
               DS::DSBCAPS_GETCURRENTPOSITION2;
   flags |= useHardware ? DS::DSBCAPS_LOCHARDWARE : DS::DSBCAPS_LOCSOFTWARE;
   // A 3D buffer is placed by its position and has no pan; a flat one has only pan.
   flags |= is3D ? DS::DSBCAPS_CTRL3D | DS::DSBCAPS_MUTE3DATMAXDISTANCE : DS::DSBCAPS_CTRLPAN;
   if (isStreaming)
      flags |= DS::DSBCAPS_CTRLPOSITIONNOTIFY;
   return flags;
}

bool SFXDSBuffer::_createBuffer()
{
   // The channel count is a divisor below.
   if (mBufferSize == 0 || mFormat.getChannels() == 0)
      return false;
   DS::WAVEFORMATEX format;
   std::memset(&format, 0, sizeof(format));
   format.wFormatTag = DS::WAVE_FORMAT_PCM;
   format.nChannels = mFormat.getChannels();
   format.nSamplesPerSec = mFormat.getSamplesPerSecond();
   // The stream format counts the bits of all channels together, the wave format those of one:
   // 16-bit stereo arrives as 32, and 32 / 2 = 16.
   format.wBitsPerSample = U16(mFormat.getBitsPerSample() / mFormat.getChannels());
   format.nBlockAlign = U16(format.nChannels * format.wBitsPerSample / 8);
   format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;

   DS::DSBUFFERDESC desc;
   std::memset(&desc, 0, sizeof(desc));
   desc.dwSize = DS::DSBUFFERDESC_SIZE;
   desc.dwFlags = bufferFlags(mIs3D, mUseHardware, mIsStreaming);
   desc.dwBufferBytes = mBufferSize;
   desc.lpwfxFormat = &format;
   desc.guid3DAlgorithm = mIs3D ? DS::DS3DALG_HRTF_FULL : DS::GUID_NULL;

   DS::IDirectSoundBuffer* first = nullptr;
   if (DS::failed(mDSound->CreateSoundBuffer(&desc, &first, nullptr)) || !first)
      return false;
   const DS::HRESULT hr = first->QueryInterface(DS::IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&mBuffer));
   // The queried interface holds its own reference, so the first one is dropped whether or not the
   // query succeeded.
   first->Release();
   if (DS::failed(hr) || !mBuffer)
   {
      mBuffer = nullptr;
      return false;
   }

   const DS::EventHandle event = mDevice->getUpdateEvent();
   // With a negative event handle the notifications are left out and creation still succeeds.
   if (mIsStreaming && event >= 0)
   {
      DS::IDirectSoundNotify* notify = nullptr;
      if (DS::failed(mBuffer->QueryInterface(DS::IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify))) ||
          !notify)
      {
         mBuffer->Release();
         mBuffer = nullptr;
         return false;
      }
      // Wake the update thread a little after the play cursor crosses each packet boundary, when the
      // packet just played is free to refill.
      const U32 packet = mAsyncState->mStream->getPacketSize();
      DS::DSBPOSITIONNOTIFY positions[RingPackets];
      // The modulo wraps offsets that pass the end: packets of 20000 bytes in a ring of 60000 give
      // 25000, 45000 and 5000.
      U32 offset = (packet + 5000) % mBufferSize;
      for (U32 i = 0; i < RingPackets; ++i)
      {
         positions[i].dwOffset = offset;
         positions[i].hEventNotify = event;
         offset = (offset + packet) % mBufferSize;
      }
      notify->SetNotificationPositions(RingPackets, positions);
      notify->Release();
   }
   return true;
}

void SFXDSBuffer::_copyData(U32 offset, const U8* data, U32 bytes)
{
   void* region1 = nullptr;
   void* region2 = nullptr;
   U32 bytes1 = 0, bytes2 = 0;
   if (DS::failed(mBuffer->Lock(offset, bytes, &region1, &bytes1, &region2, &bytes2, 0)))
      return;
   // The first region takes the start of data and the second goes on at data + bytes1. For 300
   // bytes locked 100 before the end, that is 100 and then 200.
   std::memcpy(region1, data, bytes1);
   if (region2 && bytes2)
      std::memcpy(region2, data + bytes1, std::min(bytes2, bytes - bytes1));
   mBuffer->Unlock(region1, bytes1, region2, bytes2);
}

void SFXDSBuffer::_flush()
{
   // Write offset and play cursor return to 0 together, so that the next data is written where
   // playback resumes.
   mWriteOffset.store(0);
   mBuffer->SetCurrentPosition(0);
}

DS::IDirectSoundBuffer8* SFXDSBuffer::createVoiceBuffer()
{
   // The first voice gets the original buffer and voices beyond it get duplicates, until the
   // original is handed back. Either way the caller owns one reference and returns it through
   // releaseVoiceBuffer.
   if (!mIsHandedOut)
   {
      mIsHandedOut = true;
      // Balances the Release in releaseVoiceBuffer; without it the first voice to end would drop
      // this object's own reference.
      mBuffer->AddRef();
      return mBuffer;
   }
   DS::IDirectSoundBuffer* duplicate = nullptr;
   if (DS::failed(mDSound->DuplicateSoundBuffer(mBuffer, &duplicate)) || !duplicate)
      return nullptr;
   DS::IDirectSoundBuffer8* buffer = nullptr;
   const DS::HRESULT hr = duplicate->QueryInterface(DS::IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer));
   duplicate->Release();
   return DS::failed(hr) ? nullptr : buffer;
}

void SFXDSBuffer::releaseVoiceBuffer(DS::IDirectSoundBuffer8* buffer)
{
   // The original outlives the voice, since mBuffer still holds a reference, so it has to be
   // stopped explicitly and becomes free for the next voice.
   if (buffer == mBuffer)
   {
      mIsHandedOut = false;
      mBuffer->Stop();
   }
   buffer->Release();
}
