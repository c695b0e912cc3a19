// The GUI editor's mouse: sizing knobs, cursor shapes, and what presses, drags and releases do in each
// mouse mode (dragging guides, sizing, moving with reparenting, rectangle selection).
#include "gui/editor/guiEditCtrl.h"

#include "gui/controls/guiCursorShape.h"
#include "platform/event.h"
#include "windowManager/platformCursorController.h"

#include <cstdlib>

namespace
{
   // Accepts a 9 by 9 pixel square around the centre, 4 pixels to each side. The 64-bit arithmetic
   // keeps the differences from overflowing for extreme coordinates.
   bool pointNear(const Point2I& p, S64 cx, S64 cy)
   {
      return std::abs(S64(p.x) - cx) <= 4 && std::abs(S64(p.y) - cy) <= 4;
   }

   /// The platform cursor shape over a knob (or while sizing by a mode).
   S32 cursorForKnob(S32 knob)
   {
      // Knob codes are sums of edges: left 1, right 2, top 4, bottom 8. So 5 is top left and 10
      // bottom right, which share one diagonal shape. 0, no knob, falls through to the arrow.
      switch (knob)
      {
         case 5:
         case 10: return SystemCursor::ResizeNWSE;
         case 6:
         case 9: return SystemCursor::ResizeNESW;
         case 1:
         case 2: return SystemCursor::ResizeHorizontal;
         case 4:
         case 8: return SystemCursor::ResizeVertical;
         default: return SystemCursor::Arrow;
      }
   }
}

// Returns the code of the knob under the point, or 0. Rectangle and point must be in the same
// coordinates. Knob centres lie 4 pixels outside the corners and edges: for a 20 by 20 rectangle
// at (10, 10) the top left knob is centred on (6, 6) and takes points from 2 to 10 on both axes.
S32 GuiEditCtrl::knobHit(const RectI& rect, const Point2I& point)
{
   const S64 l = rect.point.x, t = rect.point.y;
   // The right and bottom are the last pixels inside the rectangle, hence the -1: left 10 and
   // width 20 give 29.
   const S64 r = l + rect.extent.x - 1, b = t + rect.extent.y - 1;
   const S64 cx = (l + r) >> 1, cy = (t + b) >> 1;
   struct Knob
   {
      S64 x, y;
      S32 code;
   };
   // Corners before edges, so a small control's corner knob wins over the edge knob it overlaps.
   const Knob knobs[] = {{l - 4, t - 4, 5}, {cx, t - 4, 4},  {r + 4, t - 4, 6}, {l - 4, b + 4, 9},
                         {cx, b + 4, 8},    {r + 4, b + 4, 10}, {l - 4, cy, 1},  {r + 4, cy, 2}};
   for (const Knob& k : knobs)
      if (pointNear(point, k.x, k.y))
         return k.code;
   return 0;
}

GuiControl* GuiEditCtrl::hitInContent(const Point2I& editorPoint, S32 layer)
{
   if (!mContentControl)
      return nullptr;
   // The content control may sit anywhere inside the editor, so the point goes through global
   // coordinates before the hit test.
   const Point2I inContent = mContentControl->globalToLocalCoord(localToGlobalCoord(editorPoint));
   return mContentControl->findHitControl(inContent, layer);
}

void GuiEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   if (!mActive)
   {
      Parent::getCursor(cursor, showCursor, lastEvent);
      return;
   }
   // The platform cursor shows the shape; the canvas draws none of its own.
   cursor = nullptr;
   S32 shape = SystemCursor::Arrow;
   if (mMouseMode == MovingSelection)
      shape = SystemCursor::ResizeAll;
   else if (mSelection.size() == 1)
   {
      // While sizing, the knob that was grabbed decides the shape, so the cursor does not change
      // when the mouse runs ahead of the knob.
      S32 knob = mSizingMode;
      if (mMouseMode != SizingSelection)
      {
         GuiControl* only = mSelection[0];
         const RectI rect(globalToLocalCoord(only->localToGlobalCoord(Point2I(0, 0))), only->getExtent());
         knob = knobHit(rect, globalToLocalCoord(lastEvent.mousePoint));
      }
      shape = cursorForKnob(knob);
   }
   GuiCursorShape::show(this, shape);
}

// --- mouse down ---------------------------------------------------------------------------------------------

void GuiEditCtrl::startMove(const Point2I& editorPoint)
{
   // Start positions are stored in selection order, because the shift lock in onMouseDragged pairs
   // them with the selection by index. onPreEdit is called before anything moves; onMouseUp
   // answers it with onPostEdit.
   mDragBeginPoint = editorPoint;
   mDragBeginPoints.clear();
   for (GuiControl* each : mSelection)
      mDragBeginPoints.push_back(each->getPosition());
   mMouseMode = MovingSelection;
   callWithSelectedSet("onPreEdit");
}

void GuiEditCtrl::startDragRectangle(const Point2I& editorPoint, bool addToSelection)
{
   // Nothing is selected or cleared yet. The anchor and the add flag wait for onMouseUp, which
   // builds the rectangle and decides whether the old selection goes.
   mSelectionAnchor = editorPoint;
   mDragAddSelection = addToSelection;
   mMouseMode = DragSelecting;
}

// Tries the possible targets in a fixed order, and the first that fits takes the press: guides,
// knobs of selected controls, the hit control's own editor handler, and last selecting, moving or
// starting a rectangle.
void GuiEditCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (!mContentControl)
      return;
   setFirstResponder();
   mouseLock();
   // The drag and release handlers return early without an add set, so one must be in place before
   // any mode starts.
   if (!mCurrentAddSet)
      mCurrentAddSet = mContentControl;
   mLastMousePos = globalToLocalCoord(event.mousePoint);
   const bool shift = event.modifier & InputModifier::Shift, ctrl = event.modifier & InputModifier::Ctrl;

   // Guides are grabbed within one pixel: a guide at 100 answers to 99 through 101. Both axes are
   // tested without stopping at the first, so a press where two guides cross drags both. Shift
   // skips guides.
   if (!shift)
   {
      for (S32 axis = 0; axis < 2; ++axis)
      {
         const S32 index = findGuide(axis, event.mousePoint, 1);
         if (index < 0)
            continue;
         mMouseMode = DragGuide;
         mDragGuide[axis] = true;
         mDragGuideIndex[axis] = index;
      }
      if (mMouseMode == DragGuide)
         return;
   }

   // Knobs lie partly outside their control, so they are tested before the hit test, which could
   // find another control there. With several controls selected, the first one in selection order
   // whose knob matches wins.
   for (GuiControl* each : mSelection)
   {
      const RectI rect(globalToLocalCoord(each->localToGlobalCoord(Point2I(0, 0))), each->getExtent());
      const S32 knob = knobHit(rect, mLastMousePos);
      if (!knob)
         continue;
      mSizingMode = knob;
      mMouseMode = SizingSelection;
      // Sizing measures its steps in canvas coordinates, unlike mLastMousePos, which is in editor
      // coordinates.
      mLastDragPos = event.mousePoint;
      callWithSelectedSet("onPreEdit");
      return;
   }

   GuiControl* hit = hitInContent(mLastMousePos, addSetLayer());
   if (hit && hit->onMouseDownEditor(event, localToGlobalCoord(Point2I(0, 0))))
      return;
   if (shift)
   {
      startDragRectangle(mLastMousePos, true);
      return;
   }
   if (hit && isSelected(hit))
   {
      // Ctrl takes a selected control out of the selection. A plain press keeps the whole
      // selection, so several controls can be moved by grabbing one of them.
      if (ctrl)
      {
         removeSelection(hit);
         mMouseMode = MouseNone;
      }
      else
         startMove(mLastMousePos);
      return;
   }
   if (!hit || hit == mContentControl)
      startDragRectangle(mLastMousePos, false);
   else if (ctrl)
      addSelection(hit);
   else
   {
      // A plain press on an unselected control makes it the whole selection and starts moving it
      // at once; with ctrl it is only added.
      clearSelection();
      addSelection(hit);
      startMove(mLastMousePos);
   }
}

// --- mouse dragged ------------------------------------------------------------------------------------------

void GuiEditCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive)
   {
      Parent::onMouseDragged(event);
      return;
   }
   if (!mContentControl || !mCurrentAddSet)
      return;
   const Point2I mousePos = globalToLocalCoord(event.mousePoint);
   GuiControl* hit = hitInContent(mousePos, addSetLayer());
   if (hit && hit->onMouseDraggedEditor(event, localToGlobalCoord(Point2I(0, 0))))
      return;
   const bool shift = event.modifier & InputModifier::Shift, ctrl = event.modifier & InputModifier::Ctrl,
              alt = event.modifier & InputModifier::Alt;

   if (mMouseMode == DragGuide)
   {
      // Guides stay on the editor's pixels: a width of 640 allows 0 to 639. Taking the maximum
      // with 0 last keeps the result at 0 even if the size is 0 and the limit is -1.
      const S32 limit[2] = {getWidth() - 1, getHeight() - 1};
      const S32 at[2] = {mousePos.x, mousePos.y};
      // The cast turns a negative index into a huge one, so a single comparison rejects every
      // index outside the list.
      for (S32 axis = 0; axis < 2; ++axis)
         if (mDragGuide[axis] && U32(mDragGuideIndex[axis]) < mGuides[axis].size())
            mGuides[axis][U32(mDragGuideIndex[axis])] = std::max(0, std::min(at[axis], limit[axis]));
      return;
   }

   if (mMouseMode == SizingSelection)
   {
      // Rounds the canvas point down to the grid: with a grid of 8, x = 21 becomes 16. A grid size
      // of 0 switches this off and must not reach the remainder.
      Point2I snapped = event.mousePoint;
      if (mGridSize.x > 0)
         snapped.x -= snapped.x % mGridSize.x;
      if (mGridSize.y > 0)
         snapped.y -= snapped.y % mGridSize.y;
      Point2I delta = snapped - mLastDragPos;
      if (ctrl)
         computeSnap(event, getSelectionBounds(), delta);
      else
         mSnap[0].snapped = mSnap[1].snapped = false;
      if (alt)
      {
         // Alt moves the selection along the axes the knob sizes.
         if (!(mSizingMode & (SizingLeft | SizingRight)))
         {
            // The top knob, for example, sizes neither left nor right, so the horizontal step and
            // its snap are dropped and the selection moves only vertically.
            delta.x = 0;
            mSnap[0].snapped = false;
         }
         if (!(mSizingMode & (SizingTop | SizingBottom)))
         {
            delta.y = 0;
            mSnap[1].snapped = false;
         }
         moveSelectionBy(delta);
      }
      else
         resizeSelectionBy(delta, mSizingMode);
      // Keeping the snapped point makes each step run from grid line to grid line: from 16 to 23
      // on a grid of 8 is no step, and 24 gives one of 8.
      mLastDragPos = snapped;
      return;
   }

   if (mMouseMode == MovingSelection && !mSelection.empty())
   {
      Point2I delta = mousePos - mLastMousePos;
      computeSnap(event, getSelectionBounds(), delta);
      // The size check guards the indexing below, since the selection may have changed since
      // startMove stored the positions.
      if (shift && !alt && mDragBeginPoints.size() == mSelection.size())
      {
         // Within 9 pixels of where the drag began an axis stays locked where it was.
         const Point2I d = event.mousePoint - localToGlobalCoord(mDragBeginPoint);
         if (std::abs(d.y) <= 9)
         {
            for (U32 i = 0; i < mSelection.size(); ++i)
               if (mSelection[i]->getTop() != mDragBeginPoints[i].y)
                  mSelection[i]->setPosition(Point2I(mSelection[i]->getLeft(), mDragBeginPoints[i].y));
            delta.y = 0;
         }
         if (std::abs(d.x) <= 9)
         {
            for (U32 i = 0; i < mSelection.size(); ++i)
               if (mSelection[i]->getLeft() != mDragBeginPoints[i].x)
                  mSelection[i]->setPosition(Point2I(mDragBeginPoints[i].x, mSelection[i]->getTop()));
            delta.x = 0;
         }
      }
      if (delta.x || delta.y)
         moveSelectionBy(delta);

      // Dropped over another container, the selection moves into it.
      setSelectionCanHit(false);
      // The selected controls are kept out of this hit test, as they lie under the mouse and would
      // otherwise be found in place of the container behind them.
      GuiControl* under = hitInContent(mousePos, addSetLayer());
      setSelectionCanHit(true);
      // Climbs from the control hit to the nearest container, stopping at the content control
      // whatever its kind. If nothing is hit, the selection stays with its parent.
      GuiControl* container = under;
      while (container && container != mContentControl && !container->isContainer())
         container = container->getParent();
      // Only the first selected control's parent is compared, so it alone decides whether the
      // whole selection moves.
      if (container && !mSelection.empty() && container != mSelection[0]->getParent())
      {
         moveSelectionToCtrl(container);
         setCurrentAddSet(container, false);
      }
      // Advances by the step taken and not to the mouse itself, so a distance held back is kept
      // for later. If shift holds y for 9 pixels, the event at 12 pixels gives a step of 12 before
      // snapping.
      mLastMousePos += delta;
      return;
   }

   mLastMousePos = mousePos;
}

// --- mouse up -----------------------------------------------------------------------------------------------

void GuiEditCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive)
   {
      Parent::onMouseUp(event);
      return;
   }
   if (!mContentControl || !mCurrentAddSet)
      return;
   // Tested at the last recorded position, before mLastMousePos is updated below. The result also
   // tells later whether the release was on the bare content control.
   GuiControl* hit = hitInContent(mLastMousePos, addSetLayer());
   if (hit && hit->onMouseUpEditor(event, localToGlobalCoord(Point2I(0, 0))))
      return;

   mouseUnlock();
   mDragBeginPoint.set(-1, -1);
   mDragBeginPoints.clear();
   mLastMousePos = globalToLocalCoord(event.mousePoint);
   const bool ctrl = event.modifier & InputModifier::Ctrl, alt = event.modifier & InputModifier::Alt;

   if (mMouseMode == DragGuide)
   {
      // A guide released outside the content control is removed, which is how the user deletes
      // one. The bounds are in canvas coordinates to match event.mousePoint.
      const RectI content(mContentControl->localToGlobalCoord(Point2I(0, 0)), mContentControl->getExtent());
      for (S32 axis = 0; axis < 2; ++axis)
         if (mDragGuide[axis] && !content.pointInRect(event.mousePoint) &&
             U32(mDragGuideIndex[axis]) < mGuides[axis].size())
            mGuides[axis].erase(U32(mDragGuideIndex[axis]));
   }

   if (mMouseMode == DragSelecting)
   {
      if (!ctrl && !mDragAddSelection)
         clearSelection();
      const Point2I a = mSelectionAnchor, b = mLastMousePos;
      // The box covers both end pixels in whichever direction the mouse went: from x = 10 to 12 it
      // is 3 wide, and a press without movement gives 1 by 1.
      const RectI box(Point2I(std::min(a.x, b.x), std::min(a.y, b.y)),
                      Point2I(std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1));
      const Point2I inContent = mContentControl->globalToLocalCoord(localToGlobalCoord(box.point));
      // A box under 3 pixels both ways, a movement of at most 2 - 1 = 1 pixel per axis, counts as
      // a click and picks one control. Controls still selected are left out of the hit test, so a
      // shift click can reach what lies behind them.
      if (box.extent.x < 3 && box.extent.y < 3)
      {
         setSelectionCanHit(false);
         GuiControl* clicked = mContentControl->findHitControl(inContent, -1);
         setSelectionCanHit(true);
         addSelection(clicked);
      }
      else
      {
         // Without alt the parent flag is set; alt with ctrl sets the flag that lets a parent
         // block its children; alt alone sets neither. The full box flag is added independently of
         // the keys.
         U32 flags = 0;
         if (!alt)
            flags = HIT_AddParentHits;
         else if (ctrl)
            flags = HIT_ParentPreventsChildHit;
         if (mFullBoxSelection)
            flags |= HIT_FullBoxOnly;
         Vector<GuiControl*> found;
         setSelectionCanHit(false);
         mContentControl->findHitControls(RectI(inContent, box.extent), found, flags, -1);
         setSelectionCanHit(true);
         for (GuiControl* each : found)
            addSelection(each);
      }
   }
   else if (hit == mContentControl && mMouseMode == MouseNone && mCurrentAddSet)
   {
      // A release on the bare content control with no mode active drops the add set too; the next
      // press or new control falls back to the content control.
      clearSelection();
      mCurrentAddSet = nullptr;
   }

   // Must run before the mode is reset below, since the mode is what tells that onPreEdit was
   // called for this drag.
   if (mMouseMode == MovingSelection || mMouseMode == SizingSelection)
      callWithSelectedSet("onPostEdit");

   setFirstResponder();
   // The reset matters for the next press: onMouseDown returns early if the mode is still
   // DragGuide after its guide search, and a leftover mDragGuide flag would pull a second guide
   // along.
   mMouseMode = MouseNone;
   mSizingMode = SizingNone;
   for (S32 axis = 0; axis < 2; ++axis)
   {
      mSnap[axis].snapped = false;
      mSnap[axis].target = nullptr;
      mDragGuide[axis] = false;
   }
}

// --- right mouse down ---------------------------------------------------------------------------------------

void GuiEditCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive || !mContentControl)
   {
      Parent::onRightMouseDown(event);
      return;
   }
   setFirstResponder();
   GuiControl* hit = hitInContent(globalToLocalCoord(event.mousePoint), getLayer() - 1);
   if (!hit)
      return;
   // The first right press on a control makes it the add set. Pressing again on that same control
   // goes up a level: its parent becomes the add set and the control is handed on to be selected.
   // The content control is excluded, so the add set never climbs above it here.
   if (hit != mCurrentAddSet)
   {
      clearSelection();
      mCurrentAddSet = hit;
   }
   else if (hit != mContentControl)
   {
      mCurrentAddSet = hit->getParent();
      clearSelectionAndSetAddSet(hit);
   }
   GuiEvent copy = event;
   copy.mousePoint = mLastMousePos;
   hit->onRightMouseDownEditor(copy, localToGlobalCoord(Point2I(0, 0)));
}
