// ShapeBaseConvex: one collision detail of a ShapeBase as a convex piece, read from the detail's hull: its
// support points, the features around them and the detail's polygons.
#pragma once

#include "sceneGraph/collision/convex.h"

class ShapeBase;

class ShapeBaseConvex : public Convex
{
public:
   ShapeBaseConvex() { mType = ShapeBaseConvexType; }

   /// The owner's transform (or the piece's own when set), times the hull's node transform.
   const MatrixF& getTransform() const override;
   /// The hull box scaled, then carried by the matrix.
   Box3F getBoundingBox(const MatrixF& matrix, const Point3F& scale) const override;
   Box3F getBoundingBox() const override;
   /// The hull vertex with the largest dot product with the direction (the first of equals).
   Point3F support(const VectorF& direction) const override;
   /// The support vertex's neighbourhood from its feature string, carried by the matrix.
   void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features) override;
   /// The owner's polygons of the hull's detail, posed first.
   void getPolyList(AbstractPolyList* list) override;

   /// Points nodeTransform at the node of the detail's first object with a mesh at the detail.
   void findNodeTransform();

   ShapeBase* pShapeBase = nullptr;
   S32 hullId = 0;                        ///< index into the datablock's collision details
   Box3F box;                             ///< the hull's bounds, object space
   const MatrixF* nodeTransform = nullptr; ///< into the owner's shape instance; none until found
   const MatrixF* transform = nullptr;     ///< replaces the owner's transform when set

private:
   /// The hull's detail, -1 when the owner no longer has it.
   S32 detail() const;
   mutable MatrixF mWorkTransform;
};
