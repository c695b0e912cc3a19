// Detail selection: from a distance, a position, a pixel size or an error tolerance to a detail level and
// the place inside its size band, in single precision throughout.
#include "ts/tsShapeInstance.h"

#include "sceneGraph/sceneState.h"

S32 TSShapeInstance::selectDetailForDistance(const SceneState* state, F32 d)
{
   if (d <= 0.0f)
   {
      currentDetail = mShape->details.empty() ? -1 : 0;
      intraDetail = 0.0f;
      return currentDetail;
   }
   const F32 pixelScale = F32(state->getViewportExtent().y) / 300.0f;
   if (mShape->smallestVisibleDetail >= 0 && !mShape->details.empty() && mShape->details[0].peakError >= 0.0f)
      return selectDetailForError(5.0f / (state->projectRadius(d, 1.0f) * pixelScale));

   F32 pixelSize = mShape->radius / d;
   pixelSize *= state->getWorldToScreenScale().y;
   pixelSize *= pixelScale;
   pixelSize *= smDetailAdjust;
   // Distance alone never culls a shape: it stays at its smallest visible detail.
   if (pixelSize > smSmallestVisiblePixelSize && pixelSize <= mShape->smallestVisibleSize)
      pixelSize = mShape->smallestVisibleSize + 0.01f;
   return selectDetailForSize(pixelSize);
}

S32 TSShapeInstance::selectDetailForPosition(const SceneState* state, const Point3F& pos, const Point3F& scale)
{
   F32 d = (pos - state->getCameraPosition()).len();
   if (d < 0.01f)
      d = 0.01f;
   const F32 largest = getMax(getMax(scale.x, scale.y), scale.z);
   return selectDetailForDistance(state, d * (1.0f / largest));
}

S32 TSShapeInstance::selectDetailForSize(F32 s)
{
   if (mShape->smallestVisibleSize >= s)
   {
      currentDetail = -1;
      intraDetail = 0.0f;
      return -1;
   }
   const Vector<TSShape::Detail>& details = mShape->details;
   const S32 count = S32(details.size());
   if (!count)
      return currentDetail;

   // The current detail stays while the size is still in its band.
   S32 c = currentDetail;
   const bool fits = (c == 0 && s > details[0].size) ||
                     (c > 0 && c < count && details[c].size < s && s <= details[c - 1].size);
   if (!fits)
      for (c = 0; c < count; ++c)
         // Negative sizes mark details distance never chooses: the search ends before them.
         if (details[c].size < s || c == count - 1 || details[c + 1].size < 0.0f)
            break;

   const F32 lo = details[c].size;
   const F32 hi = c == 0 ? 2.0f * lo : details[c - 1].size;
   setCurrentDetail(c, hi - lo > 0.01f ? (s - lo) / (hi - lo) : 1.0f);
   return currentDetail;
}

S32 TSShapeInstance::selectDetailForError(F32 e)
{
   S32 i = mShape->smallestVisibleDetail;
   if (i < 0 || U32(i) >= mShape->details.size())
   {
      currentDetail = i < 0 ? i : -1;
      intraDetail = 0.0f;
      return currentDetail;
   }
   F32 prev = mShape->details[i].meanError * 10.0f * 20.0f;
   if (e > prev)
   {
      currentDetail = i;
      intraDetail = 0.0f;
      return i;
   }
   for (; i >= 0; --i)
   {
      const F32 cur = mShape->details[i].meanError * 10.0f;
      if (cur < e)
      {
         currentDetail = i;
         intraDetail = 1.0f - (e - cur) / (prev - cur);
         return i;
      }
      prev = cur;
   }
   currentDetail = 0;
   intraDetail = 1.0f;
   return 0;
}

void TSShapeInstance::setCurrentDetail(S32 detail, F32 intra)
{
   currentDetail = detail;
   intraDetail = mClampF(intra, 0.0f, 1.0f);
   // Details finer than the skip setting (never finer than the smallest visible one) draw as it.
   const S32 limit = getMin(mShape->smallestVisibleDetail, smSkipRenderDLs);
   if (detail >= 0 && detail < limit)
   {
      currentDetail = limit;
      intraDetail = 1.0f;
   }
}
