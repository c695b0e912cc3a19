// SFXSource: one sound being played, as scripts see it. It holds a device buffer and, only while the
// sound system grants one, a device voice; without a voice a playing source runs on a real-time play
// timer, so it resumes at the right place once a voice is free again.
#pragma once

#include "console/objects/simObject.h"
#include "core/stream/tStream.h"
#include "core/util/refBase.h"
#include "core/util/timeSource.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxCommon.h"
#include "sfx/sfxStream.h"
#include "sfx/sfxVoice.h"

class SFXDescription;
class SFXDevice;
class SFXEffect;
class SFXListener;
class SFXProfile;

class SFXSource : public SimObject, public IPositionable<U32>
{
   typedef SimObject Parent;

public:
   /// The play timer's clock: real milliseconds, read through a hook that tests replace.
   struct RealMSTimer
   {
      U32 getTick() const;
   };
   typedef U32 (*RealTimeHook)();
   /// Null restores the platform's real-millisecond clock.
   static void setRealTimeHook(RealTimeHook hook);

   /// A stopped source playing the profile's sound with its description; null, with an error, when the
   /// profile has no description or no buffer can be had.
   static SFXSource* _create(SFXProfile* profile);
   /// A source on a buffer the sound system makes from the stream; null when no buffer can be had.
   static SFXSource* _create(const SFXStreamRef& stream, SFXDescription* description);

   /// Only for the class registry: scripts cannot make sources with new.
   SFXSource();
   ~SFXSource() override;

   bool processArguments(S32 argc, const char** argv) override;
   void onRemove() override;
   static void initPersistFields();

   /// A fade time of -1 means the description's.
   void play(F32 fadeInSeconds = -1.0f);
   void stop(F32 fadeOutSeconds = -1.0f);
   void pause(F32 fadeOutSeconds = -1.0f);

   /// Refreshes the status from the voice, or from the play timer while virtual.
   SFXStatus updateStatus();
   /// The status as last refreshed.
   SFXStatus getLastStatus() const { return mStatus; }
   /// Stores a changed status and tells the script; false when nothing changed.
   bool setStatus(SFXStatus status);

   void setVolume(F32 volume);
   F32 getVolume() const { return mVolume; }
   /// Channel volume × master volume, set by the sound system.
   void setModulativeVolume(F32 volume);
   F32 getModulativeVolume() const { return mModulativeVolume; }
   void setPitch(F32 pitch);
   void setTransform(const MatrixF& transform);
   const MatrixF& getTransform() const { return mTransform; }
   void setVelocity(const Point3F& velocity);
   /// Negative distances become 0, and the maximum never falls below the minimum.
   void setMinMaxDistance(F32 minDistance, F32 maxDistance);
   void setCone(F32 innerAngle, F32 outerAngle, F32 outsideVolume);
   F32 getConeInsideAngle() const { return mConeInsideAngle; }
   F32 getConeOutsideAngle() const { return mConeOutsideAngle; }
   F32 getConeOutsideVolume() const { return mConeOutsideVolume; }

   /// Milliseconds from the start of the sound.
   U32 getPosition() override;
   void setPosition(U32 ms) override;

   S32 getChannel() const { return mChannel; }
   U32 getDuration() const { return mDuration; }
   U32 getPlayStartTime() const { return mPlayStartTime; }
   bool is3D() const { return mIs3D; }
   bool isLooping() const { return mIsLooping; }
   bool isStreaming() const { return mIsStreaming; }
   bool isReady() const;
   bool hasVoice() const { return mVoice.getPointer() != nullptr; }
   SFXVoice* getVoice() const { return mVoice.getPointer(); }
   /// True while the play timer stands in for a voice.
   bool isVirtual() const { return !hasVoice() && mPlayTimer.isStarted(); }

   /// Takes a voice from the device and starts it where the play timer says.
   bool allocVoice(SFXDevice* device);
   /// Gives the voice back, carrying its position over to the play timer; false when it must keep it.
   bool releaseVoice();

   /// The volume at the listener under the sound system's distance model and roll-off factor.
   void computeAttenuatedVolume(const SFXListener& listener);
   F32 getAttenuatedVolume() const { return mAttenuatedVolume; }
   F32 getDistToListener() const { return mDistToListener; }

   /// Runs every attached effect once; finished ones are deleted.
   void updateEffects();
   /// Deletes every fade.
   void deleteFadeEffects();
   /// Calls the script method "onMarkerPassed" with name once the play position reaches ms.
   void addMarker(const String& name, U32 ms);
   U32 getEffectCount() const { return mEffects.size(); }

   SFXProfile* getProfile() const;
   /// Heard on the profile's change signal: the sound's file was reloaded, so the buffer is fetched anew.
   void _reloadBuffer(SFXProfile* profile);

   DECLARE_CONOBJECT(SFXSource);

private:
   SFXSource(SFXProfile* profile, SFXDescription* description);
   void setBuffer(SFXBuffer* buffer);
   /// Registers the object and enters it in "SFXSourceSet"; false (the caller deletes it) on failure.
   bool registerSource();
   void addEffect(SFXEffect* effect);
   void removeEffect(SFXEffect* effect);
   /// Seconds of sound left after the play position; without end for a looping sound.
   F32 secondsLeft();
   bool hasStopFade() const;
   /// Replaces every fade with one to silence from the play position, ending with endAction.
   void fadeOutFromHere(F32 seconds, U32 endAction);

   SFXStatus mStatus = SFXStatusStopped;
   U32 mPlayStartTime = 0;
   GenericTimeSource<RealMSTimer, U32> mPlayTimer;
   SimObjectPtr<SFXProfile> mProfile;
   StrongWeakRefPtr<SFXVoice> mVoice;
   StrongWeakRefPtr<SFXBuffer> mBuffer;
   U32 mDuration = 0;
   F32 mAttenuatedVolume = 0.0f;
   F32 mDistToListener = 0.0f;
   F32 mVolume = 1.0f;
   F32 mModulativeVolume = 1.0f;
   F32 mPitch = 1.0f;
   MatrixF mTransform;
   Point3F mVelocity{0.0f, 0.0f, 0.0f};
   bool mIs3D = false;
   bool mIsLooping = false;
   bool mIsStreaming = false;
   F32 mMinDistance = 1.0f;
   F32 mMaxDistance = 100.0f;
   F32 mConeInsideAngle = 360.0f;
   F32 mConeOutsideAngle = 360.0f;
   F32 mConeOutsideVolume = 1.0f;
   F32 mFadeInTime = 0.0f;
   F32 mFadeOutTime = 0.0f;
   S32 mChannel = 0;
   StringTableEntry mStatusCallback = nullptr;
   Vector<SFXEffect*> mEffects;
   /// While the effects run, effects dropped meanwhile wait here and are deleted once all have run.
   bool mUpdatingEffects = false;
   Vector<SFXEffect*> mDroppedEffects;
};
