// Noise2D: seeding, lattice values, octave sums and the clamps.
#include "math/mMathFn.h"
#include "util/noise2d.h"

#include <gtest/gtest.h>

TEST(Noise2D, TheSameSeedGivesTheSameNoise)
{
   Noise2D a, b;
   a.setSeed(1234);
   b.setSeed(1234);
   Vector<F32> ga, gb;
   a.fBm(ga, 32, 12, 0.5f, 4.0f);
   b.fBm(gb, 32, 12, 0.5f, 4.0f);
   ASSERT_EQ(ga.size(), 32u * 32u);
   EXPECT_TRUE(ga == gb);

   // Seeding again with the current seed keeps the generator's tables as they are.
   a.setSeed(1234);
   Vector<F32> again;
   a.fBm(again, 32, 12, 0.5f, 4.0f);
   EXPECT_TRUE(again == ga);

   Noise2D c;
   c.setSeed(99);
   Vector<F32> gc;
   c.fBm(gc, 32, 12, 0.5f, 4.0f);
   EXPECT_FALSE(gc == ga);
}

TEST(Noise2D, ValuesAtLatticePointsAreZeroAndBetweenThemBounded)
{
   Noise2D n;
   n.setSeed(42);
   for (int x = -3; x < 20; x += 3)
      for (int y = 0; y < 20; y += 4)
         EXPECT_EQ(n.getValue((F32)x, (F32)y, 16), 0.0f);
   bool nonZero = false;
   for (F32 x = 0.1f; x < 8.0f; x += 0.37f)
   {
      const F32 v = n.getValue(x, x * 0.7f + 0.2f, 16);
      EXPECT_LE(mFabs(v), 1.0f);
      nonZero |= v != 0.0f;
   }
   EXPECT_TRUE(nonZero);
   // The lattice wraps every period cells.
   EXPECT_NEAR(n.getValue(0.3f, 0.6f, 4), n.getValue(4.3f, 0.6f, 4), 1e-5);
   // Outlandish coordinates and a zero period only ever index inside the tables (the sanitizers watch).
   (void)n.getValue(3e20f, -7e12f, 0);
   (void)n.getValue(-1.5f, 1e30f, 1);
}

TEST(Noise2D, OctavesAreSummedWithFallingAmplitudes)
{
   Noise2D n;
   n.setSeed(7);
   const U32 size = 64;
   Vector<F32> grid;
   n.fBm(grid, size, 12, 1.0f, 5.0f);

   const F32 amplitudes[5] = {1.0f, 0.5f, 0.25f, 0.125f, 0.0625f};
   for (U32 j = 0; j < size; j += 9)
      for (U32 k = 0; k < size; k += 7)
      {
         F32 expected = 0.0f;
         F32 step = 12.0f / size;
         U32 period = 12;
         for (F32 a : amplitudes)
         {
            expected += a * n.getValue((F32)k * step, (F32)j * step, period);
            period *= 2;
            step *= 2.0f;
         }
         EXPECT_NEAR(grid[j * size + k], expected, 1e-6) << j << " " << k;
      }

   F32 lo, hi;
   n.getMinMax(grid, lo, hi, size);
   EXPECT_LT(lo, hi);
   for (F32 v : grid)
   {
      EXPECT_GE(v, lo);
      EXPECT_LE(v, hi);
   }
}

TEST(Noise2D, OctavesAndRoughnessAreClamped)
{
   Noise2D n;
   n.setSeed(5);
   auto grid = [&](F32 roughness, F32 octaves) {
      Vector<F32> g;
      n.fBm(g, 16, 8, roughness, octaves);
      return g;
   };
   EXPECT_TRUE(grid(0.5f, 0.0f) == grid(0.5f, 1.0f));
   EXPECT_TRUE(grid(0.5f, 9.0f) == grid(0.5f, 5.0f));
   EXPECT_TRUE(grid(3.0f, 3.0f) == grid(1.0f, 3.0f));
   EXPECT_TRUE(grid(0.5f, 2.5f) == grid(0.5f, 3.0f)); // 2.5 octaves run three passes

   Vector<F32> small;
   small.setSize(4);
   n.fBm(small, 8, 0, 0.5f, 2.0f); // interval 0 counts as 1; the grid grows to fit
   EXPECT_EQ(small.size(), 64u);
}

TEST(Noise2D, AnUnseededGeneratorReadsOnlyItsZeroedTables)
{
   Noise2D n;
   n.setSeed(0); // already the current seed: the tables stay unbuilt
   EXPECT_EQ(n.getValue(1.5f, 2.5f, 8), 0.0f);
}
