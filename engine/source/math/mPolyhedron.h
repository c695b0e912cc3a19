// Polyhedron: a convex volume as plain data, its corner points, the planes of its faces and its edges.
#pragma once

#include "core/util/tVector.h"
#include "math/mPlane.h"
#include "math/mPoint3.h"

struct Polyhedron
{
   /// An edge where two faces meet (indices into planes), running between two corners (indices into points).
   struct Edge
   {
      U32 face[2];
      U32 vertex[2];
   };

   Vector<Point3F> points;
   Vector<PlaneF> planes;
   Vector<Edge> edges;
};
