// Rotation interpolation and node scales.
#include "ts/tsTransform.h"

void ArbitraryScale::interpolate(const ArbitraryScale& a, const ArbitraryScale& b, F32 t, ArbitraryScale& out)
{
   TSTransform::interpolateQuat(a.rotation, b.rotation, t, out.rotation);
   out.factors.x = a.factors.x + t * (b.factors.x - a.factors.x);
   out.factors.y = a.factors.y + t * (b.factors.y - a.factors.y);
   out.factors.z = a.factors.z + t * (b.factors.z - a.factors.z);
}

namespace TSTransform
{
   void interpolateQuat(const QuatF& a, const QuatF& b, F32 t, QuatF& out)
   {
      // q and -q are one rotation: start from the one nearer b, or the halfway point of a rotation and
      // its negation would be zero.
      QuatF from = a;
      if (a.dot(b) < 0.0f)
         from.set(-a.x, -a.y, -a.z, -a.w);
      const F32 x = from.x + t * (b.x - from.x);
      const F32 y = from.y + t * (b.y - from.y);
      const F32 z = from.z + t * (b.z - from.z);
      const F32 w = from.w + t * (b.w - from.w);
      // Two fits of 1 / sqrt(l) over the squared lengths a blend of unit rotations gives.
      const F32 l = x * x + y * y + z * z + w * w;
      const F32 k = l < 0.857f ? l * (l * 0.699368f - 1.819985f) + 2.126369f
                               : l * (l * 0.454012f - 1.403517f) + 1.949542f;
      out.set(x * k, y * k, z * k, w * k);
   }

   void applyUniformScale(F32 s, MatrixF& m)
   {
      m.scale(Point3F(s, s, s));
   }

   void applyAlignedScale(const Point3F& s, MatrixF& m)
   {
      m.scale(s);
   }

   void applyArbitraryScale(const ArbitraryScale& s, MatrixF& m)
   {
      MatrixF rotation;
      s.rotation.setMatrix(&rotation);
      MatrixF inverse = rotation;
      inverse.inverse();
      MatrixF scaled = rotation;
      scaled.scale(s.factors);
      m.mul(scaled);
      m.mul(inverse);
   }
}
