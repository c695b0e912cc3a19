// DepthSortList: a clipped list that keeps only polygons facing back along its -y axis, with each kept
// polygon's extent and the order it came in, and a volume box from the extent its owner sets.
#pragma once

#include "sceneGraph/collision/clippedPolyList.h"

class DepthSortList : public ClippedPolyList
{
public:
   /// A kept polygon's bounds over its corners.
   struct Extent
   {
      F32 minX, maxX, minY, maxY, minZ, maxZ;
   };

   void end() override;
   /// toWorld: the inverse of the list's transform; volume: x and z within +/- extent, y from 0 to
   /// twice extent.y. Always true.
   bool getVolume(MatrixF& toWorld, Box3F& volume) override;
   /// The clipped list's clear, with the extents and the order of the kept polygons.
   void clear();

   Vector<Extent> mExtents;
   Vector<U32> mSortOrder;
   Point3F mExtent = Point3F(0.0f, 0.0f, 0.0f);
};

/// The process-wide depth-sort list.
extern DepthSortList gDepthSortList;
