// The idle-camera picture: its own alpha over the fade started last.
#include "gui/controls/guiIdleCamFadeBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiClock.h"
#include "gui/core/guiControlProfile.h"

// Computes the picture's alpha afresh at each draw from the time since mFadeStart, so no timer or
// stored alpha is involved. fadeIn and fadeOut only restart the clock and set the direction flags;
// onRender does the rest and raises mDone once the time is over.
IMPLEMENT_CONOBJECT(GuiIdleCamFadeBitmapCtrl);

void GuiIdleCamFadeBitmapCtrl::initPersistFields()
{
   addField("fadeinTime", TypeS32, Offset(mFadeinTime, GuiIdleCamFadeBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, GuiIdleCamFadeBitmapCtrl));
   addField("done", TypeBool, Offset(mDone, GuiIdleCamFadeBitmapCtrl));
   Parent::initPersistFields();
}

// A fade starts from its own end of the range: called halfway through a fade out, this jumps to
// alpha 0 and rises from there.
void GuiIdleCamFadeBitmapCtrl::fadeIn()
{
   mFadeStart = GuiClock::getTickCount();
   mFadingIn = true;
   mFadingOut = false;
   mDone = false;
}

void GuiIdleCamFadeBitmapCtrl::fadeOut()
{
   mFadeStart = GuiClock::getTickCount();
   mFadingIn = false;
   mFadingOut = true;
   mDone = false;
}

bool GuiIdleCamFadeBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The direction flags survive sleep, so a chosen fade plays again from its start on waking.
   mFadeStart = GuiClock::getTickCount();
   return true;
}

void GuiIdleCamFadeBitmapCtrl::preRender()
{
   // The alpha changes with time alone, so a redraw is requested before each frame.
   setUpdate();
}

void GuiIdleCamFadeBitmapCtrl::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   Con::executef2(this, "click");
}

void GuiIdleCamFadeBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const U32 elapsed = GuiClock::getTickCount() - mFadeStart;
   U8 alpha;
   // The comparison also keeps a fade time of 0 away from the division. At 250 of 1000 ticks
   // fading out gives 191 and fading in gives 63.
   if (mFadingOut && elapsed < U32(mFadeoutTime))
      alpha = U8(255.0f - F32(elapsed) / F32(U32(mFadeoutTime)) * 255.0f);
   else if (mFadingIn && elapsed < U32(mFadeinTime))
      alpha = U8(U64(elapsed) * 255u / U32(mFadeinTime));
   else
   {
      // Reached when the time is up, and also before any fade was started, where alpha is 0.
      mDone = true;
      alpha = mFadingIn ? 255 : 0;
   }
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXDrawer* drawer = device->getDrawer();
      if (mTextureObject)
      {
         drawer->setBitmapModulation(ColorI(255, 255, 255, alpha));
         drawPicture(offset, GFXTextureFilterPoint);
      }
      if (mProfile && (mProfile->mBorder || !mTextureObject))
      {
         // A copy is changed, because the profile's colour is shared.
         ColorI border = mProfile->mBorderColor;
         border.alpha = alpha;
         drawer->drawRect(RectI(offset, getExtent()), border);
      }
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiIdleCamFadeBitmapCtrl, fadeIn, void, 2, 2, "()")
{
   object->fadeIn();
}

ConsoleMethod(GuiIdleCamFadeBitmapCtrl, fadeOut, void, 2, 2, "()")
{
   object->fadeOut();
}
