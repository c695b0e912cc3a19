// The SSE matrix multiply: each output row is the sum of B's rows weighted by A's row, added in the
// same order as the C routine so both give the same floats.
#include "math/mMathRoutines.h"

#include "math/mMatrix.h"

#if defined(__SSE__)
#include <xmmintrin.h>

namespace
{
   void matrixMultiplySSEImpl(const MatrixF& ma, const MatrixF& mb, MatrixF& out)
   {
      const F32* a = ma.m;
      const F32* b = mb.m;
      const __m128 b0 = _mm_loadu_ps(b);
      const __m128 b1 = _mm_loadu_ps(b + 4);
      const __m128 b2 = _mm_loadu_ps(b + 8);
      const __m128 b3 = _mm_loadu_ps(b + 12);
      __m128 rows[4];
      for (S32 r = 0; r < 4; ++r)
      {
         __m128 sum = _mm_mul_ps(_mm_set1_ps(a[r * 4]), b0);
         sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(a[r * 4 + 1]), b1));
         sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(a[r * 4 + 2]), b2));
         sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(a[r * 4 + 3]), b3));
         rows[r] = sum;
      }
      for (S32 r = 0; r < 4; ++r)
         _mm_storeu_ps(out.m + r * 4, rows[r]);
   }
}

void MathRoutines::installSSE()
{
   gMathRoutines.matrixMultiply = matrixMultiplySSEImpl;
   gMathRoutines.matrixMultiplyB = matrixMultiplySSEImpl;
}

void matrixMultiplySSE(const MatrixF& a, const MatrixF& b, MatrixF& out)
{
   matrixMultiplySSEImpl(a, b, out);
}

bool mathHasSSEMultiply()
{
   return true;
}

#else

void MathRoutines::installSSE()
{
}

void matrixMultiplySSE(const MatrixF& a, const MatrixF& b, MatrixF& out)
{
   matrixMultiplyC(a, b, out);
}

bool mathHasSSEMultiply()
{
   return false;
}

#endif
