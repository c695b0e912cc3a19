// The polynomial solvers against numpy.roots, and their degenerate cases.
#include "math/mSolver.h"
#include "math/numpyReference.h"

#include <gtest/gtest.h>

namespace
{
   U32 solve(const std::string& kind, const std::vector<double>& c, F32* x)
   {
      if (kind == "quadratic")
         return mSolveQuadratic((F32)c[0], (F32)c[1], (F32)c[2], x);
      if (kind == "cubic")
         return mSolveCubic((F32)c[0], (F32)c[1], (F32)c[2], (F32)c[3], x);
      return mSolveQuartic((F32)c[0], (F32)c[1], (F32)c[2], (F32)c[3], (F32)c[4], x);
   }
}

TEST(Solvers, RootsMatchNumpy)
{
   for (const char* kind : {"quadratic", "cubic", "quartic"})
      for (const ReferenceCase& c : referenceCases(kind))
      {
         F32 x[4] = {-999, -999, -999, -999};
         const U32 count = solve(kind, c.in, x);
         std::string coeffs;
         for (double v : c.in)
            coeffs += std::to_string(v) + " ";
         ASSERT_EQ(count, (U32)c.out[0]) << kind << " " << coeffs;
         for (U32 i = 0; i < count; ++i)
            EXPECT_NEAR(x[i], c.out[1 + i], 2e-3) << kind << " " << coeffs << "root " << i;
         for (U32 i = count; i < 4; ++i)
            EXPECT_EQ(x[i], -999.0f) << "slots beyond the count stay untouched";
      }
}

TEST(Solvers, DegenerateQuadratics)
{
   struct Case
   {
      F32 a, b, c;
      U32 count;
      F32 x0, x1;
   } cases[] = {
      {1, -2, 1, 1, 1, 0},   // double root
      {1, 0, -4, 2, -2, 2},
      {0, 2, -4, 1, 2, 0},   // linear
      {0, 0, 1, 0, 0, 0},    // no equation
      {1e-7f, 2, -4, 1, 2, 0}, // a counts as zero
      {1, 0, 4, 0, 0, 0},    // complex pair
   };
   for (const Case& c : cases)
   {
      F32 x[2] = {0, 0};
      ASSERT_EQ(mSolveQuadratic(c.a, c.b, c.c, x), c.count) << c.a << " " << c.b << " " << c.c;
      if (c.count > 0)
      {
         EXPECT_FLOAT_EQ(x[0], c.x0);
      }
      if (c.count > 1)
      {
         EXPECT_FLOAT_EQ(x[1], c.x1);
      }
   }
}

TEST(Solvers, DegenerateCubicsAndQuartics)
{
   F32 x[4];
   ASSERT_EQ(mSolveCubic(1, -6, 11, -6, x), 3u);
   EXPECT_NEAR(x[0], 1.0f, 1e-4);
   EXPECT_NEAR(x[1], 2.0f, 1e-4);
   EXPECT_NEAR(x[2], 3.0f, 1e-4);

   ASSERT_EQ(mSolveCubic(1, 0, 0, 0, x), 1u); // triple root 0
   EXPECT_EQ(x[0], 0.0f);

   ASSERT_EQ(mSolveCubic(1, -4, 5, -2, x), 2u); // (x - 1)^2 (x - 2)
   EXPECT_NEAR(x[0], 1.0f, 1e-3);
   EXPECT_NEAR(x[1], 2.0f, 1e-3);

   ASSERT_EQ(mSolveCubic(0, 1, -3, 2, x), 2u); // falls to the quadratic
   EXPECT_NEAR(x[0], 1.0f, 1e-5);
   EXPECT_NEAR(x[1], 2.0f, 1e-5);

   ASSERT_EQ(mSolveQuartic(0, 1, -6, 11, -6, x), 3u); // falls to the cubic
   EXPECT_NEAR(x[2], 3.0f, 1e-4);

   ASSERT_EQ(mSolveQuartic(1, 0, -1, 0, 0, x), 3u + 1u); // x^2 (x^2 - 1): r = 0 adds the root 0 again
   EXPECT_NEAR(x[0], -1.0f, 1e-5);
   EXPECT_NEAR(x[3], 1.0f, 1e-5);
}
