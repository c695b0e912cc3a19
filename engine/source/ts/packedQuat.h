// PackedQuat: a rotation stored in four 16-bit components (each the float component times 32767), the
// form of every rotation a shape keeps: default node rotations, keyframes and ground frames.
#pragma once

#include "math/mQuat.h"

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

   PackedQuat& set(const QuatF& q)
   {
      x = S16(q.x * Scale);
      y = S16(q.y * Scale);
      z = S16(q.z * Scale);
      w = S16(q.w * Scale);
      return *this;
   }
   QuatF getQuatF() const { return QuatF(x / Scale, y / Scale, z / Scale, w / Scale); }
   bool operator==(const PackedQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
   bool operator!=(const PackedQuat& o) const { return !(*this == o); }
};
static_assert(sizeof(PackedQuat) == 8, "stored as four 16-bit values");
