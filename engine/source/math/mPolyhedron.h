// Polyhedron: a convex volume as plain data, its corner points, the planes of its faces and its edges.
#pragma once

#include "core/util/tVector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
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

   /// The box placed by transform: eight corners (the four of the minimum-z face going from the minimum
   /// corner along +y, then +x, then back along -y; then the same four raised by the box's height), six
   /// outward planes (-x, +y, +x, -y, -z, +z) and twelve edges. Swept queries take a mover's box from here.
   void buildFromBox(const MatrixF& transform, const Box3F& box);
};
