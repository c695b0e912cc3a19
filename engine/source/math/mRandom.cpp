// The random generators, the default seed sequence and the global generator.
#include "math/mRandom.h"

#include "core/util/journal/journal.h"

namespace
{
   // The default seeds' sequence word; generators built at static initialisation draw from it, so it is
   // constant-initialised.
   constinit U32 seedSequence = 1376312589u;

   // One step of the minimal standard generator (Schrage's split), in wrapping 32-bit arithmetic.
   S32 parkMillerStep(S32 state)
   {
      if (state > 127773)
      {
         state = 16807 * (state % 127773) - 2836 * (state / 127773);
         if (state <= 0)
            state += 2147483647;
         return state;
      }
      const S32 product = (S32)((U32)16807u * (U32)state);
      return product % 2147483647;
   }
}

S32 MRandomGenerator::generateSeed()
{
   seedSequence = ((seedSequence * 22695477u + 1u) >> 16) & 0x7FFFu;
   return (S32)seedSequence;
}

U32 MRandomLCG::randI()
{
   mSeed = parkMillerStep(mSeed);
   return (U32)mSeed;
}

void MRandomR250::setSeed(S32 seed)
{
   mSeed = seed;
   mIndex = 0;
   S32 state = seed;
   for (U32& word : mBuffer)
   {
      state = parkMillerStep(state);
      word = (U32)state;
   }
   for (U32& word : mBuffer)
   {
      state = parkMillerStep(state);
      if ((U32)state > 0x40000000u)
         word |= 0x80000000u;
   }
   // Make 32 of the words linearly independent.
   U32 mask = 0xFFFFFFFFu;
   U32 bit = 0x80000000u;
   for (U32 k = 0; k < 32; ++k)
   {
      U32& word = mBuffer[3 + 7 * k];
      word = (word & mask) | bit;
      mask >>= 1;
      bit >>= 1;
   }
}

U32 MRandomR250::randI()
{
   const S32 j = mIndex;
   const U32 w = mBuffer[j] ^ mBuffer[(j + 103) % 250];
   mBuffer[j] = w;
   mIndex = j == 249 ? 0 : j + 1;
   return w >> 1;
}

MRandomLCG globalRandom;
S32 lastRandomSeed = 1376312589;

U32 randomIntInRange(U32 min, U32 max)
{
   const U32 span = max - min + 1u;
   // Over the whole 32-bit range the span wraps to 0: every value is in range.
   if (span == 0)
      return min + globalRandom.randI();
   return min + globalRandom.randI() % span;
}

F32 randomFloatInRange(F32 min, F32 max)
{
   return min + globalRandom.randF() * (max - min);
}

F32 randomFloat()
{
   return globalRandom.randF();
}

// The seed passes through the journal, so a played-back run draws the numbers of the recorded one.
void setGlobalRandomSeed(S32 seed)
{
   if (Journal::isPlaying())
   {
      U32 recorded = 0;
      if (Journal::getStream()->read(&recorded))
         seed = S32(recorded);
   }
   else if (Journal::isRecording())
      Journal::getStream()->write(U32(seed));
   lastRandomSeed = seed;
   globalRandom.setSeed(seed);
}
