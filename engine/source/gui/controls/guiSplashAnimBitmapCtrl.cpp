// The flip-book splash: frames from a material list, their delays, stepping on the virtual clock and the
// end of a fade-less animation.
#include "gui/controls/guiSplashAnimBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "core/stream/fileStream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/controls/guiFadeinBitmapCtrl.h"
#include "gui/core/guiClock.h"
#include "materials/materialList.h"
#include "platform/platformTime.h"

#include <cstring>
#include <string>

// Plays a set of textures as a flip-book splash with a timed fade. setBitmap fills the frame
// arrays, onSleep empties them, and onWake loads them again from the kept name. startSplash
// records the start time and picks the first frame; renderSplash then steps the animation, works
// out the fade, draws, and calls finishSplash once mDone is set. Two clocks are in use: GuiClock
// ticks drive the fade, while virtual milliseconds drive the frame changes.
IMPLEMENT_CONOBJECT(guiSplashAnimBitmapCtrl);

namespace
{
   /// A frame's delay: the number between "_ar" (looked for after the first character) and the next ".",
   /// else the given rate.
   S32 frameDelayOf(const String& material, S32 rate)
   {
      // The search below starts at text + 1, so a shorter name has nothing to search.
      if (material.length() < 2)
         return rate;
      const char* text = material.utf8();
      // For "title_ar120.png" marker points at "_ar120.png", marker + 3 at "120.png" and dot ends
      // the number, giving 120. A name that starts with "_ar", or has no dot after the marker,
      // gets the given rate.
      const char* marker = std::strstr(text + 1, "_ar");
      const char* dot = marker ? std::strchr(marker + 3, '.') : nullptr;
      if (!dot)
         return rate;
      return dAtoi(std::string(marker + 3, dot).c_str());
   }
}

void guiSplashAnimBitmapCtrl::initPersistFields()
{
   GuiControl::initPersistFields(); // "done" stays the base item's own field
   addGroup("2. Animated Bitmap Splash");
   addField("fadeinTime", TypeS32, Offset(mFadeinTime, guiSplashAnimBitmapCtrl));
   addField("waitTime", TypeS32, Offset(mWaitTime, guiSplashAnimBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, guiSplashAnimBitmapCtrl));
   addField("animationRate", TypeS32, Offset(mAnimationRate, guiSplashAnimBitmapCtrl));
   addField("bitmap", TypeFilename, Offset(mBitmapName, guiSplashAnimBitmapCtrl));
   addField("fitscreen", TypeBool, Offset(mFitScreen, guiSplashAnimBitmapCtrl));
   addField("loop", TypeBool, Offset(mLoop, guiSplashAnimBitmapCtrl));
   addField("reverse", TypeBool, Offset(mReverse, guiSplashAnimBitmapCtrl));
   endGroup("2. Animated Bitmap Splash");
}

void guiSplashAnimBitmapCtrl::dropFrames()
{
   // Clears every slot, not just the first mFrameCount, because getFrameTexture checks its index
   // against MaxFrames and would still hand out a texture left further up.
   for (S32 i = 0; i < MaxFrames; ++i)
   {
      mFrameTexture[i] = nullptr;
      mFrameDelay[i] = 0;
   }
   mFrameCount = 0;
}

bool guiSplashAnimBitmapCtrl::loadFrameList(const String& name)
{
   FileStream* stream = FileStream::createAndOpen(name, FileStream::Read);
   if (!stream)
      return false;
   MaterialList list;
   const bool read = list.read(*stream);
   // The stream is closed and deleted before the result is looked at, so a failed read releases it
   // too.
   stream->close();
   delete stream;
   if (!read)
      return false;

   // The pictures are looked for beside the list: "art/splash/title.dml" gives "art/splash", and a
   // name without a slash gives an empty directory.
   const S32 slash = name.find('/', 0, String::Right);
   const String directory = slash >= 0 ? name.substr(0, U32(slash)) : String();
   for (U32 i = 0; i < list.size(); ++i)
   {
      list.load(i, directory);
      // An entry without a texture takes no slot. The frames therefore stay contiguous from 0, and
      // mFrameCount can be smaller than the list.
      GFXTexHandle texture = list.getDiffuseTexture(i);
      if (!texture)
         continue;
      // Tested only once a further texture is in hand, so a list with exactly MaxFrames usable
      // pictures loads without the warning.
      if (mFrameCount == MaxFrames)
      {
         Con::warnf("guiSplashAnimBitmapCtrl::setBitmap - %s holds more than %d frames; the rest are left out",
                    name.utf8(), MaxFrames);
         break;
      }
      mFrameTexture[mFrameCount] = texture;
      // The default rate is copied into the frame here. A later setAnimationRate leaves loaded
      // frames alone and takes effect at the next setBitmap.
      mFrameDelay[mFrameCount] = frameDelayOf(list.getMaterialName(i), mAnimationRate);
      ++mFrameCount;
   }
   return true;
}

void guiSplashAnimBitmapCtrl::setBitmap(const char* name)
{
   // Kept whatever the name turns out to be, so that waking again loads the same frames.
   mBitmapName = StringTable::insert(name ? name : "");
   // loadFrameList appends at mFrameCount, so the old frames have to go first.
   dropFrames();
   if (*mBitmapName)
      loadFrameList(String(mBitmapName));
   // Decided by the frame count rather than by loadFrameList's result: a list that reads well but
   // yields no texture also falls back to loading the name as one picture.
   if (mFrameCount == 0 && *mBitmapName)
   {
      mFrameTexture[0].set(String(mBitmapName), &GFXDefaultStaticDiffuseProfile, "splashItemImage");
      if (mFrameTexture[0])
      {
         mFrameDelay[0] = mAnimationRate;
         mFrameCount = 1;
      }
   }
   mAnimate = mFrameCount > 1;
   setUpdate();
}

bool guiSplashAnimBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setBitmap(mBitmapName);
   return true;
}

void guiSplashAnimBitmapCtrl::onSleep()
{
   dropFrames();
   mAnimate = false;
   Parent::onSleep();
}

void guiSplashAnimBitmapCtrl::renderEditor(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   drawLabel(offset, "Splash Bitmap Item");
   if (mFrameCount > 0 && mFrameTexture[0])
   {
      GFXTextureObject* texture = mFrameTexture[0];
      GFXDevice::get()->getDrawer()->drawBitmapStretchSR(
         texture, RectI(offset, getExtent()),
         RectI(0, 0, S32(texture->mBitmapSize.x), S32(texture->mBitmapSize.y)), 0, GFXTextureFilterLinear);
   }
}

RectI guiSplashAnimBitmapCtrl::fitToScreen(Point2I offset)
{
   VARNOK_UNUSED(offset);
   // The first frame's size decides the rectangle for the whole flip-book; frames of other sizes
   // are stretched into it.
   return fitPicture(mFrameTexture[0], mFitScreen);
}

void guiSplashAnimBitmapCtrl::startSplash()
{
   mCurrentFrame = mReverse ? lastFrame() : 0;
   mDone = false;
   mStarted = true;
   setVisible(true);
   // Zero makes the next stepAnimation schedule the first change, so the first frame's delay
   // counts from its first drawing and not from this call.
   mNextFrameTime = 0.0f;
   mStartTime = GuiClock::getTickCount();
}

void guiSplashAnimBitmapCtrl::stepAnimation()
{
   if (!mAnimate)
      return;
   // New frames may have come in while playing: the frame stays inside them.
   if (mCurrentFrame < 0 || mCurrentFrame >= mFrameCount)
      mCurrentFrame = 0;
   const F32 now = F32(Platform::getVirtualMilliseconds());
   if (mNextFrameTime == 0.0f)
      mNextFrameTime = now + F32(mFrameDelay[mCurrentFrame]);
   // At most one step is made per drawing, and the next delay counts from now, so a slow drawing
   // skips no frames. With delays of 120 and a first drawing at 1000, the change is due at 1120: a
   // drawing at 1120 keeps the frame, one at 1130 steps it and sets the next change to 1250.
   if (now <= mNextFrameTime)
      return;
   if (mReverse)
   {
      // With five frames, stepping back from 0 gives -1, which becomes 4 when looping and
      // otherwise stays at 0. Forwards, 5 becomes 0 or stays at 4.
      if (--mCurrentFrame < 0)
         mCurrentFrame = mLoop ? lastFrame() : 0;
   }
   else if (++mCurrentFrame > lastFrame())
      mCurrentFrame = mLoop ? 0 : lastFrame();
   mNextFrameTime = now + F32(mFrameDelay[mCurrentFrame]);
}

void guiSplashAnimBitmapCtrl::renderSplash(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   stepAnimation();
   GFXTextureObject* texture = getFrameTexture(mCurrentFrame);
   // An empty slot falls back to the first frame. That may be empty as well, in which case
   // drawFadedPicture draws only an outline.
   if (!texture)
   {
      texture = mFrameTexture[0];
      mCurrentFrame = 0;
   }
   bool lastBand = false;
   const U8 fade = GuiFadeinBitmapCtrl::overlayAlpha(GuiClock::getTickCount() - mStartTime, U32(mFadeinTime),
                                                     U32(mWaitTime), U32(mFadeoutTime), &lastBand);
   if (lastBand)
   {
      // Without a fade-out the item stays up until a flip-book that does not loop reaches its end.
      if (mFadeoutTime != 0)
         mDone = true;
      else if (!mLoop && mCurrentFrame == (mReverse ? 0 : lastFrame()))
         mDone = true;
   }
   drawFadedPicture(RectI(offset, getExtent()), texture, fade);
   // Comes after the drawing, so the pass that ends the item still shows its picture; from the
   // next pass on, onRender returns early because mDone is set.
   if (mDone)
      finishSplash();
   // drawFadedPicture leaves the fade's alpha set on the shared drawer, where it would tint
   // whatever is drawn next.
   GFXDevice::get()->getDrawer()->clearBitmapModulation();
}

ConsoleMethod(guiSplashAnimBitmapCtrl, setBitmap, void, 2, 3, "(string filename)Set the bitmap displayed in the control.")
{
   // Called without an argument, the name stays empty, and setBitmap then just drops the frames.
   char filename[1024] = "";
   if (argc > 2)
      Con::expandScriptFilename(filename, sizeof(filename), argv[2]);
   object->setBitmap(filename);
}

ConsoleMethod(guiSplashAnimBitmapCtrl, setFitScreen, void, 3, 3, "Sets the splash item to fill the screen with the image.")
{
   // Accepts "true" or a non-zero number; other words convert to 0 and switch the fit off.
   object->setFitScreen(dStricmp(argv[2], "true") == 0 || dAtoi(argv[2]) != 0);
}

ConsoleMethod(guiSplashAnimBitmapCtrl, getFitScreen, bool, 2, 2, "")
{
   return object->getFitScreen();
}

ConsoleMethod(guiSplashAnimBitmapCtrl, setAnimationRate, void, 3, 3, "Sets the default animation rate of the splash.")
{
   object->setAnimationRate(dAtoi(argv[2]));
}

ConsoleMethod(guiSplashAnimBitmapCtrl, startAnim, void, 2, 2, "do it anim")
{
   object->startSplash();
}

ConsoleMethod(guiSplashAnimBitmapCtrl, stopAnim, void, 2, 2, "stop anim.")
{
   object->stopAnim();
}
