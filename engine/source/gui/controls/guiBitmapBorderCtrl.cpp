// The eight-piece frame: cut at wake, drawn with point filtering around the children.
#include "gui/controls/guiBitmapBorderCtrl.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mBorderTexture = mProfile->mTextureObject;
   mHasRects = false;
   if (mProfile->constructBitmapArray() < S32(kPieces))
      Con::errorf("GuiBitmapBorderCtrl: Could not construct bitmap array for profile '%s'", mProfile->getName() ? mProfile->getName() : "");
   else
   {
      for (U32 i = 0; i < kPieces; ++i)
         mBorderRects[i] = mProfile->mBitmapArrayRects[i];
      mHasRects = true;
   }
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   mBorderTexture = nullptr;
   mHasRects = false;
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!mHasRects || !device || !mBorderTexture)
      return;
   device->setClipRect(updateRect);
   GFXDrawer* drawer = device->getDrawer();
   const RectI* r = mBorderRects;
   const S32 w = getWidth(), h = getHeight();
   if (mProfile->mOpaque)
      drawer->drawRectFill(RectI(offset.x + r[3].extent.x, offset.y + r[2].extent.y,
                                 w - r[3].extent.x - r[4].extent.x, h - r[2].extent.y - r[6].extent.y),
                           mProfile->mFillColor);
   drawer->clearBitmapModulation();
   GFXTextureObject* texture = mBorderTexture;
   const auto corner = [&](const RectI& source, S32 x, S32 y) {
      drawer->drawBitmapSR(texture, Point2I(x, y), source, 0, GFXTextureFilterPoint);
   };
   const auto edge = [&](const RectI& source, const RectI& dest) {
      drawer->drawBitmapStretchSR(texture, dest, source, 0, GFXTextureFilterPoint);
   };
   // Each edge is stretched from its piece less one pixel at both ends along the stretch.
   const auto acrossX = [](RectI rect) { return RectI(rect.point.x + 1, rect.point.y, rect.extent.x - 2, rect.extent.y); };
   const auto acrossY = [](RectI rect) { return RectI(rect.point.x, rect.point.y + 1, rect.extent.x, rect.extent.y - 2); };

   corner(r[0], offset.x, offset.y);
   corner(r[1], offset.x + w - r[1].extent.x, offset.y);
   edge(acrossX(r[2]), RectI(offset.x + r[0].extent.x, offset.y, w - r[1].extent.x - r[0].extent.x, r[2].extent.y));
   edge(acrossY(r[3]), RectI(offset.x, offset.y + r[0].extent.y, r[3].extent.x, h - r[5].extent.y - r[0].extent.y));
   edge(acrossY(r[4]), RectI(offset.x + w - r[4].extent.x, offset.y + r[1].extent.y, r[4].extent.x,
                             h - r[7].extent.y - r[1].extent.y));
   corner(r[5], offset.x, offset.y + h - r[5].extent.y);
   corner(r[7], offset.x + w - r[7].extent.x, offset.y + h - r[7].extent.y);
   edge(acrossX(r[6]), RectI(offset.x + r[5].extent.x, offset.y + h - r[6].extent.y, w - r[7].extent.x - r[5].extent.x,
                             r[6].extent.y));
}
