// Frustum: planes and corners, reshaping, the projection (against numpy) and the culling tests.
#include "math/mFrustum.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

namespace
{
   // The frustum of the tests: left -1, right 1, top 1, bottom -1, near 1, far 10, at the origin.
   Frustum unitFrustum(bool ortho = false) { return Frustum(ortho, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f); }

   // The eight corners go to intersectsOBB as loose points, so a test can turn them with a matrix
   // first, which a Box3F with its axis-aligned extents could not express.
   void boxCorners(const Box3F& b, Point3F out[8])
   {
      // 0-3 round the bottom face, 4-7 round the top face, corner i + 4 above corner i.
      const Point3F& lo = b.minExtents;
      const Point3F& hi = b.maxExtents;
      out[0].set(lo.x, lo.y, lo.z);
      out[1].set(hi.x, lo.y, lo.z);
      out[2].set(hi.x, hi.y, lo.z);
      out[3].set(lo.x, hi.y, lo.z);
      for (int i = 0; i < 4; ++i)
         out[i + 4].set(out[i].x, out[i].y, hi.z);
   }
}

// The view looks along +y, with x to the right and z up. The far extents are the near ones times
// far / near, so left -1 at near 1 becomes -1 * 10 / 1 = -10 at far 10.
TEST(Frustum, CornersPlanesAndBoundsOfAPerspectiveFrustum)
{
   const Frustum f = unitFrustum();
   EXPECT_EQ(f.getPoint(Frustum::NearLeftTop), Point3F(-1, 1, 1));
   EXPECT_EQ(f.getPoint(Frustum::NearRightBottom), Point3F(1, 1, -1));
   EXPECT_EQ(f.getPoint(Frustum::FarLeftTop), Point3F(-10, 10, 10));
   EXPECT_EQ(f.getPoint(Frustum::FarRightBottom), Point3F(10, 10, -10));
   EXPECT_EQ(f.getPosition(), Point3F(0, 0, 0));
   // The bounds start at the near plane, y = 1, and not at the eye. Their x and z ranges come from
   // the far face, the wider end.
   EXPECT_EQ(f.getBounds(), Box3F(-10, 1, -10, 10, 10, 10));

   // Every plane faces inward: the point (0, 5, 0) is in front of all six.
   for (U32 i = 0; i < Frustum::PlaneCount; ++i)
      EXPECT_GT(f.getPlane(i).distToPlane(Point3F(0, 5, 0)), 0.0f) << "plane " << i;
   EXPECT_TRUE(f.getPlane(Frustum::PlaneNear).getNormal().equal(Point3F(0, 1, 0)));
   EXPECT_TRUE(f.getPlane(Frustum::PlaneFar).getNormal().equal(Point3F(0, -1, 0)));
   // The top plane runs through the eye and the near top edge, where z = y, so it rises at 45
   // degrees. Its inward normal points forward and down in equal parts of sqrt(1/2).
   EXPECT_TRUE(f.getPlane(Frustum::PlaneTop).getNormal().equal(Point3F(0, 0.70710677f, -0.70710677f)));
   EXPECT_FALSE(f.isInverted());

   EXPECT_TRUE(f.getFaceCenter(Frustum::FaceNear).equal(Point3F(0, 1, 0)));
   EXPECT_TRUE(f.getFaceCenter(Frustum::FaceFar).equal(Point3F(0, 10, 0)));
   // A side face is a trapezoid and its centre is the mean of its four corners: x = (-1 - 1 - 10 -
   // 10) / 4 = -5.5 and y = (1 + 1 + 10 + 10) / 4 = 5.5.
   EXPECT_TRUE(f.getFaceCenter(Frustum::FaceLeft).equal(Point3F(-5.5f, 5.5f, 0)));
   EXPECT_TRUE(f.getFaceCenter(Frustum::FaceTop).equal(Point3F(0, 5.5f, 5.5f)));
}

// Without perspective the far face keeps the near extents, so the side planes are parallel to the
// view axis and their normals are plain axis directions.
TEST(Frustum, OrthographicFrustumKeepsItsFarCornersAndFacesInward)
{
   const Frustum f = unitFrustum(true);
   EXPECT_EQ(f.getPoint(Frustum::FarLeftTop), Point3F(-1, 10, 1));
   EXPECT_EQ(f.getPoint(Frustum::FarRightBottom), Point3F(1, 10, -1));
   for (U32 i = 0; i < Frustum::PlaneCount; ++i)
      EXPECT_GT(f.getPlane(i).distToPlane(Point3F(0.5f, 5, -0.5f)), 0.0f) << "plane " << i;
   // The left plane stands at x = -1 with its normal toward +x, so x = -1.5 gives a distance of
   // -0.5.
   EXPECT_LT(f.getPlane(Frustum::PlaneLeft).distToPlane(Point3F(-1.5f, 5, 0)), 0.0f);
   EXPECT_TRUE(f.getPlane(Frustum::PlaneLeft).getNormal().equal(Point3F(1, 0, 0)));
   EXPECT_TRUE(f.getPlane(Frustum::PlaneBottom).getNormal().equal(Point3F(0, 0, 1)));
}

TEST(Frustum, TransformMovesEverything)
{
   Frustum f = unitFrustum();
   // The quarter turn takes +y to +x, and the eye then moves to (5, 0, 0).
   const MatrixF turn(Point3F(0, 0, M_HALFPI_F), Point3F(5, 0, 0)); // look along +x... turned by z
   f.mulL(turn);
   Point3F expectedFar(10, 10, -10);
   // The untransformed corner goes through the same matrix as the frustum: (10, 10, -10) turns to
   // (10, -10, -10) and moves to (15, -10, -10). The rotation is rounded, hence the tolerance in
   // the comparison.
   turn.mulP(expectedFar);
   EXPECT_TRUE(f.getPoint(Frustum::FarRightBottom).equal(expectedFar, 1e-4f));
   EXPECT_TRUE(f.getPosition().equal(Point3F(5, 0, 0)));
   Point3F inside(0, 5, 0);
   turn.mulP(inside);
   EXPECT_TRUE(f.sphereInFrustum(inside, 0.1f));
   // This point was inside before the move and is now behind the eye. The check fails if only the
   // corners move and the planes stay where they were.
   EXPECT_FALSE(f.sphereInFrustum(Point3F(0, 5, 0), 0.1f));
}

TEST(Frustum, SphereTouchingThePlaneCountsAsInside)
{
   const Frustum f = unitFrustum();
   EXPECT_TRUE(f.sphereInFrustum(Point3F(0, 0, 0), 1.0f));   // touches the near plane
   // The centre is 1 unit behind the near plane at y = 1, so a radius of 0.9 ends 0.1 short of it.
   EXPECT_FALSE(f.sphereInFrustum(Point3F(0, 0, 0), 0.9f));
   // A zero radius turns the call into a plain point test.
   EXPECT_TRUE(f.sphereInFrustum(Point3F(0, 5, 0), 0.0f));
   EXPECT_FALSE(f.sphereInFrustum(Point3F(0, 12, 0), 1.5f));  // beyond the far plane
   EXPECT_TRUE(f.sphereInFrustum(Point3F(0, 12, 0), 2.0f));
   EXPECT_FALSE(f.sphereInFrustum(Point3F(-20, 5, 0), 5.0f)); // left of the left plane
   // The left plane has the normal (0.7071, 0.7071, 0), so the centre is (-20 + 5) * 0.7071 =
   // -10.6 from it. A radius of 5 does not reach the plane and a radius of 20 does.
   EXPECT_TRUE(f.sphereInFrustum(Point3F(-20, 5, 0), 20.0f));
}

// The result is -1 when the box is wholly outside one of the tested planes, otherwise a bit set of
// the tested planes it crosses, and 0 when it crosses none. Touching a plane from behind counts as
// outside here, whereas a sphere that touches counts as inside.
TEST(Frustum, TestPlanesReportsOutsideOrTheStraddledPlanes)
{
   const Frustum f = unitFrustum();
   struct Case
   {
      Box3F box;
      // Planes left out of the mask have no say. The box beyond the far plane gives 0 when just
      // the left plane is tested.
      U32 mask;
      // Slack for the rejection: the box from y = 11 to 12 is 1 unit past the far plane and gives
      // -1, but with a slack of 2 it is kept and reported as crossing that plane.
      F32 expand;
      S32 expected;
   } cases[] = {
      {Box3F(-0.5f, 4, -0.5f, 0.5f, 6, 0.5f), Frustum::PlaneMaskAll, 0, 0},                     // inside
      {Box3F(-0.5f, 9, -0.5f, 0.5f, 11, 0.5f), Frustum::PlaneMaskAll, 0, 1 << Frustum::PlaneFar}, // far only
      {Box3F(-0.5f, 11, -0.5f, 0.5f, 12, 0.5f), Frustum::PlaneMaskAll, 0, -1},                    // beyond far
      {Box3F(-0.5f, 11, -0.5f, 0.5f, 12, 0.5f), Frustum::PlaneMaskAll, 2.0f, 1 << Frustum::PlaneFar},
      {Box3F(-0.5f, 11, -0.5f, 0.5f, 12, 0.5f), 0, 0, 0},                                         // mask 0
      {Box3F(-0.5f, 11, -0.5f, 0.5f, 12, 0.5f), Frustum::PlaneMaskLeft, 0, 0},
      {Box3F(-0.5f, 0, -0.5f, 0.5f, 1, 0.5f), Frustum::PlaneMaskAll, 0, -1}, // touching near from behind
      {Box3F(-100, 5, -100, 100, 6, 100), Frustum::PlaneMaskAll, 0,
       (1 << Frustum::PlaneLeft) | (1 << Frustum::PlaneRight) | (1 << Frustum::PlaneTop) |
          (1 << Frustum::PlaneBottom)},
   };
   for (const Case& c : cases)
      EXPECT_EQ(f.testPlanes(c.box, c.mask, c.expand), c.expected)
         << c.box.minExtents.y << ".." << c.box.maxExtents.y << " mask " << c.mask;
}

TEST(Frustum, IntersectsOrientedBoxes)
{
   const Frustum f = unitFrustum();
   // The enclosing box, the plank and the pole have no corner inside the frustum, so a test that
   // merely looked for corners inside would miss them.
   struct Case
   {
      Box3F box;
      bool expected;
      const char* what;
   } cases[] = {
      {Box3F(-0.5f, 4, -0.5f, 0.5f, 6, 0.5f), true, "inside"},
      {Box3F(-0.5f, 11, -0.5f, 0.5f, 12, 0.5f), false, "beyond the far plane"},
      {Box3F(30, 4, -0.5f, 40, 6, 0.5f), false, "right of the right plane"},
      {Box3F(-20, -20, -20, 20, 20, 20), true, "enclosing the whole frustum"},
      {Box3F(-100, 4.9f, -0.1f, 100, 5.1f, 0.1f), true, "a plank across the view"},
      {Box3F(-0.5f, 9.5f, -30, 0.5f, 10.5f, 30), true, "a pole through the far plane"},
      {Box3F(-3, -2, 3, 3, 2, 9), false, "above the eye, outside top and near"},
   };
   for (const Case& c : cases)
   {
      Point3F corners[8];
      boxCorners(c.box, corners);
      EXPECT_EQ(f.intersectsOBB(corners), c.expected) << c.what;
   }

   // A box turned 45 degrees about z whose bounds would reach into the frustum while the box does not.
   const MatrixF turn(Point3F(0, 0, M_PI_F / 4.0f), Point3F(-7.5f, 5, 0));
   Point3F corners[8];
   boxCorners(Box3F(-1, -1, -1, 1, 1, 1), corners);
   // The cube is built around the origin, so the matrix spins it about its own centre before
   // moving it to (-7.5, 5, 0).
   for (Point3F& p : corners)
      turn.mulP(p);
   // The centre is (-7.5 + 5) * 0.7071 = -1.77 from the left plane and the turned cube reaches 1
   // toward it, leaving a gap of 0.77. Its axis-aligned bounds would reach the corner (-6.09,
   // 6.41), which is on the inner side because -6.09 + 6.41 > 0.
   EXPECT_FALSE(f.intersectsOBB(corners));
}

TEST(Frustum, ProjectionMatchesNumpyAndMapsNearAndFarToDepthZeroAndOne)
{
   for (const ReferenceCase& c : referenceCases("projection"))
   {
      const F32 l = (F32)c.in[0], r = (F32)c.in[1], t = (F32)c.in[2], b = (F32)c.in[3];
      const F32 n = (F32)c.in[4], fa = (F32)c.in[5];
      const Frustum f(false, l, r, t, b, n, fa);
      MatrixF p(false);
      f.getProjectionMatrix(p);
      // The tolerance grows with the expected value: 1e-5 for an element of 0, 1e-4 for an element
      // of 9.
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(p.m[i], c.out[i], 1e-5 * (1.0 + std::fabs(c.out[i]))) << "element " << i;

      // The frustum has no transform, so its corners can go straight into the projection. The
      // division by w is what turns the result into screen position and depth.
      auto project = [&](const Point3F& v) {
         Point4F h(v, 1.0f);
         p.mul(h);
         return Point3F(h.x / h.w, h.y / h.w, h.z / h.w);
      };
      const Point3F nearCorner = project(f.getPoint(Frustum::NearRightTop));
      EXPECT_NEAR(nearCorner.x, 1.0f, 1e-5);
      EXPECT_NEAR(nearCorner.y, 1.0f, 1e-5);
      EXPECT_NEAR(nearCorner.z, 0.0f, 1e-5);
      const Point3F farCorner = project(f.getPoint(Frustum::FarLeftBottom));
      EXPECT_NEAR(farCorner.x, -1.0f, 1e-4);
      EXPECT_NEAR(farCorner.y, -1.0f, 1e-4);
      EXPECT_NEAR(farCorner.z, 1.0f, 1e-4);
   }
}

TEST(Frustum, FieldOfViewSetterAndSetFarDistKeepTheAngle)
{
   Frustum f;
   // The angle is the horizontal one: the half width is 1 * tan(45 degrees) = 1, and the aspect
   // ratio of 2 makes the half height 0.5.
   f.set(false, M_HALFPI_F, 2.0f, 1.0f, 10.0f, MatrixF(true));
   EXPECT_NEAR(f.getNearLeft(), -1.0f, 1e-6);
   EXPECT_NEAR(f.getNearRight(), 1.0f, 1e-6);
   EXPECT_NEAR(f.getNearTop(), 0.5f, 1e-6);
   EXPECT_NEAR(f.getNearBottom(), -0.5f, 1e-6);

   const Point3F nearBefore = f.getPoint(Frustum::NearLeftTop);
   f.setFarDist(20.0f);
   EXPECT_EQ(f.getFarDist(), 20.0f);
   EXPECT_TRUE(f.getPoint(Frustum::NearLeftTop).equal(nearBefore, 1e-5f));
   // At distance 20 the half width is 20 and the half height 10, the same slopes as at the near
   // plane.
   EXPECT_TRUE(f.getPoint(Frustum::FarLeftTop).equal(Point3F(-20, 20, 10), 1e-4f));

   // An asymmetric frustum comes out symmetric.
   Frustum lopsided(false, -2.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f);
   lopsided.setNearFarDist(2.0f, 30.0f);
   EXPECT_NEAR(lopsided.getNearRight(), -lopsided.getNearLeft(), 1e-5);
   EXPECT_NEAR(lopsided.getNearTop(), -lopsided.getNearBottom(), 1e-5);
   // The left side sets the angle: 2 at near 1 becomes 4 at near 2. The right side follows it to
   // 4, though its own slope would give 2.
   EXPECT_NEAR(lopsided.getNearLeft(), -4.0f, 1e-5);
}

TEST(Frustum, SetNearFarDistKeepsInvertedPlanesInverted)
{
   Frustum f = unitFrustum();
   f.invertPlanes();
   EXPECT_TRUE(f.isInverted());
   EXPECT_LT(f.getPlane(Frustum::PlaneNear).distToPlane(Point3F(0, 5, 0)), 0.0f);
   f.setNearFarDist(2.0f, 20.0f);
   EXPECT_TRUE(f.isInverted());
   // The flag alone would not show that the rebuilt planes are flipped too. The point is 3 in
   // front of the near plane at y = 2, so the flipped plane must report -3.
   EXPECT_LT(f.getPlane(Frustum::PlaneNear).distToPlane(Point3F(0, 5, 0)), 0.0f);
}

TEST(Frustum, CropNearFarScalesTheExtents)
{
   Frustum f = unitFrustum();
   // Moving the near plane from 1 to 2 doubles the near extents, which keeps the side planes in
   // place. At the new far distance of 5 the corner is therefore at (5, 5, 5).
   f.cropNearFar(2.0f, 5.0f);
   EXPECT_EQ(f.getNearLeft(), -2.0f);
   EXPECT_EQ(f.getNearTop(), 2.0f);
   EXPECT_EQ(f.getNearDist(), 2.0f);
   EXPECT_EQ(f.getFarDist(), 5.0f);
   EXPECT_TRUE(f.getPoint(Frustum::FarRightTop).equal(Point3F(5, 5, 5)));

   const Frustum copy = f;
   EXPECT_EQ(copy.getBounds(), f.getBounds());
   EXPECT_EQ(copy.getPlane(Frustum::PlaneFar).d, f.getPlane(Frustum::PlaneFar).d);
}

TEST(Frustum, EditorFrustumIsBuiltAtStartUp)
{
   EXPECT_FALSE(editorFrustum.isOrtho());
   EXPECT_EQ(editorFrustum.getNearLeft(), -1.0f);
   // Top lies below bottom in this frustum, so its NearLeftTop corner has z = -1.
   EXPECT_EQ(editorFrustum.getNearTop(), -1.0f);
   EXPECT_EQ(editorFrustum.getNearBottom(), 1.0f);
   EXPECT_NEAR(editorFrustum.getNearDist(), 0.1f, 1e-7);
   EXPECT_EQ(editorFrustum.getPoint(Frustum::NearLeftTop), Point3F(-1.0f, 0.1f, -1.0f));
}
