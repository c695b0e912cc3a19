// Four-component points: homogeneous points and four-vectors.
#pragma once

#include "math/mPoint3.h"

// Carries a fourth component beside the three of a point. The arithmetic treats w like the others,
// so adding two points with w = 1 gives w = 2, and no step divides by w. A default-built value has
// w = 0, so code that needs a position must set w itself.
class Point4F
{
public:
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 0.0f;

   Point4F() = default;
   constexpr Point4F(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}
   Point4F(const Point3F& p, F32 inW) : x(p.x), y(p.y), z(p.z), w(inW) {}

   void set(F32 inX, F32 inY, F32 inZ, F32 inW) { x = inX; y = inY; z = inZ; w = inW; }
   // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), so a projected point needs
   // its division done by the caller.
   Point3F asPoint3F() const { return Point3F(x, y, z); }
   void interpolate(const Point4F& a, const Point4F& b, F32 t)
   {
      // Each component is read before its own counterpart is written, so this may be a or b
      // itself.
      x = a.x + (b.x - a.x) * t;
      y = a.y + (b.y - a.y) * t;
      z = a.z + (b.z - a.z) * t;
      w = a.w + (b.w - a.w) * t;
   }

   F32& operator[](U32 i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
   F32 operator[](U32 i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
   bool operator==(const Point4F& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
   bool operator!=(const Point4F& p) const { return !(*this == p); }
   Point4F operator+(const Point4F& p) const { return Point4F(x + p.x, y + p.y, z + p.z, w + p.w); }
   Point4F operator-(const Point4F& p) const { return Point4F(x - p.x, y - p.y, z - p.z, w - p.w); }
   Point4F operator*(F32 s) const { return Point4F(x * s, y * s, z * s, w * s); }
};

inline F32 mDot(const Point4F& a, const Point4F& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

/// Four integers (shader constants of four ints).
class Point4I
{
public:
   S32 x = 0;
   S32 y = 0;
   S32 z = 0;
   S32 w = 0;

   Point4I() = default;
   constexpr Point4I(S32 inX, S32 inY, S32 inZ, S32 inW) : x(inX), y(inY), z(inZ), w(inW) {}

   bool operator==(const Point4I& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
   bool operator!=(const Point4I& p) const { return !(*this == p); }
};
