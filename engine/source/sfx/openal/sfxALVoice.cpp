// OpenAL voices: the source's state, play cursor and parameters.
#include "sfx/openal/sfxALVoice.h"

#include "math/mMatrix.h"
#include "sfx/openal/sfxALBuffer.h"
#include "sfx/openal/sfxALDevice.h"

SFXALVoice* SFXALVoice::create(SFXALDevice* device, SFXALBuffer* buffer)
{
   if (!device || !buffer)
      return nullptr;
   const OpenALFnTable& openAL = device->getOpenAL();
   openAL.alGetError();
   ALuint source = 0;
   openAL.alGenSources(1, &source);
   if (openAL.alGetError() != AL_NO_ERROR || source == 0)
      return nullptr;
   openAL.alSourcei(source, AL_SOURCE_RELATIVE, buffer->is3D() ? AL_FALSE : AL_TRUE);
   if (buffer->is3D())
      openAL.alSourcef(source, AL_ROLLOFF_FACTOR, device->getRolloffFactor());
   return new SFXALVoice(openAL, buffer, source);
}

SFXALVoice::SFXALVoice(const OpenALFnTable& openAL, SFXALBuffer* buffer, ALuint source)
   : SFXVoice(buffer), mOpenAL(openAL), mSourceName(source)
{
}

SFXALVoice::~SFXALVoice()
{
   detachFromBuffer();
   std::lock_guard<std::mutex> lock(mMutex);
   mOpenAL.alDeleteSources(1, &mSourceName);
}

SFXALBuffer* SFXALVoice::alBuffer() const
{
   return static_cast<SFXALBuffer*>(getBuffer());
}

bool SFXALVoice::isStreaming() const
{
   SFXALBuffer* buffer = alBuffer();
   return buffer && buffer->isStreaming();
}

void SFXALVoice::attachWholeBuffer()
{
   SFXALBuffer* buffer = alBuffer();
   if (!buffer)
      return;
   ALint attached = 0;
   mOpenAL.alGetSourcei(mSourceName, AL_BUFFER, &attached);
   if (attached == 0)
      mOpenAL.alSourcei(mSourceName, AL_BUFFER, ALint(buffer->getWholeBuffer()));
}

SFXStatus SFXALVoice::_status() const
{
   ALint state = 0;
   mOpenAL.alGetSourcei(mSourceName, AL_SOURCE_STATE, &state);
   switch (state)
   {
      case AL_PLAYING: return SFXStatusPlaying;
      case AL_PAUSED: return SFXStatusPaused;
      default: return SFXStatusStopped;
   }
}

void SFXALVoice::_play()
{
   if (!isStreaming())
      attachWholeBuffer();
   mStopped = false;
   mOpenAL.alSourcePlay(mSourceName);
   const F32 resumeAt = mResumeAtSampleOffset.exchange(-1.0f);
   if (resumeAt >= 0.0f)
      mOpenAL.alSourcef(mSourceName, AL_SAMPLE_OFFSET, resumeAt);
}

void SFXALVoice::_pause()
{
   mOpenAL.alSourcePause(mSourceName);
   // A paused stream resumes by itself; its queue's offsets change as played buffers leave it.
   if (!isStreaming())
   {
      ALfloat offset = 0.0f;
      mOpenAL.alGetSourcef(mSourceName, AL_SAMPLE_OFFSET, &offset);
      mResumeAtSampleOffset.store(offset);
   }
}

void SFXALVoice::_stop()
{
   mOpenAL.alSourceStop(mSourceName);
   mStopped = true;
   mResumeAtSampleOffset = -1.0f;
   mSampleOffset.store(0);
}

void SFXALVoice::_seek(U32 sample)
{
   if (isStreaming())
      return;
   attachWholeBuffer();
   if (_status() == SFXStatusPlaying)
   {
      mOpenAL.alSourcei(mSourceName, AL_SAMPLE_OFFSET, ALint(sample));
      mResumeAtSampleOffset = -1.0f;
   }
   else
   {
      // OpenAL forgets an offset given to a source that is not playing once the source is stopped, as
      // play does before it starts: the next play applies it instead.
      mResumeAtSampleOffset = F32(sample);
   }
}

U32 SFXALVoice::_tell() const
{
   const F32 resumeAt = mResumeAtSampleOffset.load();
   if (resumeAt >= 0.0f && _status() != SFXStatusPlaying)
      return U32(resumeAt);
   // A stream's position is the frames of the buffers taken off its queue plus the offset into what is
   // still queued: read together, or a buffer the update thread takes off in between counts twice or
   // not at all.
   std::lock_guard<std::mutex> queueLock(mMutex);
   // A stream whose source played out its queue by itself has played every queued buffer, though OpenAL
   // reports a stopped source at offset 0 until the buffers are taken off.
   if (isStreaming() && !mStopped && _status() == SFXStatusStopped)
      return mSampleOffset.load() + mQueuedSamples.load();
   ALint offset = 0;
   mOpenAL.alGetSourcei(mSourceName, AL_SAMPLE_OFFSET, &offset);
   return mSampleOffset.load() + U32(offset > 0 ? offset : 0);
}

void SFXALVoice::play(bool looping)
{
   if (!isStreaming())
   {
      mOpenAL.alSourceStop(mSourceName);
      mOpenAL.alSourcei(mSourceName, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
   }
   else if (_status() != SFXStatusPaused)
      mOpenAL.alSourceStop(mSourceName);
   SFXVoice::play(looping);
}

void SFXALVoice::setTransform(const MatrixF& transform)
{
   const Point3F position = transform.getColumn3F(3);
   const ALfloat where[3] = {position.x, position.y, position.z};
   mOpenAL.alSourcefv(mSourceName, AL_POSITION, where);
   const Point3F direction = transform.getColumn3F(1);
   const ALfloat facing[3] = {direction.x, direction.y, direction.z};
   mOpenAL.alSourcefv(mSourceName, AL_DIRECTION, facing);
}

void SFXALVoice::setVelocity(const Point3F& velocity)
{
   const ALfloat speed[3] = {velocity.x, velocity.y, velocity.z};
   mOpenAL.alSourcefv(mSourceName, AL_VELOCITY, speed);
}

void SFXALVoice::setMinMaxDistance(F32 min, F32 max)
{
   mOpenAL.alSourcef(mSourceName, AL_REFERENCE_DISTANCE, min);
   mOpenAL.alSourcef(mSourceName, AL_MAX_DISTANCE, max);
}

void SFXALVoice::setVolume(F32 volume)
{
   mOpenAL.alSourcef(mSourceName, AL_GAIN, volume);
}

void SFXALVoice::setPitch(F32 pitch)
{
   mOpenAL.alSourcef(mSourceName, AL_PITCH, pitch);
}

void SFXALVoice::setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume)
{
   mOpenAL.alSourcef(mSourceName, AL_CONE_INNER_ANGLE, innerAngle);
   mOpenAL.alSourcef(mSourceName, AL_CONE_OUTER_ANGLE, outerAngle);
   mOpenAL.alSourcef(mSourceName, AL_CONE_OUTER_GAIN, outerVolume);
}
