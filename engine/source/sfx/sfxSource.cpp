// Sound sources: status, volumes and placement, voices taken and given back, and the volume at the
// listener.
#include "sfx/sfxSource.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxVoice.h"

#include <algorithm>
#include <cstdlib>

namespace
{
   SFXSource::RealTimeHook sRealTimeHook = nullptr;

   U32 samplesToMs(U64 samples, U32 samplesPerSecond)
   {
      return samplesPerSecond ? U32(samples * 1000 / samplesPerSecond) : 0;
   }

   U32 msToSamples(U64 ms, U32 samplesPerSecond)
   {
      return U32(U64(samplesPerSecond) * ms / 1000);
   }
}

IMPLEMENT_CONOBJECT(SFXSource);

U32 SFXSource::RealMSTimer::getTick() const
{
   return sRealTimeHook ? sRealTimeHook() : Platform::getRealMilliseconds();
}

void SFXSource::setRealTimeHook(RealTimeHook hook)
{
   sRealTimeHook = hook;
}

SFXSource::SFXSource() : Parent(LinkClassName | LinkSuperClassName)
{
}

SFXSource::SFXSource(SFXDescription* description) : SFXSource()
{
   mIs3D = description->mIs3D;
   mIsLooping = description->mIsLooping;
   mIsStreaming = description->mIsStreaming;
   mFadeInTime = description->mFadeInTime;
   mFadeOutTime = description->mFadeOutTime;
   mPitch = description->mPitch;
   mChannel = description->mChannel;
   setVolume(description->mVolume);
   setMinMaxDistance(description->mReferenceDistance, description->mMaxDistance);
   setCone(F32(description->mConeInsideAngle), F32(description->mConeOutsideAngle),
           description->mConeOutsideVolume);
}

SFXSource::~SFXSource()
{
   mVoice = nullptr;
   mBuffer = nullptr;
}

SFXSource* SFXSource::_create(const SFXStreamRef& stream, SFXDescription* description)
{
   SFXSystem* system = SFXSystem::getSingleton();
   SFXBuffer* buffer = system ? system->createBuffer(stream, description) : nullptr;
   if (!buffer)
   {
      Con::errorf("SFXSource::_create() - Could not create device buffer!");
      return nullptr;
   }
   SFXSource* source = new SFXSource(description);
   source->setBuffer(buffer);
   if (!source->registerObject())
   {
      delete source;
      return nullptr;
   }
   return source;
}

bool SFXSource::processArguments(S32, const char**)
{
   Con::errorf("Use sfxCreateSource, sfxPlay, or sfxPlayOnce!");
   return false;
}

void SFXSource::onRemove()
{
   stop(-1.0f);
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->removeSource(this);
   Parent::onRemove();
}

void SFXSource::initPersistFields()
{
   addField("statusCallback", TypeString, Offset(mStatusCallback, SFXSource));
   Parent::initPersistFields();
}

void SFXSource::setBuffer(SFXBuffer* buffer)
{
   mBuffer = buffer;
   mDuration = buffer ? buffer->getDuration() : 0;
}

bool SFXSource::isReady() const
{
   return mBuffer.getPointer() && mBuffer.getPointer()->getStatus() == SFXBuffer::StatusReady;
}

SFXStatus SFXSource::updateStatus()
{
   // A status callback may delete this source: nothing here touches it after setStatus.
   if (SFXVoice* voice = mVoice.getPointer())
   {
      SFXStatus status = voice->getStatus();
      // A voice waiting for streamed data still counts as playing.
      if (status == SFXStatusBlocked)
         status = SFXStatusPlaying;
      setStatus(status);
      return status;
   }
   if (mStatus == SFXStatusPlaying && !mIsLooping && mPlayTimer.getPosition() > mDuration)
   {
      mPlayTimer.reset();
      setStatus(SFXStatusStopped);
      return SFXStatusStopped;
   }
   return mStatus;
}

bool SFXSource::setStatus(SFXStatus status)
{
   if (status == mStatus)
      return false;
   mStatus = status;
   const char* name = SFXStatusToString(status);
   if (mStatusCallback && mStatusCallback[0])
      Con::executefGlobal3(mStatusCallback, getIdString(), name);
   else if (getNamespace() && isMethod("onStatusChange"))
      Con::executef3(this, "onStatusChange", name);
   return true;
}

void SFXSource::play(F32)
{
   // Status callbacks may delete this source.
   SimObjectPtr<SFXSource> self(this);
   const SFXStatus status = updateStatus();
   if (!self || status == SFXStatusPlaying)
      return;
   if (status != SFXStatusPaused)
      mPlayStartTime = Platform::getVirtualMilliseconds();

   setStatus(SFXStatusPlaying);
   if (!self)
      return;
   if (SFXVoice* voice = mVoice.getPointer())
   {
      voice->play(mIsLooping);
      return;
   }
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->assignVoices();
   if (self && !hasVoice())
      mPlayTimer.start();
}

void SFXSource::stop(F32)
{
   SimObjectPtr<SFXSource> self(this);
   const SFXStatus status = updateStatus();
   if (!self || (status != SFXStatusPlaying && status != SFXStatusPaused))
      return;
   // The callback comes last: it may delete this source.
   if (SFXVoice* voice = mVoice.getPointer())
      voice->stop();
   else
      mPlayTimer.reset();
   setStatus(SFXStatusStopped);
}

void SFXSource::pause(F32)
{
   SimObjectPtr<SFXSource> self(this);
   if (updateStatus() != SFXStatusPlaying || !self)
      return;
   if (SFXVoice* voice = mVoice.getPointer())
      voice->pause();
   else
      mPlayTimer.pause();
   setStatus(SFXStatusPaused);
}

void SFXSource::setVolume(F32 volume)
{
   mVolume = mClampF(volume, 0.0f, 1.0f);
   if (SFXVoice* voice = mVoice.getPointer())
      voice->setVolume(mVolume * mModulativeVolume);
}

void SFXSource::setModulativeVolume(F32 volume)
{
   mModulativeVolume = volume;
   setVolume(mVolume);
}

void SFXSource::setPitch(F32 pitch)
{
   mPitch = pitch;
   if (SFXVoice* voice = mVoice.getPointer())
      voice->setPitch(pitch);
}

void SFXSource::setTransform(const MatrixF& transform)
{
   mTransform = transform;
   if (mIs3D)
      if (SFXVoice* voice = mVoice.getPointer())
         voice->setTransform(mTransform);
}

void SFXSource::setVelocity(const Point3F& velocity)
{
   mVelocity = velocity;
   if (mIs3D)
      if (SFXVoice* voice = mVoice.getPointer())
         voice->setVelocity(mVelocity);
}

void SFXSource::setMinMaxDistance(F32 minDistance, F32 maxDistance)
{
   mMinDistance = std::max(minDistance, 0.0f);
   // Kept above the minimum as descriptions keep it, so linear attenuation never divides by zero.
   mMaxDistance = maxDistance > mMinDistance ? maxDistance : mMinDistance + 0.01f;
   if (mIs3D)
      if (SFXVoice* voice = mVoice.getPointer())
         voice->setMinMaxDistance(mMinDistance, mMaxDistance);
}

void SFXSource::setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume)
{
   mConeInsideAngle = mClampF(innerAngle, 0.0f, 360.0f);
   mConeOutsideAngle = mClampF(outerAngle, mConeInsideAngle, 360.0f);
   mConeOutsideVolume = mClampF(outsideVolume, 0.0f, 1.0f);
   if (mIs3D)
      if (SFXVoice* voice = mVoice.getPointer())
         voice->setCone(mConeInsideAngle, mConeOutsideAngle, mConeOutsideVolume);
}

U32 SFXSource::getPosition()
{
   if (SFXVoice* voice = mVoice.getPointer())
      return samplesToMs(voice->getPosition(), mBuffer.getPointer() ? mBuffer.getPointer()->getFormat().getSamplesPerSecond() : 0);
   return mPlayTimer.getPosition();
}

void SFXSource::setPosition(U32 ms)
{
   if (SFXVoice* voice = mVoice.getPointer())
   {
      if (SFXBuffer* buffer = mBuffer.getPointer())
         voice->setPosition(msToSamples(ms, buffer->getFormat().getSamplesPerSecond()));
      return;
   }
   mPlayTimer.setPosition(ms);
}

bool SFXSource::allocVoice(SFXDevice* device)
{
   SFXBuffer* buffer = mBuffer.getPointer();
   if (!buffer || !device)
      return false;
   SFXVoice* voice = device->createVoice(mIs3D, buffer);
   if (!voice)
      return false;
   mVoice = voice;

   voice->setVolume(mVolume * mModulativeVolume);
   if (mPitch != 1.0f)
      voice->setPitch(mPitch);
   if (mIs3D)
   {
      voice->setTransform(mTransform);
      voice->setVelocity(mVelocity);
      voice->setMinMaxDistance(mMinDistance, mMaxDistance);
      voice->setCone(mConeInsideAngle, mConeOutsideAngle, mConeOutsideVolume);
   }
   mDuration = buffer->getDuration();

   // A source that played virtually carries on where its timer got to.
   if (mPlayTimer.isStarted())
   {
      voice->setPosition(msToSamples(mPlayTimer.getPosition(), buffer->getFormat().getSamplesPerSecond()));
      mPlayTimer.reset();
   }
   voice->play(mIsLooping);
   return true;
}

bool SFXSource::releaseVoice()
{
   SFXVoice* voice = mVoice.getPointer();
   if (!voice)
      return true;
   // Without a profile a streaming source could never get its buffer back.
   if (mIsStreaming)
      return false;

   const SFXStatus status = voice->getStatus();
   if (status == SFXStatusPlaying || status == SFXStatusBlocked)
   {
      const U32 rate = mBuffer.getPointer() ? mBuffer.getPointer()->getFormat().getSamplesPerSecond() : 0;
      mPlayTimer.reset();
      mPlayTimer.setPosition(samplesToMs(voice->getPosition(), rate));
      mPlayTimer.start();
   }
   mVoice = nullptr;
   return true;
}

void SFXSource::computeAttenuatedVolume(const SFXListener& listener)
{
   const F32 volume = mVolume * mModulativeVolume;
   if (!mIs3D)
   {
      mDistToListener = 0.0f;
      mAttenuatedVolume = volume;
      return;
   }

   const Point3F offset = mTransform.getColumn3F(3) - listener.getTransform().getColumn3F(3);
   const F32 distance = offset.len();
   mDistToListener = distance;

   SFXSystem* system = SFXSystem::getSingleton();
   const SFXDistanceModel model = system ? system->getDistanceModel() : SFXDistanceModelLinear;
   const F32 rolloff = system ? system->getRolloffFactor() : 1.0f;
   const F32 clamped = mClampF(distance, mMinDistance, mMaxDistance);
   switch (model)
   {
   case SFXDistanceModelLinear:
      mAttenuatedVolume = volume * (1.0f - (clamped - mMinDistance) / (mMaxDistance - mMinDistance));
      break;
   case SFXDistanceModelLogarithmic:
   {
      const F32 denominator = mMinDistance + (clamped - mMinDistance) * rolloff;
      // At a minimum distance of 0 the listener on top of the source hears it at full volume.
      mAttenuatedVolume = denominator > 0.0f ? volume * mMinDistance / denominator : volume;
      break;
   }
   default:
      mAttenuatedVolume = volume;
      break;
   }
}

// --- console methods ------------------------------------------------------------------------------------

namespace
{
   F32 fadeArgument(S32 argc, const char** argv)
   {
      return argc > 2 ? F32(std::atof(argv[2])) : -1.0f;
   }
}

ConsoleMethod(SFXSource, play, void, 2, 3, "( [float fadeIn] ) - Starts playback of the source.")
{
   object->play(fadeArgument(argc, argv));
}

ConsoleMethod(SFXSource, stop, void, 2, 3, "( [float fadeOut] ) - Stops playback of the source.")
{
   object->stop(fadeArgument(argc, argv));
}

ConsoleMethod(SFXSource, pause, void, 2, 3, "( [float fadeOut] ) - Pauses playback of the source.")
{
   object->pause(fadeArgument(argc, argv));
}

ConsoleMethod(SFXSource, isReady, bool, 2, 2, "()")
{
   return object->isReady();
}

ConsoleMethod(SFXSource, isPlaying, bool, 2, 2, "()")
{
   return object->updateStatus() == SFXStatusPlaying;
}

ConsoleMethod(SFXSource, isPaused, bool, 2, 2, "()")
{
   return object->updateStatus() == SFXStatusPaused;
}

ConsoleMethod(SFXSource, isStopped, bool, 2, 2, "()")
{
   return object->updateStatus() == SFXStatusStopped;
}

ConsoleMethod(SFXSource, getStatus, const char*, 2, 2, "()")
{
   return SFXStatusToString(object->updateStatus());
}

ConsoleMethod(SFXSource, setVolume, void, 3, 3, "( float volume )")
{
   object->setVolume(F32(std::atof(argv[2])));
}

ConsoleMethod(SFXSource, setPitch, void, 3, 3, "( float pitch )")
{
   object->setPitch(F32(std::atof(argv[2])));
}

ConsoleMethod(SFXSource, getChannel, S32, 2, 2, "()")
{
   return object->getChannel();
}

ConsoleMethod(SFXSource, setCone, void, 5, 5, "( float innerAngle, float outerAngle, float outsideVolume )")
{
   const F32 inner = F32(std::atof(argv[2]));
   const F32 outer = F32(std::atof(argv[3]));
   const F32 volume = F32(std::atof(argv[4]));
   bool valid = true;
   if (!(inner >= 0.0f && inner <= 360.0f))
   {
      Con::errorf("SFXSource.setCone() - 'innerAngle' must be between 0 and 360");
      valid = false;
   }
   if (!(outer >= 0.0f && outer <= 360.0f))
   {
      Con::errorf("SFXSource.setCone() - 'outerAngle' must be between 0 and 360");
      valid = false;
   }
   if (!(volume >= 0.0f && volume <= 1.0f))
   {
      Con::errorf("SFXSource.setCone() - 'outsideVolume' must be between 0 and 1");
      valid = false;
   }
   if (valid)
      object->setCone(inner, outer, volume);
}

ConsoleMethod(SFXSource, getPosition, F32, 2, 2, "() - The play position in seconds.")
{
   return F32(object->getPosition()) * 0.001f;
}

ConsoleMethod(SFXSource, setPosition, void, 3, 3, "( float seconds ) - Moves the play position.")
{
   const F32 seconds = F32(std::atof(argv[2]));
   // Before the start or past the end the position stays where it is.
   if (!(seconds >= 0.0f) || seconds * 1000.0f > F32(object->getDuration()))
      return;
   object->setPosition(U32(seconds * 1000.0f));
}

ConsoleMethod(SFXSource, getDuration, F32, 2, 2, "() - The length of the sound in seconds.")
{
   return F32(object->getDuration()) * 0.001f;
}
