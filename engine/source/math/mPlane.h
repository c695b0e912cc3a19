// PlaneF: a plane as a normal (x, y, z) and d; the signed distance of a point p is n . p + d.
#pragma once

#include "math/mPoint.h"

class PlaneF : public Point3F
{
public:
   F32 d = 0.0f;

   enum Side
   {
      Front = 1,
      On = 0,
      Back = -1,
   };

   PlaneF() = default;
   PlaneF(F32 nx, F32 ny, F32 nz, F32 inD) : Point3F(nx, ny, nz), d(inD) {}
   /// The plane through a point with the given normal.
   PlaneF(const Point3F& point, const Point3F& normal) { set(point, normal); }
   PlaneF(const Point3F& p1, const Point3F& p2, const Point3F& p3) { setFromPoints(p1, p2, p3); }

   void set(F32 nx, F32 ny, F32 nz, F32 inD)
   {
      Point3F::set(nx, ny, nz);
      d = inD;
   }
   void set(const Point3F& point, const Point3F& normal)
   {
      Point3F::set(normal.x, normal.y, normal.z);
      d = -mDot(point, normal);
   }
   /// Normal normalise((p1 - p2) x (p3 - p2)), through p2.
   void setFromPoints(const Point3F& p1, const Point3F& p2, const Point3F& p3)
   {
      Point3F n = mCross(p1 - p2, p3 - p2);
      n.normalize();
      Point3F::set(n.x, n.y, n.z);
      d = -mDot(p2, n);
   }

   const Point3F& getNormal() const { return *this; }
   Point3F getPosition() const { return getNormal() * -d; }
   F32 distToPlane(const Point3F& p) const { return x * p.x + y * p.y + z * p.z + d; }
   /// Front at a distance of at least 0.005, Back at most -0.005, else On.
   Side whichSide(const Point3F& p) const
   {
      const F32 dist = distToPlane(p);
      if (dist >= 0.005f)
         return Front;
      if (dist <= -0.005f)
         return Back;
      return On;
   }
   /// Of a box given by its centre and three half axes: Front when it lies wholly in front (touching
   /// counts), Back when wholly behind, else On (it straddles). No tolerance band.
   Side whichSideBox(const Point3F& center, const Point3F& axisX, const Point3F& axisY, const Point3F& axisZ) const
   {
      const F32 radius = mFabs(mDot(getNormal(), axisX)) + mFabs(mDot(getNormal(), axisY)) +
                         mFabs(mDot(getNormal(), axisZ));
      const F32 dist = distToPlane(center);
      if (dist >= radius)
         return Front;
      if (dist <= -radius)
         return Back;
      return On;
   }
   /// Turns the plane around: negated normal and distance.
   void invert()
   {
      neg();
      d = -d;
   }
   /// The line where this plane meets other: dir is always written; false when the planes are
   /// (nearly) parallel, else point lies on both.
   bool intersectPlane(const PlaneF& other, Point3F& point, Point3F& dir) const;
};
