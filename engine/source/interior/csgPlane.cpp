// The interiors' polygon clipper.
#include "interior/csgPlane.h"

#include "console/console.h"

namespace
{
   /// Where the edge from a to b crosses the plane.
   Point3F crossing(const PlaneF& plane, const Point3F& a, const Point3F& b)
   {
      const F32 t = -plane.distToPlane(a) / mDot(plane.getNormal(), b - a);
      return a + (b - a) * t;
   }
}

bool CSGPlane::clipWindingToPlaneFront(const PlaneF& plane, Point3F* points, U32& count)
{
   const U32 n = count;
   U32 start = 0;
   while (start < n && plane.whichSide(points[start]) != PlaneF::Front)
      ++start;
   if (start == n)
   {
      count = 0;
      return true;
   }

   // One walk around from the first point in front. Leaving the front side adds the exit crossing; the
   // points behind are passed over and the last of them becomes the entry crossing, in place.
   Point3F out[Winding::MaxPoints];
   U32 kept = 0;
   bool overflow = false;
   auto emit = [&](const Point3F& p)
   {
      if (kept < Winding::MaxPoints)
         out[kept++] = p;
      else
         overflow = true;
   };
   U32 current = start;
   for (;;)
   {
      const U32 next = (current + 1) % n;
      if (next == start)
      {
         emit(points[current]);
         break;
      }
      const PlaneF::Side here = plane.whichSide(points[current]);
      const PlaneF::Side there = plane.whichSide(points[next]);
      if (here == PlaneF::Back)
      {
         // The walk starts in front and never stops behind: points that are no polygon get here.
         Con::errorf("CSGPlane::clipWindingToPlaneFront: error in polygon clipper");
         break;
      }
      emit(points[current]);
      if (there != PlaneF::Back)
      {
         current = next;
         continue;
      }
      if (here == PlaneF::Front)
         emit(crossing(plane, points[current], points[next]));
      U32 lastBack = next, firstAfter = (next + 1) % n;
      while (plane.whichSide(points[firstAfter]) == PlaneF::Back)
      {
         lastBack = firstAfter;
         firstAfter = (firstAfter + 1) % n;
      }
      points[lastBack] = crossing(plane, points[lastBack], points[firstAfter]);
      current = lastBack;
   }

   for (U32 k = 0; k < kept; ++k)
      points[k] = out[k];
   count = kept;
   if (overflow)
      Con::errorf("Increase maxWindingPoints.");
   return !overflow;
}
