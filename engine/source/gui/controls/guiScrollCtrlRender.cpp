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

   /// The cells of a bar's parts (the arrows' and the track's images run normal, pressed, inactive; the
   /// thumb's normal, pressed) and the regions whose press shows them pressed.
   struct BarLook
   {
      S32 firstArrow;
      GuiScrollCtrl::Region firstRegion;
      S32 track;
      /// The vertical track shows pressed while the page below its thumb is held, the horizontal one while
      /// the page before it is.
      GuiScrollCtrl::Region trackRegion;
      S32 lastArrow;
      GuiScrollCtrl::Region lastRegion;
      S32 thumbFirst, thumbMiddle, thumbLast;
      GuiScrollCtrl::Region thumbRegion;
   };
   const BarLook sVerticalLook{0,  GuiScrollCtrl::UpArrow,   15, GuiScrollCtrl::DownPage,
                               3,  GuiScrollCtrl::DownArrow, 6,  9,
                               12, GuiScrollCtrl::VertThumb};
   const BarLook sHorizontalLook{18, GuiScrollCtrl::LeftArrow,  33, GuiScrollCtrl::LeftPage,
                                 21, GuiScrollCtrl::RightArrow, 24, 27,
                                 30, GuiScrollCtrl::HorizThumb};
}

void GuiScrollCtrl::renderVerticalBar(Point2I offset)
{
   renderBar(offset, true);
}

void GuiScrollCtrl::renderHorizontalBar(Point2I offset)
{
   renderBar(offset, false);
}

void GuiScrollCtrl::renderBar(Point2I offset, bool vertical)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !hasBarBitmaps())
      return;
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   const BarPainter paint{drawer, mTextureObject, mProfile};
   const BarLook& look = vertical ? sVerticalLook : sHorizontalLook;
   const bool active = vertical ? mVerticalBarActive : mHorizontalBarActive;
   const RectI& track = vertical ? mVerticalTrackRect : mHorizontalTrackRect;
   auto along = [vertical](Point2I& p) -> S32& { return vertical ? p.y : p.x; };
   auto length = [vertical](const RectI& r) { return vertical ? r.extent.y : r.extent.x; };
   auto across = [vertical](const RectI& r) { return vertical ? r.extent.x : r.extent.y; };
   // A rectangle from a corner, so long along the bar and so wide across it.
   auto span = [vertical](const Point2I& at, S32 lengthAlong, S32 widthAcross)
   { return vertical ? RectI(at.x, at.y, widthAcross, lengthAlong) : RectI(at.x, at.y, lengthAlong, widthAcross); };
   auto held = [this](Region region) { return mPressed && mPressedRegion == region; };

   Point2I pos = saturatedSum(offset, vertical ? mUpArrowRect.point : mLeftArrowRect.point);
   const S32 first = stateImage(look.firstArrow, active, held(look.firstRegion), look.firstArrow + 2);
   paint.at(first, pos);
   along(pos) += length(paint.cell(first));
   Point2I lastAt = saturatedSum(offset, vertical ? mDownArrowRect.point : mRightArrowRect.point);
   const S32 trackImage = active ? (held(look.trackRegion) ? look.track + 1 : look.track) : look.track + 2;
   paint.stretched(trackImage, span(pos, along(lastAt) - along(pos), across(track)));
   along(pos) = along(lastAt);
   paint.at(stateImage(look.lastArrow, active, held(look.lastRegion), look.lastArrow + 2), pos);

   if (!active)
      return;
   const bool grabbed = held(look.thumbRegion);
   const S32 thumbFirst = look.thumbFirst + grabbed, middle = look.thumbMiddle + grabbed,
             thumbLast = look.thumbLast + grabbed;
   Point2I thumb = saturatedSum(offset, track.point);
   along(thumb) = along(offset) + (vertical ? mVerticalThumbStart : mHorizontalThumbStart);
   paint.at(thumbFirst, thumb);
   const S32 middleLength = (vertical ? mVerticalThumbLength : mHorizontalThumbLength) -
                            length(paint.cell(thumbFirst)) - length(paint.cell(thumbLast));
   along(thumb) += length(paint.cell(thumbFirst));
   paint.stretched(middle, span(thumb, middleLength, across(paint.cell(middle))));
   if (middleLength > 0)
      along(thumb) += middleLength;
   paint.at(thumbLast, thumb);
}

void GuiScrollCtrl::renderCorner(Point2I offset)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !hasBarBitmaps())
      return;
   GFXDrawer* drawer = device->getDrawer();
   drawer->clearBitmapModulation();
   drawer->drawBitmapSR(
      mTextureObject,
      Point2I(offset.x + mRightArrowRect.point.x + mRightArrowRect.extent.x - 1, offset.y + mRightArrowRect.point.y),
      mProfile->getBitmapArrayRect(36));
}
