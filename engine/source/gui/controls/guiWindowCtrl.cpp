// Windows: the title bar and frame, moving and resizing by drags, the title-bar buttons with minimised
// slots, edge snapping, Ctrl+Tab between windows and Tab inside one.
#include "gui/controls/guiWindowCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiCursorShape.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/event.h"
#include "windowManager/platformCursorController.h"

// Draws a framed window from the profile's bitmap cells and turns mouse and key events into moves,
// resizes, button presses and focus changes. Waking measures the cells, and the title height,
// button rectangles and client area follow from them. A press records the starting bounds and what
// was hit, drags work out new bounds from that record, and the release clears it before acting on
// a button or matching a neighbour's width. Maximising and minimising share one saved rectangle,
// so the normal bounds must be stored before either state is entered. Siblings are consulted for
// minimised slots, snapping and the Ctrl+Tab order.
IMPLEMENT_CONOBJECT(GuiWindowCtrl);

namespace
{
   constexpr U8 ControlKeys = 0x0c;
   /// Minimised windows: slots looked at, slot width and the title bar's width in one.
   constexpr S32 MinimizeSlots = 32;
   // A minimised title bar is two pixels narrower than its slot, which leaves a gap between
   // neighbours: slot 0 covers x 2 to 99 and slot 1 starts at 102.
   constexpr S32 MinimizeSlotWidth = 100;
   constexpr S32 MinimizedWidth = 98;
   /// How far from the other window the snap zones are moved.
   constexpr S32 SnapZoneShift = 12;

   // Cell numbers in the profile's bitmap array. Each button value is the first cell of its group,
   // and the next cell is its held-down look, so a held close button draws cell 1. The title cells
   // 12 to 14 become 15 to 17 when TitleUnfocused is added. The highest index, 22, is why a sheet
   // needs BitmapCount (23) cells.
   enum Cell : U32
   {
      CloseButton = 0,
      MaximizeButton = 3,
      RestoreButton = 6,
      MinimizeButton = 9,
      TitleLeft = 12,
      TitleRight = 13,
      TitleMiddle = 14,
      TitleUnfocused = 3, ///< added to the title cells without the focus
      LeftEdge = 18,
      RightEdge = 19,
      BottomLeft = 20,
      BottomEdge = 21,
      BottomRight = 22,
   };
}

GuiWindowCtrl::GuiWindowCtrl()
{
   mCloseCommand = StringTable::insert("");
   mText = StringTable::insert("New Window", true);
   mBounds.extent.set(100, 200);
   mIsContainer = true;
   mActive = true;
}

GuiWindowCtrl::~GuiWindowCtrl() = default;

void GuiWindowCtrl::initPersistFields()
{
   addField("resizeWidth", TypeBool, Offset(mResizeWidth, GuiWindowCtrl));
   addField("resizeHeight", TypeBool, Offset(mResizeHeight, GuiWindowCtrl));
   addField("canMove", TypeBool, Offset(mCanMove, GuiWindowCtrl));
   addField("canClose", TypeBool, Offset(mCanClose, GuiWindowCtrl));
   addField("canMinimize", TypeBool, Offset(mCanMinimize, GuiWindowCtrl));
   addField("canMaximize", TypeBool, Offset(mCanMaximize, GuiWindowCtrl));
   addField("minSize", TypePoint2I, Offset(mMinSize, GuiWindowCtrl));
   addField("closeCommand", TypeString, Offset(mCloseCommand, GuiWindowCtrl));
   addField("EdgeSnap", TypeBool, Offset(mEdgeSnap, GuiWindowCtrl));
   addField("text", TypeCaseString, Offset(mText, GuiWindowCtrl));
   Parent::initPersistFields();
}

RectI GuiWindowCtrl::cell(U32 index) const
{
   return mProfile ? mProfile->getBitmapArrayRect(index) : RectI(0, 0, 0, 0);
}

Vector<GuiWindowCtrl*> GuiWindowCtrl::siblingWindows() const
{
   // The list is a copy of the child order at this moment. Callers such as onKeyDown can therefore
   // select a window, which reorders the parent's children, without disturbing the list they walk.
   // It is empty for a window with no parent.
   Vector<GuiWindowCtrl*> windows;
   if (GuiControl* parent = getParent())
      for (SimObject* child : *parent)
         if (auto* window = dynamic_cast<GuiWindowCtrl*>(child))
            windows.push_back(window);
   return windows;
}

RectI GuiWindowCtrl::getGlobalBounds() const
{
   return RectI(getParent() ? getParent()->localToGlobalCoord(getPosition()) : getPosition(), getExtent());
}

// --- selection and buttons ----------------------------------------------------------------------------------

void GuiWindowCtrl::selectWindow()
{
   // The last child counts as the front one, so a window already there is not reordered.
   if (GuiControl* parent = getParent())
      if (parent->last() != this)
         parent->reOrder(this);
   if (GuiControl* focus = getFirstResponder())
      setFirstResponderChild(focus);
}

void GuiWindowCtrl::updateButtons()
{
   // Needs both the awake state and measured cells, since the sizes come from the close button's
   // cell. Until then the rectangles keep their earlier values. onWake has to set mHasBitmapBounds
   // before calling here, or the call would do nothing.
   if (!mAwake || !mHasBitmapBounds)
      return;
   const Point2I size = cell(CloseButton).extent;
   const Point2I& textOffset = mProfile->mTextOffset;
   S64 x = 0, step = 0;
   // Left-justified titles put the buttons at the right end, other justifications put them at the
   // left. With width 200, text offset 4 and 16-pixel buttons, the first case gives close at x
   // 180, maximise at 162 and minimise at 144. The second gives close at 4, minimise at 22 and
   // maximise at 40.
   if (mProfile->mAlignment == GuiControlProfile::LeftJustify)
   {
      x = S64(getWidth()) - textOffset.x - size.x;
      step = -(S64(size.x) + 2);
   }
   else
   {
      x = textOffset.x;
      step = S64(size.x) + 2;
   }
   mCloseButton.set(saturateS32(x), textOffset.y, size.x, size.y);
   // The sign of the step picks the order, so that from left to right minimise comes before
   // maximise on either side.
   RectI& following = step > 0 ? mMinimizeButton : mMaximizeButton;
   RectI& last = step > 0 ? mMaximizeButton : mMinimizeButton;
   following.set(saturateS32(x + step), textOffset.y, size.x, size.y);
   last.set(saturateS32(x + 2 * step), textOffset.y, size.x, size.y);
}

// --- waking -------------------------------------------------------------------------------------------------

bool GuiWindowCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mTextureObject = mProfile->mTextureObject;
   const S32 cells = mProfile->constructBitmapArray();
   if (cells < BitmapCount)
   {
      // The window is kept, asleep, rather than lost with everything inside it.
      Con::errorf("GuiWindowCtrl::onWake - %s: the profile's bitmap has %d of the %d images a window needs",
                  getName() ? getName() : getIdString(), cells, BitmapCount);
      sleep();
      return true;
   }
   mHasBitmapBounds = true;
   // The button's height plus four pixels: 16-pixel buttons give a title bar 20 high. Presses,
   // title clicks and minimised windows are all measured with this value.
   mTitleHeight = saturateS32(S64(cell(CloseButton).extent.y) + 4);
   updateButtons();

   // The index is the number of earlier siblings that remember a focused control, or -1 when this
   // window remembers none. If the first and third windows have one, they get 0 and 1 and the
   // second gets -1. It is worked out on waking, so later changes in child order do not renumber
   // it here.
   mTabIndex = -1;
   if (getFirstResponder() && getParent())
   {
      mTabIndex = 0;
      for (GuiWindowCtrl* window : siblingWindows())
      {
         if (window == this)
            break;
         if (window->getFirstResponder())
            ++mTabIndex;
      }
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   // Dropping the flag along with the texture sends getClientRect and onRender back to their plain
   // versions until the next successful wake.
   mTextureObject = nullptr;
   mHasBitmapBounds = false;
   Parent::onSleep();
}

// --- geometry -----------------------------------------------------------------------------------------------

bool GuiWindowCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   updateButtons();
   return true;
}

RectI GuiWindowCtrl::getClientRect()
{
   // Without measured cells there is no frame to subtract. With them, a 200 by 100 window whose
   // side and bottom edges are 4 thick and whose title cell is 20 high has the client rectangle
   // (4, 20, 192, 76).
   if (!mHasBitmapBounds)
      return Parent::getClientRect();
   const S64 left = cell(LeftEdge).extent.x, right = cell(RightEdge).extent.x;
   const S64 top = cell(TitleMiddle).extent.y, bottom = cell(BottomEdge).extent.y;
   return RectI(S32(left), S32(top), saturateS32(getWidth() - left - right), saturateS32(getHeight() - top - bottom));
}

void GuiWindowCtrl::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   if (!mWindowLayout)
      return;
   // The horizontal sizing mode alone selects the window-relative path, which then handles both
   // axes.
   if (mHorizSizing != horizResizeWindowRelative)
   {
      Parent::parentResized(oldParentRect, newParentRect);
      return;
   }
   const RectI before = getBounds();
   Point2I position = before.point;
   const S64 oldW = oldParentRect.extent.x, oldH = oldParentRect.extent.y;
   const S64 newW = newParentRect.extent.x, newH = newParentRect.extent.y;
   // A window starting past the middle of the old parent keeps its distance from the far side,
   // otherwise it stays put. When the parent grows from 800 to 1000, x 500 becomes 700 while x 300
   // is unchanged. An old size of zero has no middle to compare with, so that axis is left alone.
   if (oldW != 0 && position.x > oldW / 2)
      position.x = saturateS32(position.x + newW - oldW);
   if (oldH != 0 && position.y > oldH / 2)
      position.y = saturateS32(position.y + newH - oldH);
   const Point2I& minExtent = getMinExtent();
   if (before.extent.x >= minExtent.x && before.extent.y >= minExtent.y)
   {
      const S64 right = S64(position.x) + before.extent.x, bottom = S64(position.y) + before.extent.y;
      const S64 oldRight = S64(before.point.x) + before.extent.x, oldBottom = S64(before.point.y) + before.extent.y;
      // Gives up if the shift would push the window beyond the parent's right or bottom edge and
      // further out than before. For example, a 400-wide window at x 500 in a parent growing from
      // 800 to 1000 would end at 1100, past both 1000 and its former 900, so it keeps its place.
      // This return skips the docking step as well.
      if ((right > newW && right > oldRight) || (bottom > newH && bottom > oldBottom))
         return;
      resize(position, before.extent);
   }
   if (mDocking == dockNone || mDocking == dockInvalid)
      return;
   // Docked windows are then anchored by the change in the parent's size, and the children are
   // told the bounds from before and after so they can adjust in turn.
   anchorControl(this, Point2I(saturateS32(newW - oldW), saturateS32(newH - oldH)));
   for (GuiControl* child : childControls())
      child->parentResized(before, getBounds());
}

GuiControl* GuiWindowCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   // The children of a minimised window are not drawn, so they must not receive the mouse either.
   if (mMinimized)
      return this;
   return Parent::findHitControl(pt, initialLayer);
}

// --- edges and snapping -------------------------------------------------------------------------------------

GuiWindowCtrl::EdgeHits GuiWindowCtrl::edgeTest(const Point2I& p) const
{
   const RectI r = getGlobalBounds();
   const F64 snap = mSnapDistance;
   const S64 right = S64(r.point.x) + r.extent.x, bottom = S64(r.point.y) + r.extent.y;
   auto near = [snap](S64 value, S64 line) { return F64(value) >= F64(line) - snap && F64(value) <= F64(line) + snap; };
   const bool inHeight = p.y >= 0 && p.y <= bottom;
   const bool inWidth = p.x >= 0 && p.x <= right;
   EdgeHits hits;
   hits.left = inHeight && near(p.x, r.point.x);
   // Left wins over right and top over bottom, so a window so small that opposite zones overlap
   // still reports at most one edge on each axis.
   hits.right = !hits.left && inHeight && near(p.x, right);
   hits.top = inWidth && near(p.y, r.point.y);
   hits.bottom = !hits.top && inWidth && near(p.y, bottom);
   return hits;
}

bool GuiWindowCtrl::snapsBelow(const RectI& ours, const RectI& other) const
{
   // Each of the two zones reaches mSnapDistance to either side of its line, so they meet while
   // the lines are within twice that distance. Overlapping rectangles have a negative gap, which
   // at the default distance lies outside the range.
   const F64 gap = F64(ours.point.y) - (F64(other.point.y) + other.extent.y);
   return gap >= SnapZoneShift - 2.0 * mSnapDistance && gap <= SnapZoneShift + 2.0 * mSnapDistance;
}

bool GuiWindowCtrl::snapsAbove(const RectI& ours, const RectI& other) const
{
   const F64 gap = F64(other.point.y) - (F64(ours.point.y) + ours.extent.y);
   return gap >= SnapZoneShift - 2.0 * mSnapDistance && gap <= SnapZoneShift + 2.0 * mSnapDistance;
}

void GuiWindowCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   VARNOK_UNUSED(cursor);
   VARNOK_UNUSED(showCursor);
   if (!getRoot())
      return;
   const EdgeHits e = edgeTest(lastEvent.mousePoint);
   S32 shape = SystemCursor::Arrow;
   // Corners are tested first because a corner hit also sets the flags of its two single edges,
   // and the simpler tests below would claim it.
   if (((e.bottom && e.left) || (e.top && e.right)) && mResizeHeight)
      shape = SystemCursor::ResizeNESW;
   else if (((e.bottom && e.right) || (e.top && e.left)) && mResizeHeight)
      shape = SystemCursor::ResizeNWSE;
   else if ((e.bottom || e.top) && mResizeHeight)
      shape = SystemCursor::ResizeVertical;
   else if ((e.left || e.right) && mResizeWidth)
      shape = SystemCursor::ResizeHorizontal;
   GuiCursorShape::show(this, shape);
}

// --- mouse --------------------------------------------------------------------------------------------------

void GuiWindowCtrl::onMouseDown(const GuiEvent& event)
{
   setUpdate();
   // Drags are measured from these bounds and this canvas point, so both are recorded at the press
   // and stay fixed until the next one.
   mOrigBounds = getBounds();
   mMouseDownPosition = event.mousePoint;
   const Point2I local = globalToLocalCoord(event.mousePoint);

   // Selecting moves the focus, and that can end with this window deleted. The tracked pointer is
   // checked before any member is touched again.
   SimObjectPtr<GuiWindowCtrl> self(this);
   selectWindow();
   if (!self)
      return;

   mMouseMovingWin = false;
   const EdgeHits e = edgeTest(event.mousePoint);
   mResizeEdge = edgeNone;
   mMouseResizeHeight = mMouseResizeWidth = false;
   if (mResizeHeight)
   {
      if (e.bottom)
         mResizeEdge |= edgeBottom;
      else if (e.top)
         mResizeEdge |= edgeTop;
      mMouseResizeHeight = (mResizeEdge & (edgeBottom | edgeTop)) != 0;
   }
   if (mResizeWidth)
   {
      if (e.left)
         mResizeEdge |= edgeLeft;
      else if (e.right)
         mResizeEdge |= edgeRight;
      mMouseResizeWidth = (mResizeEdge & (edgeLeft | edgeRight)) != 0;
   }

   // The top edge zone takes precedence over the title bar, so a press there starts a resize when
   // height resizing is on. Below it the buttons are tried next, and what remains of the bar is
   // for moving.
   if (!(mResizeEdge & edgeTop) && local.y < mTitleHeight)
   {
      if (mCanClose && mCloseButton.pointInRect(local))
         mCloseButtonPressed = true;
      else if (mCanMaximize && mMaximizeButton.pointInRect(local))
         mMaximizeButtonPressed = true;
      else if (mCanMinimize && mMinimizeButton.pointInRect(local))
         mMinimizeButtonPressed = true;
      else
      {
         // A docked window cannot be dragged away. Clearing the resize flags makes a title-bar
         // press near the left or right edge a move instead of a resize, although mResizeEdge
         // keeps its bit.
         mMouseMovingWin = mCanMove && (mDocking == dockInvalid || mDocking == dockNone);
         mMouseResizeHeight = mMouseResizeWidth = false;
      }
   }

   // The mouse is locked only when this window has a use for the press. Otherwise the press goes
   // on to the child under the pointer.
   if (mMouseMovingWin || mResizeEdge != edgeNone || mCloseButtonPressed || mMaximizeButtonPressed ||
       mMinimizeButtonPressed)
   {
      mouseLock();
      return;
   }
   GuiControl* hit = findHitControl(local);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

bool GuiWindowCtrl::dragBounds(const GuiEvent& event, RectI& bounds)
{
   GuiCanvas* root = getRoot();
   GuiControl* parent = getParent();
   if (!root || !parent)
      return false;
   // The whole distance since the press is applied to the original bounds, not the last step to
   // the current ones. A drag held back by a limit therefore picks up again exactly where the
   // pointer is.
   const Point2I d = saturatedDifference(event.mousePoint, mMouseDownPosition);
   bounds = getBounds();
   mMoveInParent = mResizing = false;
   const S64 parentW = parent->getWidth(), parentH = parent->getHeight();

   if (mMouseMovingWin)
   {
      S64 x = S64(mOrigBounds.point.x) + d.x, y = S64(mOrigBounds.point.y) + d.y;
      if (parent == root)
      {
         // Directly on the canvas the window is kept fully inside: a 200-wide window on an
         // 800-wide canvas stays between x 0 and 600. The lower limit is applied last, so a window
         // larger than the canvas sits at 0. Inside other parents only the top is limited, which
         // keeps the title bar from going above the parent.
         x = getMax(getMin(x, parentW - bounds.extent.x), S64(0));
         y = getMax(getMin(y, parentH - bounds.extent.y), S64(0));
      }
      else
      {
         y = getMax(y, S64(0));
         mMoveInParent = true;
      }
      bounds.point.set(saturateS32(x), saturateS32(y));
      return true;
   }
   // Tested before the resize flags, because a button close to an edge can set both. The bounds
   // stay as they are, but a redraw is needed since the held look depends on whether the pointer
   // is still over the button.
   if (mCloseButtonPressed || mMaximizeButtonPressed || mMinimizeButtonPressed)
   {
      setUpdate();
      return false;
   }
   if (!mMouseResizeWidth && !mMouseResizeHeight)
      return false;

   mResizing = true;
   if (mMouseResizeHeight)
   {
      if (mResizeEdge & edgeBottom)
         bounds.extent.y = saturateS32(getMin(S64(mOrigBounds.extent.y) + d.y, parentH));
      else if (mResizeEdge & edgeTop)
      {
         // Dragging the top edge moves the origin and changes the height by opposite amounts, so
         // the bottom stays where it was: y 100 and height 200 dragged up by 30 become y 70 and
         // height 230. The left edge works the same way across.
         bounds.point.y = saturateS32(S64(mOrigBounds.point.y) + d.y);
         bounds.extent.y = saturateS32(getMin(S64(mOrigBounds.extent.y) - d.y, parentH));
      }
   }
   if (mMouseResizeWidth)
   {
      if (mResizeEdge & edgeRight)
         bounds.extent.x = saturateS32(getMin(S64(mOrigBounds.extent.x) + d.x, parentW));
      else if (mResizeEdge & edgeLeft)
      {
         bounds.point.x = saturateS32(S64(mOrigBounds.point.x) + d.x);
         bounds.extent.x = saturateS32(getMin(S64(mOrigBounds.extent.x) - d.x, parentW));
      }
   }
   return true;
}

void GuiWindowCtrl::onMouseDragged(const GuiEvent& event)
{
   RectI bounds;
   if (!dragBounds(event, bounds))
      return;
   // The old area has to be marked for redrawing before the resize, while the bounds still
   // describe it. A true result from dragBounds also means that the root exists.
   const RectI old = getGlobalBounds();
   getRoot()->addUpdateRegion(old.point.x, old.point.y, old.extent.x, old.extent.y);
   resize(bounds.point, bounds.extent);
}

GuiWindowCtrl::Pressed GuiWindowCtrl::endPress()
{
   // The flags are copied out before they are cleared, so the caller can act on them while the
   // window no longer counts as pressed. mResizeEdge is left as it is because isTitleClick reads
   // it afterwards.
   Pressed pressed{mCloseButtonPressed, mMaximizeButtonPressed, mMinimizeButtonPressed};
   mCloseButtonPressed = mMaximizeButtonPressed = mMinimizeButtonPressed = false;
   mouseUnlock();
   mMouseMovingWin = mMouseResizeWidth = mMouseResizeHeight = false;
   return pressed;
}

void GuiWindowCtrl::restore()
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   const RectI& s = mStandardBounds;
   // The parent may have shrunk since the bounds were saved, so the position is pulled back inside
   // it. If the window is larger than the parent, the outer limit wins and it starts at 0. The
   // state flags are left to the caller.
   const S64 x = getMax(getMin(S64(s.point.x), S64(parent->getWidth()) - s.extent.x), S64(0));
   const S64 y = getMax(getMin(S64(s.point.y), S64(parent->getHeight()) - s.extent.y), S64(0));
   resize(Point2I(saturateS32(x), saturateS32(y)), s.extent);
}

void GuiWindowCtrl::maximize()
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // A minimised window already has its normal bounds saved. Storing the current ones would
   // replace them with the title-bar strip in its slot.
   if (mMinimized)
      mMinimized = false;
   else
      mStandardBounds = getBounds();
   resize(Point2I(0, 0), parent->getExtent());
   mMaximized = true;
}

bool GuiWindowCtrl::sharesMinimizeSlots(GuiControl* sibling) const
{
   return dynamic_cast<GuiWindowCtrl*>(sibling) != nullptr;
}

void GuiWindowCtrl::minimize()
{
   GuiControl* parent = getParent();
   if (!parent || parent->getWidth() < MinimizeSlotWidth || S64(parent->getHeight()) < S64(mTitleHeight) + 3)
      return;
   // As in maximize, the normal bounds are already saved if the window was maximised. Because the
   // maximised flag is dropped here, restoring from the slot gives the normal size, not the
   // maximised one.
   if (mMaximized)
      mMaximized = false;
   else
      mStandardBounds = getBounds();

   bool taken[MinimizeSlots] = {};
   for (U32 i = 0; i < parent->size() && i < U32(MinimizeSlots); ++i)
   {
      auto* window = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
      // The range test keeps the index within the array: it is -1 for a window never minimised and
      // 32 for one that found every slot taken.
      if (window && window != this && sharesMinimizeSlots(window) && window->isVisible() && window->mMinimized &&
          window->mMinimizeIndex >= 0 && window->mMinimizeIndex < MinimizeSlots)
         taken[window->mMinimizeIndex] = true;
   }
   S32 slot = 0;
   while (slot < MinimizeSlots && taken[slot])
      ++slot;
   // Slots fill from left to right and rows stack upwards from the bottom. With a parent of 350 by
   // 400 and a title height of 20 there are three to a row, so slot 4 is the second place in the
   // second row: x is 1 * 100 + 2 = 102 and y is 400 - 22 * 2 - 2 = 354.
   const S32 perRow = getMax(parent->getWidth() / MinimizeSlotWidth, 1);
   const S64 x = S64(slot % perRow) * MinimizeSlotWidth + 2;
   const S64 y = S64(parent->getHeight()) - (S64(mTitleHeight) + 2) * (slot / perRow + 1) - 2;
   resize(Point2I(saturateS32(x), saturateS32(y)), Point2I(MinimizedWidth, mTitleHeight));
   mMinimizeIndex = slot;
   mMinimized = true;
}

bool GuiWindowCtrl::releaseButtons(const Point2I& local, const Pressed& pressed, bool setThisControl)
{
   // A button acts only if the release is over the same button that was pressed, so sliding off it
   // cancels the press.
   if (pressed.close && mCloseButton.pointInRect(local))
   {
      // The variable has to be set before the command runs, so that the script can tell which
      // window is closing. The command may delete this window, hence the return without touching a
      // member after it.
      if (setThisControl)
         Con::setVariable("$ThisControl", getIdString());
      if (mCloseCommand && mCloseCommand[0])
         Con::evaluate(mCloseCommand, false);
      return true;
   }
   if (pressed.maximize && mMaximizeButton.pointInRect(local))
   {
      if (mMaximized)
      {
         restore();
         mMaximized = false;
      }
      else
         maximize();
      return true;
   }
   if (pressed.minimize && mMinimizeButton.pointInRect(local))
   {
      if (mMinimized)
      {
         restore();
         mMinimized = false;
      }
      else
         minimize();
      return true;
   }
   return false;
}

bool GuiWindowCtrl::isTitleClick(const Point2I& local, const GuiEvent& event) const
{
   return !(mResizeEdge & edgeTop) && local.y < mTitleHeight && event.mousePoint == mMouseDownPosition;
}

void GuiWindowCtrl::onMouseUp(const GuiEvent& event)
{
   // Runs before the parent check so that the mouse lock and drag flags are released even for a
   // window that has lost its parent.
   const Pressed pressed = endPress();
   if (!getParent())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   SimObjectPtr<GuiWindowCtrl> self(this);
   if (releaseButtons(local, pressed, true) || !self)
      return;
   // A plain click on the title bar ends here, so it does not give the window a neighbour's width.
   if (isTitleClick(local, event))
      return;

   S32 width = getWidth();
   if (mEdgeSnap)
   {
      const Point2I d = saturatedDifference(event.mousePoint, mMouseDownPosition);
      GuiControl* parent = getParent();
      // Built from the original position plus the full drag, so the limits applied in dragBounds
      // do not affect which neighbours match. If several match, the last in child order supplies
      // the width. Position and height are kept.
      const RectI dropped(parent->localToGlobalCoord(saturatedSum(mOrigBounds.point, d)), getExtent());
      for (GuiWindowCtrl* other : siblingWindows())
      {
         if (other == this || !other->isVisible() || !other->mEdgeSnap)
            continue;
         const RectI theirs = other->getGlobalBounds();
         if (snapsAbove(dropped, theirs) || snapsBelow(dropped, theirs))
            width = other->getWidth();
      }
   }
   resize(getPosition(), Point2I(width, getHeight()));
}

// --- keys and Tab -------------------------------------------------------------------------------------------

bool GuiWindowCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   if (event.keyCode == S32(EngineKey::Tab) && (event.modifier & ControlKeys) && getParent())
   {
      GuiWindowCtrl* first = nullptr;
      for (GuiWindowCtrl* window : siblingWindows())
      {
         // Looks for the window numbered one above this one and, if there is none, wraps round to
         // number 0. From index 1 with windows 0 and 1 the search for 2 fails and window 0 is
         // selected. A window at -1 goes to 0 directly. With no other window to go to, the key is
         // passed to the parent class.
         if (window->mTabIndex == mTabIndex + 1)
         {
            window->selectWindow();
            return true;
         }
         if (window->mTabIndex == 0)
            first = window;
      }
      if (first && first != this)
      {
         first->selectWindow();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

GuiControl* GuiWindowCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   VARNOK_UNUSED(firstCall);
   return findTabableInside(curResponder, true);
}

GuiControl* GuiWindowCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   VARNOK_UNUSED(firstCall);
   return findTabableInside(curResponder, false);
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiWindowCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (!mProfile || mProfile->mFont.isNull() || !mHasBitmapBounds || !mTextureObject ||
       mProfile->mBitmapArrayRects.size() < U32(BitmapCount))
   {
      GuiControl::onRender(offset, updateRect);
      return;
   }
   GFXDrawer* drawer = device->getDrawer();
   GFXTextureObject* texture = mTextureObject;
   const S64 x = offset.x, y = offset.y, width = getWidth(), height = getHeight();

   GuiCanvas* root = getRoot();
   GuiControl* focus = root ? root->getFirstResponder() : nullptr;
   // The focused look is also used when nothing on the canvas has the focus. Otherwise the focus
   // must be inside this window.
   const U32 set = !focus || controlIsChild(focus) ? 0 : TitleUnfocused;
   const RectI l = cell(TitleLeft + set), r = cell(TitleRight + set), m = cell(TitleMiddle + set);
   const RectI e18 = cell(LeftEdge), e19 = cell(RightEdge), c20 = cell(BottomLeft), e21 = cell(BottomEdge),
               c22 = cell(BottomRight);

   auto box = [](S64 bx, S64 by, S64 bw, S64 bh)
   { return RectI(saturateS32(bx), saturateS32(by), saturateS32(bw), saturateS32(bh)); };
   drawer->drawRectFill(
      box(x + e18.extent.x, y + m.extent.y, width - e18.extent.x - e19.extent.x, height - m.extent.y - e21.extent.y),
      mProfile->mFillColor);

   drawer->clearBitmapModulation();
   auto stretch = [&](const RectI& dest, const RectI& source, bool horizontal)
   {
      // Pieces with no room left in a small window are skipped. The source loses one pixel at each
      // end of the direction being stretched, so a 16-wide cell at x 40 is read from 41 for 14
      // pixels.
      if (dest.extent.x <= 0 || dest.extent.y <= 0)
         return;
      RectI inset = source;
      if (horizontal)
      {
         inset.point.x += 1;
         inset.extent.x -= 2;
      }
      else
      {
         inset.point.y += 1;
         inset.extent.y -= 2;
      }
      drawer->drawBitmapStretchSR(texture, dest, inset);
   };
   drawer->drawBitmapSR(texture, Point2I(S32(x), S32(y)), l);
   drawer->drawBitmapSR(texture, Point2I(saturateS32(x + width - r.extent.x), S32(y)), r);
   stretch(box(x + l.extent.x, y, width - l.extent.x - r.extent.x, m.extent.y), m, true);
   stretch(box(x, y + l.extent.y, e18.extent.x, height - l.extent.y - c20.extent.y), e18, false);
   stretch(box(x + width - e19.extent.x, y + r.extent.y, e19.extent.x, height - r.extent.y - c22.extent.y), e19, false);
   drawer->drawBitmapSR(texture, Point2I(S32(x), saturateS32(y + height - c20.extent.y)), c20);
   drawer->drawBitmapSR(texture, Point2I(saturateS32(x + width - c22.extent.x), saturateS32(y + height - c22.extent.y)),
                        c22);
   stretch(box(x + c20.extent.x, y + height - e21.extent.y, width - c20.extent.x - c22.extent.x, e21.extent.y), e21,
           true);

   // The title.
   const S64 interior = width - e18.extent.x - e19.extent.x;
   const S64 textWidth = mProfile->mFont->getStrWidth(mText);
   // Text wider than the interior stays at 0, so its beginning is what shows. With an interior of
   // 192 and text 92 wide, right justification shifts it by 100 and centring by 50. The profile's
   // text offset is added on top.
   S64 t = 0;
   if (textWidth <= interior)
   {
      if (mProfile->mAlignment == GuiControlProfile::RightJustify)
         t = interior - textWidth;
      else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
         t = (interior - textWidth) / 2;
   }
   drawer->setBitmapModulation(mProfile->mFontColors[0]);
   drawer->drawText(mProfile->mFont,
                    Point2I(saturateS32(x + t + mProfile->mTextOffset.x), saturateS32(y + mProfile->mTextOffset.y)),
                    mText, mProfile->mFontColors);
   // Resets the font colour set for the title, which would otherwise tint the button cells drawn
   // next.
   drawer->clearBitmapModulation();

   // The buttons, pressed while held with the cursor over them.
   const Point2I cursor = root ? globalToLocalCoord(root->getCursorPos()) : Point2I(-1, -1);
   auto button = [&](const RectI& rect, U32 image, bool pressed)
   {
      // Uses the same rectangle test as releaseButtons, so the held look shows exactly when
      // letting go would trigger the button.
      const bool down = pressed && rect.pointInRect(cursor);
      drawer->drawBitmapSR(texture, saturatedSum(offset, rect.point), cell(image + (down ? 1 : 0)));
   };
   if (mCanClose)
      button(mCloseButton, CloseButton, mCloseButtonPressed);
   // The button that brought the window into its present state shows the restore image, as
   // pressing it again calls restore.
   if (mCanMaximize)
      button(mMaximizeButton, mMaximized ? RestoreButton : MaximizeButton, mMaximizeButtonPressed);
   if (mCanMinimize)
      button(mMinimizeButton, mMinimized ? RestoreButton : MinimizeButton, mMinimizeButtonPressed);

   if (!mMinimized)
      renderChildControls(offset, updateRect);
}

// --- console ------------------------------------------------------------------------------------------------

ConsoleMethod(GuiWindowCtrl, selectWindow, void, 2, 2, "() - Bring the window to the front.")
{
   object->selectWindow();
}
