// Snapping a proposed move or resize of the GUI editor's selection to the grid, to guides and to the
// edges and centres of nearby controls.
#include "gui/editor/guiEditCtrl.h"

#include "platform/event.h"

namespace
{
   // Throughout the snapping code axis 0 is x and axis 1 is y.
   S32 axisOf(const Point2I& p, S32 axis) { return axis ? p.y : p.x; }

   bool inside(const RectI& strip, const Point2I& p)
   {
      // The far sides are exclusive: a strip from 8 with width 4 holds 8 .. 11.
      return strip.extent.x > 0 && strip.extent.y > 0 && p.x >= strip.point.x &&
             p.x < strip.point.x + strip.extent.x && p.y >= strip.point.y && p.y < strip.point.y + strip.extent.y;
   }

   /// The three strips of one axis around a moved rectangle; an empty strip takes no part.
   struct Strips
   {
      // Each strip surrounds one line of the moved rectangle: its low edge, its centre or its high
      // edge on that axis.
      RectI min, center, max;
   };
}

// Keeps the best candidate per axis. The point comes in content coordinates and is stored as a
// canvas coordinate, which makes it comparable with the mouse and ready for drawing. The target is
// null for a guide.
void GuiEditCtrl::registerSnap(S32 axis, const Point2I& contentPoint, S32 alignment, GuiControl* target)
{
   SnapState& snap = mSnap[axis];
   const Point2I canvasPoint = mContentControl ? mContentControl->localToGlobalCoord(contentPoint) : contentPoint;
   const S32 candidate = axisOf(canvasPoint, axis);
   // Closeness is measured to the mouse, not to the edge being aligned. With the mouse at 50 and
   // 53 stored, a candidate at 46 loses (4 against 3) and one at 48 wins (2 against 3). The
   // subtraction is 64-bit so that extreme coordinates cannot overflow.
   const S32 mouse = axisOf(mLastSnapMouse, axis);
   // Only a strictly closer candidate wins, so on ties the one registered first stays.
   if (snap.snapped && std::abs(S64(candidate) - mouse) >= std::abs(S64(snap.offset) - mouse))
      return;
   snap.snapped = true;
   snap.offset = candidate;
   snap.alignment = alignment;
   snap.target = target;
}

// Needs a content control; computeSnap returns early without one. It runs before findControlSnaps,
// so a guide keeps its place against a control at the same distance from the mouse.
void GuiEditCtrl::findGuideSnaps(const RectI& moved)
{
   const Point2I minCanvas = mContentControl->localToGlobalCoord(moved.point);
   const Point2I centerCanvas = minCanvas + Point2I(moved.extent.x / 2, moved.extent.y / 2);
   const Point2I maxCanvas = minCanvas + moved.extent;
   const S32 lowBit[2] = {SizingLeft, SizingTop}, highBit[2] = {SizingRight, SizingBottom};

   auto tryGuide = [this](S32 axis, const Point2I& at, S32 alignment) {
      const S32 index = findGuide(axis, at, mSnapSensitivity);
      if (index < 0)
         return;
      const S32 value = mGuides[axis][U32(index)];
      // A guide fixes one coordinate only; the other is filled with 0 and never read, because
      // registerSnap takes just the component of its axis.
      registerSnap(axis, axis ? Point2I(0, value) : Point2I(value, 0), alignment, nullptr);
   };
   for (S32 axis = 0; axis < 2; ++axis)
   {
      if (mSnapToEdges)
      {
         // A move may align either edge, but a resize only the edge being dragged, since the
         // opposite one stays put.
         if (mSizingMode == SizingNone || (mSizingMode & lowBit[axis]))
            tryGuide(axis, minCanvas, SnapMin);
         if (mSizingMode == SizingNone || (mSizingMode & highBit[axis]))
            tryGuide(axis, maxCanvas, SnapMax);
      }
      // The centre is offered only for moves.
      if (mSnapToCenters && mSizingMode == SizingNone)
         tryGuide(axis, centerCanvas, SnapCenter);
   }
}

void GuiEditCtrl::findControlSnaps(const RectI& moved, const GuiEvent& event)
{
   const bool alt = event.modifier & InputModifier::Alt, ctrl = event.modifier & InputModifier::Ctrl,
              shift = event.modifier & InputModifier::Shift;
   // Alt with Ctrl switches off control snapping on x, Alt with Shift on y. Guides are not
   // affected by these keys.
   const bool takesPart[2] = {!(alt && ctrl), !(alt && shift)};
   const S32 lowBit[2] = {SizingLeft, SizingTop}, highBit[2] = {SizingRight, SizingBottom};
   const RectI content(Point2I(0, 0), mContentControl->getExtent());
   const S32 sens = mSnapSensitivity;
   const bool centers = mSnapToCenters && mSizingMode == SizingNone;

   Strips strips[2];
   for (S32 axis = 0; axis < 2; ++axis)
   {
      if (!takesPart[axis])
         continue;
      auto strip = [&](S32 at) {
         RectI r = axis ? RectI(0, at - sens, content.extent.x, 2 * sens) : RectI(at - sens, 0, 2 * sens, content.extent.y);
         if (!r.intersect(content))
            r = RectI(0, 0, 0, 0);
         return r;
      };
      const S32 lo = axisOf(moved.point, axis), ext = axisOf(moved.extent, axis);
      if (mSizingMode == SizingNone || (mSizingMode & lowBit[axis]))
         strips[axis].min = strip(lo);
      if (mSizingMode == SizingNone)
         strips[axis].center = strip(lo + ext / 2);
      if (mSizingMode == SizingNone || (mSizingMode & highBit[axis]))
         strips[axis].max = strip(lo + ext);

      // The selected controls lie in or near these strips themselves, so they are made unhittable
      // during the search; otherwise the selection could snap to itself. Hit testing must be
      // switched back on before the next axis or any return.
      setSelectionCanHit(false);
      Vector<GuiControl*>& hits = mSnap[axis].hits;
      auto collect = [&](const RectI& r) {
         if (r.extent.x > 0 && r.extent.y > 0)
            mContentControl->findHitControls(r, hits, HIT_NoCanHitNoRecurse, -1);
      };
      if (mSnapToEdges)
      {
         collect(strips[axis].min);
         collect(strips[axis].max);
      }
      if (centers)
         collect(strips[axis].center);
      setSelectionCanHit(true);
   }

   for (S32 axis = 0; axis < 2; ++axis)
   {
      if (!takesPart[axis])
         continue;
      const Strips& s = strips[axis];
      for (GuiControl* hit : mSnap[axis].hits)
      {
         // The search may report the content control itself, which is the parent area and no snap
         // target.
         if (hit == mContentControl)
            continue;
         // Going through canvas coordinates puts a control at any nesting depth into the content
         // space that the strips use.
         const Point2I lo = mContentControl->globalToLocalCoord(hit->localToGlobalCoord(Point2I(0, 0)));
         const Point2I hi = lo + hit->getExtent();
         const Point2I mid = lo + Point2I(hit->getWidth() / 2, hit->getHeight() / 2);
         if (mSnapToEdges)
         {
            // The alignment names the line of the moved rectangle, not that of the hit control: a
            // hit's high edge inside the low-edge strip is still SnapMin. All pairings are offered
            // and registerSnap keeps the one closest to the mouse.
            if (inside(s.min, lo))
               registerSnap(axis, lo, SnapMin, hit);
            if (inside(s.max, hi))
               registerSnap(axis, hi, SnapMax, hit);
            if (inside(s.min, hi))
               registerSnap(axis, hi, SnapMin, hit);
            if (inside(s.max, lo))
               registerSnap(axis, lo, SnapMax, hit);
         }
         if (centers && inside(s.center, mid))
            registerSnap(axis, mid, SnapCenter, hit);
         // Mixed pairs, edge to centre and centre to edge, need both options switched on.
         if (mSnapToEdges && mSnapToCenters)
         {
            if (inside(s.min, mid))
               registerSnap(axis, mid, SnapMin, hit);
            if (inside(s.max, mid))
               registerSnap(axis, mid, SnapMax, hit);
            if (inside(s.center, lo))
               registerSnap(axis, lo, SnapCenter, hit);
            if (inside(s.center, hi))
               registerSnap(axis, hi, SnapCenter, hit);
         }
      }
   }
   // The lists are members that the search appends to, so they are emptied here for the next call
   // and keep no pointers to controls that may be deleted.
   mSnap[0].hits.clear();
   mSnap[1].hits.clear();
}

void GuiEditCtrl::computeSnap(const GuiEvent& event, const RectI& bounds, Point2I& delta)
{
   // Reset before the early return, so that a snap from an earlier call is neither applied nor
   // drawn again.
   mSnap[0].snapped = mSnap[1].snapped = false;
   if (!mContentControl)
      return;
   mLastSnapMouse = event.mousePoint;
   // Taken from the bounds before the move, because delta is measured from there.
   const Point2I origin = mContentControl->localToGlobalCoord(bounds.point);

   // The grid rounds toward zero.
   Point2I p = bounds.point + delta;
   // A start of 12 with delta 5 and grid 8 proposes 17, which becomes 16, so delta ends as 4. A
   // grid step of 0 or less leaves the axis free.
   if (mGridSize.x > 0)
      p.x -= p.x % mGridSize.x;
   if (mGridSize.y > 0)
      p.y -= p.y % mGridSize.y;
   delta = p - bounds.point;

   const RectI moved(bounds.point + delta, bounds.extent);
   if (mSnapToGuides)
      findGuideSnaps(moved);
   if (mSnapToControls && (mSnapToEdges || mSnapToCenters))
      findControlSnaps(moved, event);

   // A snap replaces the grid result on its axis. The offset is turned into a movement of the low
   // corner by subtracting the part of the extent before the aligned line: origin 100, extent 40
   // and a SnapMax at 200 give 60, which puts the high edge at 200.
   for (S32 axis = 0; axis < 2; ++axis)
   {
      const SnapState& snap = mSnap[axis];
      if (!snap.snapped)
         continue;
      S32 d = snap.offset - axisOf(origin, axis);
      if (snap.alignment == SnapCenter)
         d -= axisOf(bounds.extent, axis) / 2;
      else if (snap.alignment == SnapMax)
         d -= axisOf(bounds.extent, axis);
      (axis ? delta.y : delta.x) = d;
   }
}
