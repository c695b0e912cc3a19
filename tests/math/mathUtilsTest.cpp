// MathUtils, the Box3F tests, castRayTriangle and PlaneTransformer on tables that include degenerate input.
#include "math/mBox.h"
#include "math/mFrustum.h"
#include "math/mPlaneTransformer.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

using namespace MathUtils;

// Yaw is measured from +Y towards +X, so (1, 0, 0) is a quarter turn and (-1, 0, 0) three
// quarters. Pitch is the height over the larger of |x| and |y|, not over the horizontal length:
// (1, 1, 1) gives atan(1 / 1) = 45 degrees, where the length sqrt(2) would give about 35.3.
TEST(MathUtils, AnglesFromVectorUseTheLargerHorizontalComponent)
{
   struct Case
   {
      Point3F v;
      F32 yaw, pitch;
   } cases[] = {
      {Point3F(0, 1, 0), 0, 0},
      {Point3F(1, 0, 0), M_HALFPI_F, 0},
      {Point3F(-1, 0, 0), 3.0f * M_HALFPI_F, 0},
      {Point3F(0, -1, 0), M_PI_F, 0},
      {Point3F(1, 1, 1), M_PI_F / 4.0f, M_PI_F / 4.0f},
      {Point3F(0, 2, -2), 0, -M_PI_F / 4.0f},
      {Point3F(0, 0, 1), 0, M_HALFPI_F},
   };
   for (const Case& c : cases)
   {
      F32 yaw, pitch;
      getAnglesFromVector(c.v, yaw, pitch);
      EXPECT_NEAR(yaw, c.yaw, 1e-6) << c.v.x << " " << c.v.y << " " << c.v.z;
      EXPECT_NEAR(pitch, c.pitch, 1e-6) << c.v.x << " " << c.v.y << " " << c.v.z;
      // The yaw range is half open: (-1, 0, 0) has to come back as 3/2 pi rather than -pi/2, and a
      // full turn as 0.
      EXPECT_GE(yaw, 0.0f);
      EXPECT_LT(yaw, M_2PI_F);
   }
}

TEST(MathUtils, VectorFromAnglesAgreesWithAnglesFromVector)
{
   Point3F v;
   // Both horizontal components are non-zero here, so only the forward formula is checked.
   // getAnglesFromVector divides by the larger component alone and would return a pitch of about
   // 0.34 for this 0.3.
   getVectorFromAngles(v, 0.5f, 0.3f);
   EXPECT_TRUE(v.equal(Point3F(mSin(0.5f) * mCos(0.3f), mCos(0.5f) * mCos(0.3f), mSin(0.3f)), 1e-6f));

   // With one horizontal component zero the two are inverses.
   for (F32 yaw : {0.0f, M_HALFPI_F, M_PI_F, 3.0f * M_HALFPI_F})
      for (F32 pitch : {-1.2f, -0.4f, 0.0f, 0.7f, 1.5f})
      {
         // The steepest pitch, 1.5, stays below pi/2, so its cosine is still about 0.07 and the
         // vector keeps a horizontal part to read the yaw from.
         getVectorFromAngles(v, yaw, pitch);
         F32 y, p;
         getAnglesFromVector(v, y, p);
         // Yaws are compared modulo a full turn, because a yaw of 0 may come back just under 2 pi.
         // The 0.5 is added before mFmod and taken off after it, so a difference of -0.000001
         // becomes 0.499999 and then -0.000001 again instead of wrapping to almost 2 pi.
         EXPECT_NEAR(mFmod(y + M_2PI_F - yaw + 0.5f, M_2PI_F) - 0.5f, 0.0f, 1e-5) << yaw << " " << pitch;
         EXPECT_NEAR(p, pitch, 1e-5) << yaw << " " << pitch;
      }
}

TEST(MathUtils, OrientationsFromOneDirection)
{
   // Each direction has unit length (0.36, -0.48, 0.8 included), so the column that receives it
   // can be compared exactly below.
   for (const Point3F& dir : {Point3F(0, 0, 1), Point3F(0.36f, -0.48f, 0.8f), Point3F(1, 0, 0), Point3F(0, -1, 0)})
   {
      const Point3F perp = perpendicularVector(dir);
      EXPECT_NEAR(perp.len(), 1.0f, 1e-6);
      EXPECT_NEAR(mDot(perp, dir), 0.0f, 1e-6);

      MatrixF n(true), f(true);
      n.setPosition(Point3F(7, 8, 9));
      createOrientFromNormal(dir, n);
      EXPECT_EQ(n.getUpVector(), dir);
      EXPECT_EQ(n.getPosition(), Point3F(7, 8, 9)); // only the 3x3 is written
      createOrientFromForward(dir, f);
      EXPECT_EQ(f.getForwardVector(), dir);
      for (const MatrixF* m : {&n, &f})
      {
         const Point3F x = m->getRightVector(), y = m->getForwardVector(), z = m->getUpVector();
         EXPECT_NEAR(mDot(x, y), 0.0f, 1e-6);
         EXPECT_NEAR(mDot(y, z), 0.0f, 1e-6);
         EXPECT_NEAR(mDot(x, z), 0.0f, 1e-6);
         // The dot products above also accept a mirrored frame; only the cross product tells x, y,
         // z from x, y, -z.
         EXPECT_TRUE(mCross(x, y).equal(z, 1e-5f)) << dir.x << " " << dir.y << " " << dir.z; // right-handed
      }
   }

   // A zero vector gives (0, 0, 1) columns through the normalise rule.
   MatrixF zero(true);
   createOrientFromNormal(Point3F(0, 0, 0), zero);
   // The matrix starts as the identity, whose right vector is (1, 0, 0), so this cannot pass if
   // the call leaves the matrix untouched.
   EXPECT_EQ(zero.getRightVector(), Point3F(0, 0, 1));
}

TEST(MathUtils, OrientFromDirFallsBackForNearlyVerticalDirections)
{
   EXPECT_EQ(createOrientFromDir(Point3F(0, 0, 1)).getRightVector(), Point3F(0, -1, 0));
   // The horizontal part is small but not zero. It must take the same fallback as the exact
   // vertical, not a right vector built from the tiny x and y.
   EXPECT_EQ(createOrientFromDir(Point3F(0.005f, 0.005f, 1)).getRightVector(), Point3F(0, -1, 0));

   const MatrixF forward = createOrientFromDir(Point3F(0, 1, 0));
   EXPECT_TRUE(forward.isIdentity());

   // The right vector is normalised but the direction is not, so up = right x dir = (1, 0, 0) x
   // (0, 2, 0) = (0, 0, 2). Callers that need a pure rotation must pass a unit direction.
   const MatrixF m = createOrientFromDir(Point3F(0, 2, 0)); // column 2 is not normalised
   EXPECT_EQ(m.getRightVector(), Point3F(1, 0, 0));
   EXPECT_EQ(m.getUpVector(), Point3F(0, 0, 2));
}

TEST(MathUtils, RandomDirIsReproducibleAndWithinTheTiltRange)
{
   const Point3F axis(0, 0, 1);
   // This has to stay a reference: randomDir draws from the shared generator, and seeding a copy
   // would leave that one unchanged.
   MRandomLCG& generator = getRandomDirGenerator();
   generator.setSeed((S32)0xDEADBEEFu);
   Point3F first[8];
   for (Point3F& p : first)
      p = randomDir(axis, 10.0f, 30.0f, 0.0f, 360.0f);
   // The same seed replays the same numbers only if the second loop makes the same calls with the
   // same arguments in the same order as the first.
   generator.setSeed((S32)0xDEADBEEFu);
   for (const Point3F& p : first)
   {
      EXPECT_EQ(randomDir(axis, 10.0f, 30.0f, 0.0f, 360.0f), p);
      // The tilt is the angle between the result and the axis. Rounding can push the cosine
      // slightly past 1, where the arc cosine has no value, so it is clamped first.
      const F32 tilt = mRadToDeg(mAcos(mClampF(mDot(p, axis) / p.len(), -1.0f, 1.0f)));
      EXPECT_GE(tilt, 10.0f - 1e-3f);
      EXPECT_LE(tilt, 30.0f + 1e-3f);
      EXPECT_NEAR(p.len(), 1.0f, 1e-5);
   }
}

TEST(MathUtils, ProjectWorldToScreen)
{
   // The arguments are left, right, top, bottom, near and far. With sides of 1 at a near distance
   // of 1 the view spans 45 degrees to each side, so a point is in view while |x| and |z| do not
   // exceed y.
   const Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f);
   MatrixF projection(false);
   frustum.getProjectionMatrix(projection);
   const MatrixF world(true);
   // The corner is not at the origin, so a projection that forgets the viewport offset fails. For
   // (3, 2, 0), x / y = 1.5 and the screen x is 10 + (1.5 + 1) / 2 * 800 = 1010. Screen y runs
   // downwards: the top edge is 20 and the bottom edge 620.
   const RectI viewport(10, 20, 800, 600);

   struct Case
   {
      Point3F in;
      bool onScreen;
      Point3F expected; ///< screen x, y and the depth (negative: not checked)
   } cases[] = {
      {Point3F(0, 5, 0), true, Point3F(410, 320, -1)},
      {Point3F(1, 1, 1), true, Point3F(810, 20, 0)},      // the near top right corner, inclusive
      {Point3F(-10, 10, -10), true, Point3F(10, 620, 1)}, // the far bottom left corner
      {Point3F(0, 11, 0), false, Point3F(410, 320, -1)},  // beyond the far plane
      {Point3F(3, 2, 0), false, Point3F(1010, 320, -1)},  // right of the view
      {Point3F(0, 0.5f, 0), false, Point3F(410, 320, -1)}, // before the near plane
   };
   for (const Case& c : cases)
   {
      Point3F out;
      EXPECT_EQ(mProjectWorldToScreen(c.in, out, viewport, world, projection), c.onScreen)
         << c.in.x << " " << c.in.y << " " << c.in.z;
      // The screen position is checked for rejected points too: the function has to fill it in
      // even when it returns false.
      EXPECT_NEAR(out.x, c.expected.x, 1e-2);
      EXPECT_NEAR(out.y, c.expected.y, 1e-2);
      if (c.expected.z >= 0.0f)
      {
         EXPECT_NEAR(out.z, c.expected.z, 1e-5);
      }
   }
}

TEST(MathUtils, ProjectScreenToWorldRunsAlongTheViewAxisWithDepth)
{
   const Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f);
   MatrixF projection(false);
   frustum.getProjectionMatrix(projection);
   const RectI viewport(0, 0, 800, 600);
   // Starts below any expected y, so the first depth passes the comparison and the later ones must
   // each lie further along the view axis. The test fixes this order, not the distances
   // themselves.
   F32 previous = -1.0f;
   for (F32 depth : {0.0f, 0.25f, 0.5f, 1.0f})
   {
      Point3F out;
      // (400, 300) is the centre of the viewport, which is why x and z stay 0. The last two
      // arguments are the far and then the near distance, the reverse of the order Frustum takes.
      mProjectScreenToWorld(Point3F(400, 300, depth), out, viewport, MatrixF(true), projection, 10.0f, 1.0f);
      EXPECT_NEAR(out.x, 0.0f, 1e-5);
      EXPECT_NEAR(out.z, 0.0f, 1e-5);
      EXPECT_GT(out.y, previous);
      previous = out.y;
   }
}

TEST(MathUtils, ZBiasProjectionIsTheSymmetricProjectionWithTheNearPlaneMoved)
{
   const Frustum frustum(false, -1.0f, 1.0f, 0.5f, -0.5f, 1.0f, 100.0f);
   MatrixF expected(false), biased(false);
   // A bias of 0.5 moves the near plane from 1 to 1.5. The sides must grow by the same factor, 1
   // to 1.5 and 0.5 to 0.75, or the field of view would change along with the depth.
   Frustum(false, -1.5f, 1.5f, 0.75f, -0.75f, 1.5f, 100.0f).getProjectionMatrix(expected);
   getZBiasProjectionMatrix(0.5f, frustum, biased, true);
   for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(biased.m[i], expected.m[i], 1e-5) << "element " << i;

   // Without the turn, the depth row works on -z.
   getZBiasProjectionMatrix(0.0f, frustum, biased, false);
   // With no bias the near plane stays at 1 and the far plane at 100, seen along -z. mul
   // overwrites the point, and the division by w below then has to give 0 on the near plane and 1
   // on the far plane.
   Point4F nearPoint(0, 0, -1, 1), farPoint(0, 0, -100, 1);
   biased.mul(nearPoint);
   biased.mul(farPoint);
   EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6);
   EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5);
}

// The foot of p on the line is clamped to the ends. On the segment from x = 0 to x = 4, x = -3
// lies at -0.75 and goes to a, x = 7 lies at 1.75 and goes to b, and x = 1.5 lies at 0.375 and
// stays.
TEST(MathUtils, ClosestPointOnSegment)
{
   const Point3F a(0, 0, 0), b(4, 0, 0);
   struct Case
   {
      Point3F p, expected;
   } cases[] = {
      {Point3F(-3, 2, 0), a}, {Point3F(7, -1, 5), b}, {Point3F(1.5f, 3, -2), Point3F(1.5f, 0, 0)},
      {Point3F(4, 1, 0), b},
   };
   for (const Case& c : cases)
   {
      Point3F out;
      mClosestPointOnSegment(out, a, b, c.p);
      EXPECT_TRUE(out.equal(c.expected)) << c.p.x;
   }
   Point3F out;
   // The segment has no length to divide by, so the answer has to be the shared end point and not
   // a quotient of zeros.
   mClosestPointOnSegment(out, Point3F(1, 2, 3), Point3F(1, 2, 3), Point3F(5, 5, 5)); // a = b
   EXPECT_EQ(out, Point3F(1, 2, 3));
}

TEST(MathUtils, ShortestSegmentBetweenLines)
{
   LineSegment out;
   // A line is given as an origin and a direction, which need not have unit length. In the result
   // p0 lies on the first line and p1 on the second.
   mShortestSegmentBetweenLines({Point3F(0, 0, 0), Point3F(1, 0, 0)}, {Point3F(0, 5, 2), Point3F(0, 1, 0)}, out);
   EXPECT_TRUE(out.p0.equal(Point3F(0, 0, 0)));
   EXPECT_TRUE(out.p1.equal(Point3F(0, 0, 2)));

   mShortestSegmentBetweenLines({Point3F(1, 1, 0), Point3F(1, 1, 0)}, {Point3F(3, 0, 1), Point3F(0, 0, 2)}, out);
   EXPECT_TRUE(out.p0.equal(Point3F(3, 3, 0)) || out.p0.equal(Point3F(1.5f, 1.5f, 0)));
   // The second line is vertical through (3, 0), whose foot on the first line is (1.5, 1.5, 0).
   // The gap is then (1.5, -1.5, 0), and its dot product with (1, 1, 0) is 0.
   const Point3F gap = out.p1 - out.p0;
   EXPECT_NEAR(mDot(gap, Point3F(1, 1, 0)), 0.0f, 1e-5); // perpendicular to both lines
   EXPECT_NEAR(mDot(gap, Point3F(0, 0, 2)), 0.0f, 1e-5);

   // Parallel lines: the first origin and its foot on the second line.
   mShortestSegmentBetweenLines({Point3F(0, 0, 0), Point3F(2, 0, 0)}, {Point3F(5, 3, 0), Point3F(-1, 0, 0)}, out);
   EXPECT_EQ(out.p0, Point3F(0, 0, 0));
   EXPECT_TRUE(out.p1.equal(Point3F(0, 3, 0)));

   // A zero direction is parallel to everything and must not divide by its length.
   mShortestSegmentBetweenLines({Point3F(0, 0, 0), Point3F(1, 0, 0)}, {Point3F(5, 3, 0), Point3F(0, 0, 0)}, out);
   // A line without direction is just its origin, so p1 can only be (5, 3, 0).
   EXPECT_EQ(out.p1, Point3F(5, 3, 0));
}

namespace
{
   // Squared distance to a triangle the long way: the plane foot when it lies inside, else the edges.
   F32 referenceTriangleDistance(const Point3F& A, const Point3F& B, const Point3F& C, const Point3F& p)
   {
      F32 best = F32_MAX;
      const Point3F corners[3] = {A, B, C};
      for (int i = 0; i < 3; ++i)
      {
         Point3F closest;
         // The reference leans on mClosestPointOnSegment, including its a = b case for triangles
         // with equal corners, so a fault there can show up in this comparison as well.
         mClosestPointOnSegment(closest, corners[i], corners[(i + 1) % 3], p);
         best = getMin(best, (closest - p).lenSquared());
      }
      Point3F n = mCross(B - A, C - A);
      // Collinear or equal corners give a zero normal and no plane to drop a foot on. The edges
      // already cover such a triangle completely.
      if (n.lenSquared() > 0.0f)
      {
         n.normalize();
         const Point3F foot = p - n * mDot(p - A, n);
         // The foot is inside when it lies on the inner side of each edge, that is when edge x
         // (foot - corner) points along n for all three. Zero counts as inside, so a foot on an
         // edge is accepted.
         const bool inside = mDot(mCross(B - A, foot - A), n) >= 0 && mDot(mCross(C - B, foot - B), n) >= 0 &&
                             mDot(mCross(A - C, foot - C), n) >= 0;
         if (inside)
            best = getMin(best, (foot - p).lenSquared());
      }
      return best;
   }
}

TEST(MathUtils, TriangleDistanceInEveryRegion)
{
   const Point3F triangles[][3] = {
      {Point3F(0, 0, 0), Point3F(4, 0, 0), Point3F(0, 3, 0)},
      {Point3F(-1, 2, 0.5f), Point3F(3, -1, 2), Point3F(2, 4, -1)},
      {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(5, 0.5f, 0)}, // obtuse
      {Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(4, 0, 0)},     // collinear
      {Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(3, 0, 0)},     // two corners equal
      {Point3F(1, 1, 1), Point3F(1, 1, 1), Point3F(1, 1, 1)},     // a point
   };
   // A fixed seed keeps the points the same on each run, so a failure can be repeated.
   MRandomLCG random(31337);
   for (const auto& tri : triangles)
      for (int i = 0; i < 300; ++i)
      {
         const Point3F p(random.randF() * 16 - 6, random.randF() * 16 - 6, random.randF() * 8 - 4);
         TriangleDistanceResult result;
         const F32 dist = mTriangleDistance(tri[0], tri[1], tri[2], p, &result);
         const F32 expected = referenceTriangleDistance(tri[0], tri[1], tri[2], p);
         // The distances are squared. The tolerance is absolute near zero and relative further
         // out: 0.001 at 0, but 0.1 at an expected 99.
         ASSERT_NEAR(dist, expected, 1e-3f * (1.0f + expected)) << p.x << " " << p.y << " " << p.z;
         EXPECT_GE(dist, 0.0f);
         EXPECT_EQ(result.point, p);
         EXPECT_NEAR((result.closest - p).lenSquared(), dist, 1e-3f * (1.0f + dist));
         // The weights themselves are not compared, because a degenerate triangle has many sets
         // that give the same point. They only have to rebuild the closest point from the corners.
         const Point3F weighted = tri[0] * result.weightA + tri[1] * result.weightB + tri[2] * result.weightC;
         EXPECT_TRUE(weighted.equal(result.closest, 1e-3f));
      }

   // A point on the triangle is at distance 0.
   EXPECT_EQ(mTriangleDistance(Point3F(0, 0, 0), Point3F(4, 0, 0), Point3F(0, 3, 0), Point3F(1, 1, 0)), 0.0f);
}

TEST(MathUtils, PointInPolygon)
{
   const Point2F triangle[3] = {Point2F(0, 0), Point2F(4, 0), Point2F(0, 4)};
   EXPECT_TRUE(pointInPolygon(triangle, 3, Point2F(1, 1)));
   EXPECT_FALSE(pointInPolygon(triangle, 3, Point2F(3, 3)));  // beyond the hypotenuse
   EXPECT_FALSE(pointInPolygon(triangle, 3, Point2F(-1, 1))); // beyond the first edge pair
   EXPECT_FALSE(pointInPolygon(triangle, 3, Point2F(1, -1)));

   // A concave "U" of eight vertices (two groups of four edges).
   const Point2F u[8] = {Point2F(0, 0), Point2F(6, 0), Point2F(6, 6), Point2F(4, 6),
                         Point2F(4, 2), Point2F(2, 2), Point2F(2, 6), Point2F(0, 6)};
   EXPECT_TRUE(pointInPolygon(u, 8, Point2F(1, 5)));
   EXPECT_TRUE(pointInPolygon(u, 8, Point2F(5, 5)));
   EXPECT_TRUE(pointInPolygon(u, 8, Point2F(3, 1)));
   // A horizontal line through (3, 4) crosses two edges on either side, x = 2 and x = 0 to the
   // left, x = 4 and x = 6 to the right, so the point is outside although it lies within the
   // bounds of the polygon.
   EXPECT_FALSE(pointInPolygon(u, 8, Point2F(3, 4))); // in the notch
   EXPECT_FALSE(pointInPolygon(u, 8, Point2F(7, 3)));

   // With a count of zero there are no edges, so no point is inside.
   EXPECT_FALSE(pointInPolygon(u, 0, Point2F(1, 1)));
}

// t is the fraction of the way from start to end at which the line enters the box: from x = -1 to
// x = 2 the face x = 0 is met at 1 / 3. The diagonal enters the x slab at 0.5 and leaves the y
// slab at 0.5, so it touches the box in a single point, which counts as a hit.
TEST(Box3F, CollideLineSlabTest)
{
   const Box3F unit(0, 0, 0, 1, 1, 1);
   struct Case
   {
      Point3F start, end;
      bool hit;
      F32 t;
      Point3F normal;
   } cases[] = {
      {Point3F(-1, 0.5f, 0.5f), Point3F(2, 0.5f, 0.5f), true, 1.0f / 3.0f, Point3F(-1, 0, 0)},
      {Point3F(0.5f, 3, 0.5f), Point3F(0.5f, -1, 0.5f), true, 0.5f, Point3F(0, 1, 0)},
      {Point3F(0.5f, 0.5f, 5), Point3F(0.5f, 0.5f, 0.5f), true, 4.0f / 4.5f, Point3F(0, 0, 1)},
      {Point3F(0.5f, 0.5f, 0.5f), Point3F(3, 3, 3), true, 0.0f, Point3F(0, 0, 0)},   // starts inside
      {Point3F(0.5f, 0.5f, 0.5f), Point3F(0.5f, 0.5f, 0.5f), true, 0.0f, Point3F(0, 0, 0)}, // a point inside
      {Point3F(2, 2, 2), Point3F(2, 2, 2), false, 0, Point3F()},                     // a point outside
      {Point3F(-1, 0.5f, 0.5f), Point3F(-0.5f, 0.5f, 0.5f), false, 0, Point3F()},    // stops short
      {Point3F(-1, 2, 0.5f), Point3F(2, 2, 0.5f), false, 0, Point3F()},              // passes above
      {Point3F(-1, -1, 0.5f), Point3F(1, 3, 0.5f), true, 0.5f, Point3F(-1, 0, 0)},   // diagonal, enters at x = 0
      {Point3F(-1, 1, 0.5f), Point3F(2, 1, 0.5f), true, 1.0f / 3.0f, Point3F(-1, 0, 0)}, // along the top face
   };
   for (const Case& c : cases)
   {
      // Neither start value is a possible result, so a hit that leaves an output unwritten is
      // noticed. On a miss the outputs are not looked at.
      F32 t = -1.0f;
      Point3F normal(9, 9, 9);
      EXPECT_EQ(unit.collideLine(c.start, c.end, t, normal), c.hit) << c.start.x << " " << c.start.y;
      EXPECT_EQ(unit.collideLine(c.start, c.end), c.hit);
      if (c.hit)
      {
         EXPECT_NEAR(t, c.t, 1e-6) << c.start.x << " " << c.start.y;
         EXPECT_EQ(normal, c.normal) << c.start.x << " " << c.start.y;
      }
   }
}

TEST(Box3F, CollideOrientedBox)
{
   // This box reaches 1 from its centre and half is the other box's reach, so unturned boxes meet
   // up to 1 + 0.5 = 1.5: 1.4 hits and 1.6 misses. Turned by 45 degrees the small box reaches 0.5
   // * sqrt(2) = 0.707, so 1.6 now hits and 1.8 misses.
   const Box3F box(-1, -1, -1, 1, 1, 1);
   struct Case
   {
      Point3F euler, position, half;
      bool hit;
      const char* what;
   } cases[] = {
      {Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0.5f, 0.5f, 0.5f), true, "inside"},
      {Point3F(0, 0, 0), Point3F(1.4f, 0, 0), Point3F(0.5f, 0.5f, 0.5f), true, "overlapping a face"},
      {Point3F(0, 0, 0), Point3F(1.6f, 0, 0), Point3F(0.5f, 0.5f, 0.5f), false, "apart along x"},
      {Point3F(0, 0, M_PI_F / 4), Point3F(1.6f, 0, 0), Point3F(0.5f, 0.5f, 0.5f), true, "turned corner reaches in"},
      {Point3F(0, 0, M_PI_F / 4), Point3F(1.8f, 0, 0), Point3F(0.5f, 0.5f, 0.5f), false, "turned, apart"},
      // A cube turned so that near the touching point only an edge-against-edge axis separates them.
      {Point3F(M_PI_F / 4, 0, M_PI_F / 4), Point3F(1.91f, 1.91f, 0), Point3F(1, 1, 1), true, "edges crossing"},
      {Point3F(M_PI_F / 4, 0, M_PI_F / 4), Point3F(2.02f, 2.02f, 0), Point3F(1, 1, 1), false, "edges apart"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(box.collideOrientedBox(c.half, MatrixF(c.euler, c.position)), c.hit) << c.what;
}

TEST(MathUtils, SegmentTriangleOnlyFromTheFront)
{
   const Point3F a(0, 0, 0), b(1, 0, 0), c(0, 1, 0); // normal +z
   Point3F bary;
   F32 t;
   ASSERT_TRUE(mIntersectSegmentTriangle(Point3F(0.25f, 0.25f, 1), Point3F(0.25f, 0.25f, -1), a, b, c, &bary, &t));
   EXPECT_NEAR(t, 0.5f, 1e-6);
   // The weights belong to a, b and c in that order: 0.5 * a + 0.25 * b + 0.25 * c = (0.25, 0.25,
   // 0), the point that was hit.
   EXPECT_TRUE(bary.equal(Point3F(0.5f, 0.25f, 0.25f)));
   EXPECT_FALSE(mIntersectSegmentTriangle(Point3F(0.25f, 0.25f, -1), Point3F(0.25f, 0.25f, 1), a, b, c)); // back
   EXPECT_FALSE(mIntersectSegmentTriangle(Point3F(0.25f, 0.25f, 1), Point3F(0.25f, 0.25f, 0.5f), a, b, c)); // short
   EXPECT_FALSE(mIntersectSegmentTriangle(Point3F(0.8f, 0.8f, 1), Point3F(0.8f, 0.8f, -1), a, b, c)); // outside
   EXPECT_FALSE(mIntersectSegmentTriangle(Point3F(0, 0, 1), Point3F(1, 0, 1), a, b, c)); // parallel

   // castRayTriangle takes either face.
   F32 uv[2];
   // The second argument is a direction, not an end point, and t counts in its length: 1 - 2t = 0
   // gives 0.5. uv holds the weights of b and c, which leaves 1 - u - v for a.
   ASSERT_TRUE(castRayTriangle(Point3F(0.25f, 0.25f, 1), Point3F(0, 0, -2), a, b, c, &t, uv));
   EXPECT_NEAR(t, 0.5f, 1e-6);
   EXPECT_NEAR(uv[0], 0.25f, 1e-6);
   EXPECT_NEAR(uv[1], 0.25f, 1e-6);
   ASSERT_TRUE(castRayTriangle(Point3F(0.25f, 0.5f, -1), Point3F(0, 0, 4), a, b, c, &t, uv));
   EXPECT_NEAR(t, 0.25f, 1e-6);
   EXPECT_NEAR(uv[1], 0.5f, 1e-6);
   // The plane is reached at 3 / 2 = 1.5 directions. The direction thus acts as a segment of its
   // own length.
   EXPECT_FALSE(castRayTriangle(Point3F(0.25f, 0.25f, 3), Point3F(0, 0, -2), a, b, c, &t, uv)); // t > 1
   EXPECT_FALSE(castRayTriangle(Point3F(0, 0, 1), Point3F(1, 0, 0), a, b, c, &t, uv));         // parallel
   EXPECT_FALSE(castRayTriangle(Point3F(2, 2, 1), Point3F(0, 0, -2), a, b, c, &t, uv));         // outside
}

TEST(MathUtils, RayQuadGivesBilinearCoordinates)
{
   // A non-planar-free but non-parallelogram quad in z = 0.
   const Point3F v00(0, 0, 0), v10(4, 0, 0), v11(5, 3, 0), v01(0, 2, 0);
   // v runs from v00 to v01 and from v10 to v11, and u runs between those two points. For u = 0.5,
   // v = 0.6 they are (0, 1.2) and (4.6, 1.8), which gives (2.3, 1.5).
   auto bilinear = [&](F32 u, F32 v) {
      return (v00 * (1 - v) + v01 * v) * (1 - u) + (v10 * (1 - v) + v11 * v) * u;
   };
   for (F32 u : {0.1f, 0.5f, 0.9f})
      for (F32 v : {0.2f, 0.6f, 0.95f})
      {
         const Point3F target = bilinear(u, v);
         // The direction is the exact opposite of the offset added to the target, so the slanted
         // ray arrives at t = 1.
         const Line ray = {target + Point3F(0.3f, -0.2f, 5), Point3F(-0.3f, 0.2f, -5)};
         F32 uv[2], t;
         // The corners are passed as v00, v01, v10, v11, which is not the order around the quad.
         ASSERT_TRUE(mRayQuadCollide(v00, v01, v10, v11, ray, uv, &t)) << u << " " << v;
         EXPECT_NEAR(uv[0], u, 1e-4) << u << " " << v;
         EXPECT_NEAR(uv[1], v, 1e-4) << u << " " << v;
         EXPECT_NEAR(t, 1.0f, 1e-5);
      }

   F32 uv[2], t;
   const Point3F down(0, 0, -1);
   EXPECT_FALSE(mRayQuadCollide(v00, v01, v10, v11, {Point3F(-1, 1, 1), down}, uv, &t));   // beside the quad
   // At x = 4.5 the edge from (0, 2) to (5, 3) is at y = 2.9, so this point misses by only 0.1.
   EXPECT_FALSE(mRayQuadCollide(v00, v01, v10, v11, {Point3F(4.5f, 3, 1), down}, uv, &t)); // past the far corner
   EXPECT_FALSE(mRayQuadCollide(v00, v01, v10, v11, {Point3F(1, 1, -1), down}, uv, &t));   // quad behind the ray
   EXPECT_FALSE(mRayQuadCollide(v00, v01, v10, v11, {Point3F(1, 1, 1), Point3F(1, 0, 0)}, uv, &t)); // parallel
   // A square takes the parallelogram shortcut.
   ASSERT_TRUE(mRayQuadCollide(Point3F(0, 0, 0), Point3F(0, 1, 0), Point3F(1, 0, 0), Point3F(1, 1, 0),
                               {Point3F(0.25f, 0.75f, 2), down}, uv, &t));
   EXPECT_NEAR(uv[0], 0.25f, 1e-6);
   EXPECT_NEAR(uv[1], 0.75f, 1e-6);
   // Unlike castRayTriangle, the quad test does not stop at t = 1: the ray starts at z = 2 and
   // needs two unit directions to arrive.
   EXPECT_NEAR(t, 2.0f, 1e-6);
}

TEST(PlaneTransformer, MatchesNumpyAndTheRoutineTable)
{
   for (const ReferenceCase& c : referenceCases("transformPlane"))
   {
      PlaneTransformer transformer;
      // Each case holds 16 matrix values, the 3 values of the second argument and the 4 of the
      // plane. set has to come before transform.
      transformer.set(matrixFrom(c.in), Point3F((F32)c.in[16], (F32)c.in[17], (F32)c.in[18]));
      const PlaneF in((F32)c.in[19], (F32)c.in[20], (F32)c.in[21], (F32)c.in[22]);
      PlaneF out;
      transformer.transform(in, out);
      EXPECT_NEAR(out.x, c.out[0], 1e-5);
      EXPECT_NEAR(out.y, c.out[1], 1e-5);
      EXPECT_NEAR(out.z, c.out[2], 1e-5);
      EXPECT_NEAR(out.d, c.out[3], 1e-4);
   }

   PlaneTransformer identity;
   // Something other than the identity is set first, so the plane can only come back unchanged if
   // copyIdentityTransform replaces what was there.
   identity.set(MatrixF(Point3F(1, 2, 3)), Point3F(2, 2, 2));
   PlaneTransformer::copyIdentityTransform(identity);
   PlaneF out;
   identity.transform(PlaneF(0, 0, 1, -4), out);
   EXPECT_EQ(out.getNormal(), Point3F(0, 0, 1));
   EXPECT_EQ(out.d, -4.0f);
}
