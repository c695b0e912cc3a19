// The random generators: Park-Miller's published values, R250 against a reference written from its
// definition, default seeding and the global generator's helpers.
#include "math/mRandom.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

TEST(MRandomLCG, ProducesTheMinimalStandardSequence)
{
   MRandomLCG lcg(1);
   EXPECT_EQ(lcg.randI(), 16807u);
   EXPECT_EQ(lcg.randI(), 282475249u); // 16807^2 mod (2^31 - 1)
   EXPECT_EQ(lcg.randI(), 1622650073u);
   EXPECT_EQ(lcg.randI(), 984943658u);
   for (int i = 4; i < 9999; ++i)
      lcg.randI();
   EXPECT_EQ(lcg.randI(), 1043618065u); // the 10,000th value from seed 1

   MRandomLCG high(2147483646);
   EXPECT_EQ(high.randI(), 2147466840u); // -16807 mod (2^31 - 1)
}

TEST(MRandomLCG, ZeroAndNegativeSeeds)
{
   MRandomLCG zero(0);
   for (int i = 0; i < 5; ++i)
      EXPECT_EQ(zero.randI(), 0u);
   EXPECT_EQ(zero.randF(), 0.0f);

   MRandomLCG negative(-5);
   EXPECT_GE(negative.randF(), 1.0f);
   EXPECT_LT(negative.getSeed(), 0);

   MRandomLCG deadBeef((S32)3735928559u); // negative as a 32-bit seed; the first step makes it positive
   EXPECT_EQ(deadBeef.randI(), 1624390889u);
   EXPECT_EQ(deadBeef.randI(), 178067112u);
}

TEST(MRandomLCG, RandFIsRandIScaledBy2ToTheMinus31)
{
   MRandomLCG a(777), b(777);
   for (int i = 0; i < 100; ++i)
   {
      const F32 f = a.randF();
      EXPECT_EQ(f, (F32)b.randI() * (1.0f / 2147483648.0f));
      EXPECT_GE(f, 0.0f);
      EXPECT_LT(f, 1.0f);
   }
}

TEST(MRandomR250, MatchesTheReferenceSequence)
{
   for (const ReferenceCase& c : referenceCases("r250"))
   {
      MRandomR250 r((S32)c.in[0]);
      EXPECT_EQ(r.getSeed(), (S32)c.in[0]);
      for (size_t i = 0; i < c.out.size(); ++i)
         ASSERT_EQ(r.randI(), (U32)c.out[i]) << "seed " << c.in[0] << " draw " << i;
   }
}

TEST(MRandomR250, ReseedingRestartsTheSequence)
{
   MRandomR250 r(99);
   const U32 first = r.randI();
   for (int i = 0; i < 400; ++i)
      EXPECT_LT(r.randI(), 0x80000000u); // 31 bits a draw
   r.setSeed(99);
   EXPECT_EQ(r.randI(), first);
}

namespace
{
   U32 nextSequenceSeed(U32 s) { return ((s * 22695477u + 1u) >> 16) & 0x7FFFu; }
}

TEST(MRandomGenerator, DefaultSeedsFollowTheSequence)
{
   MRandomLCG a;
   MRandomR250 b;
   MRandomLCG c;
   EXPECT_LE((U32)a.getSeed(), 0x7FFFu);
   EXPECT_EQ((U32)b.getSeed(), nextSequenceSeed((U32)a.getSeed()));
   EXPECT_EQ((U32)c.getSeed(), nextSequenceSeed((U32)b.getSeed()));
}

// In a fresh process (the death test runs the test program anew), the generators built without a seed
// at start-up took the first values of the sequence that starts at 1376312589, globalRandom among them,
// and the next default generator continues it.
TEST(MRandomGenerator, DefaultSeedsStartFromTheSequenceWord)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         std::vector<U32> chain;
         for (U32 s = 1376312589u; chain.size() < 8;)
            chain.push_back(s = nextSequenceSeed(s));
         EXPECT_EQ(chain[0], 29377u); // worked by hand: ((1376312589 * 22695477 + 1) mod 2^32) >> 16
         const auto globalAt = std::find(chain.begin(), chain.end(), (U32)globalRandom.getSeed());
         MRandomLCG probe;
         const auto probeAt = std::find(chain.begin(), chain.end(), (U32)probe.getSeed());
         std::exit(globalAt != chain.end() && probeAt != chain.end() && probeAt > globalAt &&
                         lastRandomSeed == 1376312589 && !testing::Test::HasFailure()
                      ? 0
                      : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(GlobalRandom, SeedRangesAndTheFullSpan)
{
   setGlobalRandomSeed(42);
   EXPECT_EQ(globalRandom.getSeed(), 42);
   EXPECT_EQ(lastRandomSeed, 42);

   MRandomLCG mirror(42);
   EXPECT_EQ(randomFloat(), mirror.randF());
   EXPECT_EQ(randomIntInRange(10, 20), 10u + mirror.randI() % 11u);
   const F32 f = randomFloatInRange(-2.0f, 2.0f);
   EXPECT_EQ(f, -2.0f + mirror.randF() * 4.0f);

   for (int i = 0; i < 200; ++i)
   {
      const U32 v = randomIntInRange(2, 5);
      EXPECT_GE(v, 2u);
      EXPECT_LE(v, 5u);
      EXPECT_EQ(randomIntInRange(7, 7), 7u);
   }

   // The whole 32-bit range: the span wraps to 0 and must not divide by it.
   setGlobalRandomSeed(42);
   MRandomLCG full(42);
   EXPECT_EQ(randomIntInRange(0, U32_MAX), full.randI());
   EXPECT_EQ(randomIntInRange(5, 4), 5u + full.randI()); // max below min wraps the same way
}
