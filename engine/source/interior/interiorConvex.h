// InteriorConvex: one convex hull of an interior detail level (or one of its simplified vehicle hulls)
// as a piece of the collision framework. Its features and polygons come from the byte strings the file
// prepared per hull:
//
//   feature string of hull point k (hullEmitOffsets[pointStart + k] into hullEmitBytes):
//     n, then n hull-relative point numbers; e, then e pairs of feature-vertex numbers; f faces, each a
//     corner count c, a hull-relative plane number and two vertex numbers, then c - 2 more (a fan).
//   polygon string (polyListBytes from polyByteStart):
//     p (0: nothing), p plane masks; m as a big-endian U16, m point masks; q polygons, each a corner
//     count c, a mask, a plane number and c big-endian U16 point numbers.
//
// The level checked both strings of every hull when it was read.
#pragma once

#include "interior/interior.h"
#include "sceneGraph/collision/convex.h"

class InteriorConvex : public Convex
{
public:
   InteriorConvex() { mType = InteriorConvexType; }

   /// The hull's box scaled, then carried by the matrix.
   Box3F getBoundingBox(const MatrixF& matrix, const Point3F& scale) const override;
   /// The same with the owner's transform and scale.
   Box3F getBoundingBox() const override;
   /// The hull point farthest along the direction (the first of equals).
   Point3F support(const VectorF& direction) const override;
   /// The feature around the support point: its vertices carried by the matrix, its edges, and each
   /// face of three or more corners as a fan of triangles.
   void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features) override;
   /// The hull's polygons in the owner's space, without the planes, points and polygons whose masks
   /// meet none of the planes the list is interested in.
   void getPolyList(AbstractPolyList* list) override;

   Interior* interior = nullptr;
   /// Index into the hulls, or for a vehicle hull the complement of its index into the vehicle hulls.
   S32 hullId = 0;
   Box3F box; ///< the hull's box in interior space

private:
   /// The hull and the lists its strings and points index.
   struct HullView
   {
      const Interior::Hull& hull;
      Interior::HullSet set;
      const Point3F& point(U32 k) const { return set.points[set.hullPoints[hull.pointStart + k]]; }
   };
   HullView hullView() const;
   U32 supportIndex(const VectorF& direction) const;
};
