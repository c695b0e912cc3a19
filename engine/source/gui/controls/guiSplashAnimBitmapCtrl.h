// guiSplashAnimBitmapCtrl: a splash screen that flips through the pictures of a frame list (a material
// list file; a frame named like "title_ar120.png" holds for 120 ms) while it fades in, holds and fades
// away. A name that is no list is shown as one picture.
#pragma once

#include "core/stringTable.h"
#include "gui/controls/guiSplashItemCtrl.h"

class guiSplashAnimBitmapCtrl : public guiSplashItemCtrl
{
   typedef guiSplashItemCtrl Parent;

public:
   /// The most frames a flip-book holds; a longer list is cut there.
   static constexpr S32 MaxFrames = 30;

   static void initPersistFields();

   /// Drops the frames and loads them again from the named list, or the name as one picture.
   void setBitmap(const char* name);
   void setFitScreen(bool fit) { mFitScreen = fit; }
   bool getFitScreen() const { return mFitScreen; }
   void setAnimationRate(S32 rate) { mAnimationRate = rate; }
   void stopAnim() { mDone = true; }

   S32 getFrameCount() const { return mFrameCount; }
   S32 getCurrentFrame() const { return mCurrentFrame; }
   S32 getFrameDelay(S32 frame) const { return frame >= 0 && frame < mFrameCount ? mFrameDelay[frame] : 0; }
   GFXTextureObject* getFrameTexture(S32 frame) const
   {
      return frame >= 0 && frame < MaxFrames ? mFrameTexture[frame].getPointer() : nullptr;
   }

   void renderEditor(Point2I offset, const RectI& updateRect) override;
   void renderSplash(Point2I offset, const RectI& updateRect) override;
   RectI fitToScreen(Point2I offset) override;
   void startSplash() override;
   bool onWake() override;
   void onSleep() override;

   DECLARE_CONOBJECT(guiSplashAnimBitmapCtrl);
   DECLARE_CATEGORY("Gui Splash");
   DECLARE_DESCRIPTION("A splash control that renders an image list as an animated splash screen.\n"
                       "This must be added as a child of the duiSplashMgrCtrl.");

private:
   void dropFrames();
   /// Frames from the material list in the named file; false when it does not open or read.
   bool loadFrameList(const String& name);
   S32 lastFrame() const { return mFrameCount > 0 ? mFrameCount - 1 : 0; }
   /// Moves the flip-book on when its frame has been shown for its delay.
   void stepAnimation();

   S32 mFadeinTime = 1000;
   S32 mWaitTime = 2000;
   S32 mFadeoutTime = 1000;
   S32 mAnimationRate = 500;
   StringTableEntry mBitmapName = StringTable::insert("");
   bool mFitScreen = false;
   bool mLoop = false;
   bool mReverse = false;

   U32 mStartTime = 0;
   S32 mCurrentFrame = 0;
   /// Virtual milliseconds at which the frame changes; 0 when not scheduled.
   F32 mNextFrameTime = 0.0f;
   S32 mFrameCount = 0;
   bool mAnimate = false;
   S32 mFrameDelay[MaxFrames] = {};
   GFXTexHandle mFrameTexture[MaxFrames];
};
