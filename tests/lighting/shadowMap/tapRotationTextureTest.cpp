// The tap-rotation texels against an independent python rendering of the minimal standard generator.
#include "lighting/shadowMap/tapRotationTexture.h"
#include "math/mRandom.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

TEST(TapRotationTextureTest, TexelsAreTheSineAndCosineOfTheGeneratorsAngles)
{
   const S32 seed = 1234567;
   const ToolResult reference =
      runTool({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/tapRotationReference.py",
               std::to_string(seed)});
   ASSERT_EQ(reference.exitCode, 0) << reference.output;

   // Rows wider than the texels, to show the pitch is followed and the padding left alone.
   constexpr S32 Pitch = TapRotation::Size * 4 + 12;
   std::vector<U8> bits(size_t(Pitch) * TapRotation::Size, 0xAB);
   MRandomLCG random(seed);
   TapRotation::fillTexels(bits.data(), Pitch, random);

   std::istringstream lines(reference.output);
   U32 compared = 0;
   for (U32 y = 0; y < TapRotation::Size; ++y)
   {
      for (U32 x = 0; x < TapRotation::Size; ++x)
      {
         int red = 0, green = 0, ambiguous = 0;
         ASSERT_TRUE(lines >> red >> green >> ambiguous) << "texel " << x << "," << y;
         const U8* texel = &bits[size_t(y) * Pitch + x * 4];
         const int slack = ambiguous ? 1 : 0;
         EXPECT_LE(std::abs(texel[0] - red), slack) << x << "," << y;
         EXPECT_LE(std::abs(texel[1] - green), slack) << x << "," << y;
         EXPECT_EQ(texel[2], 0);
         EXPECT_EQ(texel[3], 0);
         compared += ambiguous ? 0 : 1;
      }
      for (S32 pad = TapRotation::Size * 4; pad < Pitch; ++pad)
         EXPECT_EQ(bits[size_t(y) * Pitch + pad], 0xAB);
   }
   EXPECT_GT(compared, 4000u);
   // The generator moved on by exactly one value per texel.
   MRandomLCG expected(seed);
   for (U32 i = 0; i < TapRotation::Size * TapRotation::Size; ++i)
      expected.randI();
   EXPECT_EQ(random.getSeed(), expected.getSeed());
}
