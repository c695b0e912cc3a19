// MatrixF operations that do not go through the routine table.
#include "math/mMatrix.h"

#include "math/mBox.h"

namespace
{
   // Determinant of the 3x3 left when row r and column c of a 4x4 are removed.
   F32 minor3(const F32* m, S32 r, S32 c)
   {
      F32 k[9];
      S32 n = 0;
      for (S32 i = 0; i < 4; ++i)
      {
         if (i == r)
            continue;
         for (S32 j = 0; j < 4; ++j)
            if (j != c)
               k[n++] = m[i * 4 + j];
      }
      return k[0] * (k[4] * k[8] - k[5] * k[7]) - k[1] * (k[3] * k[8] - k[5] * k[6]) +
             k[2] * (k[3] * k[7] - k[4] * k[6]);
   }
}

bool MatrixF::fullInverse()
{
   F32 cofactor[16];
   for (S32 r = 0; r < 4; ++r)
      for (S32 c = 0; c < 4; ++c)
      {
         const F32 sign = ((r + c) & 1) ? -1.0f : 1.0f;
         cofactor[r * 4 + c] = sign * minor3(m, r, c);
      }
   const F32 det = m[0] * cofactor[0] + m[1] * cofactor[1] + m[2] * cofactor[2] + m[3] * cofactor[3];
   if (mFabs(det) < 0.00001f)
      return false;
   // The inverse is the transposed cofactor matrix over the determinant.
   for (S32 r = 0; r < 4; ++r)
      for (S32 c = 0; c < 4; ++c)
         m[r * 4 + c] = cofactor[c * 4 + r];
   scaleAll(1.0f / det);
   return true;
}

void MatrixF::transposeTo(MatrixF& out) const
{
   if (&out == this)
   {
      out.transpose();
      return;
   }
   for (S32 r = 0; r < 4; ++r)
      for (S32 c = 0; c < 4; ++c)
         out.m[c * 4 + r] = m[r * 4 + c];
}

void MatrixF::toEuler(Point3F& out) const
{
   // Rounding can push |m6| just past 1; asin of that would be NaN.
   out.x = mAsin(mClampF(m[6], -1.0f, 1.0f));
   if (mCos(out.x) == 0.0f)
   {
      out.y = 0.0f;
      out.z = mAtan(m[1], m[0]);
   }
   else
   {
      out.y = mAtan(-m[2], m[10]);
      out.z = mAtan(-m[4], m[5]);
   }
}

void MatrixF::mul(Box3F& box) const
{
   gMathRoutines.transformBox(*this, box.minExtents, box.maxExtents);
}
