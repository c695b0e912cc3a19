// XAudio2 voices: play control over the source voice's queue, positions, the callback, and the 3D
// emitter with its distance curve and cone.
#include "sfx/xaudio/sfxXAudioVoice.h"

#include "math/mMatrix.h"
#include "sfx/sfxInternal.h"
#include "sfx/xaudio/sfxXAudioBuffer.h"
#include "sfx/xaudio/sfxXAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace
{
   // Negating one axis mirrors engine coordinates into X3DAudio's left-handed ones: (1, 2, 3)
   // becomes (1, 2, -3). Positions, directions and velocities must all pass through here, or they
   // would disagree with each other.
   X3D::X3DAUDIO_VECTOR toX3D(const Point3F& v)
   {
      return X3D::X3DAUDIO_VECTOR{v.x, v.y, -v.z};
   }
}

SFXXAudioVoice* SFXXAudioVoice::create(SFXXAudioDevice* device, bool is3D, SFXXAudioBuffer* buffer)
{
   const SFXFormat& format = buffer->getFormat();
   const U32 channels = format.getChannels();
   if (channels == 0)
      return nullptr;
   // X3DAudio positions a single point: a 3D voice must be mono.
   if (is3D && channels > 1)
      return nullptr;
   XA::WAVEFORMATEX wave{};
   wave.wFormatTag = XA::WAVE_FORMAT_PCM;
   wave.nChannels = U16(channels);
   wave.nSamplesPerSec = format.getSamplesPerSecond();
   // The format's bit count covers all channels together, so it is divided: 16-bit stereo gives 32
   // / 2 = 16 bits, a block of 2 * 16 / 8 = 4 bytes and, at 44100 Hz, 176400 bytes a second.
   wave.wBitsPerSample = U16(format.getBitsPerSample() / channels);
   wave.nBlockAlign = U16(channels * wave.wBitsPerSample / 8);
   wave.nAvgBytesPerSec = wave.nBlockAlign * wave.nSamplesPerSec;

   SFXXAudioVoice* voice = new SFXXAudioVoice(device, buffer);
   // The voice is its own callback. MaxPitch is the ceiling XAudio2 is told to allow for, so it
   // must stay equal to the upper clamp in setPitch().
   if (XA::failed(device->getEngine()->CreateSourceVoice(&voice->mXAudioVoice, &wave, 0, MaxPitch, voice, nullptr,
                                                         nullptr)) ||
       !voice->mXAudioVoice)
   {
      voice->mXAudioVoice = nullptr;
      delete voice;
      return nullptr;
   }
   voice->mIs3D = is3D;
   voice->mEmitter.ChannelCount = channels;
   return voice;
}

SFXXAudioVoice::SFXXAudioVoice(SFXXAudioDevice* device, SFXXAudioBuffer* buffer)
   : SFXVoice(buffer), mDevice(device), mIsStreaming(buffer->isStreaming())
{
   mEmitter.DopplerScaler = 1.0f;
   mEmitter.CurveDistanceScaler = 1.0f;
}

SFXXAudioVoice::~SFXXAudioVoice()
{
   detachFromBuffer();
   // Not under the lock: destroying waits for a callback in progress, which may be waiting for it.
   if (mXAudioVoice)
      mXAudioVoice->DestroyVoice();
}

SFXStatus SFXXAudioVoice::_status() const
{
   // mHasStopped is tested first because the end of a stream sets only that flag, leaving
   // mHasStarted and mIsPlaying true.
   if (mHasStopped.load() || !mHasStarted.load())
      return SFXStatusStopped;
   return mIsPlaying.load() ? SFXStatusPlaying : SFXStatusPaused;
}

void SFXXAudioVoice::_play()
{
   XA::XAUDIO2_VOICE_STATE state;
   mXAudioVoice->GetState(&state);
   // Only a whole sound is submitted again here: a drained stream's old packets are not to be replayed,
   // its buffer queues the next ones.
   if (state.BuffersQueued == 0 && !mIsStreaming)
      _loadNonStreamed();
   mXAudioVoice->Start(0, XA::XAUDIO2_COMMIT_NOW);
   // mIsPlaying is set before mHasStarted so that another thread reading _status() during a first
   // start does not see a paused voice.
   mIsPlaying.store(true);
   mHasStarted.store(true);
   mHasStopped.store(false);
}

void SFXXAudioVoice::_pause()
{
   // The queue and mHasStarted are left alone, so the status becomes paused and a later _play()
   // resumes where the sound stopped.
   mXAudioVoice->Stop(0, XA::XAUDIO2_COMMIT_NOW);
   mIsPlaying.store(false);
}

void SFXXAudioVoice::_stop()
{
   {
      std::lock_guard<std::recursive_mutex> lock(mMutex);
      // Stop comes before the flush because XAudio2 keeps the buffer being played when a running
      // voice is flushed.
      mXAudioVoice->Stop(0, XA::XAUDIO2_COMMIT_NOW);
      mXAudioVoice->FlushSourceBuffers();
      XA::XAUDIO2_VOICE_STATE state;
      mXAudioVoice->GetState(&state);
      // SamplesPlayed keeps counting over the voice's whole life, so its value here becomes the
      // zero point for _tell(): stopped at 48000 and later at 60000, the voice reports 12000.
      mSamplesOffset.store(U32(state.SamplesPlayed));
   }
   mIsPlaying.store(false);
   mHasStarted.store(false);
   mHasStopped.store(true);
}

void SFXXAudioVoice::_seek(U32 sample)
{
   SFXBuffer* buffer = getBuffer();
   if (!buffer)
      return;
   const U32 frameBytes = buffer->getFormat().getBytesPerSample();
   const U32 step = std::max<U32>(buffer->getFormat().getChannels() * frameBytes, 1);
   // The 64-bit product keeps a large sample index from wrapping, and the cap makes it fit
   // mSeekOffset; _loadNonStreamed() pulls an offset past the end back into the sound.
   const U64 bytes = U64(sample) * frameBytes;
   mSeekOffset.store(U32(std::min<U64>((bytes + step - 1) / step * step, 0xFFFFFFFFull)));
   if (buffer->getStatus() == SFXBuffer::StatusReady)
      _loadNonStreamed();
}

U32 SFXXAudioVoice::_tell() const
{
   if (!mHasStarted.load())
      return 0;
   XA::XAUDIO2_VOICE_STATE state;
   mXAudioVoice->GetState(&state);
   if (state.BuffersQueued > 0 || state.SamplesPlayed != 0)
      return U32(state.SamplesPlayed) - mSamplesOffset.load();
   SFXBuffer* buffer = getBuffer();
   return buffer ? buffer->getTotalSamples() : 0;
}

void SFXXAudioVoice::_loadNonStreamed()
{
   // A playing voice is stopped and flushed first, so the new submission replaces the old sound
   // instead of queueing behind it.
   if (_status() == SFXStatusPlaying)
      _stop();
   SFXXAudioBuffer* buffer = static_cast<SFXXAudioBuffer*>(getBuffer());
   {
      std::lock_guard<std::recursive_mutex> lock(mMutex);
      XA::XAUDIO2_BUFFER record;
      if (!buffer || !buffer->getFrontRecord(record))
         return;
      // A seek at or past the end starts at the last frame: XAudio2 takes no empty buffer.
      const U32 frameBytes = std::max<U32>(buffer->getFormat().getBytesPerSample(), 1);
      U32 offset = mSeekOffset.load();
      // With 4-byte frames and 1000 bytes of sound, an offset of 1200 becomes 996, which leaves
      // one frame to play.
      if (offset >= record.AudioBytes)
         offset = record.AudioBytes >= frameBytes ? (record.AudioBytes - frameBytes) / frameBytes * frameBytes : 0;
      record.pAudioData += offset;
      record.AudioBytes -= offset;
      record.LoopCount = mIsLooping.load() ? XA::XAUDIO2_LOOP_INFINITE : 0;
      mCurrentBuffer = record;
      mXAudioVoice->SubmitSourceBuffer(&mCurrentBuffer);
      // The offset is used up by one submission; the next one starts from the beginning unless
      // _seek() is called again.
      mSeekOffset.store(0);
   }
   // _stop() above does not touch mStatus, so a voice that was playing is restarted here. When
   // _play() itself led here, the nested call finds the buffer queued and goes straight to Start.
   if (mStatus.load() == SFXStatusPlaying)
      _play();
}

void SFXXAudioVoice::play(bool looping)
{
   // The matrix and frequency ratio are set before the sound starts, so it is not first heard with
   // stale positioning.
   if (mIs3D)
      mDevice->update3DVoice(this);
   // Stored before the base call because _loadNonStreamed() reads it when it fills in the loop
   // count.
   mIsLooping.store(looping);
   SFXVoice::play(looping);
}

void SFXXAudioVoice::OnBufferEnd(void*)
{
   // This runs on XAudio2's thread, so it only wakes the update thread.
   if (mIsStreaming)
      SFXInternal::triggerUpdateThread();
}

void SFXXAudioVoice::OnStreamEnd()
{
   // A stream is only marked as stopped here and its queue is left alone; a whole sound goes
   // through _stop(), which also resets the position base.
   mHasStopped.store(true);
   if (mIsStreaming)
      SFXInternal::triggerUpdateThread();
   else
      _stop();
}

void SFXXAudioVoice::setVolume(F32 volume)
{
   mXAudioVoice->SetVolume(volume, XA::XAUDIO2_COMMIT_NOW);
}

void SFXXAudioVoice::setPitch(F32 pitch)
{
   // The clamped ratio is kept because the device multiplies it by the Doppler factor: 3 is stored
   // as 2, and 0 as 1/1024.
   mPitch = std::clamp(pitch, MinPitch, MaxPitch);
   mXAudioVoice->SetFrequencyRatio(mPitch, XA::XAUDIO2_COMMIT_NOW);
}

// Columns 1, 2 and 3 of the matrix are forward, up and position. The values are only stored; they
// are heard once the device next calculates this voice.
void SFXXAudioVoice::setTransform(const MatrixF& transform)
{
   mEmitter.OrientFront = toX3D(transform.getColumn3F(1));
   mEmitter.OrientTop = toX3D(transform.getColumn3F(2));
   mEmitter.Position = toX3D(transform.getColumn3F(3));
}

void SFXXAudioVoice::setVelocity(const Point3F& velocity)
{
   mEmitter.Velocity = toX3D(velocity);
}

void SFXXAudioVoice::setMinMaxDistance(F32 min, F32 max)
{
   // X3DAudio scales the curve by the maximum, which must be positive; the minimum lies within it.
   mEmitter.CurveDistanceScaler = max > 0.0f ? max : 1.0f;
   // c is the minimum distance as a fraction of the maximum: 10 and 40 give 0.25. The linear model
   // below ignores it and fades from 0 to the maximum, so a distance of 30 has gain 0.25.
   const F32 c = min > 0.0f && max > 0.0f ? std::min(min / max, 1.0f) : 0.0f;
   if (mDevice->getDistanceModel() == SFXDistanceModelLinear)
   {
      mCurvePoints[0] = {0.0f, 1.0f};
      mCurvePoints[1] = {1.0f, 0.0f};
      mVolumeCurve.PointCount = 2;
   }
   else
   {
      mCurvePoints[0] = {0.0f, 1.0f};
      mCurvePoints[1] = {c, 1.0f};
      // Three samples of the logarithmic falloff, evenly spaced between c and 1. With c = 0.25
      // they lie at 0.4375, 0.625 and 0.8125, with gains of about 0.36, 0.20 and 0.09, before the
      // last point reaches silence.
      for (U32 k = 1; k <= 3; ++k)
      {
         const F32 d = c + F32(k) * 0.25f * (1.0f - c);
         mCurvePoints[1 + k] = {d, 1.0f - std::log10(10.0f * d)};
      }
      mCurvePoints[5] = {1.0f, 0.0f};
      mVolumeCurve.PointCount = 6;
   }
   mVolumeCurve.pPoints = mCurvePoints;
   mEmitter.pVolumeCurve = &mVolumeCurve;
}

void SFXXAudioVoice::setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume)
{
   // An inner angle of 360 degrees covers every direction, so the cone is dropped and the emitter
   // is omnidirectional.
   if (std::fabs(innerAngle - 360.0f) < 1e-6f)
   {
      mEmitter.pCone = nullptr;
      return;
   }
   const F32 pi = F32(M_PI);
   mCone.InnerAngle = innerAngle * pi / 180.0f;
   mCone.OuterAngle = outerAngle * pi / 180.0f;
   mCone.InnerVolume = 1.0f;
   mCone.OuterVolume = outerVolume;
   mCone.InnerLPF = mCone.OuterLPF = mCone.InnerReverb = mCone.OuterReverb = 0.0f;
   mEmitter.pCone = &mCone;
}
