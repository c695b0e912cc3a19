// GuiScrollCtrl: shows a child larger than itself and moves it with scroll bars, the mouse wheel and the
// keys. Scrolling moves the children (their positions go negative as the view moves down or right);
// lists, trees and text inside call back (makeRectVisible, scrollBy, setScrollPosition) to keep their
// selection or caret in view.
//
// The bars are drawn from 39 cells of the profile's bitmap array: arrows, tracks and thumbs in their
// normal, pressed and inactive images, and the corner between the bars. Without them the control still
// scrolls and lays out, with 16-pixel bars, and draws no bars.
#pragma once

#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiContainer.h"

class GuiScrollCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   /// "hScrollBar" and "vScrollBar".
   enum ScrollBarBehavior : S32
   {
      ScrollBarAlwaysOn = 0,
      ScrollBarAlwaysOff = 1,
      ScrollBarDynamic = 2,
   };

   /// The parts of the bars a point can hit.
   enum Region : S32
   {
      UpArrow = 0,
      DownArrow,
      LeftArrow,
      RightArrow,
      UpPage,
      DownPage,
      LeftPage,
      RightPage,
      VertThumb,
      HorizThumb,
      None,
   };

   /// The bitmap-array cells the bars need.
   static constexpr S32 BitmapCount = 39;

   GuiScrollCtrl();
   ~GuiScrollCtrl() override;

   static void initPersistFields();

   // --- layout -------------------------------------------------------------------------------------------

   /// The content area, which bars show and are active, the bars' rectangles and the thumbs.
   void computeSizes();
   /// The visible children's origin and size; false without a visible child.
   virtual bool measureChildren();
   virtual void layoutScrollBars();
   void updateThumbs();
   /// The bar part under a point of this control.
   Region hitRegionAt(const Point2I& local);

   // --- scrolling ----------------------------------------------------------------------------------------

   /// Scrolls to the offset, held inside the children's range; "onScroll" when it moved.
   void setScrollPosition(S32 x, S32 y);
   void scrollBy(S32 dx, S32 dy);
   /// One step of an arrow or page region.
   void stepRegion(Region region);
   /// Scrolls the least that shows the rectangle (in the scroll offset's space).
   void makeRectVisible(const RectI& rect);
   /// Whether the rectangle (in the scroll offset's space) lies wholly inside the current view.
   bool isRectCompletelyVisible(const RectI& rect) const;
   void scrollToObject(GuiControl* control);
   /// The wheel's target moves by the delta; the view follows frame by frame.
   void setWheelTarget(S32 dx, S32 dy);

   const Point2I& getScrollOffset() const { return mScrollOffset; }
   const Point2I& getContentOrigin() const { return mContentOrigin; }
   const Point2I& getContentExtent() const { return mContentSize; }
   const Point2I& getChildrenOrigin() const { return mChildrenOrigin; }
   const Point2I& getChildrenExtent() const { return mChildrenSize; }
   bool isHorizontalBarShown() const { return mShowHorizontalBar; }
   bool isVerticalBarShown() const { return mShowVerticalBar; }
   bool isHorizontalBarActive() const { return mHorizontalBarActive; }
   bool isVerticalBarActive() const { return mVerticalBarActive; }
   S32 getBarThickness() const { return mBarThickness; }
   S32 getHorizontalThumbStart() const { return mHorizontalThumbStart; }
   S32 getHorizontalThumbLength() const { return mHorizontalThumbLength; }
   S32 getVerticalThumbStart() const { return mVerticalThumbStart; }
   S32 getVerticalThumbLength() const { return mVerticalThumbLength; }
   const RectI& getVerticalTrackRect() const { return mVerticalTrackRect; }
   const RectI& getHorizontalTrackRect() const { return mHorizontalTrackRect; }
   bool isWheelScrolling() const { return mWheelScrolling; }

   // --- the control's operations -------------------------------------------------------------------------

   bool onWake() override;
   void onSleep() override;
   void addObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   /// Wheel scrolling and the held arrow's or page's auto-repeat, on the virtual clock.
   void preRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   /// The border and the bars belong to this control; the rest to the children.
   GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiScrollCtrl);
   DECLARE_CATEGORY("Gui Containers");
   DECLARE_DESCRIPTION("A container that allows to view a larger GUI control inside its smaller area by providing "
                       "horizontal and/or vertical scroll bars.");

protected:
   virtual void drawFrame(Point2I offset, bool flag);
   virtual void renderVerticalBar(Point2I offset);
   virtual void renderHorizontalBar(Point2I offset);
   virtual void renderCorner(Point2I offset);

   /// One bar's arrows, track and thumb.
   void renderBar(Point2I offset, bool vertical);
   /// Whether the profile holds the texture and the cells the bars are drawn from.
   bool hasBarBitmaps();
   /// The profile's border thickness, 1 without a profile.
   S32 borderThickness() const;

   // --- persistent fields
   bool mWillFirstRespond = true;
   S32 mForceHScrollBar = ScrollBarAlwaysOn;
   S32 mForceVScrollBar = ScrollBarAlwaysOn;
   bool mLockHorizScroll = false;
   bool mLockVertScroll = false;
   bool mUseConstantHeightThumb = false;
   Point2I mChildMargin = Point2I(0, 0);
   S32 mScrollBarSpeed = -1;

   // --- state
   GFXTexHandle mTextureObject;
   S32 mBarThickness = 16;
   S32 mArrowLength = 16;
   S32 mDragTolerance = 130;
   bool mHorizontalBarActive = false;
   bool mVerticalBarActive = false;
   bool mShowHorizontalBar = false;
   bool mShowVerticalBar = false;
   Point2I mContentOrigin = Point2I(0, 0);
   Point2I mContentSize = Point2I(0, 0);
   Point2I mChildrenOrigin = Point2I(0, 0);
   Point2I mChildrenSize = Point2I(0, 0);
   Point2I mScrollOffset = Point2I(0, 0);
   Point2I mDragStartOffset = Point2I(0, 0);
   S32 mThumbGrabOffset = 0;
   U32 mNextRepeatTime = 0;
   S32 mHorizontalThumbLength = 0;
   S32 mHorizontalThumbStart = 0;
   S32 mVerticalThumbLength = 0;
   S32 mVerticalThumbStart = 0;
   S32 mMinimumThumbLength = 0;
   RectI mUpArrowRect;
   RectI mDownArrowRect;
   RectI mLeftArrowRect;
   RectI mRightArrowRect;
   RectI mHorizontalTrackRect;
   RectI mVerticalTrackRect;
   bool mPressed = false;
   Region mPressedRegion = None;
   bool mSuspendChildResized = false;
   bool mWheelScrolling = false;
   Point2I mWheelTarget = Point2I(-1, -1);
   U32 mLastFrameTime = 0;

private:
   /// The wheel's one handler.
   bool onMouseWheel(const GuiEvent& event);
};
