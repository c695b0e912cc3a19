// Shape transform arithmetic against numpy: rotation interpolation step by step in single precision,
// the packing of rotations, and arbitrary scales.
#include "support/numpyReference.h"
#include "ts/packedQuat.h"
#include "ts/tsTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
   const char* const gScript = "ts/animationReference.py";

   QuatF quatAt(const std::vector<double>& v, size_t i)
   {
      return QuatF(F32(v[i]), F32(v[i + 1]), F32(v[i + 2]), F32(v[i + 3]));
   }
}

TEST(TSTransform, InterpolateQuatTakesTheSinglePrecisionStepsOfTheRule)
{
   const auto& cases = referenceCases("quat", gScript);
   S32 branches[2] = {0, 0};
   F32 worst = 0.0f;
   for (const ReferenceCase& c : cases)
   {
      QuatF out;
      TSTransform::interpolateQuat(quatAt(c.in, 0), quatAt(c.in, 4), F32(c.in[8]), out);
      // Bit for bit: the same roundings in the same order.
      EXPECT_EQ(out.x, F32(c.out[0]));
      EXPECT_EQ(out.y, F32(c.out[1]));
      EXPECT_EQ(out.z, F32(c.out[2]));
      EXPECT_EQ(out.w, F32(c.out[3]));
      ++branches[c.out[4] != 0.0];
      worst = getMax(worst, mFabs(std::sqrt(out.dot(out)) - 1.0f));
   }
   EXPECT_GT(branches[0], 20) << "the fit for lengths from 0.857 up";
   EXPECT_GT(branches[1], 20) << "the fit for short blends";
   // The fits' worst case is a blend of perpendicular rotations halfway: 1 - 0.0163.
   EXPECT_LT(worst, 0.017f);
}

TEST(TSTransform, ARotationAndItsNegationBlendToThatRotation)
{
   const QuatF cases[] = {QuatF(0, 0, 0, 1), QuatF(0.6f, 0, 0, 0.8f), QuatF(0.5f, -0.5f, 0.5f, 0.5f),
                          QuatF(0, 0.28f, -0.96f, 0)};
   for (const QuatF& q : cases)
   {
      QuatF out;
      TSTransform::interpolateQuat(q, QuatF(-q.x, -q.y, -q.z, -q.w), 0.5f, out);
      // The same rotation (as -q), not the zero quaternion a plain blend would give.
      EXPECT_NEAR(std::fabs(out.dot(q)), 1.0f, 1e-4f) << q.x << " " << q.y << " " << q.z << " " << q.w;
   }
}

TEST(TSTransform, PackingTruncatesTowardZeroInDoublePrecision)
{
   for (const ReferenceCase& c : referenceCases("packed", gScript))
   {
      const F32 x = F32(c.in[0]);
      const PackedQuat p(QuatF(x, -x, x, x));
      EXPECT_EQ(p.x, S16(c.out[0])) << x;
      EXPECT_EQ(p.y, S16(-c.out[0])) << x;
   }
   // Out of any rotation's range: nothing sensible to keep, and no undefined conversion.
   EXPECT_EQ(PackedQuat(QuatF(std::nanf(""), 1e30f, -1e30f, 1.0f)), PackedQuat(0, 0, 0, 32767));
}

TEST(TSTransform, AnArbitraryScaleScalesAlongItsRotatedAxes)
{
   for (const ReferenceCase& c : referenceCases("arbitraryScale", gScript))
   {
      MatrixF m = matrixFrom(c.in);
      ArbitraryScale s;
      s.rotation = quatAt(c.in, 16);
      s.factors.set(F32(c.in[20]), F32(c.in[21]), F32(c.in[22]));
      TSTransform::applyArbitraryScale(s, m);
      const MatrixF expected = matrixFrom(c.out);
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(m[i], expected[i], 2e-5f * (1.0f + std::fabs(expected[i]))) << i;
   }
}

TEST(TSTransform, UniformAndAlignedScalesMultiplyTheAxisColumns)
{
   MatrixF m(true);
   m.setColumn(0, Point3F(1, 2, 3));
   m.setColumn(1, Point3F(4, 5, 6));
   m.setColumn(2, Point3F(7, 8, 9));
   m.setPosition(Point3F(10, 11, 12));
   MatrixF aligned = m;
   TSTransform::applyAlignedScale(Point3F(2, 3, 4), aligned);
   EXPECT_EQ(aligned.getColumn3F(0), Point3F(2, 4, 6));
   EXPECT_EQ(aligned.getColumn3F(1), Point3F(12, 15, 18));
   EXPECT_EQ(aligned.getColumn3F(2), Point3F(28, 32, 36));
   EXPECT_EQ(aligned.getPosition(), Point3F(10, 11, 12)) << "the translation stays";
   MatrixF uniform = m;
   TSTransform::applyUniformScale(0.5f, uniform);
   EXPECT_EQ(uniform.getColumn3F(2), Point3F(3.5f, 4, 4.5f));
}
