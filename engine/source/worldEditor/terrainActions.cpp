// The eighteen terrain actions.
#include "worldEditor/terrainActions.h"

#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "terrain/terrData.h"
#include "worldEditor/terrainEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
   // Carries out terrain edits, one process call at a time, from the selection passed in, the
   // mouse event, whether the selection changed and the phase of the stroke. Selection actions
   // merge into or remove from the editor's current selection. Material and height actions change
   // the GridInfo entries in place: each entry goes to the undo selection before its new value is
   // set, is written back through the editor, and one change notice follows the loop. The height
   // drag also keeps a plane and start heights between calls, so its Begin must come before the
   // calls that move points.
   bool shiftHeld(const MouseEvent3D& event) { return (event.modifier & 0x03) != 0; }
   // Either bit of the mask is enough: a modifier of 0x08 passes, 0x01 does not.
   bool ctrlHeld(const MouseEvent3D& event) { return (event.modifier & 0x0C) != 0; }
}

// Stores the entry as it stands at the call, so callers record before they assign the new height
// or material. Without an undo selection the edit still goes ahead, unrecorded.
void TerrainAction::record(const GridInfo& info)
{
   if (Selection* undo = mTerrainEditor->getUndoSel())
      undo->add(info);
}

// --- selection actions --------------------------------------------------------------------------------------

void SelectAction::process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type)
{
   Selection* current = mTerrainEditor->getCurrentSel();
   // The current selection itself is refused because the loops below add to and remove from it
   // while walking sel.
   if (!selChanged || type == Process || sel == current)
      return;
   // With ctrl held the same stroke takes points out instead of adding them.
   if (ctrlHeld(event))
   {
      for (const GridInfo& info : *sel)
         current->remove(info.mGridPoint);
      return;
   }
   for (const GridInfo& info : *sel)
   {
      GridInfo existing;
      if (current->getInfo(info.mGridPoint, existing))
      {
         // A point selected twice keeps the stronger claim of the two: primary at weight 0.4
         // merged with non-primary at 0.9 ends as primary at 0.9. Its other values stay those
         // already in the selection.
         existing.mPrimarySelect = existing.mPrimarySelect || info.mPrimarySelect;
         existing.mWeight = std::max(existing.mWeight, info.mWeight);
         current->setInfo(existing);
      }
      else
         current->add(info);
   }
}

void DeselectAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type type)
{
   Selection* current = mTerrainEditor->getCurrentSel();
   // Same guard as in SelectAction: removing entries from the set being walked would upset the
   // loop.
   if (!selChanged || type == Process || sel == current)
      return;
   for (const GridInfo& info : *sel)
      current->remove(info.mGridPoint);
}

// The clearing happens inside the query, so every call empties the current selection, whatever the
// caller does with the answer.
bool ClearAction::useMouseBrush()
{
   mTerrainEditor->getCurrentSel()->reset();
   return true;
}

// Makes each point of sel primary, then gives its neighbours within the radius a weight read from
// the filter curve by distance.
void SoftSelectAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type type)
{
   TerrainBlock* terrain = mTerrainEditor->getActiveTerrain();
   if (!terrain)
      return;
   Selection* current = mTerrainEditor->getCurrentSel();
   // Walking the selection while it grows would read moved entries: a copy is walked instead.
   Selection copy;
   if (sel == current)
   {
      copy = *current;
      sel = &copy;
   }
   // The curve is read again from the editor's text before the early return below, so it is up to
   // date even on a call that selects nothing.
   if (type == Begin || type == Process)
   {
      const char* text = mTerrainEditor->mSoftSelectFilter;
      mFilter.set(1, &text);
   }
   const F32 radius = mTerrainEditor->mSoftSelectRadius;
   // A zero radius selects nothing, and stopping here also keeps d / radius below from dividing by
   // zero.
   if (!selChanged || radius == 0.0f)
      return;
   const F32 g = F32(S32(terrain->getSquareSize()));
   // Number of grid steps to search each way, rounded up past the radius: radius 25 with squares
   // of 8 gives 3 + 1 = 4. A square size of 0 falls back to 1 instead of dividing by it.
   const S32 r = g > 0.0f ? S32(radius / g) + 1 : 1;
   Vector<GridInfo> infos;
   for (GridInfo point : *sel)
   {
      point.mPrimarySelect = true;
      point.mWeight = mFilter.getValue(0.0f);
      // When the add is refused, the entry is overwritten, so a point that was only a soft
      // neighbour becomes primary.
      if (!current->add(point))
         current->setInfo(point);
      const Point2I p = point.mGridPoint.gridPos;
      for (S32 x = p.x - r; x <= p.x + r; ++x)
         for (S32 y = p.y - r; y <= p.y + r; ++y)
         {
            const F32 dx = F32(x - p.x), dy = F32(y - p.y);
            const F32 d = g * std::sqrt(dx * dx + dy * dy);
            // The search block is square but the selection is round. With radius 25 and squares of
            // 8, the offset (3, 0) is 24 away and stays, while (3, 1) is about 25.3 away and is
            // dropped.
            if (d > radius)
               continue;
            // The distance is scaled to 0..1 for the curve: 24 of 25 reads it at 0.96.
            const F32 v = mFilter.getValue(d / radius);
            GridPoint q;
            q.gridPos = Point2I(x, y);
            q.terrain = point.mGridPoint.terrain;
            GridInfo existing;
            if (current->getInfo(q, existing))
            {
               // Where soft edges overlap the larger weight wins, and a primary point is never
               // weakened. This also protects the centre point, which the loop meets at distance
               // 0.
               if (!existing.mPrimarySelect && v > existing.mWeight)
               {
                  existing.mWeight = v;
                  current->setInfo(existing);
               }
               continue;
            }
            // The vector is reused for each neighbour, so it is emptied first to keep earlier
            // points from being added again.
            infos.clear();
            mTerrainEditor->collectGridInfos(q, infos);
            for (GridInfo& info : infos)
            {
               info.mWeight = v;
               info.mPrimarySelect = false;
               current->add(info);
            }
         }
   }
}

void OutlineSelectAction::process(Selection*, const MouseEvent3D& event, bool, Type type)
{
   if (type != Begin)
      return;
   // Shift keeps what is already selected so that a new outline can extend it; otherwise the
   // outline starts from an empty selection.
   if (!shiftHeld(event))
      mTerrainEditor->getCurrentSel()->reset();
   mLastEvent = event;
}

// --- material actions ---------------------------------------------------------------------------------------

void PaintMaterialAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   const S32 index = mTerrainEditor->mPaintIndex;
   if (!selChanged || index < 0)
      return;
   const F32 minAngle = mTerrainEditor->getSlopeLimitMinAngle();
   const F32 maxAngle = mTerrainEditor->getSlopeLimitMaxAngle();
   // The full range of 0 to 90 degrees admits any slope, so the normal lookups are skipped for it.
   const bool useSlope = minAngle > 0.0f || maxAngle < 90.0f;
   const F32 pi = 3.1415927f;
   // The limits are turned into bounds on the normal's z, which is the cosine of the slope and so
   // the sine of 90 minus it. The smaller angle gives the upper bound: 30 to 60 degrees becomes z
   // from 0.5 (lo) to about 0.866 (hi).
   const F32 hi = std::sin((90.0f - minAngle) * pi / 180.0f);
   const F32 lo = std::sin((90.0f - maxAngle) * pi / 180.0f);
   TerrainBlock* terrain = mTerrainEditor->getActiveTerrain();
   for (GridInfo& info : *sel)
   {
      if (useSlope)
      {
         if (!terrain)
            continue;
         const F32 g = terrain->getSquareSize();
         Point3F normal;
         const Point2F at(g * F32(info.mGridPoint.gridPos.x), g * F32(info.mGridPoint.gridPos.y));
         // A point whose normal cannot be found is left unpainted, like one outside the slope
         // range.
         if (!terrain->getNormal(at, &normal, true, true) || normal.z < lo || normal.z > hi)
            continue;
      }
      // Points that already have this material are passed over, which keeps them out of the undo
      // selection.
      if (info.mMaterial == U8(index))
         continue;
      // The flag is set before the record and the material after it, so the undo entry holds the
      // old material, already marked as changed.
      info.mMaterialChanged = true;
      record(info);
      info.mMaterial = U8(index);
      mTerrainEditor->setGridInfo(info);
   }
   mTerrainEditor->raiseMaterialsChanged();
}

// Sets every point to material 0, with no slope limit and no test for points already at 0, so all
// of them are recorded.
void ClearMaterialsAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   if (!selChanged)
      return;
   for (GridInfo& info : *sel)
   {
      // Flagged before the record, so that undoing the clear refreshes the drawn materials too.
      info.mMaterialChanged = true;
      record(info);
      info.mMaterial = 0;
      mTerrainEditor->setGridInfo(info);
   }
   mTerrainEditor->raiseMaterialsChanged();
}

namespace
{
   /// "setEmpty" and "clearEmpty": the points not yet in the wanted state change, and the holes are rebuilt.
   void changeEmpty(TerrainEditor* editor, Selection* sel, bool toEmpty)
   {
      editor->mIsMissionDirty = true;
      for (GridInfo& info : *sel)
      {
         // Material 255 marks an empty point. When emptying, a point at 255 is skipped; when
         // clearing, a point at 7 is skipped, so its material survives.
         if ((info.mMaterial == 255) == toEmpty)
            continue;
         info.mMaterialChanged = true;
         if (Selection* undo = editor->getUndoSel())
            undo->add(info);
         // Filling a hole gives material 0, not the one the point had before it was emptied; only
         // the undo entry keeps an earlier value.
         info.mMaterial = toEmpty ? 255 : 0;
         editor->setGridInfo(info);
      }
      editor->raiseHeightsChanged();
   }
}

void SetEmptyAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   if (selChanged)
      changeEmpty(mTerrainEditor, sel, true);
}

void ClearEmptyAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   if (selChanged)
      changeEmpty(mTerrainEditor, sel, false);
}

// --- height actions -----------------------------------------------------------------------------------------

namespace
{
   /// "raiseHeight" and "lowerHeight": each point moves by step x weight, not past the brush centre's
   /// height + step (raising) or that limit held at 0 (lowering); points already past it stay.
   void stepHeights(TerrainEditor* editor, Selection* sel, F32 step, bool raising)
   {
      // The limit is taken from the brush's position, which a plain selection does not offer, so
      // any other selection is left unchanged.
      Brush* brush = dynamic_cast<Brush*>(sel);
      if (!brush)
         return;
      Vector<GridInfo> centre;
      editor->collectGridInfos(brush->getPosition(), centre);
      if (centre.empty())
         return;
      // Read once before the loop, so moving the centre point does not shift the limit for the
      // rest. Raising by 1 around a centre at 100 gives 101; lowering by 1 around 0.4 gives 0, not
      // -0.6.
      const F32 limit = raising ? centre[0].mHeight + step : std::max(centre[0].mHeight + step, 0.0f);
      for (GridInfo& info : *sel)
      {
         if (Selection* undo = editor->getUndoSel())
            undo->add(info);
         // Without this test the clamp below would pull points back: with a raising limit of 101,
         // a point at 120 would drop to 101. A point at 100.5 with step 1 and weight 1 reaches
         // 101.5 and is held at 101.
         if (raising ? limit > info.mHeight : limit < info.mHeight)
         {
            info.mHeight += step * info.mWeight;
            info.mHeight = raising ? std::min(info.mHeight, limit) : std::max(info.mHeight, limit);
         }
         editor->setGridInfo(info);
      }
      editor->raiseHeightsChanged();
   }
}

// selChanged is not looked at, so each call raises the points again even if the brush has not
// moved. One call applies a thirtieth of the setting: 15 gives a step of 0.5.
void RaiseHeightAction::process(Selection* sel, const MouseEvent3D&, bool, Type)
{
   stepHeights(mTerrainEditor, sel, mTerrainEditor->mAdjustHeightVal / 30.0f, true);
}

// The negative divisor makes the step negative, as stepHeights expects when raising is false.
void LowerHeightAction::process(Selection* sel, const MouseEvent3D&, bool, Type)
{
   stepHeights(mTerrainEditor, sel, mTerrainEditor->mAdjustHeightVal / -30.0f, false);
}

void SetHeightAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   if (!selChanged)
      return;
   for (GridInfo& info : *sel)
   {
      record(info);
      // The weight plays no part: points at the brush's soft edge get the full height too.
      info.mHeight = mTerrainEditor->mSetHeightVal;
      mTerrainEditor->setGridInfo(info);
   }
   mTerrainEditor->raiseHeightsChanged();
}

void ScaleHeightAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   if (!selChanged)
      return;
   for (GridInfo& info : *sel)
   {
      record(info);
      // Scales about height 0 and ignores the weight. The result is stored, so a second call on
      // the same point compounds: 100 at 1.5 becomes 150, then 225.
      info.mHeight *= mTerrainEditor->mScaleVal;
      mTerrainEditor->setGridInfo(info);
   }
   mTerrainEditor->raiseHeightsChanged();
}

void FlattenHeightAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   if (!selChanged || sel->empty())
      return;
   // The target is worked out in full before any height changes, so the order of the points does
   // not matter.
   F32 sum = 0.0f;
   U32 count = 0;
   for (const GridInfo& info : *sel)
      if (info.mPrimarySelect)
      {
         sum += info.mHeight;
         ++count;
      }
   // Without a primary point there is nothing to flatten towards but the whole set.
   const F32 avg = count ? sum / F32(count) : sel->getAvgHeight();
   for (GridInfo& info : *sel)
   {
      record(info);
      // Primary points land on the average and the others move towards it by their weight. With
      // primaries at 10 and 20 the target is 15, and a secondary point at 30 with weight 0.5 goes
      // to 22.5.
      if (info.mPrimarySelect)
         info.mHeight = avg;
      else
         info.mHeight = info.mHeight + (avg - info.mHeight) * info.mWeight;
      mTerrainEditor->setGridInfo(info);
   }
   mTerrainEditor->raiseHeightsChanged();
}

void SmoothHeightAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type)
{
   if (!selChanged || sel->empty())
      return;
   for (const GridInfo& info : *sel)
      record(info);
   const F32 avg = sel->getAvgHeight();
   // The clamped factor is written back to the editor's own setting, so an out-of-range value
   // stays corrected after the stroke.
   mTerrainEditor->mSmoothFactor = std::clamp(mTerrainEditor->mSmoothFactor, 0.0f, 1.0f);
   const F32 factor = mTerrainEditor->mSmoothFactor;
   for (GridInfo& info : *sel)
   {
      // Factor 0.5, weight 1 and average 10 bring a height of 20 to 15. At factor 0 nothing moves,
      // though the points have been recorded.
      info.mHeight += factor * (avg - info.mHeight) * info.mWeight;
      mTerrainEditor->setGridInfo(info);
   }
   mTerrainEditor->raiseHeightsChanged();
}

PaintNoiseAction::PaintNoiseAction(TerrainEditor* editor) : TerrainAction(editor)
{
   // Fills the table at construction, so that process has noise to read even before a Begin renews
   // it.
   renewNoise(5342219);
}

void PaintNoiseAction::renewNoise(S32 seed)
{
   mNoise.setSeed(seed);
   mNoise.fBm(mNoiseData, NoiseSize, 12, 1.0f, 5.0f);
   mNoise.getMinMax(mNoiseData, mMinNoise, mMaxNoise, NoiseSize);
   mScale = 1.5f / (mMinNoise - mMaxNoise);
}

void PaintNoiseAction::process(Selection* sel, const MouseEvent3D&, bool selChanged, Type type)
{
   // Comes before the selChanged test, so a stroke gets a new pattern even if its first call
   // changes no points. The table then stays the same until the next Begin.
   if (type == Begin)
      renewNoise(S32(Sim::getCurrentTime()));
   if (!selChanged)
      return;
   for (GridInfo& info : *sel)
   {
      record(info);
      // The table repeats across the terrain. Converting to unsigned before the modulo keeps the
      // index between 0 and NoiseSize - 1 for negative grid positions too.
      const U32 x = U32(info.mGridPoint.gridPos.x) % NoiseSize, y = U32(info.mGridPoint.gridPos.y) % NoiseSize;
      const F32 n = mNoiseData[NoiseSize * y + x];
      info.mHeight += (n - mScale * mMaxNoise) * info.mWeight * mTerrainEditor->mNoiseFactor;
      mTerrainEditor->setGridInfo(info);
   }
   mTerrainEditor->raiseHeightsChanged();
}

// --- dragging heights ---------------------------------------------------------------------------------------

void BrushAdjustHeightAction::process(Selection* sel, const MouseEvent3D& event, bool, Type type)
{
   // Process calls are ignored. Begin sets up the drag, End releases the mouse, and the remaining
   // phase moves the heights.
   if (type == Process)
      return;
   TerrainBlock* terrain = mTerrainEditor->getActiveTerrain();
   if (!terrain)
      return;
   if (type == Begin)
   {
      // The brush is frozen so that the drag keeps working on the points whose start heights are
      // stored below.
      mTerrainEditor->freezeBrush(true);
      mTerrainEditor->mouseLock();
      const MatrixF& camera = EditTSCtrl::lastCamera().matrix;
      Point3F forward, up;
      camera.getColumn(1, &forward);
      terrain->getTransform().getColumn(2, &up);
      mTerrainUpVector = up;
      // Builds an upright plane facing the camera: up x (forward x up) is the part of forward at
      // right angles to up. With up (0, 0, 1) and forward (0, 0.8, -0.6), side becomes (1, 0, 0)
      // and the normal (0, 1, 0).
      Point3F side = mCross(forward, up);
      side.normalizeSafe();
      mPlaneNormal = mCross(up, side);
      Point3F hit;
      // If the first click misses the terrain there is no point to drag from, and the later calls
      // of this drag change nothing.
      mHasPlane = mTerrainEditor->pickTerrain(event, hit) != nullptr;
      if (mHasPlane)
      {
         // The plane passes through the grabbed point, so normal · p + mPlaneD is 0 on it.
         // mPreviousZ is that point's height along up and stays fixed for the whole drag.
         mPlaneD = -mDot(mPlaneNormal, hit);
         mPreviousZ = mDot(up, hit);
      }
      for (GridInfo& info : *sel)
      {
         // Recorded once, here, with the heights from before the drag; the move calls below do not
         // record.
         record(info);
         info.mStartHeight = info.mHeight;
      }
      return;
   }
   if (type == End)
   {
      mTerrainEditor->mouseUnlock();
      return;
   }
   if (!mHasPlane)
      return;
   const Point3F start = event.pos, end = event.pos + event.vec * 1000.0f;
   const F32 denom = mDot(mPlaneNormal, end - start);
   // A ray parallel to the plane never meets it, so the heights stay as the previous call left
   // them.
   if (denom == 0.0f)
      return;
   // Solves for where the mouse ray crosses the plane. With the plane y = 10, a ray from (0, 0, 5)
   // and an end at (0, 1000, 205), t is 0.01 and the crossing is (0, 10, 7); had the grab been at
   // height 4, delta would be 3.
   const F32 t = -(mDot(mPlaneNormal, start) + mPlaneD) / denom;
   const Point3F at = start + (end - start) * t;
   const F32 delta = mDot(mTerrainUpVector, at) - mPreviousZ;
   for (GridInfo& info : *sel)
   {
      // Computed from the start height, not the current one, so repeated calls do not add up and
      // dragging back restores the shape. Delta 3 at weight 0.5 takes 100 to 101.5; results are
      // held within 0 to 2047.
      info.mHeight = std::clamp(delta * info.mWeight + info.mStartHeight, 0.0f, 2047.0f);
      mTerrainEditor->setGridHeight(info, info.mHeight);
   }
   mTerrainEditor->raiseHeightsChanged();
}

void AdjustHeightAction::process(Selection*, const MouseEvent3D& event, bool selChanged, Type type)
{
   // The same drag applied to the editor's current selection; the selection passed in is ignored.
   // Begin stores the start heights in those entries, so they must stay selected until the drag
   // ends.
   BrushAdjustHeightAction::process(mTerrainEditor->getCurrentSel(), event, selChanged, type);
}
