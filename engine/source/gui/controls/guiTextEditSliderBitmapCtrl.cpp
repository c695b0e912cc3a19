// The numeric edit with arrows from the profile's bitmap array.
#include "gui/controls/guiTextEditSliderBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

// Draws the arrow column by stretching cells of the profile's bitmap array, which is counted on
// waking, while the base class keeps the value, the arrow state and the mouse handling.
IMPLEMENT_CONOBJECT(GuiTextEditSliderBitmapCtrl);

GuiTextEditSliderBitmapCtrl::GuiTextEditSliderBitmapCtrl() : mBitmapName(StringTable::insert("")) {}

void GuiTextEditSliderBitmapCtrl::initPersistFields()
{
   addSliderFields();
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiTextEditSliderBitmapCtrl));
   GuiTextEditCtrl::initPersistFields();
}

bool GuiTextEditSliderBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A count of zero makes renderArrows stop after the separator line and warn on each drawing.
   mNumBitmaps = mProfile ? mProfile->constructBitmapArray() : 0;
   return true;
}

bool GuiTextEditSliderBitmapCtrl::onWheelDeclined(const GuiEvent& event, bool up)
{
   VARNOK_UNUSED(event);
   VARNOK_UNUSED(up);
   return false;
}

void GuiTextEditSliderBitmapCtrl::renderArrows(Point2I offset, GFXDrawer* drawer)
{
   const S32 lineX = offset.x + getWidth() - 16;
   drawer->drawLine(Point2I(lineX, offset.y + 1), Point2I(lineX, offset.y + getHeight() + 1), mProfile->mBorderColor);
   drawer->clearBitmapModulation();
   if (mNumBitmaps == 0)
   {
      Con::warnf("No image provided for GuiTextEditSliderBitmapCtrl; do not render");
      return;
   }
   GFXTextureObject* texture = mProfile->mTextureObject;
   if (!texture)
      return;
   // Both cells are stretched to 13 pixels wide and half the control's height: in a control 100
   // wide and 20 high they start at x 86, the upper one at y 1 and the lower one at y 11, each 10
   // high.
   const S32 x1 = offset.x + getWidth() - ArrowColumn, mid = offset.y + getHeight() / 2, half = getHeight() / 2;
   drawer->drawBitmapStretchSR(texture, RectI(x1, offset.y + 1, 13, half),
                               mProfile->getBitmapArrayRect(mArrowState == ArrowUpHeld ? 0 : 1));
   drawer->drawBitmapStretchSR(texture, RectI(x1, mid + 1, 13, half),
                               mProfile->getBitmapArrayRect(mArrowState == ArrowDownHeld ? 2 : 3));
}
