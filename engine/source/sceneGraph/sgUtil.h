// Scene graph utilities: the polygon clipper the portal code cuts windings with, and the world-space
// planes of a view frustum that interiors cull their zones against.
#pragma once

#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint3.h"

namespace SGUtil
{
   /// Room a winding buffer must have: clipping never leaves more points than this.
   constexpr U32 MaxWindingPoints = 128;

   /// Keeps, in place, the part of a convex polygon in front of the plane. A point counts as in front at
   /// a distance of at least 0.005, behind at -0.005 or less, on the plane in between; the result starts
   /// at the first point in front and is empty when there is none. A polygon of more than
   /// MaxWindingPoints points (in or out) is dropped with a console error: count becomes 0 and the answer
   /// is false. points must have room for MaxWindingPoints entries.
   bool clipToPlane(Point3F* points, U32& count, const PlaneF& plane);

   /// The world-space far, left, right, top and bottom planes of a view frustum. extents holds left,
   /// right, bottom, top, near and far (camera space: x right, y forward, z up). The side planes pass
   /// through the camera position and face into the frustum; the far plane faces the camera.
   void buildFrustumPlanes(const F64 extents[6], const MatrixF& cameraToWorld, const Point3F& cameraPosition,
                           PlaneF& farPlane, PlaneF& leftPlane, PlaneF& rightPlane, PlaneF& topPlane,
                           PlaneF& bottomPlane);
}
