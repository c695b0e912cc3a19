// Sky cloud layers: the dome grid and its rim fade against the python reference, the scroll and its wrap,
// the elapsed time by unsigned difference, and the clipper that carries texture coordinates and alphas,
// against a python clipper.
#include "skyTestSupport.h"

#include "gfx/gfxTextureProfile.h"
#include "math/mRandom.h"

#include <cmath>
#include <iomanip>

using namespace skytest;

namespace
{
   /// A random number in [min, max).
   F32 between(MRandomLCG& random, F32 min, F32 max) { return min + (max - min) * random.randF(); }
}

// Fixture for the scroll tests. The offset moves only on a layer that holds a texture, as
// WithoutTextureOnlyTheClockMoves shows, so texturedLayer hands out one that does.
class SkyCloudLayerScroll : public SkyTest
{
protected:
   SkyCloudLayer texturedLayer()
   {
      // A non-void function cannot use ASSERT, so the texture check below is an EXPECT and the
      // layer is returned even when it fails.
      SkyCloudLayer layer;
      layer.setTexture(GFXTexHandle(4, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "cloud"));
      EXPECT_TRUE(layer.hasTexture());
      return layer;
   }
};

TEST(SkyCloudLayerGrid, PointsAndRimAlphasMatchTheReference)
{
   struct Case
   {
      F32 radius, centre, inner, rim;
   } cases[] = {{1.0f, 0.5f, 0.45f, 0.4f}, {200.0f, 0.3f, 0.25f, 0.0f}, {37.5f, 0.9f, 0.85f, 0.1f}};
   for (const Case& c : cases)
   {
      SkyCloudLayer layer;
      // The radius is static and shared by all layers, so it must be set before buildGrid reads it
      // and put back after the loop.
      SkyCloudLayer::smCloudRadius = c.radius;
      layer.heightCentre = c.centre;
      layer.heightInner = c.inner;
      layer.heightRim = c.rim;
      layer.buildGrid();
      std::ostringstream request;
      // Nine significant digits let a 32-bit float survive the trip through text, so both sides
      // compute from the same inputs.
      request << std::setprecision(9) << "grid " << c.radius << " " << c.centre << " " << c.inner << " " << c.rim;
      const std::vector<double> want = referenceNumbers(request.str());
      // The reply holds x, y, z and alpha for each of the 25 grid points, 4 * 25 = 100 numbers.
      // The indexing below relies on this size.
      ASSERT_EQ(want.size(), 100u);
      for (U32 i = 0; i < 25; ++i)
      {
         // Float error in the positions grows with the radius, so the tolerance does too: 0.002 at
         // radius 200. The alphas do not scale with the radius and keep a fixed 1e-5.
         const double tol = 1e-5 * c.radius;
         EXPECT_NEAR(layer.gridPoints[i].x, want[4 * i], tol) << i;
         EXPECT_NEAR(layer.gridPoints[i].y, want[4 * i + 1], tol) << i;
         EXPECT_NEAR(layer.gridPoints[i].z, want[4 * i + 2], tol) << i;
         EXPECT_NEAR(layer.rimAlpha[i], want[4 * i + 3], 1e-5) << i;
      }
   }
   // Without this the last case's 37.5 would carry over into later tests that build a grid.
   SkyCloudLayer::smCloudRadius = 1.0f;
}

TEST(SkyCloudLayerGrid, TheFadeNumbers)
{
   SkyCloudLayer layer;
   // Built from the layer's default heights, which the expected alphas below depend on.
   layer.buildGrid();
   EXPECT_FLOAT_EQ(layer.rimAlpha[12], 1.0f);          // centre
   // Points are numbered along rows of five: 7 is row 1, column 2, and 6 is row 1, column 1. The
   // corner lies further from the centre than the edge point, so it has faded more.
   EXPECT_NEAR(layer.rimAlpha[7], 0.8f, 1e-6);         // inner ring edge
   EXPECT_NEAR(layer.rimAlpha[6], 0.5929f, 1e-4);      // inner ring corner
   // These lie on the outer edge of the grid: the whole of row 0, then the first and last column
   // of rows 1 to 4.
   for (U32 i : {0u, 1u, 2u, 3u, 4u, 5u, 9u, 10u, 14u, 15u, 19u, 20u, 24u})
      EXPECT_EQ(layer.rimAlpha[i], 0.0f) << i;
   for (F32 alpha : layer.layerAlpha)
      EXPECT_EQ(alpha, 1.0f);
}

// One tick is 32 ms. The first scroll counts as one tick whatever its time is, because there is no
// earlier time to subtract; later ones count the time since the scroll before.
TEST_F(SkyCloudLayerScroll, FirstDrawStepsOnceAndOffsetsWrapByDirection)
{
   struct Case
   {
      Point2F speed;
      U32 first, second; ///< the times of two scrolls
      Point2F expected;  ///< the offset after both
   } cases[] = {
      {{0.25f, 0.1f}, 5000, 5000 + 32 * 2, {0.75f, 0.3f}},  // once on the first, then two ticks
      {{-0.25f, -0.4f}, 100, 100 + 32 * 3, {0.0f, -0.6f}},   // -1.0 wraps to 0, -1.6 to -0.6
      {{0.7f, 0.0f}, 1, 1 + 32, {0.4f, 0.0f}},               // 1.4 wraps to 0.4
      {{0.5f, 0.5f}, 0xFFFFFFF0u, 0x10u, {0.0f, 0.0f}},      // the clock wraps: 32 ms by unsigned difference
   };
   for (const Case& c : cases)
   {
      SkyCloudLayer layer = texturedLayer();
      layer.scrollSpeed = c.speed;
      layer.advanceScroll(c.first);
      // Times of 5000, 100, 1 and 0xFFFFFFF0 all give exactly one tick here, so the starting clock
      // value has no influence.
      EXPECT_FLOAT_EQ(layer.elapsedTicks, 1.0f);
      layer.advanceScroll(c.second);
      EXPECT_NEAR(layer.scrollOffset.x, c.expected.x, 1e-5) << c.first;
      EXPECT_NEAR(layer.scrollOffset.y, c.expected.y, 1e-5) << c.first;
      // The wrapped range depends on the direction: (-1, 0] for negative speeds and [0, 1)
      // otherwise. Testing the sign of x is enough for both components, since no case mixes a
      // negative with a positive speed.
      for (F32 value : {layer.scrollOffset.x, layer.scrollOffset.y})
         EXPECT_TRUE(c.speed.x < 0 ? (value > -1.0f && value <= 0.0f) : (value >= 0.0f && value < 1.0f)) << value;
      // The texture coordinates start at the offset and step one repeat per grid column and row.
      EXPECT_NEAR(layer.gridTexCoords[7].x, layer.scrollOffset.x + 2.0f, 1e-5);
      // Point 7 is column 2 of row 1, hence the +2 in x above and the +1 in y here.
      EXPECT_NEAR(layer.gridTexCoords[7].y, layer.scrollOffset.y + 1.0f, 1e-5);
   }
}

TEST_F(SkyCloudLayerScroll, WithoutTextureOnlyTheClockMoves)
{
   SkyCloudLayer layer;
   layer.scrollSpeed.set(0.3f, 0.3f);
   layer.advanceScroll(1000);
   layer.advanceScroll(1064);
   EXPECT_EQ(layer.lastTime, 1064u);
   // The count is that of the last step and not a running sum: (1064 - 1000) / 32 = 2, where a sum
   // would include the first tick and give 3.
   EXPECT_FLOAT_EQ(layer.elapsedTicks, 2.0f);
   EXPECT_EQ(layer.scrollOffset, Point2F(0.0f, 0.0f));
}

namespace
{
   // A polygon as parallel lists: index i in each of the four describes the same corner, so they
   // must have equal lengths.
   struct Polygon
   {
      std::vector<Point3F> points;
      std::vector<Point2F> coords;
      std::vector<F32> alphaA, alphaB;
   };

   // Runs the clipper on copies and returns the result, leaving the caller's polygon as it was for
   // the reference request. The input must fit in MaxClipPoints with room for one more, since
   // cutting a convex polygon by one plane can add a point.
   Polygon clipped(Polygon p, const PlaneF& plane)
   {
      Point3F points[SkyCloudLayer::MaxClipPoints];
      Point2F coords[SkyCloudLayer::MaxClipPoints];
      F32 a[SkyCloudLayer::MaxClipPoints], b[SkyCloudLayer::MaxClipPoints];
      U32 count = U32(p.points.size());
      for (U32 i = 0; i < count; ++i)
      {
         points[i] = p.points[i];
         coords[i] = p.coords[i];
         a[i] = p.alphaA[i];
         b[i] = p.alphaB[i];
      }
      // The clipper works in place: count goes in as the number of input points and is read back
      // as the number that remain, possibly 0.
      SkyCloudLayer::clipToPlane(points, coords, a, b, count, plane);
      Polygon out;
      for (U32 i = 0; i < count; ++i)
      {
         out.points.push_back(points[i]);
         out.coords.push_back(coords[i]);
         out.alphaA.push_back(a[i]);
         out.alphaB.push_back(b[i]);
      }
      return out;
   }

   // Writes the plane, the point count and then seven numbers per point: position, texture
   // coordinate, alpha A, alpha B. expectLikeReference reads the reply's points in the same order.
   std::string clipRequest(const Polygon& p, const PlaneF& plane)
   {
      std::ostringstream out;
      out << std::setprecision(9) << "clip " << plane.x << " " << plane.y << " " << plane.z << " " << plane.d << " "
          << p.points.size();
      for (size_t i = 0; i < p.points.size(); ++i)
         out << " " << p.points[i].x << " " << p.points[i].y << " " << p.points[i].z << " " << p.coords[i].x << " "
             << p.coords[i].y << " " << p.alphaA[i] << " " << p.alphaB[i];
      return out.str();
   }

   // Compares point by point in order, so the clipper must also begin at the same corner as the
   // reference. An ASSERT in here leaves just this helper, which is why callers check the size
   // again before they index the result.
   void expectLikeReference(const Polygon& got, const std::vector<double>& want, const std::string& what)
   {
      ASSERT_FALSE(want.empty()) << what;
      ASSERT_EQ(got.points.size(), size_t(want[0])) << what;
      for (size_t i = 0; i < got.points.size(); ++i)
      {
         // The first number is the count, so point i starts at 1 + 7 * i; point 2, for instance,
         // starts at 15.
         const double* w = &want[1 + 7 * i];
         const F32 values[7] = {got.points[i].x, got.points[i].y, got.points[i].z, got.coords[i].x,
                                got.coords[i].y, got.alphaA[i],   got.alphaB[i]};
         for (int k = 0; k < 7; ++k)
            EXPECT_NEAR(values[k], w[k], 1e-4) << what << " point " << i << " value " << k;
      }
   }

   // A unit square with a free height per corner. Texture coordinates equal x and y, and the two
   // alpha lists differ, so swapped or misplaced values show up in a comparison.
   Polygon square(F32 z0, F32 z1, F32 z2, F32 z3)
   {
      return Polygon{{Point3F(0, 0, z0), Point3F(1, 0, z1), Point3F(1, 1, z2), Point3F(0, 1, z3)},
                     {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)},
                     {1.0f, 0.8f, 0.6f, 0.4f},
                     {0.5f, 1.0f, 0.25f, 0.75f}};
   }
}

TEST(SkyCloudLayerClip, OneCornerBehindGivesFivePointsInterpolated)
{
   const PlaneF up(0, 0, 1, 0);
   const Polygon p = square(1.0f, 1.0f, -1.0f, 1.0f);
   const Polygon got = clipped(p, up);
   expectLikeReference(got, referenceNumbers(clipRequest(p, up)), "one corner behind");
   // Corner 2 is cut off, leaving corners 0 and 1, the cut on edge 1-2, the cut on edge 2-3, and
   // corner 3. On edge 1-2 the height runs from 1 to -1, so the cut is at one half: alpha A is
   // (0.8 + 0.6) / 2 = 0.7 and alpha B is (1 + 0.25) / 2 = 0.625.
   ASSERT_EQ(got.points.size(), 5u);
   // The two new points lie on the plane halfway along their edges, carrying halfway values.
   EXPECT_NEAR(got.points[2].z, 0.0f, 1e-6);
   EXPECT_NEAR(got.points[3].z, 0.0f, 1e-6);
   EXPECT_NEAR(got.coords[2].y, 0.5f, 1e-6);
   EXPECT_NEAR(got.alphaA[2], 0.7f, 1e-6);
   EXPECT_NEAR(got.alphaB[2], 0.625f, 1e-6);
}

TEST(SkyCloudLayerClip, BehindVanishesAndPointsOnThePlaneStay)
{
   const PlaneF up(0, 0, 1, 0);
   EXPECT_TRUE(clipped(square(-1, -2, -0.5f, -3), up).points.empty());
   // Within 0.005 of the plane: on it, kept as they are.
   const Polygon near = square(0.004f, -0.004f, 1.0f, 1.0f);
   const Polygon got = clipped(near, up);
   expectLikeReference(got, referenceNumbers(clipRequest(near, up)), "on the plane");
   ASSERT_EQ(got.points.size(), 4u);
   // The dome's rim at height 0 against the sky's horizon planes: nothing is lost.
   SkyCloudLayer layer;
   layer.heightRim = 0.0f;
   layer.buildGrid();
   // Points 0, 5 and 1 are on the rim and lie in the plane; just point 6 stands above it. A
   // clipper that took points on the plane for points behind it would cut this cell down.
   Polygon cell{{layer.gridPoints[0], layer.gridPoints[5], layer.gridPoints[6], layer.gridPoints[1]},
                {Point2F(0, 0), Point2F(0, 1), Point2F(1, 1), Point2F(1, 0)},
                {0, 0, 0.59f, 0},
                {1, 1, 1, 1}};
   EXPECT_EQ(clipped(cell, up).points.size(), 4u);
}

TEST(SkyCloudLayerClip, RandomConvexPolygonsMatchThePythonClipper)
{
   // The fixed seed makes a failing case number repeatable.
   MRandomLCG random(7);
   std::string requests;
   std::vector<Polygon> inputs, outputs;
   for (int n = 0; n < 40; ++n)
   {
      // A regular polygon of 3 to 8 sides, tilted, against a random plane through its neighbourhood.
      const U32 sides = 3 + U32(random.randI() % 6);
      Polygon p;
      const F32 tilt = between(random, -1.0f, 1.0f);
      for (U32 i = 0; i < sides; ++i)
      {
         const F32 angle = 6.2831853f * F32(i) / F32(sides);
         const F32 x = std::cos(angle), y = std::sin(angle);
         // The height is linear in x and y, so the corners stay in one plane and the tilted
         // polygon remains flat and convex.
         p.points.push_back(Point3F(x, y, tilt * x + 0.3f * y));
         p.coords.push_back(Point2F(x * 0.5f + 0.5f, y * 0.5f + 0.5f));
         p.alphaA.push_back(random.randF());
         p.alphaB.push_back(random.randF());
      }
      // The order in which these three arguments are evaluated is unspecified, so the normal may
      // differ between compilers. The comparison still holds, because the request carries the
      // values that were used.
      Point3F normal(between(random, -1, 1), between(random, -1, 1), between(random, -1, 1));
      // A very short vector gives a poor direction when normalized, and a zero one gives none, so
      // straight up takes its place.
      if (normal.len() < 0.1f)
         normal.set(0, 0, 1);
      normal.normalize();
      // With a unit normal, d is the plane's distance from the origin. Up to 0.8 keeps it near the
      // polygon, whose corners are at distance 1 from the z axis.
      const PlaneF plane(normal.x, normal.y, normal.z, between(random, -0.8f, 0.8f));
      inputs.push_back(p);
      outputs.push_back(clipped(p, plane));
      requests += clipRequest(p, plane) + "\n";
   }
   // The requests go out as one batch and come back as one line per polygon in the same order, so
   // line i belongs to outputs[i].
   const std::vector<std::string> lines = referenceLines(requests);
   ASSERT_EQ(lines.size(), outputs.size());
   for (size_t i = 0; i < lines.size(); ++i)
   {
      std::vector<double> want;
      std::istringstream in(lines[i]);
      for (double v; in >> v;)
         want.push_back(v);
      expectLikeReference(outputs[i], want, "case " + std::to_string(i));
   }
}
