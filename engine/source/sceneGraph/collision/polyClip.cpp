// Clipping of polygon runs by a list's clip planes, as the clipped and early-out lists keep them.
#include "sceneGraph/collision/polyClip.h"

#include "math/mMathFn.h"
#include "platform/platformAssert.h"

namespace
{
   /// The clipped lists' view of their vertices: a new vertex marks only the first later plane it is
   /// beyond, so a later plane may see it as inside.
   struct MaskedVertices
   {
      Vector<PolyListVertex>& vertices;
      const Vector<PlaneF>& planes;
      U32 planeCount;

      bool isOutside(U32 v, U32 plane) const { return (vertices[v].outsideMask & (1u << plane)) != 0; }
      Point3F pointOf(U32 v) const { return vertices[v].point; }
      U32 addCrossing(const Point3F& point, U32 plane)
      {
         PolyListVertex v;
         v.point = point;
         // Starts after the cutting plane, since the new point lies on it and rounding could mark
         // it outside. A point beyond planes 2 and 3 gets mask 4, so plane 3 takes it as inside.
         for (U32 k = plane + 1; k < planeCount; ++k)
            if (planes[k].distToPlane(point) > 0.0f)
            {
               v.outsideMask = 1u << k;
               break;
            }
         vertices.push_back(v);
         return vertices.size() - 1;
      }
   };

   U32 usablePlanes(const Vector<PlaneF>& clipPlanes)
   {
      AssertISV(
         clipPlanes.size() <= PolyClip::MaxClipPlanes,
         avar("Poly list: %u clip planes, only the first %u are used", clipPlanes.size(), PolyClip::MaxClipPlanes));
      // The cap keeps every shift of a mask bit below 32, the width of the mask.
      return getMin(clipPlanes.size(), PolyClip::MaxClipPlanes);
   }
}

U32 PolyClip::outsideMask(const Vector<PlaneF>& clipPlanes, const Point3F& point)
{
   const U32 count = usablePlanes(clipPlanes);
   U32 mask = 0;
   for (U32 i = 0; i < count; ++i)
      if (clipPlanes[i].distToPlane(point) > 0.0f)
         mask |= 1u << i;
   return mask;
}

U32 PolyClip::clipPolygon(Vector<PolyListVertex>& vertices, Vector<U32>& indices, U32 start,
                          const Vector<PlaneF>& clipPlanes, const Point3F& rejectNormal, const Point3F& normal)
{
   // A zero rejectNormal gives a dot of 0 and so rejects nothing.
   if (mDot(rejectNormal, normal) > 0.0f)
   {
      indices.setSize(start);
      return 0;
   }

   U32 orMask = 0, andMask = ~0u;
   for (U32 k = start; k < indices.size(); ++k)
   {
      orMask |= vertices[indices[k]].outsideMask;
      andMask &= vertices[indices[k]].outsideMask;
   }
   if (orMask == 0)
      return indices.size() - start;
   // A bit left in andMask means that all corners lie outside one same plane, so nothing could
   // remain.
   if (andMask != 0)
   {
      indices.setSize(start);
      return 0;
   }

   MaskedVertices list{vertices, clipPlanes, getMin(clipPlanes.size(), MaxClipPlanes)};
   U32 runStart = start, runEnd = indices.size();
   for (U32 i = 0; i < list.planeCount; ++i)
   {
      // New vertices lie on edges between existing corners, so a plane with no original corner
      // outside it has nothing to cut.
      if (!(orMask & (1u << i)))
         continue;
      // Each cut reads the previous run and appends its result behind it, so spent runs pile up
      // between start and runStart until the copy below.
      runStart = clipRun(list, indices, runStart, runEnd, clipPlanes[i], i);
      runEnd = indices.size();
      if (runEnd - runStart < 3)
      {
         indices.setSize(start);
         return 0;
      }
   }
   const U32 count = runEnd - runStart;
   // Copying upwards is sound because the target never lies after the source. A triangle at 10 to
   // 12 with one corner cut off leaves four corners at 13 to 16; they move to 10 to 13 and the
   // size becomes 14.
   for (U32 k = 0; k < count; ++k)
      indices[start + k] = indices[runStart + k];
   indices.setSize(start + count);
   return count;
}
