// DirectSound voices: play control, positions, volume, pitch and the 3D settings.
#include "sfx/dsound/sfxDSVoice.h"

#include "math/mMatrix.h"
#include "sfx/dsound/sfxDSBuffer.h"
#include "sfx/dsound/sfxDSDevice.h"

#include <algorithm>
#include <cmath>

// Drives one DirectSound buffer on behalf of an engine voice. create() borrows a buffer from the
// SFXDSBuffer, asks it for a 3D interface and starts at full volume and normal pitch; the
// destructor hands the buffer back. Volume and pitch act at once, while position, velocity,
// distances and cone are deferred until the device commits them, which play() does for 3D voices.
SFXDSVoice* SFXDSVoice::create(SFXDSDevice* device, SFXDSBuffer* buffer)
{
   DS::IDirectSoundBuffer8* dsBuffer = buffer->createVoiceBuffer();
   if (!dsBuffer)
      return nullptr;
   // 2D buffers have no 3D interface; that is not an error.
   DS::IDirectSound3DBuffer* dsBuffer3D = nullptr;
   if (DS::failed(dsBuffer->QueryInterface(DS::IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&dsBuffer3D))))
      dsBuffer3D = nullptr;
   SFXDSVoice* voice = new SFXDSVoice(device, buffer, dsBuffer, dsBuffer3D);
   voice->setVolume(1.0f);
   voice->setPitch(1.0f);
   return voice;
}

SFXDSVoice::SFXDSVoice(SFXDSDevice* device, SFXDSBuffer* buffer, DS::IDirectSoundBuffer8* dsBuffer,
                       DS::IDirectSound3DBuffer* dsBuffer3D)
   : SFXVoice(buffer), mDevice(device), mDSBuffer(dsBuffer), mDSBuffer3D(dsBuffer3D)
{
}

// The 3D interface is released before the buffer goes back, since the buffer itself may be given
// to the next voice. If the SFXDSBuffer is gone, the voice drops its own reference directly.
SFXDSVoice::~SFXDSVoice()
{
   detachFromBuffer();
   if (mDSBuffer3D)
      mDSBuffer3D->Release();
   if (SFXDSBuffer* buffer = static_cast<SFXDSBuffer*>(getBuffer()))
      buffer->releaseVoiceBuffer(mDSBuffer);
   else
      mDSBuffer->Release();
}

// Reports just playing or stopped; a paused voice reads as stopped here.
SFXStatus SFXDSVoice::_status() const
{
   U32 status = 0;
   mDSBuffer->GetStatus(&status);
   return (status & DS::DSBSTATUS_PLAYING) ? SFXStatusPlaying : SFXStatusStopped;
}

void SFXDSVoice::_play()
{
   // Play starts at the current position, so it resumes after _pause() and begins at the start
   // after _stop(), which rewinds.
   mDSBuffer->Play(0, 0, mIsLooping ? DS::DSBPLAY_LOOPING : 0);
}

void SFXDSVoice::_stop()
{
   mDSBuffer->Stop();
   mDSBuffer->SetCurrentPosition(0);
}

void SFXDSVoice::_pause()
{
   mDSBuffer->Stop();
}

void SFXDSVoice::_seek(U32 sample)
{
   SFXBuffer* buffer = getBuffer();
   if (!buffer)
      return;
   // Multiplied in 64 bits and capped: sample 1200000000 at 4 bytes is 4800000000, which would
   // wrap in 32 bits.
   mDSBuffer->SetCurrentPosition(U32(std::min<U64>(U64(sample) * buffer->getFormat().getBytesPerSample(),
                                                   0xFFFFFFFFull)));
}

U32 SFXDSVoice::_tell() const
{
   SFXDSBuffer* buffer = static_cast<SFXDSBuffer*>(getBuffer());
   if (!buffer)
      return 0;
   U32 playCursor = 0;
   mDSBuffer->GetCurrentPosition(&playCursor, nullptr);
   return buffer->getSamplePos(playCursor);
}

void SFXDSVoice::play(bool looping)
{
   // Commits first, so the sound does not start with stale 3D settings.
   if (mDSBuffer3D)
      mDevice->commitDeferred();
   SFXBuffer* buffer = getBuffer();
   // A ring loops on the device whatever the sound does; the refill decides where it ends.
   mIsLooping = looping || (buffer && buffer->isStreaming());
   // mIsLooping, which _play() reads, is already set; the base class gets the caller's own looping
   // choice, not the ring's.
   SFXVoice::play(looping);
}

void SFXDSVoice::setTransform(const MatrixF& transform)
{
   if (!mDSBuffer3D)
      return;
   const Point3F position = transform.getColumn3F(3);
   const Point3F forward = transform.getColumn3F(1);
   // The last two components trade places, as for the listener, to turn the engine's z-up axes
   // into DirectSound's y-up ones.
   mDSBuffer3D->SetPosition(position.x, position.z, position.y, DS::DS3D_DEFERRED);
   mDSBuffer3D->SetConeOrientation(forward.x, forward.z, forward.y, DS::DS3D_DEFERRED);
}

void SFXDSVoice::setVelocity(const Point3F& velocity)
{
   if (mDSBuffer3D)
      mDSBuffer3D->SetVelocity(velocity.x, velocity.z, velocity.y, DS::DS3D_DEFERRED);
}

void SFXDSVoice::setMinMaxDistance(F32 min, F32 max)
{
   if (!mDSBuffer3D)
      return;
   mDSBuffer3D->SetMinDistance(min, DS::DS3D_DEFERRED);
   mDSBuffer3D->SetMaxDistance(max, DS::DS3D_DEFERRED);
}

void SFXDSVoice::setVolume(F32 volume)
{
   mDSBuffer->SetVolume(SFXDSDevice::toMillibels(volume));
}

void SFXDSVoice::setPitch(F32 pitch)
{
   SFXBuffer* buffer = getBuffer();
   const F32 rate = buffer ? F32(buffer->getFormat().getSamplesPerSecond()) : 0.0f;
   // 44100 Hz at pitch 1.5 plays at 66150 Hz. Without a buffer the rate is 0 and the clamp raises
   // it to the lowest frequency DirectSound takes.
   const F32 hertz = std::clamp(rate * pitch, F32(DS::DSBFREQUENCY_MIN), F32(DS::DSBFREQUENCY_MAX));
   mDSBuffer->SetFrequency(U32(std::floor(hertz)));
}

void SFXDSVoice::setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume)
{
   if (!mDSBuffer3D)
      return;
   // Negative angles become 0, because converting a negative float to unsigned is undefined;
   // fractions are dropped, so 45.7 becomes 45.
   mDSBuffer3D->SetConeAngles(U32(std::max(innerAngle, 0.0f)), U32(std::max(outerAngle, 0.0f)),
                              DS::DS3D_DEFERRED);
   mDSBuffer3D->SetConeOutsideVolume(SFXDSDevice::toMillibels(outerVolume), DS::DS3D_DEFERRED);
}
