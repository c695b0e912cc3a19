// The scroll control's layout and scrolling: the content area, which bars show, the thumbs, the clamped
// scroll position, steps by arrow and page, the keys, scrolling a rectangle or a control into view.
#include "gui/controls/guiScrollCtrl.h"

#include "console/consoleTypes.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/event.h"
#include "platform/platformTime.h"

IMPLEMENT_CONOBJECT(GuiScrollCtrl);

namespace
{
   const EnumTable::Enums gScrollBarEnums[] = {
      {GuiScrollCtrl::ScrollBarAlwaysOn, "alwaysOn"},
      {GuiScrollCtrl::ScrollBarAlwaysOff, "alwaysOff"},
      {GuiScrollCtrl::ScrollBarDynamic, "dynamic"},
   };
   const EnumTable gScrollBarTable(3, gScrollBarEnums);

   /// value held in 0..limit, the upper bound first (a negative limit gives 0).
   S32 clampScroll(S64 value, S64 limit)
   {
      return saturateS32(getMax(getMin(value, limit), S64(0)));
   }
}

GuiScrollCtrl::GuiScrollCtrl()
{
   mIsContainer = true;
   mBounds.extent.set(200, 200);
}

GuiScrollCtrl::~GuiScrollCtrl() = default;

void GuiScrollCtrl::initPersistFields()
{
   addField("willFirstRespond", TypeBool, Offset(mWillFirstRespond, GuiScrollCtrl));
   addField("hScrollBar", TypeEnum, Offset(mForceHScrollBar, GuiScrollCtrl), 1, &gScrollBarTable,
            "When to display the horizontal scrollbar.");
   addField("vScrollBar", TypeEnum, Offset(mForceVScrollBar, GuiScrollCtrl), 1, &gScrollBarTable,
            "When to display the vertical scrollbar.");
   addField("lockHorizScroll", TypeBool, Offset(mLockHorizScroll, GuiScrollCtrl),
            "Horizontal scrolling not allowed if set.");
   addField("lockVertScroll", TypeBool, Offset(mLockVertScroll, GuiScrollCtrl),
            "Vertical scrolling not allowed if set.");
   addField("constantThumbHeight", TypeBool, Offset(mUseConstantHeightThumb, GuiScrollCtrl));
   addField("childMargin", TypePoint2I, Offset(mChildMargin, GuiScrollCtrl));
   addField("mouseWheelScrollSpeed", TypeS32, Offset(mScrollBarSpeed, GuiScrollCtrl),
            "Pixels/Tick - if not positive then mousewheel scrolling occurs instantly (like other scrolling).");
   Parent::initPersistFields();
}

S32 GuiScrollCtrl::borderThickness() const
{
   return mProfile ? mProfile->mBorderThickness : 1;
}

bool GuiScrollCtrl::hasBarBitmaps()
{
   return mProfile && mTextureObject && mProfile->constructBitmapArray() >= BitmapCount;
}

// --- wake and sleep -----------------------------------------------------------------------------------------

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mTextureObject = mProfile ? mProfile->mTextureObject : GFXTexHandle();
   mLastFrameTime = Platform::getVirtualMilliseconds();
   if (hasBarBitmaps())
   {
      mMinimumThumbLength = mProfile->getBitmapArrayRect(6).extent.y + mProfile->getBitmapArrayRect(12).extent.y;
      mBarThickness = mProfile->getBitmapArrayRect(15).extent.x;
      mArrowLength = mProfile->getBitmapArrayRect(0).extent.y;
   }
   else
      Con::warnf("No texture loaded for scroll control named %s with profile %s", getName() ? getName() : "",
                 mProfile && mProfile->getName() ? mProfile->getName() : "");
   // Without the bar images the control still lays out and scrolls, with the default bar sizes.
   computeSizes();
   return true;
}

void GuiScrollCtrl::onSleep()
{
   mPressed = false;
   mPressedRegion = None;
   Parent::onSleep();
   mTextureObject = nullptr;
}

void GuiScrollCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   computeSizes();
}

bool GuiScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   computeSizes();
   return true;
}

void GuiScrollCtrl::childResized(GuiControl* child)
{
   if (mSuspendChildResized)
      return;
   Parent::childResized(child);
   computeSizes();
}

// --- layout -------------------------------------------------------------------------------------------------

bool GuiScrollCtrl::measureChildren()
{
   bool found = false;
   Point2I origin(0, 0), size(0, 0);
   for (GuiControl* child : childControls())
   {
      if (!child->isVisible())
         continue;
      const Point2I& position = child->getPosition();
      const Point2I& extent = child->getExtent();
      if (!found)
      {
         origin = position;
         size = extent;
         found = true;
         continue;
      }
      origin.setMax(position);
      size.setMax(extent);
   }
   if (found)
   {
      mChildrenOrigin = origin;
      mChildrenSize = size;
   }
   return found;
}

void GuiScrollCtrl::computeSizes()
{
   const S64 b = borderThickness();
   const S64 thickness = mBarThickness;
   mContentOrigin.set(saturateS32(S64(mChildMargin.x) + b), saturateS32(S64(mChildMargin.y) + b));
   S64 contentX = S64(getWidth()) - 2 * S64(mChildMargin.x) - 2 * b;
   S64 contentY = S64(getHeight()) - 2 * S64(mChildMargin.y) - 2 * b;

   mShowVerticalBar = mForceVScrollBar == ScrollBarAlwaysOn;
   mShowHorizontalBar = mForceHScrollBar == ScrollBarAlwaysOn;
   mHorizontalBarActive = mVerticalBarActive = false;
   setUpdate();

   if (measureChildren())
   {
      if (mShowVerticalBar)
         contentX -= thickness;
      if (mShowHorizontalBar)
         contentY -= thickness;
      if (mChildrenSize.x > contentX && mForceHScrollBar == ScrollBarDynamic)
      {
         mShowHorizontalBar = true;
         contentY -= thickness;
      }
      if (mChildrenSize.y > contentY && mForceVScrollBar == ScrollBarDynamic)
      {
         mShowVerticalBar = true;
         contentX -= thickness;
         // The narrower content may not hold the children's width any more.
         if (mChildrenSize.x > contentX && !mShowHorizontalBar && mForceHScrollBar == ScrollBarDynamic)
         {
            mShowHorizontalBar = true;
            contentY -= thickness;
         }
      }

      // The children are kept inside the content: never starting after its origin, never ending before
      // its far edge while they could reach it.
      auto shiftOf = [](S64 contentOrigin, S64 contentSize, S64 childrenOrigin, S64 childrenSize) -> S64
      {
         if (childrenOrigin > contentOrigin)
            return contentOrigin - childrenOrigin;
         const S64 contentEnd = contentOrigin + contentSize, childrenEnd = childrenOrigin + childrenSize;
         if (contentEnd > childrenEnd)
            return getMin(contentOrigin - childrenOrigin, contentEnd - childrenEnd);
         return 0;
      };
      const S32 shiftX = saturateS32(shiftOf(mContentOrigin.x, contentX, mChildrenOrigin.x, mChildrenSize.x));
      const S32 shiftY = saturateS32(shiftOf(mContentOrigin.y, contentY, mChildrenOrigin.y, mChildrenSize.y));
      if (shiftX || shiftY)
      {
         const Point2I shift(shiftX, shiftY);
         for (GuiControl* child : childControls())
            child->setPosition(saturatedSum(child->getPosition(), shift));
         mChildrenOrigin = saturatedSum(mChildrenOrigin, shift);
      }

      mHorizontalBarActive = mChildrenSize.x > contentX;
      mVerticalBarActive = mChildrenSize.y > contentY;
      mScrollOffset.set(saturateS32(S64(mContentOrigin.x) - mChildrenOrigin.x),
                        saturateS32(S64(mContentOrigin.y) - mChildrenOrigin.y));
   }
   mContentSize.set(saturateS32(contentX), saturateS32(contentY));

   if (mLockVertScroll || mLockHorizScroll)
   {
      mSuspendChildResized = true;
      for (GuiControl* child : childControls())
      {
         Point2I extent = child->getExtent();
         if (mLockVertScroll)
            extent.y = mContentSize.y;
         if (mLockHorizScroll)
            extent.x = mContentSize.x;
         child->setExtent(extent);
      }
      mSuspendChildResized = false;
   }

   layoutScrollBars();
   updateThumbs();
}

void GuiScrollCtrl::layoutScrollBars()
{
   const S64 b = borderThickness();
   const S64 t = mBarThickness, l = mArrowLength;
   const S64 w = getWidth(), h = getHeight();
   if (mShowHorizontalBar)
   {
      const S32 y = saturateS32(h - t - b);
      mLeftArrowRect.set(S32(b), y, S32(l), S32(t));
      mRightArrowRect.set(saturateS32(w - l - (mShowVerticalBar ? t - 1 : 0) - b), y, S32(l), S32(t));
      const S64 start = S64(mLeftArrowRect.point.x) + mLeftArrowRect.extent.x;
      mHorizontalTrackRect.set(saturateS32(start), y, saturateS32(S64(mRightArrowRect.point.x) - start), S32(t));
   }
   if (mShowVerticalBar)
   {
      const S32 x = saturateS32(w - t - b);
      mUpArrowRect.set(x, S32(b), S32(t), S32(l));
      mDownArrowRect.set(x, saturateS32(h - l - (mShowHorizontalBar ? t - 1 : 0) - b), S32(t), S32(l));
      const S64 start = S64(mUpArrowRect.point.y) + mUpArrowRect.extent.y;
      mVerticalTrackRect.set(x, saturateS32(start), S32(t), saturateS32(S64(mDownArrowRect.point.y) - start));
   }
}

void GuiScrollCtrl::updateThumbs()
{
   // Length in proportion to the part of the children that shows; start in proportion to the offset.
   auto thumb = [this](S64 track, S64 trackStart, S64 content, S64 children, S64 offset, S32& length, S32& start)
   {
      S64 len = mMinimumThumbLength;
      if (!mUseConstantHeightThumb)
         len = getMax(len, (content * track + children - 1) / children);
      length = saturateS32(len);
      start = saturateS32(trackStart + (track - len) * offset / (children - content));
   };
   if (mHorizontalBarActive && mChildrenSize.x > 0)
      thumb(mHorizontalTrackRect.extent.x, mHorizontalTrackRect.point.x, mContentSize.x, mChildrenSize.x,
            mScrollOffset.x, mHorizontalThumbLength, mHorizontalThumbStart);
   if (mVerticalBarActive && mChildrenSize.y > 0)
      thumb(mVerticalTrackRect.extent.y, mVerticalTrackRect.point.y, mContentSize.y, mChildrenSize.y, mScrollOffset.y,
            mVerticalThumbLength, mVerticalThumbStart);
}

// --- scrolling ----------------------------------------------------------------------------------------------

void GuiScrollCtrl::setScrollPosition(S32 x, S32 y)
{
   if (empty() || Point2I(x, y) == mScrollOffset)
      return;
   setUpdate();
   const Point2I target(clampScroll(x, S64(mChildrenSize.x) - mContentSize.x),
                        clampScroll(y, S64(mChildrenSize.y) - mContentSize.y));
   // Only a position that moved counts: a request held back to where the view is changes nothing.
   if (target == mScrollOffset)
      return;
   const Point2I delta = saturatedDifference(mScrollOffset, target);
   for (GuiControl* child : childControls())
      child->setPosition(saturatedSum(child->getPosition(), delta));
   mChildrenOrigin = saturatedSum(mChildrenOrigin, delta);
   mScrollOffset = target;
   updateThumbs();
   if (isMethod("onScroll"))
      Con::executef2(this, "onScroll");
}

void GuiScrollCtrl::scrollBy(S32 dx, S32 dy)
{
   setScrollPosition(saturateS32(S64(mScrollOffset.x) + dx), saturateS32(S64(mScrollOffset.y) + dy));
}

void GuiScrollCtrl::stepRegion(Region region)
{
   setUpdate();
   if (empty())
      return;
   GuiControl* child = dynamic_cast<GuiControl*>(first());
   U32 rowHeight = 30, columnWidth = 30;
   if (child)
      child->getScrollLineSizes(&rowHeight, &columnWidth);
   const S64 row = getMin(S64(rowHeight), S64(S32_MAX)), column = getMin(S64(columnWidth), S64(S32_MAX));
   const S32 pageHeight = row < mContentSize.y ? S32(mContentSize.y - row) : 1;
   const S32 pageWidth = column < mContentSize.x ? S32(mContentSize.x - column) : 1;
   if (mVerticalBarActive)
   {
      switch (region)
      {
         case UpArrow: scrollBy(0, -S32(row)); break;
         case DownArrow: scrollBy(0, S32(row)); break;
         case UpPage: scrollBy(0, -pageHeight); break;
         case DownPage: scrollBy(0, pageHeight); break;
         default: break;
      }
   }
   if (mHorizontalBarActive)
   {
      switch (region)
      {
         case LeftArrow: scrollBy(-S32(column), 0); break;
         case RightArrow: scrollBy(S32(column), 0); break;
         case LeftPage: scrollBy(-pageWidth, 0); break;
         case RightPage: scrollBy(pageWidth, 0); break;
         default: break;
      }
   }
}

void GuiScrollCtrl::makeRectVisible(const RectI& rect)
{
   const S64 width = getMin(rect.extent.x, mContentSize.x), height = getMin(rect.extent.y, mContentSize.y);
   auto distance = [](S64 start, S64 size, S64 offset, S64 content) -> S64
   {
      if (start < offset)
         return start - offset;
      if (start + size > offset + content)
         return start + size - content - offset;
      return 0;
   };
   const S64 dx = distance(rect.point.x, width, mScrollOffset.x, mContentSize.x);
   const S64 dy = distance(rect.point.y, height, mScrollOffset.y, mContentSize.y);
   if (dx || dy)
      setScrollPosition(saturateS32(mScrollOffset.x + dx), saturateS32(mScrollOffset.y + dy));
}

bool GuiScrollCtrl::isRectCompletelyVisible(const RectI& rect) const
{
   const S64 x = rect.point.x, y = rect.point.y;
   return x >= mScrollOffset.x && x + rect.extent.x <= S64(mScrollOffset.x) + mContentSize.x && y >= mScrollOffset.y &&
          y + rect.extent.y <= S64(mScrollOffset.y) + mContentSize.y;
}

void GuiScrollCtrl::scrollToObject(GuiControl* control)
{
   S64 x = 0, y = 0;
   GuiControl* walk = control;
   while (walk && walk != this)
   {
      x += walk->getLeft();
      y += walk->getTop();
      walk = walk->getParent();
   }
   if (!walk)
   {
      Con::errorf("GuiScrollCtrl::scrollToObject() - Specified object is not a child of this scroll control (%d)!",
                  control ? S32(control->getId()) : 0);
      return;
   }
   makeRectVisible(RectI(saturateS32(x + mScrollOffset.x), saturateS32(y + mScrollOffset.y), control->getWidth(),
                         control->getHeight()));
}

bool GuiScrollCtrl::onKeyDown(const GuiEvent& event)
{
   if (mWillFirstRespond)
   {
      // Each answers true, whether or not the view could move.
      switch (event.keyCode)
      {
         case EngineKey::PageDown: stepRegion(DownPage); return true;
         case EngineKey::PageUp: stepRegion(UpPage); return true;
         case EngineKey::Left: stepRegion(LeftArrow); return true;
         case EngineKey::Right: stepRegion(RightArrow); return true;
         case EngineKey::Up: stepRegion(UpArrow); return true;
         case EngineKey::Down: stepRegion(DownArrow); return true;
         default: break;
      }
   }
   return Parent::onKeyDown(event);
}

// --- console methods ----------------------------------------------------------------------------------------

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2,
              "() - scrolls the scroll control to the top of the child content area.")
{
   object->setScrollPosition(0, 0);
}

ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2,
              "() - scrolls the scroll control to the bottom of the child content area.")
{
   object->setScrollPosition(0, 0x7fffffff);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4,
              "(x, y) - scrolls the scroll control to the specified position.")
{
   object->setScrollPosition(dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, scrollToObject, void, 3, 3,
              "(obj) - scrolls the scroll control to view the specified object.")
{
   GuiControl* control = dynamic_cast<GuiControl*>(Sim::findObject(argv[2]));
   if (!control)
   {
      Con::errorf("GuiScrollCtrl::scrollToObject() - Invalid control specified (%s)!", argv[2]);
      return;
   }
   object->scrollToObject(control);
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2,
              "() - get the current x scroll position of the scroll control.")
{
   return object->getScrollOffset().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2,
              "() - get the current y scroll position of the scroll control.")
{
   return object->getScrollOffset().y;
}

ConsoleMethod(GuiScrollCtrl, computeSizes, void, 2, 2, "() - Refresh the sizes of the child objects.")
{
   object->computeSizes();
}
