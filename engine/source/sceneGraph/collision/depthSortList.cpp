// DepthSortList: the facing filter, the kept polygons' extents and the list's volume.
#include "sceneGraph/collision/depthSortList.h"

#include "math/mMathFn.h"

// Filters and records polygons as they close. end drops a polygon that doesn't face far enough
// back along -y, and otherwise stores its extent and index, so mExtents, mSortOrder and mPolygons
// run in step.
DepthSortList gDepthSortList;

void DepthSortList::end()
{
   if (mPolygons.empty())
   {
      ClippedPolyList::end(); // reports the missing begin
      return;
   }
   if (mPolygons.last().plane.y >= -0.05f)
   {
      // The dropped polygon's indices go too, so the next one starts at the same vertexStart. A
      // plane y of -0.05 is dropped, -0.06 is kept.
      mIndices.setSize(mPolygons.last().vertexStart);
      mPolygons.decrement();
      mOpenPolygonBad = false;
      return;
   }
   const U32 before = mPolygons.size();
   ClippedPolyList::end();
   // A changed count means the polygon did not stay, and storing an extent for it would shift
   // every later entry.
   if (mPolygons.size() != before)
      return;

   const Polygon& poly = mPolygons.last();
   const Point3F& first = mVertices[mIndices[poly.vertexStart]].point;
   Extent e{first.x, first.x, first.y, first.y, first.z, first.z};
   for (U32 k = poly.vertexStart + 1; k < poly.vertexStart + poly.vertexCount; ++k)
   {
      const Point3F& p = mVertices[mIndices[k]].point;
      e.minX = getMin(e.minX, p.x);
      e.maxX = getMax(e.maxX, p.x);
      e.minY = getMin(e.minY, p.y);
      e.maxY = getMax(e.maxY, p.y);
      e.minZ = getMin(e.minZ, p.z);
      e.maxZ = getMax(e.maxZ, p.z);
   }
   mExtents.push_back(e);
   mSortOrder.push_back(mPolygons.size() - 1);
}

bool DepthSortList::getVolume(MatrixF& toWorld, Box3F& volume)
{
   toWorld = mTransform;
   toWorld.fullInverse();
   // An mExtent of (2, 5, 3) gives a box from (-2, 0, -3) to (2, 10, 3).
   volume.set(Point3F(-mExtent.x, 0.0f, -mExtent.z), Point3F(mExtent.x, 2.0f * mExtent.y, mExtent.z));
   return true;
}

void DepthSortList::clear()
{
   ClippedPolyList::clear();
   mExtents.clear();
   mSortOrder.clear();
}
