// PackedQuat: a rotation stored in four 16-bit components (each the float component times 32767), the
// form of every rotation a shape keeps: default node rotations, keyframes and ground frames.
#pragma once

#include "math/mQuat.h"

#include <cmath>

struct PackedQuat
{
   static constexpr F32 Scale = 32767.0f;

   S16 x = 0;
   S16 y = 0;
   S16 z = 0;
   S16 w = S16(Scale);

   PackedQuat() = default;
   PackedQuat(S16 inX, S16 inY, S16 inZ, S16 inW) : x(inX), y(inY), z(inZ), w(inW) {}
   explicit PackedQuat(const QuatF& q) { set(q); }

   /// Each component times 32767 in double precision, truncated toward zero; the low 16 bits are kept, so
   /// a component just past 1 wraps as the stored form always has.
   PackedQuat& set(const QuatF& q)
   {
      x = pack(q.x);
      y = pack(q.y);
      z = pack(q.z);
      w = pack(q.w);
      return *this;
   }
   QuatF toFloatQuat() const { return QuatF(x / Scale, y / Scale, z / Scale, w / Scale); }
   bool operator==(const PackedQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
   bool operator!=(const PackedQuat& o) const { return !(*this == o); }

private:
   static S16 pack(F32 component)
   {
      const double scaled = double(component) * 32767.0;
      // Not a number, or too large for any rotation: nothing sensible to keep.
      if (!(std::fabs(scaled) < 2147483648.0))
         return 0;
      return S16(U16(U32(S32(scaled)) & 0xFFFFu));
   }
};
static_assert(sizeof(PackedQuat) == 8, "stored as four 16-bit values");
