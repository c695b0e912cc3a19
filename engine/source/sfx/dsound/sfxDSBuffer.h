// SFXDSBuffer: one sound in a DirectSound buffer: the whole sound, or a ring of three packets whose
// notification positions wake the update thread to refill it. Voices get the buffer itself or duplicates.
#pragma once

#include "sfx/dsound/dsoundApi.h"
#include "sfx/sfxWrapAroundBuffer.h"

class SFXDSDevice;

class SFXDSBuffer : public SFXInternal::SFXWrapAroundBuffer
{
public:
   /// Null when DirectSound refuses the buffer.
   static SFXDSBuffer* create(SFXDSDevice* device, DS::IDirectSound8* dsound, const SFXStreamRef& stream,
                              SFXDescription* description, bool useHardware);
   ~SFXDSBuffer() override;

   void _flush() override;

   /// The buffer itself for the first voice, a duplicate for each further one; null when that fails. The
   /// voice owns the reference handed out.
   DS::IDirectSoundBuffer8* createVoiceBuffer();
   /// Takes back a voice's buffer: the buffer itself is stopped and free for the next voice.
   void releaseVoiceBuffer(DS::IDirectSoundBuffer8* buffer);

   bool is3D() const { return mIs3D; }
   /// The flags a buffer of this kind is made with.
   static U32 bufferFlags(bool is3D, bool useHardware, bool isStreaming);

protected:
   void _copyData(U32 offset, const U8* data, U32 bytes) override;

private:
   SFXDSBuffer(SFXDSDevice* device, DS::IDirectSound8* dsound, const SFXStreamRef& stream,
               SFXDescription* description, bool useHardware);
   bool _createBuffer();

   SFXDSDevice* mDevice;
   bool mIs3D;
   bool mUseHardware;
   DS::IDirectSound8* mDSound;
   DS::IDirectSoundBuffer8* mBuffer = nullptr;
   bool mIsHandedOut = false;
};
