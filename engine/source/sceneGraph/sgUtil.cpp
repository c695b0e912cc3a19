// Scene graph utilities: one-plane polygon clipping and frustum planes.
#include "sceneGraph/sgUtil.h"

#include "console/console.h"

namespace
{
   /// Where the edge from a to b crosses the plane.
   Point3F crossing(const Point3F& a, F32 distA, const Point3F& b, F32 distB)
   {
      const F32 t = distA / (distA - distB);
      return a + (b - a) * t;
   }

   bool dropWinding(U32& count)
   {
      Con::errorf("MaxWindingPoints exceeded in scenegraph.  Polygon dropped.");
      count = 0;
      return false;
   }
}

bool SGUtil::clipToPlane(Point3F* points, U32& count, const PlaneF& plane)
{
   // Windings come from interior files: a count past the buffer is bad data, not a broken invariant.
   if (count > MaxWindingPoints)
      return dropWinding(count);

   F32 dist[MaxWindingPoints];
   PlaneF::Side side[MaxWindingPoints];
   U32 start = count;
   for (U32 i = 0; i < count; ++i)
   {
      dist[i] = plane.distToPlane(points[i]);
      side[i] = plane.whichSide(points[i]);
      if (side[i] == PlaneF::Front && start == count)
         start = i;
   }
   if (start == count)
   {
      count = 0;
      return true;
   }

   // Walk once around from the first point in front. Points in front or on the plane stay; leaving the
   // front side adds the exit point (an on-plane point serves as its own), the points behind are skipped
   // and the entry point back to the front side takes the place of the last of them.
   Point3F result[MaxWindingPoints];
   U32 out = 0;
   auto emit = [&](const Point3F& p) {
      if (out == MaxWindingPoints)
         return false;
      result[out++] = p;
      return true;
   };
   U32 walked = 0;
   U32 i = start;
   while (walked < count)
   {
      const U32 next = (i + 1) % count;
      if (!emit(points[i]))
         return dropWinding(count);
      walked++;
      if (side[next] != PlaneF::Back)
      {
         i = next;
         continue;
      }
      if (side[i] == PlaneF::Front && !emit(crossing(points[i], dist[i], points[next], dist[next])))
         return dropWinding(count);
      // Skip what lies behind. The walk began in front, so a point not behind comes at the latest when
      // it wraps back to the start.
      U32 behind = next;
      while (side[behind] == PlaneF::Back)
      {
         const U32 after = (behind + 1) % count;
         walked++;
         if (side[after] == PlaneF::Front && !emit(crossing(points[behind], dist[behind], points[after], dist[after])))
            return dropWinding(count);
         behind = after;
      }
      i = behind;
   }
   for (U32 k = 0; k < out; ++k)
      points[k] = result[k];
   count = out;
   return true;
}

void SGUtil::buildFrustumPlanes(const F64 extents[6], const MatrixF& cameraToWorld, const Point3F& cameraPosition,
                                PlaneF& farPlane, PlaneF& leftPlane, PlaneF& rightPlane, PlaneF& topPlane,
                                PlaneF& bottomPlane)
{
   const F32 left = F32(extents[0]), right = F32(extents[1]), bottom = F32(extents[2]), top = F32(extents[3]);
   const F32 nearDist = F32(extents[4]), farDist = F32(extents[5]);

   // The near corners are pushed out a thousandfold: the side planes only need their directions, and
   // points far from the camera keep the planes well conditioned.
   Point3F topLeft(left * 1000.0f, nearDist * 1000.0f, top * 1000.0f);
   Point3F topRight(right * 1000.0f, nearDist * 1000.0f, top * 1000.0f);
   Point3F bottomLeft(left * 1000.0f, nearDist * 1000.0f, bottom * 1000.0f);
   Point3F bottomRight(right * 1000.0f, nearDist * 1000.0f, bottom * 1000.0f);
   Point3F farPoint(0.0f, farDist, 0.0f);
   cameraToWorld.mulP(topLeft);
   cameraToWorld.mulP(topRight);
   cameraToWorld.mulP(bottomLeft);
   cameraToWorld.mulP(bottomRight);
   cameraToWorld.mulP(farPoint);

   Point3F toCamera = cameraPosition - farPoint;
   toCamera.normalize();
   farPlane.set(farPoint, toCamera);
   leftPlane.setFromPoints(cameraPosition, topLeft, bottomLeft);
   rightPlane.setFromPoints(cameraPosition, bottomRight, topRight);
   topPlane.setFromPoints(cameraPosition, topRight, topLeft);
   bottomPlane.setFromPoints(cameraPosition, bottomLeft, bottomRight);
}
