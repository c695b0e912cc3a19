// PlaneExtractorPolyList: each polygon's plane, unless an earlier one nearly repeats it.
#include "sceneGraph/collision/planeExtractorPolyList.h"

#include "math/mMathFn.h"
#include "platform/platformAssert.h"

namespace
{
   // Both limits must hold for a plane to count as a repeat. Normals (0, 0, 1) with d -10 and d
   // -60 match, d -10 and d -160 do not, and opposite normals give a dot of -1 and never match.
   constexpr F32 kDistanceTolerance = 100.0f;
   constexpr F32 kNormalTolerance = 0.93969f; // cos 20 degrees
}

U32 PlaneExtractorPolyList::addPoint(const Point3F& point)
{
   mPoints.push_back(toListSpace(point));
   return mPoints.size() - 1;
}

U32 PlaneExtractorPolyList::addPlane(const PlaneF& plane)
{
   // Fills the lookup table only; a plane reaches the output when a polygon names it.
   return addMappedPlane(mPlaneTable, plane);
}

void PlaneExtractorPolyList::begin(BaseMatInstance*, U32)
{
   AssertISV(mPlaneList, "PlaneExtractorPolyList: no output vector");
   // Appends the entry that plane overwrites and end then judges.
   if (mPlaneList)
      mPlaneList->push_back(PlaneF());
}

// The open plane is simply the vector's last entry, so plane belongs between begin and end; later
// it would overwrite a plane already kept.
PlaneF* PlaneExtractorPolyList::openPlane()
{
   const bool open = mPlaneList && !mPlaneList->empty();
   AssertISV(open, "PlaneExtractorPolyList: plane without begin");
   return open ? &mPlaneList->last() : nullptr;
}

void PlaneExtractorPolyList::plane(U32 planeIndex)
{
   PlaneF* out = openPlane();
   const PlaneF* entry = tableEntry(mPlaneTable, planeIndex);
   if (out && entry)
      *out = *entry;
}

void PlaneExtractorPolyList::plane(const PlaneF& plane)
{
   if (PlaneF* out = openPlane())
      mPlaneMapper.transform(plane, *out);
}

void PlaneExtractorPolyList::plane(U32 v1, U32 v2, U32 v3)
{
   // The points were mapped by addPoint, so the plane needs no mapping of its own.
   if (PlaneF* out = openPlane())
      planeThrough(*out, mPoints.size(), v1, v2, v3, [this](U32 v) { return mPoints[v]; });
}

void PlaneExtractorPolyList::end()
{
   if (!mPlaneList || mPlaneList->empty())
      return;
   const PlaneF& last = mPlaneList->last();
   // Stops short of the last entry, which would match itself. Planes the caller's vector held
   // beforehand are compared too.
   for (U32 i = 0; i + 1 < mPlaneList->size(); ++i)
   {
      const PlaneF& earlier = (*mPlaneList)[i];
      if (mFabs(earlier.d - last.d) < kDistanceTolerance && mDot(earlier, last) > kNormalTolerance)
      {
         mPlaneList->decrement();
         return;
      }
   }
}

const PlaneF* PlaneExtractorPolyList::planeAt(U32 planeIndex) const
{
   return tableEntry(mPlaneTable, planeIndex);
}
