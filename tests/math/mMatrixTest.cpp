// MatrixF and the matrix entries of the routine table, against numpy and the layout conventions.
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
   // first is the index in expected where the 16 row-major values begin.
   void expectMatrixNear(const MatrixF& actual, const std::vector<double>& expected, size_t first, double tol,
                         const char* what)
   {
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(actual.m[i], expected[first + i], tol) << what << " element " << i;
   }

   // Compares the upper-left 3x3 with nine row-major values.
   void expectRotationNear(const MatrixF& actual, const std::vector<double>& expected, size_t first, double tol,
                           const char* what)
   {
      // The two layouts have different strides: element (1, 2) is entry 1 * 3 + 2 = 5 of the nine
      // values but m[6] in the matrix.
      for (int r = 0; r < 3; ++r)
         for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual(r, c), expected[first + r * 3 + c], tol) << what << " (" << r << ", " << c << ")";
   }
}

TEST(MatrixF, LayoutIsRowMajorAndTransformsColumnVectors)
{
   MatrixF m(true);
   m.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   // Element (r, c) is m[r * 4 + c], so the translation in the fourth column is found at 3, 7 and
   // 11.
   EXPECT_EQ(m.m[3], 1.0f);
   EXPECT_EQ(m.m[7], 2.0f);
   EXPECT_EQ(m.m[11], 3.0f);
   EXPECT_EQ(m(1, 3), 2.0f);

   // A x B applies B first: translate then rotate differs from rotate then translate.
   MatrixF rotate(Point3F(0.0f, 0.0f, M_HALFPI_F));
   // The origin is first moved to (1, 2, 3) and then turned. In the other order the turn would
   // leave the origin alone and the result would be (1, 2, 3) itself.
   MatrixF product = rotate * m;
   Point3F p(0.0f, 0.0f, 0.0f);
   product.mulP(p);
   Point3F expected(1.0f, 2.0f, 3.0f);
   rotate.mulP(expected);
   EXPECT_TRUE(p.equal(expected));
}

TEST(MatrixF, MultiplyMatchesNumpy)
{
   for (const ReferenceCase& c : referenceCases("mul"))
   {
      const MatrixF a = matrixFrom(c.in, 0), b = matrixFrom(c.in, 16);
      MatrixF out(false);
      gMathRoutines.matrixMultiply(a, b, out);
      expectMatrixNear(out, c.out, 0, 2e-5, "A x B");
      // The table has two multiply entries that may be installed separately, so both are held to
      // the same reference.
      gMathRoutines.matrixMultiplyB(a, b, out);
      expectMatrixNear(out, c.out, 0, 2e-5, "A x B (second entry)");
      expectMatrixNear(a * b, c.out, 0, 2e-5, "operator*");
   }
}

// The destination is also an operand here. Storing elements while the old ones are still needed
// would spoil the later sums, so a wrong result points to a missing temporary.
TEST(MatrixF, MultiplyInPlaceReadsBothOperandsFirst)
{
   for (const ReferenceCase& c : referenceCases("mul"))
   {
      MatrixF a = matrixFrom(c.in, 0);
      a.mul(matrixFrom(c.in, 16));
      expectMatrixNear(a, c.out, 0, 2e-5, "this = this x b");
      MatrixF b = matrixFrom(c.in, 16);
      // mulL puts its argument on the left, so this test starts from the second operand and passes
      // the first to reach the same product.
      b.mulL(matrixFrom(c.in, 0));
      expectMatrixNear(b, c.out, 0, 2e-5, "this = a x this");
   }
}

TEST(MatrixF, SSEMultiplyEqualsTheCMultiply)
{
   for (const ReferenceCase& c : referenceCases("mul"))
   {
      const MatrixF a = matrixFrom(c.in, 0), b = matrixFrom(c.in, 16);
      MatrixF viaC(false), viaSSE(false);
      // Both routines are called by name and not through the table, so the comparison does not
      // depend on what is installed at the moment.
      matrixMultiplyC(a, b, viaC);
      matrixMultiplySSE(a, b, viaSSE);
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(viaSSE.m[i], viaC.m[i], 1e-6) << "element " << i;
   }
}

TEST(MatrixF, AffineInverseMatchesNumpy)
{
   for (const ReferenceCase& c : referenceCases("affineInverse"))
   {
      MatrixF m = matrixFrom(c.in);
      m.inverse();
      expectMatrixNear(m, c.out, 0, 1e-4, "affine inverse");

      // Starts as the identity because invertTo leaves the bottom row of its destination alone.
      // From a zero matrix, element 15 would stay 0 and miss the expected 1.
      MatrixF out(true);
      matrixFrom(c.in).invertTo(&out);
      expectMatrixNear(out, c.out, 0, 1e-4, "affine inverse to");
   }
}

TEST(MatrixF, OrthoInverseMatchesNumpyAndTheAffineInverse)
{
   for (const ReferenceCase& c : referenceCases("orthoInverse"))
   {
      MatrixF ortho = matrixFrom(c.in);
      ortho.orthoInverse();
      expectMatrixNear(ortho, c.out, 0, 1e-4, "ortho inverse");
      // A fresh copy of the input, since orthoInverse has already overwritten the first one.
      MatrixF affine = matrixFrom(c.in);
      affine.inverse();
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(ortho.m[i], affine.m[i], 1e-4);
   }
}

TEST(MatrixF, AffineInverseOfATranslationNegatesItAndKeepsTheBottomRow)
{
   MatrixF m(true);
   m.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   m.m[12] = 5.0f; // the bottom row is not the inverse's business
   m.inverse();
   EXPECT_EQ(m.getPosition(), Point3F(-1.0f, -2.0f, -3.0f));
   EXPECT_EQ(m.m[12], 5.0f);
   EXPECT_EQ(m.m[15], 1.0f);

   // The matrix starts with zeros, so the 7 at element 12 and the 0 at element 15 reveal any write
   // to the bottom row.
   MatrixF out(false);
   out.m[12] = 7.0f;
   MatrixF t(true);
   t.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   t.invertTo(&out);
   EXPECT_EQ(out.getPosition(), Point3F(-1.0f, -2.0f, -3.0f));
   EXPECT_EQ(out.m[12], 7.0f); // the destination's bottom row is not written
   EXPECT_EQ(out.m[15], 0.0f);
}

TEST(MatrixF, FullInverseMatchesNumpy)
{
   for (const ReferenceCase& c : referenceCases("fullInverse"))
   {
      MatrixF m = matrixFrom(c.in);
      // A refused matrix keeps its old values, so comparing it would just add misleading failures.
      // ASSERT ends the test instead.
      ASSERT_TRUE(m.fullInverse());
      expectMatrixNear(m, c.out, 0, 1e-4, "full inverse");
   }
}

TEST(MatrixF, FullInverseRefusesANearlySingularMatrixAndLeavesItUnchanged)
{
   MatrixF m(true);
   m.m[0] = 0.000001f; // determinant 1e-6
   // An off-diagonal value gives the comparison with the copy more to catch than the diagonal
   // would, such as a translation changed before the refusal.
   m.m[3] = 4.0f;
   const MatrixF before = m;
   EXPECT_FALSE(m.fullInverse());
   EXPECT_EQ(m, before);

   MatrixF zero(false);
   EXPECT_FALSE(zero.fullInverse());
}

TEST(MatrixF, DeterminantMatchesNumpy)
{
   for (const ReferenceCase& c : referenceCases("determinant"))
      EXPECT_NEAR(matrixFrom(c.in).determinant(), c.out[0], 1e-4);
}

TEST(MatrixF, EulerMatrixMatchesNumpyAndTurnsClockwiseSeenFromTheAxisTip)
{
   for (const ReferenceCase& c : referenceCases("euler"))
   {
      const Point3F e((F32)c.in[0], (F32)c.in[1], (F32)c.in[2]);
      const MatrixF m(e);
      expectRotationNear(m, c.out, 0, 2e-6, "euler");
      EXPECT_EQ(m.getPosition(), Point3F(0.0f, 0.0f, 0.0f));
      EXPECT_TRUE(m.isAffine());

      const MatrixF withPos(e, Point3F(4.0f, 5.0f, 6.0f));
      expectRotationNear(withPos, c.out, 0, 2e-6, "euler with position");
      EXPECT_EQ(withPos.getPosition(), Point3F(4.0f, 5.0f, 6.0f));
   }

   // A positive turn about x takes +y toward -z.
   Point3F y(0.0f, 1.0f, 0.0f);
   // Turning (0, 1, 0) by 0.1 about x gives z = -sin(0.1), about -0.0998.
   MatrixF(Point3F(0.1f, 0.0f, 0.0f)).mulV(y);
   EXPECT_LT(y.z, 0.0f);
}

TEST(MatrixF, ToEulerInvertsTheEulerMatrix)
{
   for (const ReferenceCase& c : referenceCases("euler"))
   {
      const Point3F e((F32)c.in[0], (F32)c.in[1], (F32)c.in[2]);
      const MatrixF m(e);
      // The matrices are compared and not the angles, because different angle triples can describe
      // the same rotation.
      const MatrixF back(m.toEuler());
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(back.m[i], m.m[i], 1e-5) << "element " << i;
   }
}

TEST(MatrixF, AngAxisMatrixMatchesNumpy)
{
   for (const ReferenceCase& c : referenceCases("angAxis"))
   {
      const AngAxisF aa(Point3F((F32)c.in[0], (F32)c.in[1], (F32)c.in[2]), (F32)c.in[3]);
      // Starts with zeros, so setMatrix has to write the 1 in the bottom row itself for the matrix
      // to count as affine.
      MatrixF m(false);
      aa.setMatrix(&m);
      expectRotationNear(m, c.out, 0, 2e-6, "axis-angle");
      EXPECT_EQ(m.getPosition(), Point3F(0.0f, 0.0f, 0.0f));
      EXPECT_TRUE(m.isAffine());
   }
}

TEST(MatrixF, MulPointMatchesNumpy)
{
   for (const ReferenceCase& c : referenceCases("mulPoint"))
   {
      const MatrixF m = matrixFrom(c.in);
      Point3F p((F32)c.in[16], (F32)c.in[17], (F32)c.in[18]);
      m.mulP(p);
      EXPECT_NEAR(p.x, c.out[0], 1e-4);
      EXPECT_NEAR(p.y, c.out[1], 1e-4);
      EXPECT_NEAR(p.z, c.out[2], 1e-4);

      // With w = 1 the four-component product picks up the translation like mulP does, and an
      // affine bottom row keeps w at 1.
      Point4F h((F32)c.in[16], (F32)c.in[17], (F32)c.in[18], 1.0f);
      m.mul(h);
      EXPECT_NEAR(h.x, c.out[0], 1e-4);
      EXPECT_NEAR(h.y, c.out[1], 1e-4);
      EXPECT_NEAR(h.z, c.out[2], 1e-4);
      EXPECT_NEAR(h.w, 1.0, 1e-6);
   }
}

TEST(MatrixF, TransformBoxMatchesTheBoundsOfTheTransformedCorners)
{
   for (const ReferenceCase& c : referenceCases("transformBox"))
   {
      const MatrixF m = matrixFrom(c.in);
      Box3F box((F32)c.in[16], (F32)c.in[17], (F32)c.in[18], (F32)c.in[19], (F32)c.in[20], (F32)c.in[21]);
      // The box is replaced by the axis-aligned bounds of its transformed self. The reference
      // lists the three minimums first and then the three maximums.
      m.mul(box);
      for (U32 i = 0; i < 3; ++i)
      {
         EXPECT_NEAR(box.minExtents[i], c.out[i], 1e-4);
         EXPECT_NEAR(box.maxExtents[i], c.out[3 + i], 1e-4);
      }
   }
}

TEST(MatrixF, TransformBoxByA45DegreeTurnWidensTheBox)
{
   Box3F box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
   // The corners at (1, 1) turn onto the axes at a distance of sqrt(2) = 1.41421, which widens x
   // and y. A turn about z leaves the z range alone.
   MatrixF(Point3F(0.0f, 0.0f, M_PI_F / 4.0f)).mul(box);
   EXPECT_NEAR(box.minExtents.x, -1.41421f, 1e-5);
   EXPECT_NEAR(box.maxExtents.x, 1.41421f, 1e-5);
   EXPECT_NEAR(box.minExtents.y, -1.41421f, 1e-5);
   EXPECT_NEAR(box.maxExtents.y, 1.41421f, 1e-5);
   EXPECT_NEAR(box.minExtents.z, -1.0f, 1e-6);
   EXPECT_NEAR(box.maxExtents.z, 1.0f, 1e-6);
}

TEST(MatrixF, ScaleMultipliesTheFirstThreeColumnsInAllRows)
{
   MatrixF m(true);
   m.scale(Point3F(2.0f, 3.0f, 4.0f));
   EXPECT_EQ(m.m[0], 2.0f);
   EXPECT_EQ(m.m[5], 3.0f);
   EXPECT_EQ(m.m[10], 4.0f);
   EXPECT_EQ(m.m[15], 1.0f);

   MatrixF all(false);
   for (int i = 0; i < 16; ++i)
      all.m[i] = 1.0f;
   // Starting from ones, an element ends up holding the factor applied to it. The bottom row is
   // scaled as well, and the fourth column stays 1.
   all.scale(Point3F(2.0f, 3.0f, 4.0f));
   for (int r = 0; r < 4; ++r)
   {
      EXPECT_EQ(all(r, 0), 2.0f);
      EXPECT_EQ(all(r, 1), 3.0f);
      EXPECT_EQ(all(r, 2), 4.0f);
      EXPECT_EQ(all(r, 3), 1.0f);
   }
}

TEST(MatrixF, TransposeAndOrthonormalize)
{
   MatrixF m(false);
   // Element (r, c) holds r * 4 + c, so after transposing it must hold c * 4 + r: the 1 at (0, 1)
   // moves to (1, 0).
   for (int i = 0; i < 16; ++i)
      m.m[i] = (F32)i;
   MatrixF t(false);
   // Has to come before the in-place transpose, which changes the source.
   m.transposeTo(t);
   m.transpose();
   for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
      {
         EXPECT_EQ(m(r, c), (F32)(c * 4 + r));
         EXPECT_EQ(t(r, c), (F32)(c * 4 + r));
      }

   // A sheared, scaled rotation comes back orthonormal with its x axis direction kept.
   MatrixF r(Point3F(0.3f, -0.4f, 1.0f));
   // Element 1 is the x part of the second column, so the y axis now leans toward x and is no
   // longer perpendicular to it.
   r.m[1] += 0.2f;
   r.scale(Point3F(2.0f, 0.5f, 3.0f));
   const Point3F xBefore = r.getRightVector();
   r.normalize();
   const Point3F x = r.getRightVector(), y = r.getForwardVector(), z = r.getUpVector();
   EXPECT_NEAR(x.len(), 1.0f, 1e-6);
   EXPECT_NEAR(y.len(), 1.0f, 1e-6);
   EXPECT_NEAR(z.len(), 1.0f, 1e-6);
   EXPECT_NEAR(mDot(x, y), 0.0f, 1e-6);
   EXPECT_NEAR(mDot(y, z), 0.0f, 1e-6);
   // Unit length and right angles would also hold for a mirrored set of axes. The cross product
   // shows that the axes keep their handedness.
   EXPECT_TRUE(mCross(x, y).equal(z, 1e-5f));
   // x has length 1, so this quotient is the cosine of the angle between the old and new x axes,
   // and 1 means the same direction.
   EXPECT_NEAR(mDot(x, xBefore) / xBefore.len(), 1.0f, 1e-6);
}
