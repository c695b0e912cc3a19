// TerrainConvex: one square of a terrain as a convex piece for the contact solver, or one of its two
// triangles when the square is folded the other way (concave along its diagonal). Made by
// TerrainBlock::buildConvex, kept in the process-wide pool of terrain pieces and reused through the
// working list of the mover that asked for it.
#pragma once

#include "sceneGraph/collision/convex.h"

/// The convex kind of terrain pieces.
constexpr U32 ConvexKindTerrain = 2;

class TerrainConvex : public Convex
{
public:
   TerrainConvex() { mType = ConvexKindTerrain; }
   /// Copies the square (owner, diagonal, key, layer, corners, normals, box); the lists start empty.
   TerrainConvex(const TerrainConvex& other);

   Box3F getBoundingBox(const MatrixF&, const Point3F&) const override { return worldBox; }
   Box3F getBoundingBox() const override { return worldBox; }
   /// The corner farthest along direction; the earlier corner on ties.
   Point3F support(const VectorF& direction) const override;
   /// The piece's corners carried by matrix, with its edges and faces (face normals as stored).
   void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features) override;
   /// The piece's corners and its one or two triangles (surface keys 0 and 1).
   void getPolyList(AbstractPolyList* list) override;

   /// The terrain pool: every terrain piece is linked into it.
   static Convex& pool();

   TerrainConvex* twin = nullptr;
   bool isFirstHalf = true;
   bool diagonalRises = false;
   S32 squareKey = 0;
   U32 layerIndex = 0;
   Point3F corners[4];
   Point3F triNormals[2];
   Box3F worldBox;

private:
   /// The corners this piece uses, its edges and faces, as corner numbers.
   struct Shape
   {
      U32 vertexCount;
      U32 vertices[4];
      U32 edgeCount;
      U32 edges[3][2];
      U32 faceCount;
      U32 faces[2][4]; ///< normal number, then three corners
   };
   const Shape& shape() const;
};
