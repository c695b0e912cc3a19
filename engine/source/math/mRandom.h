// Deterministic random number generators: the minimal standard (Park-Miller) generator and R250.
// A generator built without a seed takes the next value of a process-wide seed sequence, so default
// seeds depend only on the order in which generators are constructed.
#pragma once

#include "platform/types.h"

class MRandomGenerator
{
public:
   virtual ~MRandomGenerator() = default;
   virtual void setSeed(S32 seed) = 0;
   virtual U32 randI() = 0;
   /// randI as an unsigned value times 2^-31.
   virtual F32 randF() { return (F32)randI() * (1.0f / 2147483648.0f); }

protected:
   /// The next value of the process-wide seed sequence.
   static S32 generateSeed();
};

/// Park-Miller: state = 16807 state mod (2^31 - 1). A seed of 0 stays 0; a negative seed keeps the state
/// negative (randF is then at least 1).
class MRandomLCG : public MRandomGenerator
{
public:
   MRandomLCG() { setSeed(generateSeed()); }
   explicit MRandomLCG(S32 seed) { setSeed(seed); }

   void setSeed(S32 seed) override { mSeed = seed; }
   U32 randI() override;
   S32 getSeed() const { return mSeed; }

private:
   S32 mSeed = 0;
};

/// R250: 250 words combined by exclusive or, 31 bits a draw.
class MRandomR250 : public MRandomGenerator
{
public:
   MRandomR250() { setSeed(generateSeed()); }
   explicit MRandomR250(S32 seed) { setSeed(seed); }

   void setSeed(S32 seed) override;
   U32 randI() override;
   S32 getSeed() const { return mSeed; }

private:
   S32 mSeed = 0;
   U32 mBuffer[250] = {};
   S32 mIndex = 0;
};

/// The engine-wide generator of the script functions and of game objects.
extern MRandomLCG globalRandom;
/// The last seed given to setGlobalRandomSeed.
extern S32 lastRandomSeed;

/// min + randI mod (max - min + 1) on globalRandom; the full 32-bit range gives any value.
U32 randomIntInRange(U32 min, U32 max);
F32 randomFloatInRange(F32 min, F32 max);
F32 randomFloat();
/// Reseeds globalRandom and remembers the seed.
void setGlobalRandomSeed(S32 seed);
