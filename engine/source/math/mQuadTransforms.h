// Bilinear mappings of the unit square onto a quadrilateral: QuadTransform in 2D with its inverse, and
// BilinearQuad3F in 3D.
#pragma once

#include "math/mPoint.h"

/// P(u, v) = A + u E + v F + u v G, so A is (0, 0), B (1, 0), C (1, 1) and D (0, 1).
class QuadTransform
{
public:
   QuadTransform() = default;
   QuadTransform(const Point2F& a, const Point2F& b, const Point2F& c, const Point2F& d) { set(a, b, c, d); }

   void set(const Point2F& a, const Point2F& b, const Point2F& c, const Point2F& d);
   /// The point at (u, v).
   Point2F transform(const Point2F& uv) const;
   /// The (u, v) of a point; (F32_MAX, F32_MAX) when it lies outside the quadrilateral.
   Point2F inverse(const Point2F& p) const;

private:
   Point2F mA, mE, mF, mG;
   F32 mC0 = 0.0f, mC1 = 0.0f, mC2 = 0.0f;
};

class BilinearQuad3F
{
public:
   BilinearQuad3F() = default;
   BilinearQuad3F(const Point3F& c00, const Point3F& c10, const Point3F& c11, const Point3F& c01)
   {
      set(c00, c10, c11, c01);
   }

   void set(const Point3F& c00, const Point3F& c10, const Point3F& c11, const Point3F& c01)
   {
      mC00 = c00;
      mC10 = c10;
      mC11 = c11;
      mC01 = c01;
   }
   /// (1 - u)((1 - v) c00 + v c01) + u((1 - v) c10 + v c11).
   Point3F evaluate(F32 u, F32 v) const
   {
      return (mC00 * (1.0f - v) + mC01 * v) * (1.0f - u) + (mC10 * (1.0f - v) + mC11 * v) * u;
   }

private:
   Point3F mC00, mC10, mC11, mC01;
};
