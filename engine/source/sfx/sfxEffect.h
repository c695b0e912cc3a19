// Sound effects: small objects attached to a source and driven by its play position. A fade ramps the
// source's volume over a stretch of the sound and may stop or pause it at the end; a marker tells the
// script once the play position passes it.
#pragma once

#include "core/util/str.h"
#include "platform/threads/asyncUpdate.h"

class SFXSource;

class SFXEffect : public IPolled
{
public:
   SFXEffect(SFXSource* source, bool keepWhenDone) : mSource(source), mKeepWhenDone(keepWhenDone) {}
   ~SFXEffect() override = default;

   /// False once the effect is done and the source may delete it.
   bool update() override = 0;

protected:
   SFXSource* mSource;
   bool mKeepWhenDone;
};

/// An effect active between two play positions (milliseconds).
class SFXRangeEffect : public SFXEffect
{
public:
   SFXRangeEffect(SFXSource* source, bool keepWhenDone, U32 startTime, U32 endTime)
      : SFXEffect(source, keepWhenDone), mStartTime(startTime), mEndTime(endTime)
   {
   }

   bool update() override;
   bool isActive() const { return mIsActive; }
   U32 getStartTime() const { return mStartTime; }
   U32 getEndTime() const { return mEndTime; }

protected:
   virtual void onStart() {}
   virtual void onUpdate() {}
   virtual void onEnd() {}
   /// The source's play position, counted on across the loops of a looping sound so that a range that
   /// spans the loop's end is still passed.
   U32 getSourcePosition();

   bool mIsActive = false;
   U32 mStartTime;
   U32 mEndTime;

private:
   U32 mLastRawPosition = 0;
   U64 mLoopedMs = 0;
};

class SFXFadeEffect : public SFXRangeEffect
{
public:
   enum EndAction : U32
   {
      OnEndNothing = 0,
      OnEndStop = 1,
      OnEndPause = 2,
   };

   SFXFadeEffect(SFXSource* source, F32 fadeSeconds, F32 endVolume, U32 startTime, EndAction onEndAction,
                 bool keepWhenDone = false);
   /// A fade cut short leaves the source at the louder of its two ends (or at its volume after the end,
   /// when one is set); one that never began, where it was.
   ~SFXFadeEffect() override;

   F32 getEndVolume() const { return mEndVolume; }
   EndAction getEndAction() const { return mOnEndAction; }
   /// The volume the source gets back should the fade be deleted before it begins (a fade-in whose maker
   /// lowered the volume for it to rise from).
   void setVolumeIfNeverBegun(F32 volume) { mVolumeIfNeverBegun = volume; }
   /// The volume the source gets back once the fade has stopped or paused it; by default the one it
   /// faded from.
   void setVolumeAfterEnd(F32 volume) { mVolumeAfterEnd = volume; }
   /// Lets the fade go without touching the source's volume; returns the volume its deletion would
   /// have set, or current when it would have left it.
   F32 dismiss(F32 current);

protected:
   void onStart() override;
   void onUpdate() override;
   void onEnd() override;

   F32 mStartVolume = 0.0f;
   F32 mEndVolume;
   F32 mCurrentVolume = 0.0f;
   EndAction mOnEndAction;
   F32 mVolumeIfNeverBegun = -1.0f;
   F32 mVolumeAfterEnd = -1.0f;
   bool mDismissed = false;
};

/// An effect that fires once the play position reaches its time.
class SFXOneShotEffect : public SFXEffect
{
public:
   SFXOneShotEffect(SFXSource* source, bool keepWhenDone, U32 triggerTime)
      : SFXEffect(source, keepWhenDone), mTriggerTime(triggerTime)
   {
   }

   bool update() override;

protected:
   virtual void onTrigger() = 0;

   U32 mTriggerTime;
};

class SFXMarkerEffect : public SFXOneShotEffect
{
public:
   SFXMarkerEffect(SFXSource* source, const String& name, U32 triggerTime, bool keepWhenDone = false)
      : SFXOneShotEffect(source, keepWhenDone, triggerTime), mName(name)
   {
   }

   const String& getName() const { return mName; }

protected:
   /// Calls the source's script method "onMarkerPassed" with the marker's name.
   void onTrigger() override;

   String mName;
};
