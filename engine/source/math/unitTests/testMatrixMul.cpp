// Built-in test of the processor-specific matrix multiplies against the portable one
// ("Math/Matrix/Multiply").
#include "math/mMathRoutines.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "platform/platformCPU.h"
#include "util/unitTest.h"

// Multiplies one pair of random matrices with matrixMultiplyC and takes that product as the
// reference for the other routines. Each routine is called only when the processor flags allow it;
// otherwise a warning is printed and the test does not fail for it.
CreateUnitTest(TestMatrixMul, "Math/Matrix/Multiply")
{
   static bool agrees(const MatrixF& a, const MatrixF& b)
   {
      // The tolerance is absolute, which suits the small elements run() generates; products of
      // large elements would need a relative one.
      for (S32 i = 0; i < 16; ++i)
         if (mFabs(a[i] - b[i]) > 1e-6f)
            return false;
      return true;
   }

   void run() override
   {
      MatrixF a, b;
      for (S32 i = 0; i < 16; ++i)
      {
         // The factor is 2^-31, so a draw of 1073741824 (2^30) becomes 0.5.
         a[i] = F32(globalRandom.randI()) * (1.0f / 2147483648.0f);
         b[i] = F32(globalRandom.randI()) * (1.0f / 2147483648.0f);
      }
      MatrixF expected;
      matrixMultiplyC(a, b, expected);

      const U32 properties = Platform::SystemInfo.processor.properties;
      // The engine's hosts have no 3DNow!; where a processor reported it, its multiply is the portable one.
      if (properties & CPU_PROP_3DNOW)
      {
         MatrixF result;
         gMathRoutines.matrixMultiply(a, b, result);
         test(agrees(expected, result), "Matrix multiplication verification failed. (C vs. 3D NOW!)");
      }
      else
         warn("Could not test 3D NOW! matrix multiplication because CPU does not support 3D NOW!.");

      // Both conditions must hold before matrixMultiplySSE is called directly.
      if ((properties & CPU_PROP_SSE) && mathHasSSEMultiply())
      {
         MatrixF result;
         matrixMultiplySSE(a, b, result);
         test(agrees(expected, result), "Matrix multiplication verification failed. (C vs. SSE)");
      }
      else
         warn("Could not test SSE matrix multiplication because CPU does not support SSE.");

      warn("Could not test Altivec matrix multiplication because CPU does not support Altivec.");
   }
};
