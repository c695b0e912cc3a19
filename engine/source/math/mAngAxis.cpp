// AngAxisF conversions to and from quaternions and matrices.
#include "math/mAngAxis.h"

#include "math/mMatrix.h"
#include "math/mQuat.h"

AngAxisF& AngAxisF::set(const QuatF& q)
{
   // A normalised quaternion can carry |w| a rounding step above 1; acos of that would be NaN.
   angle = 2.0f * mAcos(mClampF(q.w, -1.0f, 1.0f));
   const F32 l = mSqrt(q.x * q.x + q.y * q.y + q.z * q.z);
   if (l == 0.0f)
      axis.set(1.0f, 0.0f, 0.0f);
   else
      axis.set(q.x / l, q.y / l, q.z / l);
   return *this;
}

AngAxisF& AngAxisF::set(const MatrixF& m)
{
   return set(QuatF(m));
}

MatrixF* AngAxisF::setMatrix(MatrixF* out) const
{
   return QuatF(axis, angle).setMatrix(out);
}
