// The text push button's drawing.
#include "gui/controls/guiButtonCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"

// Picks a face number from the button's state, draws that face from bitmaps or profile colours,
// then the text and the children. onWake decides once which kind of face is used, and renderButton
// takes the face as an argument so that derived buttons can choose their own.
IMPLEMENT_CONOBJECT(GuiButtonCtrl);

namespace
{
   /// Four faces of nine pieces each.
   constexpr S32 FaceCellCount = 36;
}

GuiButtonCtrl::GuiButtonCtrl()
{
   mBounds.extent.set(140, 30);
   mText = StringTable::insert("", true);
}

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Counted at wake only, so a change to the profile's bitmaps shows after the next wake. Fewer
   // than 36 pieces means the colour face.
   mUseBitmapFaces = mProfile->constructBitmapArray() >= FaceCellCount;
   return true;
}

ColorI GuiButtonCtrl::textColor() const
{
   if (!mActive)
      return mProfile->mFontColors[2];
   return mMouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0];
}

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   S32 face = 1;
   // The order sets the priority: a pressed button under the pointer shows face 3, and its press
   // is seen by the shifted text alone.
   if (!mActive)
      face = 4;
   else if (mMouseOver)
      face = 3;
   else if (mDepressed || mStateOn)
      face = 2;
   renderButton(offset, updateRect, face);
}

void GuiButtonCtrl::renderButton(Point2I offset, const RectI& updateRect, S32 face)
{
   GFXDevice* device = GFXDevice::get();
   if (mProfile && device)
   {
      const RectI bounds(offset, getExtent());
      if (mUseBitmapFaces)
         renderSizableBitmapBordersFilled(bounds, face, mProfile);
      else if (mProfile->mBorder != 0)
      {
         if (mDepressed || mStateOn)
            renderFilledBorder(bounds, mProfile->mBorderColorHL, mProfile->mFillColorHL);
         else
            renderFilledBorder(bounds, mProfile->mBorderColor, mProfile->mFillColor);
      }
      device->getDrawer()->setBitmapModulation(textColor());
      // Only a press moves the text; a toggle that is merely on keeps it in place.
      const Point2I textOffset = mDepressed ? offset + Point2I(1, 1) : offset;
      renderJustifiedText(textOffset, getExtent(), mText);
   }
   renderChildControls(offset, updateRect);
}
