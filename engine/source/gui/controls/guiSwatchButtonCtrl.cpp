// The colour swatch's grid and drawing.
#include "gui/controls/guiSwatchButtonCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"

// Draws a button as a colour swatch: a grid bitmap, the colour blended over it, then a one-colour
// frame. The grid is loaded at the first wake, and rendering does without it if the handle is
// empty.
IMPLEMENT_CONOBJECT(GuiSwatchButtonCtrl);

namespace
{
   U8 channel(F32 value)
   {
      // Clamping keeps the cast within U8, and the added half rounds to nearest: 0.5 gives 128 and
      // 1.0 gives 255.
      return U8(mClampF(value, 0.0f, 1.0f) * 255.0f + 0.5f);
   }

   ColorI toColorI(const ColorF& c)
   {
      return ColorI(channel(c.red), channel(c.green), channel(c.blue), channel(c.alpha));
   }
}

GuiSwatchButtonCtrl::GuiSwatchButtonCtrl()
{
   mText = StringTable::insert("", true);
   mBounds.extent.set(140, 30);
}

void GuiSwatchButtonCtrl::initPersistFields()
{
   addField("color", TypeColorF, Offset(mSwatchColor, GuiSwatchButtonCtrl), "Foreground color");
   Parent::initPersistFields();
}

bool GuiSwatchButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!mGrid)
      mGrid.set("core/art/gui/images/transp_grid", &GFXDefaultGUIProfile, "GuiSwatchButtonCtrl grid");
   return true;
}

void GuiSwatchButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device)
      return;
   // An inactive button keeps this colour even under the pointer.
   ColorI frame = mProfile->mBorderColorNA;
   if (mActive)
      frame = mMouseOver ? mProfile->mBorderColorHL : mProfile->mBorderColor;
   RectI bounds(offset, getExtent());
   // Away from the pointer the swatch is inset by one pixel per side, so 140 by 30 draws as 138 by
   // 28.
   if (!mMouseOver)
   {
      bounds.point += Point2I(1, 1);
      bounds.extent -= Point2I(2, 2);
   }
   GFXDrawer* drawer = device->getDrawer();
   // Clears any tint left by earlier drawing, which would colour the grid.
   drawer->clearBitmapModulation();
   if (mGrid)
      drawer->drawBitmapStretch(mGrid, bounds);
   drawer->drawRectFill(bounds, toColorI(mSwatchColor));
   drawer->drawRect(bounds, frame);
}
