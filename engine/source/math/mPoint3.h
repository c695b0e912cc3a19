// Three-component points in single and double precision (positions, directions, scales and Euler angles)
// and in integers.
#pragma once

#include "math/mMathFn.h"
#include "math/mMathRoutines.h"

// Stores three-component values and does the component-wise arithmetic inline: the plain operators
// return new points, the in-place ones change the object. Normalising and interpolating are handed
// to gMathRoutines, which writes its result into the point passed to it. The float point adds
// guarded variants for short vectors, because a length near zero gives no usable direction.
// Nothing here tracks whether a value is a position or a direction; callers must keep that
// straight.
class Point3F
{
public:
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;

   Point3F() = default;
   constexpr Point3F(F32 inX, F32 inY, F32 inZ) : x(inX), y(inY), z(inZ) {}
   constexpr explicit Point3F(F32 all) : x(all), y(all), z(all) {}

   void set(F32 inX, F32 inY, F32 inZ) { x = inX; y = inY; z = inZ; }
   void zero() { x = y = z = 0.0f; }
   // Run over a set of points, this and setMax build a bounding box, provided the start value is
   // one of the points: from the default (0, 0, 0), wholly positive points would leave the minimum
   // at 0.
   void setMin(const Point3F& p) { x = x < p.x ? x : p.x; y = y < p.y ? y : p.y; z = z < p.z ? z : p.z; }
   void setMax(const Point3F& p) { x = x > p.x ? x : p.x; y = y > p.y ? y : p.y; z = z > p.z ? z : p.z; }
   void neg() { x = -x; y = -y; z = -z; }
   /// Component-wise product.
   void convolve(const Point3F& p) { x *= p.x; y *= p.y; z *= p.z; }
   // Undoes convolve up to rounding. The divisors are not checked, so a zero in p yields infinity
   // or NaN in that component.
   void convolveInverse(const Point3F& p) { x /= p.x; y /= p.y; z /= p.z; }
   bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
   bool equal(const Point3F& p, F32 epsilon = POINT_EPSILON) const
   {
      // The comparison is strict and per component: an epsilon of 0 rejects even identical points,
      // and along a diagonal the points may lie further apart than epsilon.
      return mFabs(x - p.x) < epsilon && mFabs(y - p.y) < epsilon && mFabs(z - p.z) < epsilon;
   }

   F32 lenSquared() const { return x * x + y * y + z * z; }
   F32 len() const { return mSqrt(x * x + y * y + z * z); }
   /// 0 when the square of every component is at most POINT_EPSILON, else the length.
   F32 lenSafe() const
   {
      // Bounds the components one by one, so lenSquared can reach three times POINT_EPSILON and
      // the result still be 0.
      if (x * x <= POINT_EPSILON && y * y <= POINT_EPSILON && z * z <= POINT_EPSILON)
         return 0.0f;
      return len();
   }
   /// Unit length; the zero vector becomes (0, 0, 1).
   void normalize() { gMathRoutines.normalizePoint3F(*this); }
   /// Scaled to the given length; the caller must not pass a zero vector.
   void normalize(F32 length) { gMathRoutines.normalizePoint3FTo(*this, length); }
   /// Normalised only when its length exceeds POINT_EPSILON.
   void normalizeSafe()
   {
      const F32 l = len();
      // Compares the length itself, not squares as lenSafe does, and leaves a shorter vector as it
      // was, so the result need not have unit length.
      if (l > POINT_EPSILON)
         *this *= 1.0f / l;
   }
   /// this = a (1 - t) + b t.
   void interpolate(const Point3F& a, const Point3F& b, F32 t) { gMathRoutines.lerpPoint3F(a, b, t, *this); }

   // Every index other than 0 and 1 selects z, so an out-of-range index aliases z instead of
   // reaching past the point.
   F32& operator[](U32 i) { return i == 0 ? x : (i == 1 ? y : z); }
   F32 operator[](U32 i) const { return i == 0 ? x : (i == 1 ? y : z); }
   bool operator==(const Point3F& p) const { return x == p.x && y == p.y && z == p.z; }
   bool operator!=(const Point3F& p) const { return !(*this == p); }
   Point3F operator+(const Point3F& p) const { return Point3F(x + p.x, y + p.y, z + p.z); }
   Point3F operator-(const Point3F& p) const { return Point3F(x - p.x, y - p.y, z - p.z); }
   Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
   Point3F operator/(F32 s) const { return Point3F(x / s, y / s, z / s); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F& operator+=(const Point3F& p) { x += p.x; y += p.y; z += p.z; return *this; }
   Point3F& operator-=(const Point3F& p) { x -= p.x; y -= p.y; z -= p.z; return *this; }
   Point3F& operator*=(F32 s) { x *= s; y *= s; z *= s; return *this; }
   Point3F& operator/=(F32 s) { x /= s; y /= s; z /= s; return *this; }
};

class Point3D
{
public:
   F64 x = 0.0;
   F64 y = 0.0;
   F64 z = 0.0;

   Point3D() = default;
   constexpr Point3D(F64 inX, F64 inY, F64 inZ) : x(inX), y(inY), z(inZ) {}
   explicit Point3D(const Point3F& p) : x(p.x), y(p.y), z(p.z) {}

   void set(F64 inX, F64 inY, F64 inZ) { x = inX; y = inY; z = inZ; }
   F64 lenSquared() const { return x * x + y * y + z * z; }
   F64 len() const { return mSqrt(x * x + y * y + z * z); }
   void normalize() { gMathRoutines.normalizePoint3D(*this); }
   void normalize(F64 length) { gMathRoutines.normalizePoint3DTo(*this, length); }
   void interpolate(const Point3D& a, const Point3D& b, F64 t) { gMathRoutines.lerpPoint3D(a, b, t, *this); }
   Point3F toPoint3F() const { return Point3F((F32)x, (F32)y, (F32)z); }

   bool operator==(const Point3D& p) const { return x == p.x && y == p.y && z == p.z; }
   Point3D operator+(const Point3D& p) const { return Point3D(x + p.x, y + p.y, z + p.z); }
   Point3D operator-(const Point3D& p) const { return Point3D(x - p.x, y - p.y, z - p.z); }
   Point3D operator*(F64 s) const { return Point3D(x * s, y * s, z * s); }
};

/// A direction; the same type as a point.
typedef Point3F VectorF;

inline Point3F operator*(F32 s, const Point3F& p) { return p * s; }
inline F32 mDot(const Point3F& a, const Point3F& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline F64 mDot(const Point3D& a, const Point3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Perpendicular to both arguments, with a sign that depends on their order: (1, 0, 0) and (0, 1,
// 0) give (0, 0, 1), swapped they give (0, 0, -1). Parallel inputs give zero up to rounding.
inline Point3F mCross(const Point3F& a, const Point3F& b)
{
   return Point3F(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The product is complete in a temporary before out is written, so out may point at a or b; it
// must not be null.
inline void mCross(const Point3F& a, const Point3F& b, Point3F* out) { *out = mCross(a, b); }
inline Point3D mCross(const Point3D& a, const Point3D& b)
{
   return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

/// Three integers (shader constants of three ints).
class Point3I
{
public:
   S32 x = 0;
   S32 y = 0;
   S32 z = 0;

   Point3I() = default;
   constexpr Point3I(S32 inX, S32 inY, S32 inZ) : x(inX), y(inY), z(inZ) {}

   bool operator==(const Point3I& p) const { return x == p.x && y == p.y && z == p.z; }
   bool operator!=(const Point3I& p) const { return !(*this == p); }
};
