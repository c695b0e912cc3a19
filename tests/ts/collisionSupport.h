// Collision tests' common ground: meshes built from positions and primitives, a cube, seeded random
// triangle soups, a poly list that writes down every call it gets, and numbers as the python references
// read them.
#pragma once

#include "sceneGraph/collision/abstractPolyList.h"
#include "ts/tsMesh.h"

#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

class TSMaterialList;

namespace collisiontest
{
   /// A material list of count entries ("m0", "m1"...), each with its own stub instance.
   std::unique_ptr<TSMaterialList> materialsOf(U32 count);

   /// One primitive: its kind and material word, and its entries.
   struct Prim
   {
      U32 word;
      std::vector<U32> entries;
   };

   /// A rigid mesh over the positions (every frame's, frame after frame) and primitives, with bounds.
   TSMesh* makeMesh(const std::vector<Point3F>& positions, const std::vector<Prim>& prims, S32 frames = 1);
   /// The corners of the box [lo, hi], in the order cubePrims names them.
   std::vector<Point3F> cubeCorners(const Point3F& lo, const Point3F& hi);
   /// A box's six sides as two-triangle lists, one primitive per side with material side, wound so that
   /// the hull planes face outward.
   std::vector<Prim> cubePrims();

   /// Triangles as three corners each.
   struct Soup
   {
      std::vector<Point3F> points;
      std::vector<U32> triangles; ///< three indices each
   };
   /// count triangles of one seeded kind: 0 random sizes, 1 slivers, 2 degenerate (repeated corners,
   /// collinear and single points) mixed with ordinary ones, 3 whole-number corners on a grid.
   Soup randomSoup(std::mt19937& rng, U32 count, S32 kind);

   /// The mesh as meshCollisionReference.py reads it: positions (the position column, or the tree's points
   /// once the shape's init has moved the positions into vertex records), primitives, indices, frames;
   /// then the members in extra (",\"name\":value...").
   std::string referenceMesh(const TSMesh& mesh, const std::string& extra);

   /// "%.9g": a float that reads back as itself.
   std::string number(double v);
   std::string point(const Point3F& p);
   std::string pointList(const std::vector<Point3F>& points);

   /// Writes every call as one line ("point x y z", "begin key material", "vertex i", "plane i j k",
   /// "end"), points in list space.
   class RecordingPolyList : public AbstractPolyList
   {
   public:
      bool isEmpty() const override { return polygons == 0; }
      U32 addPoint(const Point3F& point) override;
      U32 addPlane(const PlaneF& plane) override;
      void begin(BaseMatInstance* material, U32 surfaceKey) override;
      void plane(U32 planeIndex) override;
      void plane(const PlaneF& plane) override;
      void plane(U32 v1, U32 v2, U32 v3) override;
      void vertex(U32 vertexIndex) override;
      void end() override;
      const PlaneF* planeAt(U32) const override { return nullptr; }

      /// The corners of each polygon in list space, in vertex order.
      std::vector<std::vector<Point3F>> polygonPoints() const;

      std::vector<std::string> calls;
      std::vector<Point3F> points;
      std::vector<U32> keys;
      std::vector<BaseMatInstance*> materials;
      std::vector<std::vector<U32>> polygonVertices;
      std::vector<std::vector<U32>> polygonPlanes;
      U32 polygons = 0;
   };
}
