// The polynomial solvers against numpy.roots, and their degenerate cases.
#include "math/mRandom.h"
#include "math/mSolver.h"
#include "support/numpyReference.h"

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

TEST(Solvers, QuarticsWithADoubleRootBesideAComplexPair)
{
   // (x - 0.5)^2 (x^2 + 1): the resolvent's smallest root is double and gives no real factors; a larger
   // one does.
   F32 x[4] = {-999, -999, -999, -999};
   const U32 count = mSolveQuartic(1, -1, 1.25f, -1, 0.25f, x);
   ASSERT_GE(count, 1u);
   for (U32 i = 0; i < count; ++i)
      EXPECT_NEAR(x[i], 0.5f, 1e-3);

   // Next to a double root of the resolvent its slope nearly vanishes; polishing that root must not throw
   // it far away and factor with a value that is no root (these gave -1.46, -9.2 and 0.57, 4.34).
   struct Case
   {
      F32 b, c, d, e, root;
   } cases[] = {
      {1.28666449f, 4.42436934f, 2.59006834f, 0.407475859f, -0.3229f},
      {2.4408052f, 0.733284473f, -0.597799301f, 0.630991518f, -1.5262f},
      {-1.37455249f, -4.94421053f, 2.5833323f, 9.66962624f, 2.0731f},
   };
   for (const Case& c : cases)
   {
      const U32 n = mSolveQuartic(1, c.b, c.c, c.d, c.e, x);
      for (U32 i = 0; i < n; ++i)
         EXPECT_NEAR(x[i], c.root, 1e-2) << c.b << " " << c.c << " " << c.d << " " << c.e;
   }

   // Any (x - a)^2 times a complex pair: what comes back is a, never a root from wrong factors.
   MRandomLCG random(4242);
   U32 found = 0;
   for (int i = 0; i < 2000; ++i)
   {
      const F64 a = random.randF() * 6 - 3, re = random.randF() * 6 - 3, im = 0.3 + random.randF() * 1.7;
      const F64 c2 = -2 * re, c0 = re * re + im * im;
      const U32 n = mSolveQuartic(1, (F32)(c2 - 2 * a), (F32)(c0 - 2 * a * c2 + a * a), (F32)(-2 * a * c0 + a * a * c2),
                                  (F32)(a * a * c0), x);
      found += n > 0;
      for (U32 k = 0; k < n; ++k)
         ASSERT_NEAR(x[k], a, 5e-2) << "a " << a << " pair " << re << " +- " << im << "i";
   }
   EXPECT_GT(found, 1000u); // in single precision a double root may round to a close complex pair
}
