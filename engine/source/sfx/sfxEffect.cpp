// Fades and markers on a source's play position.
//
// The source keeps its memory while it runs its effects, so a script callback that deletes the source
// mid-update leaves these objects valid until the source's update returns.
#include "sfx/sfxEffect.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "sfx/sfxSource.h"

#include <algorithm>

namespace
{
   bool isRunning(SFXStatus status)
   {
      return status == SFXStatusPlaying || status == SFXStatusBlocked;
   }
}

U32 SFXRangeEffect::getSourcePosition()
{
   const U32 raw = mSource->getPosition();
   if (mSource->isLooping() && raw < mLastRawPosition)
      mLoopedMs += mSource->getDuration();
   mLastRawPosition = raw;
   return U32(std::min<U64>(U64(raw) + mLoopedMs, 0xFFFFFFFFull));
}

bool SFXRangeEffect::update()
{
   if (!mIsActive && isRunning(mSource->updateStatus()))
   {
      mLastRawPosition = mSource->getPosition();
      mLoopedMs = 0;
      if (mLastRawPosition >= mStartTime)
      {
         mIsActive = true;
         onStart();
      }
   }
   if (!mIsActive)
      return true;

   onUpdate();

   const SFXStatus status = mSource->updateStatus();
   // A sound that came to its end, or was stopped, never reaches the end of the range: the range is over.
   const bool over = status == SFXStatusStopped || (isRunning(status) && getSourcePosition() > mEndTime);
   if (!over)
      return true;
   mIsActive = false;
   // The end may stop the source, which runs script: nothing is read after it.
   const bool keep = mKeepWhenDone;
   onEnd();
   return keep;
}

SFXFadeEffect::SFXFadeEffect(SFXSource* source, F32 fadeSeconds, F32 endVolume, U32 startTime,
                             EndAction onEndAction, bool keepWhenDone)
   : SFXRangeEffect(source, keepWhenDone, startTime, startTime + U32(std::max(fadeSeconds, 0.0f) * 1000.0f)),
     mEndVolume(endVolume), mOnEndAction(onEndAction)
{
}

SFXFadeEffect::~SFXFadeEffect()
{
   if (mDismissed)
      return;
   if (mIsActive)
      mSource->setVolume(mVolumeAfterEnd >= 0.0f ? mVolumeAfterEnd : std::max(mStartVolume, mEndVolume));
   else if (mVolumeIfNeverBegun >= 0.0f)
      mSource->setVolume(mVolumeIfNeverBegun);
}

F32 SFXFadeEffect::dismiss(F32 current)
{
   mDismissed = true;
   if (mIsActive)
      return mVolumeAfterEnd >= 0.0f ? mVolumeAfterEnd : std::max(mStartVolume, mEndVolume);
   return mVolumeIfNeverBegun >= 0.0f ? mVolumeIfNeverBegun : current;
}

void SFXFadeEffect::onStart()
{
   mStartVolume = mSource->getVolume();
   mCurrentVolume = mStartVolume;
}

void SFXFadeEffect::onUpdate()
{
   // A fade of no length is at its end at once; a position moved back before the start holds the start.
   F32 t = 1.0f;
   if (mEndTime > mStartTime)
      t = mClampF(F32(S64(getSourcePosition()) - S64(mStartTime)) / F32(mEndTime - mStartTime), 0.0f, 1.0f);
   const F32 volume = mEndVolume < mStartVolume ? mStartVolume - (mStartVolume - mEndVolume) * t
                                                : mStartVolume + (mEndVolume - mStartVolume) * t;
   if (volume != mCurrentVolume)
   {
      mCurrentVolume = volume;
      mSource->setVolume(volume);
   }
}

void SFXFadeEffect::onEnd()
{
   mSource->setVolume(mEndVolume);
   if (mOnEndAction == OnEndNothing)
      return;
   const SFXStatus ended = mOnEndAction == OnEndStop ? SFXStatusStopped : SFXStatusPaused;
   if (ended == SFXStatusStopped)
      mSource->stop(0.0f);
   else
      mSource->pause(0.0f);
   // Silent now, the source gets back the volume it faded from, so that it is heard when played again;
   // unless a callback has already started it again.
   if (mSource->getLastStatus() == ended)
      mSource->setVolume(mVolumeAfterEnd >= 0.0f ? mVolumeAfterEnd : mStartVolume);
}

bool SFXOneShotEffect::update()
{
   if (mSource->getPosition() < mTriggerTime)
      return true;
   const bool keep = mKeepWhenDone;
   onTrigger();
   return keep;
}

void SFXMarkerEffect::onTrigger()
{
   if (mSource->isMethod("onMarkerPassed"))
      Con::executef3(mSource, "onMarkerPassed", mName.utf8());
}
