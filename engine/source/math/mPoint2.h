// Two-component points: integer (screen and grid positions), single and double precision.
#pragma once

#include "math/mMathFn.h"
#include "math/mMathRoutines.h"

// Provides small value types whose components start at zero and whose arithmetic works on each
// component separately. Binary operators return a new point, while the compound ones change the
// point and return it for chaining. The integer type computes everything inline; the
// floating-point types send normalisation through gMathRoutines, so that table must be filled
// before the call.
class Point2I
{
public:
   S32 x = 0;
   S32 y = 0;

   Point2I() = default;
   constexpr Point2I(S32 inX, S32 inY) : x(inX), y(inY) {}

   void set(S32 inX, S32 inY) { x = inX; y = inY; }
   // Each component is chosen on its own, so the result can be a corner that neither point had:
   // (3, 8) with (5, 2) becomes (3, 2).
   void setMin(const Point2I& p) { x = x < p.x ? x : p.x; y = y < p.y ? y : p.y; }
   void setMax(const Point2I& p) { x = x > p.x ? x : p.x; y = y > p.y ? y : p.y; }
   void neg() { x = -x; y = -y; }
   bool isZero() const { return x == 0 && y == 0; }

   bool operator==(const Point2I& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2I& p) const { return !(*this == p); }
   Point2I operator+(const Point2I& p) const { return Point2I(x + p.x, y + p.y); }
   Point2I operator-(const Point2I& p) const { return Point2I(x - p.x, y - p.y); }
   Point2I operator*(S32 s) const { return Point2I(x * s, y * s); }
   // Integer division truncates towards zero, so (-7, 7) / 2 is (-3, 3), not a floor; s must not
   // be 0.
   Point2I operator/(S32 s) const { return Point2I(x / s, y / s); }
   Point2I operator-() const { return Point2I(-x, -y); }
   Point2I& operator+=(const Point2I& p) { x += p.x; y += p.y; return *this; }
   Point2I& operator-=(const Point2I& p) { x -= p.x; y -= p.y; return *this; }
   Point2I& operator*=(S32 s) { x *= s; y *= s; return *this; }
   Point2I& operator/=(S32 s) { x /= s; y /= s; return *this; }
};

class Point2F
{
public:
   F32 x = 0.0f;
   F32 y = 0.0f;

   Point2F() = default;
   constexpr Point2F(F32 inX, F32 inY) : x(inX), y(inY) {}

   void set(F32 inX, F32 inY) { x = inX; y = inY; }
   void setMin(const Point2F& p) { x = x < p.x ? x : p.x; y = y < p.y ? y : p.y; }
   void setMax(const Point2F& p) { x = x > p.x ? x : p.x; y = y > p.y ? y : p.y; }
   void neg() { x = -x; y = -y; }
   // An exact test without tolerance: (1e-30, 0) does not count as zero, although its square
   // underflows to 0 in lenSquared.
   bool isZero() const { return x == 0.0f && y == 0.0f; }

   // Enough for comparing lengths, since it keeps their order without the square root.
   F32 lenSquared() const { return x * x + y * y; }
   F32 len() const { return mSqrt(x * x + y * y); }
   /// Unit length; the caller must not pass a zero vector.
   void normalize() { gMathRoutines.normalizePoint2F(*this); }
   void normalize(F32 length) { gMathRoutines.normalizePoint2FTo(*this, length); }
   void interpolate(const Point2F& a, const Point2F& b, F32 t)
   {
      // t is not clamped: from 2 to 10, t = 0.25 gives 4 and t = 1.5 runs on to 14. Either input
      // may be this point itself, since each line reads only the component it writes.
      x = a.x + (b.x - a.x) * t;
      y = a.y + (b.y - a.y) * t;
   }

   // Compares exactly, so results reached by different roundings can differ, and a point holding a
   // NaN is unequal even to itself.
   bool operator==(const Point2F& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2F& p) const { return !(*this == p); }
   Point2F operator+(const Point2F& p) const { return Point2F(x + p.x, y + p.y); }
   Point2F operator-(const Point2F& p) const { return Point2F(x - p.x, y - p.y); }
   Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
   Point2F operator/(F32 s) const { return Point2F(x / s, y / s); }
   Point2F operator-() const { return Point2F(-x, -y); }
   Point2F& operator+=(const Point2F& p) { x += p.x; y += p.y; return *this; }
   Point2F& operator-=(const Point2F& p) { x -= p.x; y -= p.y; return *this; }
   Point2F& operator*=(F32 s) { x *= s; y *= s; return *this; }
   Point2F& operator/=(F32 s) { x /= s; y /= s; return *this; }
};

// The double-precision counterpart has a smaller set of operators, and nothing here converts
// between it and Point2F.
class Point2D
{
public:
   F64 x = 0.0;
   F64 y = 0.0;

   Point2D() = default;
   constexpr Point2D(F64 inX, F64 inY) : x(inX), y(inY) {}

   void set(F64 inX, F64 inY) { x = inX; y = inY; }
   F64 lenSquared() const { return x * x + y * y; }
   F64 len() const { return mSqrt(x * x + y * y); }
   void normalize() { gMathRoutines.normalizePoint2D(*this); }
   void normalize(F64 length) { gMathRoutines.normalizePoint2DTo(*this, length); }

   bool operator==(const Point2D& p) const { return x == p.x && y == p.y; }
   Point2D operator+(const Point2D& p) const { return Point2D(x + p.x, y + p.y); }
   Point2D operator-(const Point2D& p) const { return Point2D(x - p.x, y - p.y); }
   Point2D operator*(F64 s) const { return Point2D(x * s, y * s); }
};

// The member operator needs the point on the left; this overload allows 2.0f * p as well.
inline Point2F operator*(F32 s, const Point2F& p) { return p * s; }
// Zero for perpendicular vectors, as in (3, 4) and (-4, 3): -12 + 12. With b of unit length it is
// the signed length of a along b.
inline F32 mDot(const Point2F& a, const Point2F& b) { return a.x * b.x + a.y * b.y; }
/// The two-dimensional cross product a.x b.y - a.y b.x.
inline F32 mCross(const Point2F& a, const Point2F& b) { return a.x * b.y - a.y * b.x; }
