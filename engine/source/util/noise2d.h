// Noise2D: two-dimensional gradient noise and its fractal sum over octaves into a square grid of
// floats (the terrain editor's noise brush and new terrains).
#pragma once

#include "core/util/tVector.h"
#include "math/mRandom.h"

class Noise2D
{
public:
   Noise2D() = default;

   /// Rebuilds the tables from the seed; nothing happens when the seed is the current one.
   void setSeed(S32 seed);
   S32 getSeed() const { return mSeed; }

   /// Gradient noise at (x, y), the lattice wrapping every period cells (a period below 1 counts as 1).
   F32 getValue(F32 x, F32 y, U32 period) const;
   /// Fills size x size values of the grid (grown to fit) with noise summed over octaves.
   void fBm(Vector<F32>& grid, U32 size, U32 interval, F32 roughness, F32 octaves = 5.0f) const;
   /// The smallest and largest of the grid's first size x size values.
   void getMinMax(const Vector<F32>& grid, F32& min, F32& max, U32 size) const;

   /// The largest grid side fBm accepts (size x size must fit in 32 bits).
   static constexpr U32 MaxSize = 65535;

private:
   static constexpr U32 TableSize = 256;

   S32 mPermutation[TableSize * 2 + 2] = {};
   F32 mGradient[TableSize * 2 + 2][2] = {};
   S32 mSeed = 0;
   MRandomLCG mRandom{0};
};
