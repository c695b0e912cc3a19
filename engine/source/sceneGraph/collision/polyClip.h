// The edge walk that cuts a run of polygon indices by one plane, shared by the lists that clip.
//
// A run is a range of `indices` naming a polygon's corners in order. Clipping appends the run that stays
// inside the plane after the end of `indices`; the caller decides what becomes of the old run. The list
// answers which vertices lie outside the plane and makes the vertices where edges cross it, so that each
// list keeps its own rule for the outside masks of new vertices.
#pragma once

#include "core/util/tVector.h"
#include "math/mPlane.h"

/// A vertex in list space with one bit per clip plane, set where the point lies outside it.
struct PolyListVertex
{
   Point3F point;
   U32 outsideMask = 0;
};

namespace PolyClip
{
   /// List must offer: bool isOutside(U32 vertex, U32 plane) const, Point3F pointOf(U32 vertex) const and
   /// U32 addCrossing(const Point3F& point, U32 plane), which appends a vertex and answers its index.
   /// Returns the start of the new run (it ends at the end of `indices`).
   template <class List>
   U32 clipRun(List& list, Vector<U32>& indices, U32 runStart, U32 runEnd, const PlaneF& plane, U32 planeIndex)
   {
      const U32 newStart = indices.size();
      if (runEnd <= runStart)
         return newStart;
      U32 prev = indices[runEnd - 1];
      bool prevOut = list.isOutside(prev, planeIndex);
      for (U32 k = runStart; k < runEnd; ++k)
      {
         const U32 cur = indices[k];
         const bool curOut = list.isOutside(cur, planeIndex);
         if (prevOut != curOut)
         {
            const Point3F from = list.pointOf(prev);
            const Point3F step = list.pointOf(cur) - from;
            const F32 t = -plane.distToPlane(from) / mDot(plane, step);
            indices.push_back(list.addCrossing(from + step * t, planeIndex));
         }
         if (!curOut)
            indices.push_back(cur);
         prev = cur;
         prevOut = curOut;
      }
      return newStart;
   }
}

namespace PolyClip
{
   /// The most clip planes a list honours: one bit of a vertex's outside mask each.
   constexpr U32 MaxClipPlanes = 32;

   /// Bit i set for each clip plane i (of the first MaxClipPlanes) the point lies beyond.
   U32 outsideMask(const Vector<PlaneF>& clipPlanes, const Point3F& point);

   /// Clips the polygon whose run starts at `start` and ends with `indices`: dropped when its normal
   /// faces along rejectNormal, kept whole when every corner is inside, else cut plane by plane, a new
   /// vertex marking only the first later plane it lies beyond. Answers the kept corner count with the
   /// run moved down to `start`, or 0 with `indices` cut back to `start`. Vertices made on the way stay.
   U32 clipPolygon(Vector<PolyListVertex>& vertices, Vector<U32>& indices, U32 start, const Vector<PlaneF>& clipPlanes,
                   const Point3F& rejectNormal, const Point3F& normal);
}

namespace PolyClip
{
   /// Closes the last of a clipping list's polygons: clipped, or dropped when it named a vertex or plane
   /// the list does not have. Answers whether it was kept.
   template <class Polygon>
   bool closePolygon(Vector<Polygon>& polygons, Vector<PolyListVertex>& vertices, Vector<U32>& indices,
                     const Vector<PlaneF>& clipPlanes, const Point3F& rejectNormal, bool bad)
   {
      Polygon& poly = polygons.last();
      const U32 count =
         bad ? 0 : clipPolygon(vertices, indices, poly.vertexStart, clipPlanes, rejectNormal, poly.plane);
      if (count == 0)
      {
         indices.setSize(poly.vertexStart);
         polygons.decrement();
         return false;
      }
      poly.vertexCount = count;
      return true;
   }
}
