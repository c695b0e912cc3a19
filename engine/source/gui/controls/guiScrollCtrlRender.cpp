// Drawing the scroll control: the content clipped inside its frame, then the bars from the profile's
// bitmap cells (arrows, tracks and thumbs in their normal, pressed and inactive images) and the corner.
#include "gui/controls/guiScrollCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

void GuiScrollCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   RectI content(saturatedSum(offset, mContentOrigin), mContentSize);
   content.intersect(updateRect);
   GuiControl::onRender(offset, content);

   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   device->setClipRect(updateRect);
   if (mShowVerticalBar)
   {
      if (mShowHorizontalBar)
         renderCorner(offset);
      renderVerticalBar(offset);
   }
   if (mShowHorizontalBar)
      renderHorizontalBar(offset);
}

void GuiScrollCtrl::drawFrame(Point2I offset, bool flag)
{
   VARNOK_UNUSED(offset);
   VARNOK_UNUSED(flag);
}

namespace
{
   /// Draws the bars' cells from one sheet, unmodulated, each at its own size unless stretched.
   struct BarPainter
   {
      GFXDrawer* drawer;
      GFXTextureObject* texture;
      GuiControlProfile* profile;

      RectI cell(S32 index) const { return profile->getBitmapArrayRect(U32(index)); }
      void at(S32 index, const Point2I& position) const { drawer->drawBitmapSR(texture, position, cell(index)); }
      void stretched(S32 index, const RectI& dest) const
      {
         if (dest.extent.x > 0 && dest.extent.y > 0)
            drawer->drawBitmapStretchSR(texture, dest, cell(index));
      }
   };

   /// The image of a part: inactive when the bar cannot scroll, pressed while the mouse holds it.
   S32 stateImage(S32 normal, bool active, bool pressed, S32 inactive)
   {
      if (!active)
         return inactive;
      return pressed ? normal + 1 : normal;
   }
}

void GuiScrollCtrl::renderVerticalBar(Point2I offset)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !hasBarBitmaps())
      return;
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   const BarPainter paint{drawer, mTextureObject, mProfile};
   const bool active = mVerticalBarActive;

   Point2I pos = saturatedSum(offset, mUpArrowRect.point);
   const S32 up = stateImage(0, active, mPressed && mPressedRegion == UpArrow, 2);
   paint.at(up, pos);
   pos.y += paint.cell(up).extent.y;
   const S32 downTop = offset.y + mDownArrowRect.point.y;
   const S32 track = active ? (mPressed && mPressedRegion == DownPage ? 16 : 15) : 17;
   paint.stretched(track, RectI(pos.x, pos.y, mVerticalTrackRect.extent.x, downTop - pos.y));
   pos.y = downTop;
   paint.at(stateImage(3, active, mPressed && mPressedRegion == DownArrow, 5), pos);

   if (active)
   {
      const bool held = mPressed && mPressedRegion == VertThumb;
      const S32 top = held ? 7 : 6, middle = held ? 10 : 9, bottom = held ? 13 : 12;
      Point2I thumb(offset.x + mVerticalTrackRect.point.x, offset.y + mVerticalThumbStart);
      paint.at(top, thumb);
      const S32 middleLength = mVerticalThumbLength - paint.cell(top).extent.y - paint.cell(bottom).extent.y;
      thumb.y += paint.cell(top).extent.y;
      paint.stretched(middle, RectI(thumb.x, thumb.y, paint.cell(middle).extent.x, middleLength));
      if (middleLength > 0)
         thumb.y += middleLength;
      paint.at(bottom, thumb);
   }
}

void GuiScrollCtrl::renderHorizontalBar(Point2I offset)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !hasBarBitmaps())
      return;
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   const BarPainter paint{drawer, mTextureObject, mProfile};
   const bool active = mHorizontalBarActive;

   Point2I pos = saturatedSum(offset, mLeftArrowRect.point);
   const S32 left = stateImage(18, active, mPressed && mPressedRegion == LeftArrow, 20);
   paint.at(left, pos);
   pos.x += paint.cell(left).extent.x;
   const S32 rightStart = offset.x + mRightArrowRect.point.x;
   const S32 track = active ? (mPressed && mPressedRegion == LeftPage ? 34 : 33) : 35;
   paint.stretched(track, RectI(pos.x, pos.y, rightStart - pos.x, mHorizontalTrackRect.extent.y));
   pos.x = rightStart;
   paint.at(stateImage(21, active, mPressed && mPressedRegion == RightArrow, 23), pos);

   if (active)
   {
      const bool held = mPressed && mPressedRegion == HorizThumb;
      const S32 first = held ? 25 : 24, middle = held ? 28 : 27, last = held ? 31 : 30;
      Point2I thumb(offset.x + mHorizontalThumbStart, offset.y + mHorizontalTrackRect.point.y);
      paint.at(first, thumb);
      const S32 middleLength = mHorizontalThumbLength - paint.cell(first).extent.x - paint.cell(last).extent.x;
      thumb.x += paint.cell(first).extent.x;
      paint.stretched(middle, RectI(thumb.x, thumb.y, middleLength, paint.cell(middle).extent.y));
      if (middleLength > 0)
         thumb.x += middleLength;
      paint.at(last, thumb);
   }
}

void GuiScrollCtrl::renderCorner(Point2I offset)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !hasBarBitmaps())
      return;
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   drawer->drawBitmapSR(mTextureObject,
                        Point2I(offset.x + mRightArrowRect.point.x + mRightArrowRect.extent.x - 1,
                                offset.y + mRightArrowRect.point.y),
                        mProfile->getBitmapArrayRect(36));
}
