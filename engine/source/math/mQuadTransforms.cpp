// QuadTransform: the inverse solves the bilinear mapping's quadratic in u and keeps the root inside.
#include "math/mQuadTransforms.h"

// Maps between the unit square and a quadrilateral. The setup stores the mapping's vectors and
// their cross products; the forward direction evaluates the mapping directly, while the inverse
// uses the stored products to solve for u first and derives v from it. The corners must be set
// before either direction is of use.
void QuadTransform::set(const Point2F& a, const Point2F& b, const Point2F& c, const Point2F& d)
{
   mA = a;
   mE = b - a;
   mF = d - a;
   mG = a + c - b - d;
   mC0 = mCross(mE, mF);
   mC1 = mCross(mE, mG);
   mC2 = mCross(mF, mG);
}

Point2F QuadTransform::transform(const Point2F& uv) const
{
   return mA + mE * uv.x + mF * uv.y + mG * (uv.x * uv.y);
}

namespace
{
   // The sum of the squares by which u and v lie outside [0, 1].
   F32 outsideDistance(F32 u, F32 v)
   {
      auto outside = [](F32 t) {
         if (t < 0.0f)
            return t * t;
         if (t > 1.0f)
            return (t - 1.0f) * (t - 1.0f);
         return 0.0f;
      };
      return outside(u) + outside(v);
   }
}

Point2F QuadTransform::inverse(const Point2F& p) const
{
   const Point2F d = mA - p;
   const F32 o = d.x * mE.y - d.y * mE.x;
   const F32 m = d.x * mF.y - mF.x * d.y;
   const F32 k0 = m * mC0;
   const F32 k1 = mC0 * mC0 + mC1 * m - o * mC2;
   const F32 k2 = mC1 * mC0;
   auto partner = [&](F32 u) { return o / (u * mC1 + mC0); };
   const Point2F outside(F32_MAX, F32_MAX);

   // Without a usable quadratic term the equation is linear, as for a parallelogram, where mG is
   // 0. On the unit square, p = (0.25, 0.5) gives k0 = -0.25, k1 = 1 and o = 0.5, hence (0.25,
   // 0.5).
   if (mFabs(k2) < 0.001f)
   {
      const F32 u = -k0 / k1;
      const F32 v = partner(u);
      // The tolerance is on squared distance, so a parameter about 0.03 past an edge still passes
      // and is returned unclamped.
      return outsideDistance(u, v) <= 0.001f ? Point2F(u, v) : outside;
   }

   const F32 r = mSqrt(mFabs(k1 * k1 - 4.0f * k0 * k2));
   const F32 u1 = (-k1 - r) / (2.0f * k2);
   const F32 u2 = (r - k1) / (2.0f * k2);
   const F32 v1 = partner(u1), v2 = partner(u2);
   const F32 e1 = outsideDistance(u1, v1), e2 = outsideDistance(u2, v2);
   if (e1 == 0.0f)
      return Point2F(u1, v1);
   if (e2 == 0.0f)
      return Point2F(u2, v2);
   if (e1 > e2)
      return e2 <= 0.001f ? Point2F(u2, v2) : outside;
   return e1 <= 0.001f ? Point2F(u1, v1) : outside;
}
