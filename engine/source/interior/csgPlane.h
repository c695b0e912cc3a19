// CSGPlane: the polygon clipper that every portal test of the interiors rests on. It keeps, in place,
// the part of a convex polygon on or in front of a plane, with the interiors' band of 0.005 around it.
#pragma once

#include "math/mPlane.h"

/// A scratch polygon of the clipper and the portal code.
struct Winding
{
   /// Points a winding may hold; a clip adds at most one, so windings handed to it have at most one
   /// fewer.
   static constexpr U32 MaxPoints = 128;

   Point3F points[MaxPoints];
   U32 numPoints = 0;
};

namespace CSGPlane
{
   /// Keeps the part of the polygon (count points) in front of or within the band of the plane, starting
   /// at its first point in front; a polygon with none in front is emptied. The points in the band stay
   /// and the crossings are added in order along the polygon. points must have room for
   /// Winding::MaxPoints: a result that would pass it keeps its first MaxPoints points (with a console
   /// error). False in that case only.
   bool clipWindingToPlaneFront(const PlaneF& plane, Point3F* points, U32& count);
}
