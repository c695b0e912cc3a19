// Grid selections with their coordinate hash, and the box, ellipse and selection brushes.
#include "worldEditor/terrainSelection.h"

#include "gui/editor/guiFilterCtrl.h"
#include "worldEditor/terrainEditor.h"

#include <algorithm>
#include <cmath>

// --- Selection ----------------------------------------------------------------------------------------------

Selection::Selection()
{
   reset();
}

// Takes the fractional part of a scaled distance from an offset origin as the bucket position. For
// (0, 0), sqrt(1.69 + 12.25) is about 3.734, times 0.618 gives 2.307, and the fraction 0.307 lands
// in bucket 307 of 1000. The modulo keeps the index in range if f * buckets rounds up to buckets,
// which must not be zero.
U32 Selection::hashBucket(S32 x, S32 y, U32 buckets)
{
   const F32 a = F32(x) + 1.3f;
   const F32 b = F32(y) + 3.5f;
   const F32 d = std::sqrt(a * a + b * b) * 0.618f;
   const F32 f = d - std::floor(d);
   return U32(S32(std::floor(f * F32(buckets)))) % buckets;
}

// Bucket heads and the mNext/mPrev links are indices into the entries, so both are emptied
// together; -1 marks an empty bucket or the end of a chain.
void Selection::reset()
{
   mHashLists.setSize(mHashListSize);
   for (U32 i = 0; i < mHashListSize; ++i)
      mHashLists[i] = -1;
   clear();
}

// Without mKeyTerrain, coordinates alone identify a point, so the same position on two terrains
// counts as one entry.
bool Selection::matches(const GridInfo& entry, const GridPoint& point) const
{
   return entry.mGridPoint.gridPos == point.gridPos && (!mKeyTerrain || entry.mGridPoint.terrain == point.terrain);
}

// The hash ignores the terrain, so equal coordinates on different terrains share a chain and
// matches() tells them apart.
S32 Selection::lookup(const GridPoint& point) const
{
   const U32 bucket = hashBucket(point.gridPos.x, point.gridPos.y, mHashListSize);
   for (S32 at = mHashLists[bucket]; at != -1; at = (*this)[U32(at)].mNext)
      if (matches((*this)[U32(at)], point))
         return at;
   return -1;
}

// Refuses a point that is already held and leaves the first entry as it was. A new entry becomes
// the head of its chain, so its mPrev is -1 and the old head points back to it.
bool Selection::add(const GridInfo& info)
{
   if (lookup(info.mGridPoint) != -1)
      return false;
   const U32 bucket = hashBucket(info.mGridPoint.gridPos.x, info.mGridPoint.gridPos.y, mHashListSize);
   const S32 index = S32(size());
   GridInfo entry = info;
   entry.mNext = mHashLists[bucket];
   entry.mPrev = -1;
   if (entry.mNext != -1)
      (*this)[U32(entry.mNext)].mPrev = index;
   mHashLists[bucket] = index;
   push_back(entry);
   return true;
}

// Unlinks the entry, then fills the hole with the last one so that the array stays dense. This
// changes the order of entries: an index obtained earlier may be stale afterwards.
bool Selection::remove(const GridPoint& point)
{
   if (empty())
      return false;
   const S32 at = lookup(point);
   if (at == -1)
      return false;
   const U32 bucket = hashBucket(point.gridPos.x, point.gridPos.y, mHashListSize);
   GridInfo& gone = (*this)[U32(at)];
   if (gone.mPrev != -1)
      (*this)[U32(gone.mPrev)].mNext = gone.mNext;
   if (gone.mNext != -1)
      (*this)[U32(gone.mNext)].mPrev = gone.mPrev;
   if (mHashLists[bucket] == at)
      mHashLists[bucket] = gone.mNext;

   // The copy of the last entry has to come after the unlinking above, which may have just changed
   // that entry's own links. With entries 0, 1 and 2, removing 0 moves entry 2 into slot 0, and
   // each reference to 2 becomes 0.
   const S32 last = S32(size()) - 1;
   if (at != last)
   {
      // The last entry takes the freed slot; whatever pointed at it points at the slot now.
      const GridInfo moved = (*this)[U32(last)];
      (*this)[U32(at)] = moved;
      if (moved.mPrev != -1)
         (*this)[U32(moved.mPrev)].mNext = at;
      if (moved.mNext != -1)
         (*this)[U32(moved.mNext)].mPrev = at;
      const U32 movedBucket = hashBucket(moved.mGridPoint.gridPos.x, moved.mGridPoint.gridPos.y, mHashListSize);
      if (mHashLists[movedBucket] == last)
         mHashLists[movedBucket] = at;
   }
   pop_back();
   return true;
}

// On a miss, info is left untouched.
bool Selection::getInfo(const GridPoint& point, GridInfo& info) const
{
   const S32 at = lookup(point);
   if (at == -1)
      return false;
   info = (*this)[U32(at)];
   return true;
}

bool Selection::setInfo(GridInfo& info)
{
   const S32 at = lookup(info.mGridPoint);
   if (at == -1)
      return false;
   // The caller's links may be stale, so the stored ones survive the overwrite. The coordinates
   // are equal by the lookup, so the entry still belongs to the same bucket.
   GridInfo& entry = (*this)[U32(at)];
   const S32 next = entry.mNext, prev = entry.mPrev;
   entry = info;
   entry.mNext = next;
   entry.mPrev = prev;
   return true;
}

F32 Selection::getAvgHeight() const
{
   if (empty())
      return 0.0f;
   F32 sum = 0.0f;
   for (const GridInfo& info : *this)
      sum += info.mHeight;
   return sum / F32(size());
}

F32 Selection::extremeHeight(bool highest) const
{
   if (empty())
      return 0.0f;
   // Starts from a real entry rather than 0, so a selection lying wholly below zero still gives
   // its true maximum.
   F32 found = (*this)[0].mHeight;
   for (const GridInfo& info : *this)
      found = highest ? std::max(found, info.mHeight) : std::min(found, info.mHeight);
   return found;
}

// --- Brush --------------------------------------------------------------------------------------------------

Brush::Brush(TerrainEditor* editor) : mTerrainEditor(editor), mSize(editor->getBrushSize())
{
}

// The conversion uses the terrain already stored in mGridPoint, so that must be set before this
// call.
void Brush::setPosition(const Point3F& pos)
{
   mGridPoint.gridPos = mTerrainEditor->worldToGrid(pos, mGridPoint.terrain);
   rebuild();
}

void Brush::setPosition(const Point2I& pos)
{
   mGridPoint.gridPos = pos;
   rebuild();
}

// Softness blends between the filter curve and a flat 1, then pressure scales the result. A curve
// value of 0.4 with softness 0.5 and pressure 0.8 gives (0.2 + 0.5) * 0.8 = 0.56; with softness 0
// the curve has no effect.
F32 Brush::pointWeight(F32 t) const
{
   Filter curve;
   const char* text = mTerrainEditor->mSoftSelectFilter;
   curve.set(1, &text);
   const F32 v = curve.getValue(t);
   const F32 s = mTerrainEditor->getBrushSoftness();
   return (v * s + 1.0f * (1.0f - s)) * mTerrainEditor->getBrushPressure();
}

ColorF weightColour(F32 weight, const ColorF& full, const ColorF& none, bool solid)
{
   // Weights outside 0 to 1 would extrapolate the blend, so they get the full colour.
   if (solid || weight < 0.0f || weight > 1.0f)
      return full;
   return ColorF(none.red * (1.0f - weight) + full.red * weight, none.green * (1.0f - weight) + full.green * weight,
                 none.blue * (1.0f - weight) + full.blue * weight, none.alpha * (1.0f - weight) + full.alpha * weight);
}

void Brush::writeSquare(Vector<OutlineVertex>& verts, U32 at, const GridInfo* corners[4], const ColorF& full,
                        const ColorF& none) const
{
   // Five vertices for four corners: c % 4 repeats the first one to close the outline. The caller
   // must have sized verts to at least at + 5.
   for (U32 c = 0; c < 5; ++c)
   {
      const GridInfo& corner = *corners[c % 4];
      Point3F wPos;
      mTerrainEditor->gridToWorld(corner.mGridPoint, wPos);
      verts[at + c] = OutlineVertex{wPos, weightColour(corner.mWeight, full, none, mTerrainEditor->mRenderSolidBrush)};
   }
}

// --- BoxBrush -----------------------------------------------------------------------------------------------

void BoxBrush::rebuild()
{
   reset();
   const S32 w = mSize.x, h = mSize.y;
   // The half sizes round down, so an even brush reaches one point further on the positive side:
   // width 4 gives hw = 1 and offsets -1 to 2.
   const S32 hw = (w - 1) / 2, hh = (h - 1) / 2;
   // Scales the falloff so the edge stops short of 1: width 5 gives hw = 2 and rx = 2 / 2.5 = 0.8.
   const F32 rx = F32(hw) / (F32(hw) + 0.5f), ry = F32(hh) / (F32(hh) + 0.5f);
   Vector<GridInfo> infos;
   for (S32 i = 0; i < w; ++i)
      for (S32 j = 0; j < h; ++j)
      {
         GridPoint point;
         point.gridPos = Point2I(mGridPoint.gridPos.x - hw + i, mGridPoint.gridPos.y - hh + j);
         point.terrain = mGridPoint.terrain;
         infos.clear();
         mTerrainEditor->collectGridInfos(point, infos);
         // A width of 1 or 2 has hw = 0; the test avoids dividing by it. Taking the larger of tx
         // and ty below makes the weight fall off in square rings.
         const F32 tx = hw >= 1 ? F32(std::abs(hw - i)) / F32(hw) * rx : 0.0f;
         const F32 ty = hh >= 1 ? F32(std::abs(hh - j)) / F32(hh) * ry : 0.0f;
         const F32 weight = pointWeight(std::max(tx, ty));
         for (GridInfo& info : infos)
         {
            info.mWeight = weight;
            // Entries are appended directly, not through add(), so they are not linked into the
            // hash. render() relies on the order this loop produces, index i * h + j.
            push_back(info);
         }
      }
}

void BoxBrush::render(Vector<OutlineVertex>& verts, S32& vertsPerItem, S32& primsPerItem, S32& itemCount,
                      const ColorF& full, const ColorF& none, const ColorF&, const ColorF&) const
{
   vertsPerItem = 5;
   primsPerItem = 4;
   itemCount = 0;
   // Sized by points, which is more than the squares need: a 5 x 5 brush has room for 125 vertices
   // but fills 80 for its 16 squares. itemCount tells how much is valid.
   verts.setSize(size() * 5);
   const S32 w = mSize.x, h = mSize.y;
   // The entries follow the lattice only when every point found exactly one info.
   if (S32(size()) != w * h)
      return;
   for (S32 i = 0; i + 1 < w; ++i)
      for (S32 j = 0; j + 1 < h; ++j)
      {
         // The corners run around the square, since writeSquare joins them in this order.
         const GridInfo* corners[4] = {&(*this)[U32(i * h + j)], &(*this)[U32(i * h + j + 1)],
                                       &(*this)[U32((i + 1) * h + j + 1)], &(*this)[U32((i + 1) * h + j)]};
         writeSquare(verts, U32(itemCount) * 5, corners, full, none);
         ++itemCount;
      }
}

// --- EllipseBrush -------------------------------------------------------------------------------------------

void EllipseBrush::rebuild()
{
   reset();
   const S32 w = mSize.x, h = mSize.y;
   // Maps each lattice position to an entry index, because points outside the ellipse leave gaps
   // that i * h + j could not account for.
   mRenderList.setSize(U32(w * h));
   const F32 cx = F32(w - 1) * 0.5f, cy = F32(h - 1) * 0.5f;
   const F32 ax = 2.0f / F32(w), ay = 2.0f / F32(h);
   Vector<GridInfo> infos;
   for (S32 x = 0; x < w; ++x)
      for (S32 y = 0; y < h; ++y)
      {
         const F32 dx = (cx - F32(x)) * ax, dy = (cy - F32(y)) * ay;
         // This is the squared distance, and pointWeight gets it unrooted. In a 5 x 5 brush a
         // corner has 0.64 + 0.64 = 1.28 and is dropped, while its neighbour along the edge has
         // 0.64 + 0.16 = 0.8 and stays.
         const F32 d = dx * dx + dy * dy;
         if (d > 1.0f)
         {
            mRenderList[U32(x * h + y)] = -1;
            continue;
         }
         GridPoint point;
         point.gridPos = Point2I(mGridPoint.gridPos.x - S32(cx) + x, mGridPoint.gridPos.y - S32(cy) + y);
         point.terrain = mGridPoint.terrain;
         infos.clear();
         mTerrainEditor->collectGridInfos(point, infos);
         const F32 weight = pointWeight(d);
         for (GridInfo& info : infos)
         {
            info.mWeight = weight;
            push_back(info);
         }
         mRenderList[U32(x * h + y)] = S32(size()) - 1;
      }
}

void EllipseBrush::render(Vector<OutlineVertex>& verts, S32& vertsPerItem, S32& primsPerItem, S32& itemCount,
                          const ColorF& full, const ColorF& none, const ColorF&, const ColorF&) const
{
   vertsPerItem = 5;
   primsPerItem = 4;
   itemCount = 0;
   verts.setSize(size() * 5);
   const S32 w = mSize.x, h = mSize.y;
   // A size changed since the last rebuild() would make the lattice indices below wrong, so
   // nothing is drawn then.
   if (S32(mRenderList.size()) != w * h)
      return;
   for (S32 i = 0; i + 1 < w; ++i)
      for (S32 j = 0; j + 1 < h; ++j)
      {
         const S32 at[4] = {mRenderList[U32(i * h + j)], mRenderList[U32(i * h + j + 1)],
                            mRenderList[U32((i + 1) * h + j + 1)], mRenderList[U32((i + 1) * h + j)]};
         // A square is drawn only when all four corners lie inside the ellipse; a full 5 x 5 brush
         // loses its four corner squares and draws 12.
         if (at[0] < 0 || at[1] < 0 || at[2] < 0 || at[3] < 0)
            continue;
         // verts is sized from the entries, not from the lattice, so the loop stops before writing
         // past its end.
         if (U32(itemCount + 1) * 5 > verts.size())
            return;
         const GridInfo* corners[4] = {&(*this)[U32(at[0])], &(*this)[U32(at[1])], &(*this)[U32(at[2])],
                                       &(*this)[U32(at[3])]};
         writeSquare(verts, U32(itemCount) * 5, corners, full, none);
         ++itemCount;
      }
}
