// Noise2D: the shuffled lattice, gradient noise with a smooth blend, and fractal sums.
#include "util/noise2d.h"

#include "console/console.h"
#include "math/mMathFn.h"

#include <utility>

// Gradient noise is computed from two tables that setSeed derives from one seed: a shuffled list
// of 0 to 255 and a unit vector per slot. getValue hashes the four lattice corners around a point
// through the shuffle, takes each corner's gradient contribution and blends the four. fBm sums
// getValue at doubling frequencies into a grid, and getMinMax finds the range of such a grid.
// These three only read the tables.
void Noise2D::setSeed(S32 seed)
{
   if (seed == mSeed)
      return;
   mSeed = seed;
   mRandom.setSeed(seed);

   for (U32 i = 0; i < TableSize; ++i)
   {
      mPermutation[i] = (S32)i;
      const F32 a = mRandom.randF();
      const F32 b = mRandom.randF();
      F32 gx = 2.0f * a - 1.0f, gy = 2.0f * b - 1.0f;
      const F32 len = mSqrt(gx * gx + gy * gy);
      if (len > 0.0f)
      {
         gx /= len;
         gy /= len;
      }
      else
         gx = 1.0f; // both draws exactly one half: any unit vector will do
      mGradient[i][0] = gx;
      mGradient[i][1] = gy;
   }

   // Swapping keeps the list a permutation, and the mask keeps the random index within 0 to 255.
   for (U32 j = 0; j < TableSize - 1; ++j)
      std::swap(mPermutation[TableSize - 1 - j], mPermutation[mRandom.randI() & (TableSize - 1)]);

   // The copies past slot 255 let getValue add two indices of up to 255 each (510 at most) without
   // wrapping the sum. The last two rounds read slots 256 and 257, which k = 0 and 1 have already
   // filled.
   for (U32 k = 0; k < TableSize + 2; ++k)
   {
      mPermutation[TableSize + k] = mPermutation[k];
      mGradient[TableSize + k][0] = mGradient[k][0];
      mGradient[TableSize + k][1] = mGradient[k][1];
   }
}

namespace
{
   // Truncates toward zero, saturating where the float has no 32-bit integer (NaN gives 0).
   S32 truncToS32(F32 v)
   {
      if (!(v > -2147483648.0f))
         return v != v ? 0 : S32_MIN;
      if (!(v < 2147483648.0f))
         return S32_MAX;
      return (S32)v;
   }

   F32 smooth(F32 t) { return t * t * (3.0f - 2.0f * t); }
}

F32 Noise2D::getValue(F32 x, F32 y, U32 period) const
{
   if (period < 1)
      period = 1;
   const S32 xi = truncToS32(x), yi = truncToS32(y);
   const F32 fx = x - (F32)xi, fy = y - (F32)yi;

   // Lattice indices stay below 256, so every table read below is in range.
   const S32 bx0 = mPermutation[((U32)xi & 255u) % period];
   // With a period of 4, x = 3.5 lies between columns 3 and 4 % 4 = 0, which is what makes the
   // noise repeat.
   const S32 bx1 = mPermutation[(((U32)xi + 1u) & 255u) % period];
   const S32 by0 = (S32)(((U32)yi & 255u) % period);
   const S32 by1 = (S32)((((U32)yi + 1u) & 255u) % period);

   const F32* g00 = mGradient[mPermutation[bx0 + by0]];
   const F32* g10 = mGradient[mPermutation[bx1 + by0]];
   const F32* g01 = mGradient[mPermutation[bx0 + by1]];
   const F32* g11 = mGradient[mPermutation[bx1 + by1]];

   const F32 u00 = g00[0] * fx + g00[1] * fy;
   const F32 u10 = g10[0] * (fx - 1.0f) + g10[1] * fy;
   const F32 u01 = g01[0] * fx + g01[1] * (fy - 1.0f);
   const F32 u11 = g11[0] * (fx - 1.0f) + g11[1] * (fy - 1.0f);

   const F32 sx = smooth(fx), sy = smooth(fy);
   const F32 a = u00 + sx * (u10 - u00);
   const F32 b = u01 + sx * (u11 - u01);
   return a + sy * (b - a);
}

void Noise2D::fBm(Vector<F32>& grid, U32 size, U32 interval, F32 roughness, F32 octaves) const
{
   if (size > MaxSize)
   {
      Con::errorf("Noise2D::fBm - grid size %u is larger than %u", size, MaxSize);
      return;
   }
   if (interval == 0)
      interval = 1;
   else if (interval > 127)
      interval = 128;
   octaves = mClampF(octaves, 1.0f, 5.0f);
   roughness = mClampF(roughness, 0.0f, 1.0f);

   F32 amplitude[6];
   // Octave i weighs 2 to the power -i * roughness: roughness 1 gives 1, 0.5, 0.25 and so on,
   // roughness 0 weighs the octaves equally.
   for (U32 i = 0; i < 6; ++i)
      amplitude[i] = mPow((F32)(1u << i), -roughness);

   const U32 count = size * size;
   if (grid.size() < count)
      grid.setSize(count);
   for (U32 i = 0; i < count; ++i)
      grid[i] = 0.0f;
   if (size == 0)
      return;

   const U32 stride = 1u << getBinLog2(size);
   F32 step = (F32)interval / (F32)size;
   U32 period = interval;
   // A fractional octave count rounds up: 2.5 runs i = 0, 1 and 2.
   for (U32 i = 0; (F32)i < octaves; ++i)
   {
      for (U32 j = 0; j < size; ++j)
         for (U32 k = 0; k < size; ++k)
            grid[j * stride + k] += amplitude[i] * getValue((F32)k * step, (F32)j * step, period);
      period *= 2;
      step *= 2.0f;
   }
}

void Noise2D::getMinMax(const Vector<F32>& grid, F32& min, F32& max, U32 size) const
{
   // The product needs 64 bits: 65536 * 65536 would wrap to 0 in 32.
   const U64 wanted = (U64)size * size;
   const U32 count = wanted < grid.size() ? (U32)wanted : grid.size();
   if (count == 0)
   {
      min = max = 0.0f;
      return;
   }
   min = max = grid[0];
   for (U32 i = 1; i < count; ++i)
   {
      min = getMin(min, grid[i]);
      max = getMax(max, grid[i]);
   }
}
