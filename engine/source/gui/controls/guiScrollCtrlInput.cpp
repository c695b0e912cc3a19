// The scroll control under the mouse: which bar part a point hits, presses with auto-repeat, thumb drags
// with their snap-back, and the wheel, which scrolls smoothly frame by frame on the virtual clock.
#include "gui/controls/guiScrollCtrl.h"

#include "gui/core/guiCanvas.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"

namespace
{
   /// The first auto-repeat of a held arrow or page waits this long; later ones follow the gaps below.
   constexpr U32 FirstRepeatDelay = 500;
   constexpr S32 ArrowRepeatGap = 20;
   constexpr S32 PageRepeatGap = 200;

   /// The region of a bar along its axis: before the thumb, on it, after it.
   GuiScrollCtrl::Region alongTrack(S32 at, S32 thumbStart, S32 thumbLength, GuiScrollCtrl::Region before,
                                    GuiScrollCtrl::Region thumb, GuiScrollCtrl::Region after)
   {
      if (at < thumbStart)
         return before;
      if (S64(at) < S64(thumbStart) + thumbLength)
         return thumb;
      return after;
   }

   /// Whether a point lies within tolerance pixels of the rectangle.
   bool nearRect(const Point2I& p, const RectI& r, S32 tolerance)
   {
      return S64(p.x) >= S64(r.point.x) - tolerance && S64(p.x) <= S64(r.point.x) + r.extent.x + tolerance - 1 &&
             S64(p.y) >= S64(r.point.y) - tolerance && S64(p.y) <= S64(r.point.y) + r.extent.y + tolerance - 1;
   }
}

GuiScrollCtrl::Region GuiScrollCtrl::hitRegionAt(const Point2I& local)
{
   if (mVerticalBarActive && mShowVerticalBar)
   {
      if (mUpArrowRect.pointInRect(local))
         return UpArrow;
      if (mDownArrowRect.pointInRect(local))
         return DownArrow;
      if (mVerticalTrackRect.pointInRect(local))
         return alongTrack(local.y, mVerticalThumbStart, mVerticalThumbLength, UpPage, VertThumb, DownPage);
   }
   if (mHorizontalBarActive && mShowHorizontalBar)
   {
      if (mLeftArrowRect.pointInRect(local))
         return LeftArrow;
      if (mRightArrowRect.pointInRect(local))
         return RightArrow;
      if (mHorizontalTrackRect.pointInRect(local))
         return alongTrack(local.x, mHorizontalThumbStart, mHorizontalThumbLength, LeftPage, HorizThumb, RightPage);
   }
   return None;
}

GuiControl* GuiScrollCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   const S64 b = borderThickness();
   const S64 right = S64(getWidth()) - b - (mShowVerticalBar ? mBarThickness : 0);
   const S64 bottom = S64(getHeight()) - b - (mShowHorizontalBar ? mBarThickness : 0);
   if (pt.x < b || pt.y < b || pt.x >= right || pt.y >= bottom)
      return this;
   return Parent::findHitControl(pt, initialLayer);
}

void GuiScrollCtrl::onMouseDown(const GuiEvent& event)
{
   mouseLock();
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mPressedRegion = hitRegionAt(local);
   mPressed = true;
   mNextRepeatTime = Platform::getVirtualMilliseconds() + FirstRepeatDelay;
   stepRegion(mPressedRegion);
   if (mPressedRegion == VertThumb)
   {
      mThumbGrabOffset = saturateS32(S64(local.y) - mVerticalThumbStart);
      mDragStartOffset = mScrollOffset;
   }
   else if (mPressedRegion == HorizThumb)
   {
      mThumbGrabOffset = saturateS32(S64(local.x) - mHorizontalThumbStart);
      mDragStartOffset = mScrollOffset;
   }
}

void GuiScrollCtrl::onMouseDragged(const GuiEvent& event)
{
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mPressedRegion != VertThumb && mPressedRegion != HorizThumb)
   {
      mPressed = hitRegionAt(local) == mPressedRegion;
      return;
   }

   const bool vertical = mPressedRegion == VertThumb;
   const RectI& track = vertical ? mVerticalTrackRect : mHorizontalTrackRect;
   if (!nearRect(local, track, mDragTolerance))
   {
      // Dragged too far from its track: the view goes back to where the drag began.
      setScrollPosition(mDragStartOffset.x, mDragStartOffset.y);
      return;
   }
   const S64 thumbAt = S64(vertical ? local.y : local.x) - mThumbGrabOffset;
   const S64 thumbStart = vertical ? mVerticalThumbStart : mHorizontalThumbStart;
   if (thumbAt == thumbStart)
      return;
   // A thumb that fills its track has nowhere to move: nothing to scroll by dragging it.
   const S64 room =
      S64(vertical ? track.extent.y : track.extent.x) - (vertical ? mVerticalThumbLength : mHorizontalThumbLength);
   if (room <= 0)
      return;
   const S64 range = vertical ? S64(mChildrenSize.y) - mContentSize.y : S64(mChildrenSize.x) - mContentSize.x;
   const S64 offset = range * (thumbAt - (vertical ? track.point.y : track.point.x)) / room;
   if (vertical)
      setScrollPosition(mDragStartOffset.x, saturateS32(offset));
   else
      setScrollPosition(saturateS32(offset), mDragStartOffset.y);
}

void GuiScrollCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mouseUnlock();
   setUpdate();
   mPressedRegion = None;
   mPressed = false;
}

bool GuiScrollCtrl::onMouseWheel(const GuiEvent& event)
{
   if (!mAwake || !mVisible)
      return false;
   setUpdate();
   if (!empty())
   {
      const S32 amount = truncateToS32(event.fval);
      if (event.mouseAxis == 1)
         setWheelTarget(0, saturateS32(-S64(amount)));
      else
         setWheelTarget(saturateS32(-S64(amount)), 0);
   }
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiEvent& event)
{
   return onMouseWheel(event);
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiEvent& event)
{
   return onMouseWheel(event);
}

void GuiScrollCtrl::setWheelTarget(S32 dx, S32 dy)
{
   if (empty())
      return;
   const Point2I from = mWheelScrolling ? mWheelTarget : mScrollOffset;
   setUpdate();
   mWheelTarget.set(saturateS32(getMax(getMin(S64(from.x) + dx, S64(mChildrenSize.x) - mContentSize.x), S64(0))),
                    saturateS32(getMax(getMin(S64(from.y) + dy, S64(mChildrenSize.y) - mContentSize.y), S64(0))));
   mWheelScrolling = true;
}

void GuiScrollCtrl::preRender()
{
   Parent::preRender();
   const U32 now = Platform::getVirtualMilliseconds();
   const U32 elapsed = now - mLastFrameTime;
   mLastFrameTime = now;

   if (mWheelScrolling)
   {
      const Point2I before = mScrollOffset;
      if (mScrollBarSpeed <= 0)
         setScrollPosition(mWheelTarget.x, mWheelTarget.y);
      else
      {
         // Pixels per 32 ms tick; at least one a frame, or slow speeds and short frames never arrive.
         const S64 step = getMax(S64(F64(elapsed) * 0.03125 * mScrollBarSpeed), S64(1));
         auto toward = [step](S64 from, S64 to) { return from + getMax(getMin(to - from, step), -step); };
         setScrollPosition(saturateS32(toward(mScrollOffset.x, mWheelTarget.x)),
                           saturateS32(toward(mScrollOffset.y, mWheelTarget.y)));
      }
      // Arrived, or held back short of a target the children no longer reach.
      if (mScrollOffset == mWheelTarget || mScrollOffset == before)
         mWheelScrolling = false;
      // Hover states follow the content moving under the cursor.
      if (GuiCanvas* root = getRoot())
      {
         GuiEvent event;
         event.mousePoint = root->getCursorPos();
         for (GuiControl* child : childControls())
            child->onMouseMove(event);
      }
   }

   if (mPressed && mPressedRegion >= UpArrow && mPressedRegion <= RightPage)
   {
      const S32 late = S32(now - mNextRepeatTime);
      if (late > 0 && late > (mPressedRegion <= RightArrow ? ArrowRepeatGap : PageRepeatGap))
      {
         mNextRepeatTime = now;
         stepRegion(mPressedRegion);
      }
   }
}
