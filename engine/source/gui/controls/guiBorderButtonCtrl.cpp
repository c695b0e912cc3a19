// The frame-only button's drawing.
#include "gui/controls/guiBorderButtonCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

// Draws the button as rings of one-pixel rectangles, as many as the profile's border thickness,
// and then its children. State is shown by painting the same rings again in another colour, so the
// last pass that applies is the one seen.
IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

namespace
{
   /// count one-pixel frames, the first on bounds and each next one a pixel further in.
   void renderNestedFrames(GFXDrawer* drawer, RectI bounds, S32 count, const ColorI& color)
   {
      // Stops early once the rectangle is used up: a 5 by 5 button with a count of 4 gets rings of
      // 5, 3 and 1 pixels.
      for (S32 i = 0; i < count && bounds.extent.x > 0 && bounds.extent.y > 0; ++i)
      {
         drawer->drawRect(bounds, color);
         bounds.point += Point2I(1, 1);
         bounds.extent -= Point2I(2, 2);
      }
   }
}

void GuiBorderButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (mProfile && device && mProfile->mBorder > 0)
   {
      GFXDrawer* drawer = device->getDrawer();
      const RectI bounds(offset, getExtent());
      const S32 thickness = mProfile->mBorderThickness;
      renderNestedFrames(drawer, bounds, thickness, mProfile->mBorderColor);
      if (mActive)
      {
         // The hover pass comes second and so covers the selected colour; an inactive button keeps
         // the plain border colour.
         if (mStateOn || mDepressed)
            renderNestedFrames(drawer, bounds, thickness, mProfile->mFontColors[3]);
         if (mMouseOver)
            renderNestedFrames(drawer, bounds, thickness, mProfile->mFontColors[1]);
      }
   }
   renderChildControls(offset, updateRect);
}
