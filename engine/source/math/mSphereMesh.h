// SphereMesh: a sphere approximated by a regular solid (tetrahedron, octahedron or icosahedron) and its
// subdivisions, each level built on first request and kept (levels 0 to 5).
#pragma once

#include "core/util/tVector.h"
#include "math/mPoint.h"

class SphereMesh
{
public:
   struct Triangle
   {
      Point3F pnt[3];
      /// (pnt[1] - pnt[0]) x (pnt[2] - pnt[0]), not normalised.
      Point3F normal;
   };

   struct TriangleMesh
   {
      U32 numPolys = 0;
      Triangle* poly = nullptr;
   };

   static constexpr U32 MaxLevel = 5;

   /// 4 for the tetrahedron, 8 for the octahedron, 20 for the icosahedron.
   explicit SphereMesh(U32 baseType = 8);
   ~SphereMesh();
   SphereMesh(const SphereMesh&) = delete;
   SphereMesh& operator=(const SphereMesh&) = delete;

   /// The mesh of a level (clamped to MaxLevel), subdividing up to it when needed.
   const TriangleMesh* getMesh(U32 level = 0);

   static void calcNormals(TriangleMesh* mesh);

private:
   static TriangleMesh* subdivide(const TriangleMesh* prev);

   /// Level 0 is a shared static mesh; the others belong to this object.
   Vector<TriangleMesh*> mDetails;
};

/// The octahedron-based sphere the graphics drawer draws its spheres from.
extern SphereMesh sphereMeshOctahedron;
