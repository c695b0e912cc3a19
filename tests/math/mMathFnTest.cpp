// The scalar helpers whose rules differ from the obvious ones: clamps, saturation, powers of two, fast rounding.
#include "math/mMathFn.h"

#include <gtest/gtest.h>

TEST(MathFn, ClampLetsTheMinimumWinAndSaturateClampsToTheUnitRange)
{
   EXPECT_EQ(mClampF(5.0f, 10.0f, 1.0f), 10.0f); // min above max: min wins
   EXPECT_EQ(mClampF(-3.0f, 0.0f, 1.0f), 0.0f);
   EXPECT_EQ(mClampF(0.5f, 0.0f, 1.0f), 0.5f);
   EXPECT_EQ(mClampF(7.0f, 0.0f, 1.0f), 1.0f);
   EXPECT_EQ(mClamp(5, 10, 1), 10);
   EXPECT_EQ(mSaturate(1.5f), 1.0f);
   EXPECT_EQ(mSaturate(0.0f), 0.0f);
   EXPECT_EQ(mSaturate(-2.0f), 0.0f);
   EXPECT_EQ(mSaturate(0.25f), 0.25f);
}

TEST(MathFn, PowersOfTwoAndFastRounding)
{
   EXPECT_TRUE(isPow2(0));
   EXPECT_TRUE(isPow2(1));
   EXPECT_TRUE(isPow2(0x80000000u));
   EXPECT_FALSE(isPow2(6));
   EXPECT_EQ(getBinLog2(1), 0u);
   EXPECT_EQ(getBinLog2(64), 6u);
   EXPECT_EQ(getBinLog2(100), 6u);

   struct Case
   {
      F32 v, floor, ceil;
   } cases[] = {{2.0f, 2.0f, 2.0f}, {2.5f, 2.0f, 3.0f}, {-2.5f, -3.0f, -2.0f}, {0.1f, 0.0f, 1.0f}, {-0.1f, -1.0f, 0.0f}};
   for (const Case& c : cases)
   {
      EXPECT_EQ(mFastFloor(c.v), c.floor) << c.v;
      EXPECT_EQ(mFastCeil(c.v), c.ceil) << c.v;
      EXPECT_EQ(mFastFloor((F64)c.v), (F64)c.floor) << c.v;
      EXPECT_EQ(mFastCeil((F64)c.v), (F64)c.ceil) << c.v;
   }
   EXPECT_FLOAT_EQ(mRadToDeg(M_PI_F), 180.0f);
   EXPECT_FLOAT_EQ(mDegToRad(90.0f), M_HALFPI_F);
   EXPECT_EQ(mFmod(-7.0f, 3.0f), -1.0f); // the sign of the dividend
}
