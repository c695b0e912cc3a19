// The triangle-tree kit's two queries over a built Opcode::Model: which triangles meet a box, and which
// triangle a ray meets first. Each query walks the tree and tests the triangles it reaches exactly, so the
// answers are those of a plain loop over every triangle (the tree only skips what cannot be met).
#pragma once

#include "core/util/tVector.h"
#include "math/mPoint3.h"
#include "ts/opcode/opcodeModel.h"

namespace Opcode
{
   /// A box by its centre and half extents.
   struct CollisionAABB
   {
      Point3F center;
      Point3F extents;
   };

   /// What one box query touched: triangle indices in ascending order.
   struct AABBCache
   {
      Vector<U32> touched;
   };

   class AABBCollider
   {
   public:
      /// Fills the cache with every triangle that meets the box, touching included (a separating-axis
      /// test of triangle against box). False, with the cache empty, when the model has no tree or the
      /// box has a negative or NaN extent.
      bool collide(AABBCache& cache, const CollisionAABB& box, const Model& model) const;
   };

   /// One triangle a ray met: its index, the distance along the unit direction and the barycentric
   /// coordinates of the hit (weights of the second and third corner).
   struct CollisionFace
   {
      U32 faceIndex;
      F32 distance;
      F32 u, v;
   };

   class RayCollider
   {
   public:
      void setMaxDistance(F32 distance) { mMaxDistance = distance; }

      /// Finds the nearest triangle that the ray from origin along the unit direction meets within the
      /// maximum distance, counting only triangles met from the side their record-order normal
      /// ((c1 - c0) x (c2 - c0)) faces; of equal distances, the lowest index. faces then holds that one
      /// face, or none. False when the model has no tree.
      bool collide(const Point3F& origin, const Point3F& direction, const Model& model,
                   Vector<CollisionFace>& faces) const;

   private:
      F32 mMaxDistance = 3.4028235e38f;
   };

   /// The exact tests the colliders apply to each triangle they reach, in double precision.
   /// Whether the triangle meets the box (centre, half extents); touching counts, NaN never meets.
   bool triangleMeetsBox(const Point3F& a, const Point3F& b, const Point3F& c, const Point3F& center,
                         const Point3F& extents);
   /// Whether the ray meets the triangle from the front of (b - a) x (c - a) at a distance in
   /// [0, maxDistance]; distance and barycentric weights on a hit.
   bool rayMeetsTriangle(const Point3F& origin, const Point3F& direction, const Point3F& a, const Point3F& b,
                         const Point3F& c, F64 maxDistance, F64& distance, F64& u, F64& v);
}
