// The fade-in picture: its black overlay's alpha over time, and "onDone" once it has run its course.
#include "gui/controls/guiFadeinBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiClock.h"

// Waking stores the start time, and each frame derives the overlay's alpha from the time passed
// since, so no fade state is carried from frame to frame. Rendering draws the picture first, then
// the black rectangle over it, and reports the end to script last.
IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

void GuiFadeinBitmapCtrl::initPersistFields()
{
   addField("fadeinTime", TypeS32, Offset(mFadeinTime, GuiFadeinBitmapCtrl));
   addField("waitTime", TypeS32, Offset(mWaitTime, GuiFadeinBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, GuiFadeinBitmapCtrl));
   addField("done", TypeBool, Offset(mDone, GuiFadeinBitmapCtrl));
   Parent::initPersistFields();
}

U8 GuiFadeinBitmapCtrl::overlayAlpha(U32 elapsed, U32 fadein, U32 wait, U32 fadeout, bool* finished)
{
   if (finished)
      *finished = false;
   // Falls from 255 to 0: at 250 of 1000 ms it is 0.75 * 255, cut to 191. A zero fade-in never
   // enters this branch, so it never divides by zero.
   if (elapsed < fadein)
      return U8((1.0f - F32(elapsed) / F32(fadein)) * 255.0f);
   if (elapsed < fadein + wait)
      return 0;
   // Rises again: with times 1000, 2000 and 1000, elapsed 3500 gives 500 * 255 / 1000 = 127.
   if (elapsed < fadein + wait + fadeout)
      return U8(U64(elapsed - wait - fadein) * 255u / fadeout);
   if (finished)
      *finished = true;
   // Without a fade-out the picture stays visible at the end instead of jumping to black.
   return fadeout ? 255 : 0;
}

bool GuiFadeinBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mWakeTime = GuiClock::getTickCount();
   return true;
}

void GuiFadeinBitmapCtrl::preRender()
{
   // Asks for a redraw each frame, as the fade moves on without any input.
   setUpdate();
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   Con::executef2(this, "click");
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   bool finished = false;
   const U8 alpha = overlayAlpha(GuiClock::getTickCount() - mWakeTime, U32(mFadeinTime), U32(mWaitTime),
                                 U32(mFadeoutTime), &finished);
   if (GFXDevice* device = GFXDevice::get())
      device->getDrawer()->drawRectFill(offset, offset + getExtent(), ColorI(0, 0, 0, alpha));
   // Last, as the script may remove the control.
   if (finished)
   {
      mDone = true;
      if (!Con::getBoolVariable("$InGuiEditor"))
         Con::executef2(this, "onDone");
   }
}
