// Box3F: an axis-aligned box from its minimum and maximum corners; the centre is (min + max) / 2.
#pragma once

#include "math/mPoint.h"

class MatrixF;

class Box3F
{
public:
   Point3F minExtents;
   Point3F maxExtents;

   Box3F() = default;
   Box3F(const Point3F& min, const Point3F& max) : minExtents(min), maxExtents(max) {}
   Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax)
      : minExtents(xMin, yMin, zMin), maxExtents(xMax, yMax, zMax)
   {
   }

   void set(const Point3F& min, const Point3F& max)
   {
      minExtents = min;
      maxExtents = max;
   }
   /// A box of the given size around the origin.
   void set(const Point3F& size)
   {
      minExtents = size * -0.5f;
      maxExtents = size * 0.5f;
   }

   F32 len_x() const { return maxExtents.x - minExtents.x; }
   F32 len_y() const { return maxExtents.y - minExtents.y; }
   F32 len_z() const { return maxExtents.z - minExtents.z; }
   Point3F getExtents() const { return maxExtents - minExtents; }
   Point3F getCenter() const { return (minExtents + maxExtents) * 0.5f; }
   void getCenter(Point3F* out) const { *out = getCenter(); }
   bool isValidBox() const
   {
      return minExtents.x <= maxExtents.x && minExtents.y <= maxExtents.y && minExtents.z <= maxExtents.z;
   }

   /// Whether the point lies inside or on the box.
   bool isContained(const Point3F& p) const
   {
      return p.x >= minExtents.x && p.x <= maxExtents.x && p.y >= minExtents.y && p.y <= maxExtents.y &&
             p.z >= minExtents.z && p.z <= maxExtents.z;
   }
   bool isContained(const Box3F& b) const { return isContained(b.minExtents) && isContained(b.maxExtents); }
   /// Whether the two boxes share any point (touching counts).
   bool isOverlapped(const Box3F& b) const
   {
      return b.minExtents.x <= maxExtents.x && b.maxExtents.x >= minExtents.x &&
             b.minExtents.y <= maxExtents.y && b.maxExtents.y >= minExtents.y &&
             b.minExtents.z <= maxExtents.z && b.maxExtents.z >= minExtents.z;
   }
   /// Squared distance from the point to the nearest point of the box; 0 inside.
   F32 getSqDistanceToPoint(const Point3F& p) const
   {
      F32 sum = 0.0f;
      const F32 v[3] = {p.x, p.y, p.z};
      const F32 lo[3] = {minExtents.x, minExtents.y, minExtents.z};
      const F32 hi[3] = {maxExtents.x, maxExtents.y, maxExtents.z};
      for (U32 i = 0; i < 3; ++i)
      {
         const F32 d = v[i] < lo[i] ? lo[i] - v[i] : v[i] > hi[i] ? v[i] - hi[i] : 0.0f;
         sum += d * d;
      }
      return sum;
   }
   /// Grows the box to take in the point.
   void extend(const Point3F& p)
   {
      minExtents.setMin(p);
      maxExtents.setMax(p);
   }
   /// Grows the box to take in the other box.
   void intersect(const Box3F& b)
   {
      minExtents.setMin(b.minExtents);
      maxExtents.setMax(b.maxExtents);
   }

   /// Slab test of the segment start-end: on a hit, t in [0, 1] and the entered face's outward normal
   /// (t = 0 and the zero normal when start is inside).
   bool collideLine(const Point3F& start, const Point3F& end, F32& t, Point3F& normal) const;
   bool collideLine(const Point3F& start, const Point3F& end) const;
   /// Separating-axis test against a box of the given half extents placed by transform (its columns
   /// are the box axes, its translation the centre).
   bool collideOrientedBox(const Point3F& halfExtents, const MatrixF& transform) const;

   bool operator==(const Box3F& b) const { return minExtents == b.minExtents && maxExtents == b.maxExtents; }
   bool operator!=(const Box3F& b) const { return !(*this == b); }
};
