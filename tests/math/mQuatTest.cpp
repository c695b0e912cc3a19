// QuatF and AngAxisF: conversions, products and interpolation, against numpy and the stated conventions.
#include "math/mAngAxis.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

namespace
{
   // Reads x, y, z, w in that order from four consecutive values, narrowed to F32. The vector must
   // reach at least index first + 3, as nothing checks it here.
   QuatF quatFrom(const std::vector<double>& v, size_t first)
   {
      return QuatF((F32)v[first], (F32)v[first + 1], (F32)v[first + 2], (F32)v[first + 3]);
   }
}

TEST(QuatF, FromMatrixMatchesNumpyAndWritesTheRotationBack)
{
   for (const ReferenceCase& c : referenceCases("quatFromMatrix"))
   {
      const MatrixF m = matrixFrom(c.in);
      QuatF q(m);
      // The sign of a quaternion is free; compare with w made non-negative, as numpy's is.
      if (q.w < 0.0f)
         q.set(-q.x, -q.y, -q.z, -q.w);
      // The first four outputs are the quaternion, the next nine the rotation matrix row by row.
      // Element (1, 2) is therefore read from out[4 + 3 + 2] = out[9] below.
      EXPECT_NEAR(q.x, c.out[0], 1e-5);
      EXPECT_NEAR(q.y, c.out[1], 1e-5);
      EXPECT_NEAR(q.z, c.out[2], 1e-5);
      EXPECT_NEAR(q.w, c.out[3], 1e-5);
      EXPECT_NEAR(q.len(), 1.0f, 1e-6);

      MatrixF back(false);
      q.setMatrix(&back);
      for (int r = 0; r < 3; ++r)
         for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(back(r, col), c.out[4 + r * 3 + col], 1e-5);
   }
}

TEST(QuatF, HamiltonProductMatchesNumpy)
{
   for (const ReferenceCase& c : referenceCases("quatMul"))
   {
      const QuatF a = quatFrom(c.in, 0), b = quatFrom(c.in, 4);
      QuatF r;
      r.mul(a, b);
      EXPECT_NEAR(r.x, c.out[0], 1e-5);
      EXPECT_NEAR(r.y, c.out[1], 1e-5);
      EXPECT_NEAR(r.z, c.out[2], 1e-5);
      EXPECT_NEAR(r.w, c.out[3], 1e-5);

      // mulEquals overwrites its left operand, so it works on a copy. The comparison is exact:
      // both forms must give identical components.
      QuatF e = a;
      e.mulEquals(b);
      EXPECT_EQ(e, r);
   }
}

TEST(QuatF, InterpolateMatchesNumpySlerpOnTheShorterArc)
{
   for (const ReferenceCase& c : referenceCases("slerp"))
   {
      QuatF r;
      // Inputs 0 to 3 and 4 to 7 are the end points, input 8 is the fraction between them.
      r.interpolate(quatFrom(c.in, 0), quatFrom(c.in, 4), (F32)c.in[8]);
      EXPECT_NEAR(r.x, c.out[0], 2e-5);
      EXPECT_NEAR(r.y, c.out[1], 2e-5);
      EXPECT_NEAR(r.z, c.out[2], 2e-5);
      EXPECT_NEAR(r.w, c.out[3], 2e-5);
   }
}

// A quaternion and its negation describe the same rotation, yet their dot product is -1. Without a
// sign flip, interpolation would treat them as far apart. The result must also keep the sign of
// the first operand.
TEST(QuatF, InterpolatingTowardTheNegatedQuaternionStaysPut)
{
   QuatF a(Point3F(0.0f, 0.0f, 1.0f), 0.7f);
   const QuatF minusA(-a.x, -a.y, -a.z, -a.w);
   QuatF r;
   r.interpolate(a, minusA, 0.5f);
   EXPECT_NEAR(r.x, a.x, 1e-6);
   EXPECT_NEAR(r.y, a.y, 1e-6);
   EXPECT_NEAR(r.z, a.z, 1e-6);
   EXPECT_NEAR(r.w, a.w, 1e-6);
}

// b lies at fraction t on the way from a to target, and extrapolate must find target again from a,
// b and t. The components can be compared directly because a and target lie on the same side:
// their axes are perpendicular, so the dot product is cos(0.2) * cos(0.65), about 0.78, and no
// sign flips.
TEST(QuatF, ExtrapolateUndoesInterpolate)
{
   const QuatF a(Point3F(1.0f, 0.0f, 0.0f), 0.4f);
   const QuatF target(Point3F(0.0f, 0.6f, 0.8f), 1.3f);
   // Zero is left out: there b equals a and says nothing about target.
   for (F32 t : {0.25f, 0.5f, 0.8f})
   {
      QuatF b;
      b.interpolate(a, target, t);
      QuatF q;
      q.extrapolate(a, b, t);
      EXPECT_NEAR(q.x, target.x, 1e-4) << t;
      EXPECT_NEAR(q.y, target.y, 1e-4) << t;
      EXPECT_NEAR(q.z, target.z, 1e-4) << t;
      EXPECT_NEAR(q.w, target.w, 1e-4) << t;
   }
}

TEST(QuatF, FromEulerWritesTheTransposeOfTheEulerMatrix)
{
   for (const Point3F& e : {Point3F(0.3f, 0.0f, 0.0f), Point3F(0.2f, -0.5f, 1.1f), Point3F(-2.0f, 0.7f, 0.1f)})
   {
      MatrixF fromQuat(false);
      QuatF(e).setMatrix(&fromQuat);
      MatrixF euler(e);
      // The two classes use opposite conventions for Euler angles, so code that swaps one for the
      // other must transpose.
      euler.transpose();
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(fromQuat.m[i], euler.m[i], 1e-6) << "element " << i;
   }
}

TEST(QuatF, IdentityAndZeroQuaternions)
{
   const QuatF fromIdentity{MatrixF(true)};
   EXPECT_EQ(fromIdentity, QuatF(0.0f, 0.0f, 0.0f, 1.0f));

   MatrixF m(false);
   // A zero quaternion has no direction to scale to unit length. It is written as the identity
   // instead of dividing by its length.
   QuatF(0.0f, 0.0f, 0.0f, 0.0f).setMatrix(&m);
   EXPECT_TRUE(m.isIdentity());

   QuatF zero(0.0f, 0.0f, 0.0f, 0.0f);
   zero.normalize();
   EXPECT_EQ(zero, QuatF(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(QuatF, MulPRotatesAsItsMatrixDoes)
{
   // A positive quarter turn about z takes +x to -y, the direction that callers of mulP must
   // expect.
   const QuatF q(Point3F(0.0f, 0.0f, 1.0f), M_HALFPI_F);
   Point3F out;
   q.mulP(Point3F(1.0f, 0.0f, 0.0f), &out);
   EXPECT_NEAR(out.x, 0.0f, 1e-6);
   EXPECT_NEAR(out.y, -1.0f, 1e-6);
   EXPECT_NEAR(out.z, 0.0f, 1e-6);

   // The axis has unit length: 0.1296 + 0.2304 + 0.64 = 1.
   const QuatF general(Point3F(0.36f, -0.48f, 0.8f), 2.1f);
   MatrixF m(false);
   general.setMatrix(&m);
   const Point3F v(0.3f, -1.7f, 2.2f);
   Point3F viaQuat, viaMatrix;
   general.mulP(v, &viaQuat);
   m.mulV(v, &viaMatrix);
   EXPECT_TRUE(viaQuat.equal(viaMatrix, 1e-5f));
}

TEST(QuatF, InverseConjugatesUnitQuaternionsAndDividesOthers)
{
   QuatF unit(0.0f, 0.0f, 0.0f, 1.0f);
   unit.inverse();
   EXPECT_EQ(unit, QuatF(-0.0f, -0.0f, -0.0f, 1.0f));

   QuatF q(1.0f, 2.0f, 0.0f, 1.0f); // squared length 6
   q.inverse();
   // For a quaternion that is not of unit length, the negated vector part and w are both divided
   // by the squared length, 1 + 4 + 0 + 1 = 6.
   EXPECT_NEAR(q.x, -1.0f / 6.0f, 1e-7);
   EXPECT_NEAR(q.y, -2.0f / 6.0f, 1e-7);
   EXPECT_NEAR(q.w, 1.0f / 6.0f, 1e-7);

   QuatF zero(0.0f, 0.0f, 0.0f, 0.0f);
   zero.inverse(); // a zero length divides by nothing
   EXPECT_EQ(zero.w, 0.0f);

   QuatF a(0.1f, 0.2f, 0.3f, 0.9f);
   QuatF d = a;
   d.subEquals(QuatF(0.1f, 0.1f, 0.1f, 0.1f));
   EXPECT_NEAR(d.y, 0.1f, 1e-7);
   EXPECT_NEAR(d.w, 0.8f, 1e-7);
}

TEST(AngAxisF, FromQuaternionAndMatrix)
{
   const AngAxisF fromIdentity{QuatF(0.0f, 0.0f, 0.0f, 1.0f)};
   // No rotation has no axis of its own, so the x axis stands in with angle 0.
   EXPECT_EQ(fromIdentity.axis, Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_EQ(fromIdentity.angle, 0.0f);

   // The angle is below pi, so the matrix gives back this axis and not its negation with the
   // complementary angle.
   const AngAxisF original(Point3F(0.0f, 0.6f, 0.8f), 1.2f);
   MatrixF m(false);
   original.setMatrix(&m);
   const AngAxisF back(m);
   EXPECT_TRUE(back.axis.equal(original.axis, 1e-5f));
   EXPECT_NEAR(back.angle, original.angle, 1e-5);
}
