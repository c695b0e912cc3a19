// BoxConvex: a box piece of an object's collision geometry, given by its centre and half sizes in the
// owner's object space. OrthoBoxConvex keeps world axes whatever the owner's rotation and follows only
// its position.
//
// Corner k has +halfSize on x when bit 0 of k is set, on y for bit 1 and on z for bit 2, -halfSize
// otherwise.
#pragma once

#include "sceneGraph/collision/convex.h"

class BoxConvex : public Convex
{
public:
   BoxConvex();

   Point3F support(const VectorF& direction) const override;
   /// The corner, edge or face nearest along direction (the face when two neighbours of the corner nearest
   /// lie within 0.1 of its plane across the direction); nothing for a box too small to tell them apart.
   void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features) override;
   /// The eight corners in corner order, then the six faces (surface keys 0-5) as quads.
   void getPolyList(AbstractPolyList* list) override;

   Point3F getCorner(U32 k) const;

   /// Names in the query's working list one box convex of the owner's object box, made in ownerList (which
   /// owns it), unless the list already holds a box convex of the owner's.
   static void addObjectBox(SceneObject* owner, Convex& ownerList, Convex* query);

   Point3F mCenter = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mHalfSize = Point3F(0.0f, 0.0f, 0.0f);

   /// The six faces: corners in order (clockwise seen from outside), the axis and sign of the normal.
   struct FaceInfo
   {
      U32 corner[4];
      U32 axis;
      bool negative;
   };
   static const FaceInfo smFaces[6];
   /// Per corner: its three neighbours ascending, then the faces holding (k, c1, c2), (k, c1, c3), (k, c2, c3).
   struct CornerInfo
   {
      U32 neighbour[3];
      U32 face[3];
   };
   static const CornerInfo smCorners[8];

protected:
   void addFace(const MatrixF& matrix, U32 face, ContactFeature* features) const;
};

class OrthoBoxConvex : public BoxConvex
{
public:
   /// The owner's position with no rotation.
   const MatrixF& getTransform() const override;

   mutable MatrixF mOrthoTransform = MatrixF(true);
};
