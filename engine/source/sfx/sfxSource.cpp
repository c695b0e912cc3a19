// Sound sources: status, fades and markers, volumes and placement, voices taken and given back, and the
// volume at the listener.
#include "sfx/sfxSource.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"
#include "console/objects/sim.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxEffect.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxVoice.h"

#include <algorithm>
#include <cstdio>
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

SFXSource::SFXSource(SFXProfile* profile, SFXDescription* description) : SFXSource()
{
   mProfile = profile;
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
   // Fades cut short set the volume, so they go while the voice is still here.
   for (SFXEffect* effect : mEffects)
      delete effect;
   mEffects.clear();
   for (SFXEffect* effect : mDroppedEffects)
      delete effect;
   mDroppedEffects.clear();
   mVoice = nullptr;
   mBuffer = nullptr;
   // An auto-delete profile made for this source goes with its last reference here.
   mProfile = nullptr;
}

SFXProfile* SFXSource::getProfile() const
{
   return mProfile;
}

bool SFXSource::registerSource()
{
   if (!registerObject())
      return false;
   Sim::getSFXSourceSet()->addObject(this);
   return true;
}

SFXSource* SFXSource::_create(SFXProfile* profile)
{
   SFXDescription* description = profile ? profile->getDescription() : nullptr;
   if (!description)
   {
      Con::errorf("SFXSource::_create() - Profile has null description!");
      return nullptr;
   }
   SFXSource* source = new SFXSource(profile, description);
   SFXBuffer* buffer = profile->getBuffer();
   if (!buffer)
   {
      delete source;
      Con::errorf("SFXSource::_create() - Could not create device buffer!");
      return nullptr;
   }
   source->setBuffer(buffer);
   if (!source->registerSource())
   {
      delete source;
      return nullptr;
   }
   profile->getChangedSignal().notify(source, &SFXSource::_reloadBuffer, 0.5f);
   return source;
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
   SFXSource* source = new SFXSource(nullptr, description);
   source->setBuffer(buffer);
   if (!source->registerSource())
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
   Sim::getSFXSourceSet()->removeObject(this);
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->removeSource(this);
   if (SFXProfile* profile = mProfile)
      profile->getChangedSignal().remove(this, &SFXSource::_reloadBuffer);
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

F32 SFXSource::secondsLeft()
{
   if (mIsLooping)
      return F32(U32(~0u)) * 0.001f;
   const S64 left = S64(mDuration) - S64(getPosition());
   return left > 0 ? F32(left) * 0.001f : 0.0f;
}

bool SFXSource::hasStopFade() const
{
   for (SFXEffect* effect : mEffects)
      if (SFXFadeEffect* fade = dynamic_cast<SFXFadeEffect*>(effect))
         if (fade->getEndAction() == SFXFadeEffect::OnEndStop)
            return true;
   return false;
}

void SFXSource::play(F32 fadeInSeconds)
{
   // Status callbacks may delete this source.
   SimObjectPtr<SFXSource> self(this);
   const SFXStatus status = updateStatus();
   if (!self || status == SFXStatusPlaying)
      return;
   const bool resuming = status == SFXStatusPaused;
   if (!resuming)
   {
      mPlayStartTime = Platform::getVirtualMilliseconds();
      // Fades left over from an earlier play belong to a sound that starts again from its beginning.
      deleteFadeEffects();
   }

   const U32 position = getPosition();
   // Signed, so a fade longer than the sound starts at its beginning instead of wrapping round. Looping
   // sounds have no end to fade out at: they fade out only when stopped or paused.
   S64 fadeOutStart = mDuration;
   if (mFadeOutTime > 0.0f && !mIsLooping)
   {
      fadeOutStart = std::max(S64(mDuration) - S64(mFadeOutTime * 1000.0f), S64(position));
      // A resumed sound still has the fade-out its first play made.
      if (!hasStopFade())
         addEffect(new SFXFadeEffect(this, std::min(mFadeOutTime, secondsLeft()), 0.0f, U32(fadeOutStart),
                                     SFXFadeEffect::OnEndStop));
   }

   const F32 fadeIn = fadeInSeconds < 0.0f ? mFadeInTime : fadeInSeconds;
   if (fadeIn > 0.0f)
   {
      SFXFadeEffect* fade = new SFXFadeEffect(this, std::min(fadeIn, F32(fadeOutStart) * 0.001f), mVolume,
                                              position, SFXFadeEffect::OnEndNothing);
      fade->setVolumeIfNeverBegun(mVolume);
      addEffect(fade);
      // The fade takes its start volume when it begins: it rises from here.
      setVolume(0.01f);
   }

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

void SFXSource::stop(F32 fadeOutSeconds)
{
   SimObjectPtr<SFXSource> self(this);
   const SFXStatus status = updateStatus();
   if (!self || (status != SFXStatusPlaying && status != SFXStatusPaused))
      return;
   // A paused source would never reach the end of a fade: it stops at once.
   const F32 fadeOut = fadeOutSeconds < 0.0f ? mFadeOutTime : fadeOutSeconds;
   if (fadeOut > 0.0f && status == SFXStatusPlaying)
   {
      fadeOutFromHere(fadeOut, SFXFadeEffect::OnEndStop);
      return;
   }
   // The callback comes last: it may delete this source.
   if (SFXVoice* voice = mVoice.getPointer())
      voice->stop();
   else
      mPlayTimer.reset();
   setStatus(SFXStatusStopped);
}

void SFXSource::pause(F32 fadeOutSeconds)
{
   SimObjectPtr<SFXSource> self(this);
   if (updateStatus() != SFXStatusPlaying || !self)
      return;
   const F32 fadeOut = fadeOutSeconds < 0.0f ? mFadeOutTime : fadeOutSeconds;
   if (fadeOut > 0.0f)
   {
      fadeOutFromHere(fadeOut, SFXFadeEffect::OnEndPause);
      return;
   }
   if (SFXVoice* voice = mVoice.getPointer())
      voice->pause();
   else
      mPlayTimer.pause();
   setStatus(SFXStatusPaused);
}

// --- effects --------------------------------------------------------------------------------------------

void SFXSource::addEffect(SFXEffect* effect)
{
   mEffects.push_back(effect);
}

void SFXSource::removeEffect(SFXEffect* effect)
{
   const S32 index = mEffects.find_next(effect);
   if (index == -1)
      return;
   mEffects.erase(U32(index));
   if (mUpdatingEffects)
      mDroppedEffects.push_back(effect);
   else
      delete effect;
}

void SFXSource::deleteFadeEffects()
{
   for (S32 i = S32(mEffects.size()) - 1; i >= 0; --i)
      if (SFXFadeEffect* fade = dynamic_cast<SFXFadeEffect*>(mEffects[U32(i)]))
         removeEffect(fade);
}

void SFXSource::fadeOutFromHere(F32 seconds, U32 endAction)
{
   // The fades replaced here let go without touching the volume, so the new one ramps down from what is
   // heard now (a second stop, or a stop during a fade-in, never jumps back up); the volume they would
   // have restored comes back once the new fade has ended.
   F32 restore = mVolume;
   for (S32 i = S32(mEffects.size()) - 1; i >= 0; --i)
      if (SFXFadeEffect* fade = dynamic_cast<SFXFadeEffect*>(mEffects[U32(i)]))
      {
         restore = fade->dismiss(restore);
         removeEffect(fade);
      }
   SFXFadeEffect* fade = new SFXFadeEffect(this, std::min(seconds, secondsLeft()), 0.0f, getPosition(),
                                           SFXFadeEffect::EndAction(endAction));
   fade->setVolumeAfterEnd(restore);
   addEffect(fade);
}

void SFXSource::updateEffects()
{
   if (mEffects.empty() || mUpdatingEffects)
      return;
   // Effects run script (status callbacks, markers) that may delete this source or change its effects:
   // the hold keeps the memory, and effects dropped meanwhile are deleted once the walk is over.
   SimObjectHold hold(this);
   mUpdatingEffects = true;
   const Vector<SFXEffect*> order = mEffects;
   for (SFXEffect* effect : order)
   {
      if (hold.deleted())
         break;
      if (!mEffects.contains(effect))
         continue;
      if (!effect->update())
         removeEffect(effect);
   }
   mUpdatingEffects = false;
   for (SFXEffect* effect : mDroppedEffects)
      delete effect;
   mDroppedEffects.clear();
}

void SFXSource::addMarker(const String& name, U32 ms)
{
   addEffect(new SFXMarkerEffect(this, name, ms));
}

void SFXSource::_reloadBuffer(SFXProfile* profile)
{
   if (profile != getProfile() || !releaseVoice())
      return;
   SFXBuffer* buffer = profile->getBuffer();
   if (!buffer)
   {
      Con::errorf("SFXSource::_reloadBuffer() - Could not create device buffer!");
      return;
   }
   setBuffer(buffer);
   if (mStatus == SFXStatusPlaying)
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->assignVoices();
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
   if (!device)
      return false;
   if (!mBuffer.getPointer())
      if (SFXProfile* profile = getProfile())
         setBuffer(profile->getBuffer());
   SFXBuffer* buffer = mBuffer.getPointer();
   if (!buffer)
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
      // The timer of a looping sound runs on past its end; the voice's position lies within one loop.
      U32 ms = mPlayTimer.getPosition();
      if (mIsLooping && mDuration)
         ms %= mDuration;
      voice->setPosition(msToSamples(ms, buffer->getFormat().getSamplesPerSecond()));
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
   if (mIsStreaming && !getProfile())
      return false;

   const SFXStatus status = voice->getStatus();
   const U32 rate = mBuffer.getPointer() ? mBuffer.getPointer()->getFormat().getSamplesPerSecond() : 0;
   if (status == SFXStatusPlaying || status == SFXStatusBlocked)
   {
      mPlayTimer.reset();
      mPlayTimer.setPosition(samplesToMs(voice->getPosition(), rate));
      mPlayTimer.start();
   }
   else if (mStatus == SFXStatusPaused)
   {
      // A paused source keeps its place on the paused timer, so it resumes where it paused.
      mPlayTimer.reset();
      mPlayTimer.setPosition(samplesToMs(voice->getPosition(), rate));
      mPlayTimer.pause();
   }
   mVoice = nullptr;
   // A streaming buffer belongs to its one voice; the next voice gets a new one from the profile.
   // The duration stays: the source plays on virtually for as long as the sound lasts.
   if (mIsStreaming)
      mBuffer = nullptr;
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
   // Distances that are not finite (a damaged description) must not reach the listener's sort as NaN.
   if (!(mAttenuatedVolume >= 0.0f))
      mAttenuatedVolume = 0.0f;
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

ConsoleMethod(SFXSource, addMarker, void, 4, 4,
              "( string name, float pos ) - Add a notification marker called 'name' at 'pos' seconds of playback.")
{
   const F32 seconds = F32(std::atof(argv[3]));
   object->addMarker(argv[2], U32(std::max(seconds, 0.0f) * 1000.0f));
}

ConsoleMethod(SFXSource, setTransform, void, 3, 4, "( vector pos [, vector dir] ) - Places the source.")
{
   MatrixF transform = object->getTransform();
   Point3F position = transform.getColumn3F(3);
   std::sscanf(argv[2], "%g %g %g", &position.x, &position.y, &position.z);
   transform.setColumn(3, position);
   if (argc > 3)
   {
      Point3F direction = transform.getColumn3F(1);
      std::sscanf(argv[3], "%g %g %g", &direction.x, &direction.y, &direction.z);
      transform.setColumn(1, direction);
   }
   object->setTransform(transform);
}
