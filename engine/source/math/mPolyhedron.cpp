// Polyhedron: building the polyhedron of a placed box.
#include "math/mPolyhedron.h"

// Turns a box and a placement into corners, face planes and edges. The matrix columns serve twice:
// scaled by the extents they step from the minimum corner to the others, and normalised they
// become the face normals. The edges refer to both lists by index, so the orders must stay
// matched.
void Polyhedron::buildFromBox(const MatrixF& transform, const Box3F& box)
{
   Point3F origin;
   transform.mulP(box.minExtents, &origin);
   const Point3F x = transform.getColumn3F(0);
   const Point3F y = transform.getColumn3F(1);
   const Point3F z = transform.getColumn3F(2);
   const Point3F e = box.maxExtents - box.minExtents;
   const Point3F xe = x * e.x, ye = y * e.y, ze = z * e.z;

   points.setSize(8);
   points[0] = origin;
   points[1] = origin + ye;
   points[2] = origin + xe + ye;
   points[3] = origin + xe;
   for (U32 i = 0; i < 4; ++i)
      points[i + 4] = points[i] + ze;

   Point3F xn = x, yn = y, zn = z;
   xn.normalize();
   yn.normalize();
   zn.normalize();
   planes.setSize(6);
   planes[0].set(points[0], -xn);
   planes[1].set(points[2], yn);
   planes[2].set(points[2], xn);
   planes[3].set(points[0], -yn);
   planes[4].set(points[0], -zn);
   planes[5].set(points[4], zn);

   // Face i (0-3) is the side between corners i and i + 1 of the bottom ring.
   edges.setSize(12);
   for (U32 i = 0; i < 4; ++i)
   {
      const U32 next = (i + 1) & 3;
      const U32 prev = (i + 3) & 3;
      edges[i * 3 + 0] = Edge{{i, 4}, {i, next}};
      edges[i * 3 + 1] = Edge{{5, i}, {i + 4, next + 4}};
      // Upright edge at corner i; for i = 0, prev wraps to 3, so sides 3 and 0 meet between
      // corners 0 and 4.
      edges[i * 3 + 2] = Edge{{prev, i}, {i, i + 4}};
   }
}
