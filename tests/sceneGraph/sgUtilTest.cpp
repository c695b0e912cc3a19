// Polygon clipping and frustum planes against the numpy reference, and the clipper's limits.
#include "sceneGraph/sgUtil.h"
#include "sceneTestObjects.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

namespace
{
   const char* const kReference = "sceneGraph/traversalReference.py";

   Point3F pointAt(const std::vector<double>& v, size_t first)
   {
      return Point3F(F32(v[first]), F32(v[first + 1]), F32(v[first + 2]));
   }

   PlaneF planeAt(const std::vector<double>& v, size_t first)
   {
      return PlaneF(F32(v[first]), F32(v[first + 1]), F32(v[first + 2]), F32(v[first + 3]));
   }

   // The tolerance argument applies to the plane distance alone; the normal is held to 1e-4.
   void expectPlaneNear(const PlaneF& actual, const PlaneF& expected, F32 tolerance, const std::string& what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
      EXPECT_NEAR(actual.d, expected.d, tolerance) << what;
   }
}

// A case's input is the plane, the point count at index 4 and the points from 5; its output is the
// count and then the points. Points are compared by index, so the clipper must also keep the
// reference's order and starting point.
TEST(SGUtilClip, MatchesTheReferenceClipperOnConvexPolygons)
{
   U32 index = 0;
   for (const ReferenceCase& c : referenceCases("clip", kReference))
   {
      const std::string what = "case " + std::to_string(index++);
      const PlaneF plane = planeAt(c.in, 0);
      U32 count = U32(c.in[4]);
      // Clipping works in place and can add points, so the array has room for the largest winding,
      // not just for the input.
      Point3F points[SGUtil::MaxWindingPoints];
      for (U32 i = 0; i < count; ++i)
         points[i] = pointAt(c.in, 5 + 3 * i);
      EXPECT_TRUE(SGUtil::clipToPlane(points, count, plane)) << what;
      ASSERT_EQ(count, U32(c.out[0])) << what;
      for (U32 i = 0; i < count; ++i)
      {
         const Point3F expected = pointAt(c.out, 1 + 3 * i);
         EXPECT_NEAR(points[i].x, expected.x, 2e-3f) << what << " point " << i;
         EXPECT_NEAR(points[i].y, expected.y, 2e-3f) << what << " point " << i;
         EXPECT_NEAR(points[i].z, expected.z, 2e-3f) << what << " point " << i;
      }
   }
}

// An empty result is still a success: true with a count of 0 differs from the false of a dropped
// polygon.
TEST(SGUtilClip, ATriangleInThePlaneGivesNothing)
{
   // Within the 0.005 band counts as on the plane: no point is in front.
   Point3F points[SGUtil::MaxWindingPoints] = {Point3F(0, 0, 0.004f), Point3F(1, 0, -0.004f), Point3F(0, 1, 0)};
   U32 count = 3;
   EXPECT_TRUE(SGUtil::clipToPlane(points, count, PlaneF(0, 0, 1, 0)));
   EXPECT_EQ(count, 0u);
}

TEST(SGUtilClip, WindingsPastTheLimitAreDroppedWithAnError)
{
   // A regular polygon of 128 points cut just inside one vertex would become 129 points (one on the plane
   // stays and keeps 128); a count above 128
   // on the way in is refused before anything is read.
   Point3F points[SGUtil::MaxWindingPoints];
   // Rebuilt for each cut, because clipping overwrites the points.
   auto circle = [&] {
      for (U32 i = 0; i < SGUtil::MaxWindingPoints; ++i)
      {
         const F32 angle = F32(i) * 2.0f * 3.14159265f / F32(SGUtil::MaxWindingPoints);
         points[i].set(10.0f * mCos(angle), 10.0f * mSin(angle), 0.0f);
      }
   };
   {
      circle();
      ConsoleCapture capture;
      U32 count = SGUtil::MaxWindingPoints;
      // Vertex 0 at x = 10 lies 0.001 behind this plane, within the 0.005 band, so it counts as on
      // the plane and is kept.
      EXPECT_TRUE(SGUtil::clipToPlane(points, count, PlaneF(-1, 0, 0, 9.999f)));
      EXPECT_EQ(count, 128u) << "a cut through one vertex keeps the count";
      EXPECT_TRUE(capture.lines().empty());
   }
   {
      circle();
      ConsoleCapture capture;
      U32 count = SGUtil::MaxWindingPoints;
      // Now vertex 0 is 0.006 behind and is cut off, while its neighbours at x = 9.988 are 0.006
      // in front. The 127 points kept and two new ones on the cut edges make 129.
      EXPECT_FALSE(SGUtil::clipToPlane(points, count, PlaneF(-1, 0, 0, 9.994f)));
      EXPECT_EQ(count, 0u);
      EXPECT_TRUE(capture.contains("MaxWindingPoints exceeded in scenegraph.  Polygon dropped."));
   }
   {
      // A new capture starts with an empty list, so the error of the block above cannot satisfy
      // this check.
      ConsoleCapture capture;
      U32 count = 100000;
      EXPECT_FALSE(SGUtil::clipToPlane(points, count, PlaneF(0, 0, 1, 0)));
      EXPECT_EQ(count, 0u);
      EXPECT_TRUE(capture.contains("MaxWindingPoints exceeded in scenegraph.  Polygon dropped."));
   }
}

// Input is six extents, the matrix from index 6 and the position from 22; output is five planes of
// four numbers in the order of the names below. There is no near plane among them.
TEST(SGUtilFrustumPlanes, MatchNumpy)
{
   U32 index = 0;
   for (const ReferenceCase& c : referenceCases("frustumPlanes", kReference))
   {
      const std::string what = "case " + std::to_string(index++);
      const F64 extents[6] = {c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]};
      PlaneF planes[5];
      SGUtil::buildFrustumPlanes(extents, matrixFrom(c.in, 6), pointAt(c.in, 22), planes[0], planes[1], planes[2],
                                 planes[3], planes[4]);
      static const char* const names[5] = {"far", "left", "right", "top", "bottom"};
      for (U32 i = 0; i < 5; ++i)
         expectPlaneNear(planes[i], planeAt(c.out, 4 * i), 0.05f, what + " " + names[i]);
   }
}
