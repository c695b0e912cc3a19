// The welding list's sharing of points, normals, texture coordinates, planes, materials and vertex keys,
// and the plane extractor's duplicate test.
#include "materials/materialDefinition.h"
#include "sceneGraph/collision/optimizedPolyList.h"
#include "sceneGraph/collision/planeExtractorPolyList.h"
#include "support/stubMatInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
   // Gives every corner the same normal and uses its x and y as texture coordinates. Two quads
   // that meet at a position then agree in all parts of the vertex key, which is what lets them
   // share it.
   void addQuad(OptimizedPolyList& list, const std::vector<Point3F>& corners, const Point3F& normal)
   {
      list.begin(nullptr, 0);
      for (const Point3F& c : corners)
         list.vertex(c, normal, Point2F(c.x, c.y));
      list.plane(PlaneF(corners[0], normal));
      list.end();
   }
}

TEST(OptimizedPolyList, PolygonsSharingAnEdgeShareItsPointsAndKeys)
{
   OptimizedPolyList list;
   const Point3F up(0, 0, 1);
   addQuad(list, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, up);
   // Within the tolerance of the first quad's corners.
   addQuad(list, {{1.00005f, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1.00005f, 0}}, up);

   // Two quads have 8 corners, and the 2 on the common edge are merged, which leaves 6.
   EXPECT_EQ(list.mPoints.size(), 6u);
   EXPECT_EQ(list.mNormals.size(), 1u);
   EXPECT_EQ(list.mVertexKeys.size(), 6u);
   ASSERT_EQ(list.mPolygons.size(), 2u);
   // These point into mIndices itself, so nothing may be added to the list's indices while they
   // are in use.
   const U32* a = &list.mIndices[list.mPolygons[0].vertexStart];
   const U32* b = &list.mIndices[list.mPolygons[1].vertexStart];
   // The second quad's corners 0 and 3 lie on the first quad's corners 1 and 2, each off by
   // 0.00005 in one coordinate.
   EXPECT_EQ(b[0], a[1]);
   EXPECT_EQ(b[3], a[2]);
   EXPECT_EQ(list.mPolygons[1].vertexCount, 4u);
   EXPECT_EQ(list.mPlanes.size(), 1u) << "one plane for both";
   EXPECT_EQ(list.mPolygons[0].planeIndex, 0);
   EXPECT_EQ(list.mPolygons[1].planeIndex, 0);

   // Past the tolerance a point is a point of its own.
   EXPECT_EQ(list.insertPoint(Point3F(0.0002f, 0, 0)), 6u);
   EXPECT_EQ(list.insertUV0(Point2F(0.00005f, 0.0f)), 0u);
   const U32 apart = list.insertUV0(Point2F(0.0002f, 0.0f));
   EXPECT_EQ(apart, list.mUV0s.size() - 1);
   EXPECT_NE(apart, 0u);
}

TEST(OptimizedPolyList, ARepeatedPositionWithAnotherNormalIsANewKeyOnTheSamePoint)
{
   OptimizedPolyList list;
   const U32 first = list.insertVertex(Point3F(1, 2, 3), Point3F(0, 0, 1), Point2F(0, 0), Point2F(0, 0));
   const U32 same = list.insertVertex(Point3F(1, 2, 3), Point3F(0, 0, 1), Point2F(0, 0), Point2F(0, 0));
   const U32 turned = list.insertVertex(Point3F(1, 2, 3), Point3F(1, 0, 0), Point2F(0, 0), Point2F(0, 0));
   EXPECT_EQ(same, first);
   EXPECT_NE(turned, first);
   // A key combines indices into the separate point, normal and texture coordinate tables. The
   // differing normal makes a new key, while both keys still refer to the one stored position.
   EXPECT_EQ(list.mVertexKeys[turned].point, list.mVertexKeys[first].point);
   EXPECT_NE(list.mVertexKeys[turned].normal, list.mVertexKeys[first].normal);
}

TEST(OptimizedPolyList, AddPointGivesAnUpNormalAndZeroTextureCoordinatesInListSpace)
{
   OptimizedPolyList list;
   MatrixF m(true);
   m.setPosition(Point3F(10, 0, 0));
   list.setTransform(&m, Point3F(2, 2, 2));
   list.addBox(Box3F(0, 0, 0, 1, 1, 1), nullptr);
   // Each corner belongs to three faces, yet there are 8 keys and not 24, because the normal does
   // not depend on the face.
   ASSERT_EQ(list.mVertexKeys.size(), 8u);
   ASSERT_EQ(list.mPolygons.size(), 6u);
   for (const OptimizedPolyList::VertexKey& key : list.mVertexKeys)
   {
      EXPECT_EQ(list.mNormals[key.normal], Point3F(0, 0, 1));
      EXPECT_EQ(list.mUV0s[key.uv0].x, 0.0f);
      EXPECT_EQ(list.mUV1s[key.uv1].y, 0.0f);
   }
   // Corner 7 is the box's maximum corner: (1,1,1) is scaled by 2 and then moved by 10 along x,
   // giving (12,2,2).
   EXPECT_EQ(list.mPoints[list.mVertexKeys[7].point], Point3F(12, 2, 2));
   // The box's planes through three corners each: six planes, the top one at z = 2.
   EXPECT_EQ(list.mPlanes.size(), 6u);
   const PlaneF& top = list.mPlanes[list.mPolygons[1].planeIndex];
   EXPECT_NEAR(top.z, 1.0f, 1e-6f);
   // The plane equation is normal times point plus d, so a face at z = 2 with normal +z has d =
   // -2.
   EXPECT_NEAR(top.d, -2.0f, 1e-6f);
}

TEST(OptimizedPolyList, PlaneThroughKeysReadsTheKeysPoints)
{
   OptimizedPolyList list;
   // Four points but eight keys: each corner twice, with two normals.
   const Point3F corners[4] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
   U32 keys[8];
   for (U32 k = 0; k < 8; ++k)
      keys[k] =
         list.insertVertex(corners[k % 4], k < 4 ? Point3F(0, 0, 1) : Point3F(0, 1, 0), Point2F(0, 0), Point2F(0, 0));
   ASSERT_EQ(list.mPoints.size(), 4u);
   ASSERT_EQ(keys[7], 7u);
   list.begin(nullptr, 0);
   for (U32 k = 4; k < 8; ++k)
      list.vertex(keys[k]);
   // Keys 4, 5 and 6 are beyond the four stored points, so taking them for point indices would
   // read past the end of mPoints.
   list.plane(keys[4], keys[5], keys[6]);
   list.end();
   ASSERT_EQ(list.mPolygons.size(), 1u);
   const PlaneF& plane = list.mPlanes[list.mPolygons[0].planeIndex];
   EXPECT_NEAR(plane.distToPlane(Point3F(0.5f, 0.5f, 5.0f)), 0.0f, 1e-6f);
   // The absolute value leaves open which side the plane faces; just its position and tilt are
   // checked.
   EXPECT_NEAR(std::fabs(plane.z), 1.0f, 1e-6f);
}

TEST(OptimizedPolyList, MaterialsShareThroughTheirDefinition)
{
   Material definitionA, definitionB; // unregistered: only their identity is used
   StubMatInstance a1(&definitionA), a2(&definitionA), b(&definitionB);
   StubMatInstance bare1(nullptr), bare2(nullptr);
   OptimizedPolyList list;
   const U32 ia1 = list.insertMaterial(&a1);
   EXPECT_EQ(list.insertMaterial(&a2), ia1) << "two instances of one Material";
   EXPECT_NE(list.insertMaterial(&b), ia1);
   const U32 ibare = list.insertMaterial(&bare1);
   EXPECT_EQ(list.insertMaterial(&bare1), ibare) << "the same instance";
   EXPECT_NE(list.insertMaterial(&bare2), ibare) << "another instance without a Material";
   const U32 none = list.insertMaterial(nullptr);
   EXPECT_EQ(list.insertMaterial(nullptr), none);
   // The five entries are definition A, definition B, the two bare instances and null, which has
   // an entry of its own.
   EXPECT_EQ(list.mMaterials.size(), 5u);

   list.begin(&a2, 3, 7);
   list.end();
   EXPECT_EQ(list.mPolygons[0].materialIndex, ia1);
   EXPECT_EQ(list.mPolygons[0].type, 7u);
   EXPECT_EQ(list.mPolygons[0].surfaceKey, 3u);
   // No plane was given between begin and end, and -1 marks that. Code that looks up a polygon's
   // plane has to test for it first.
   EXPECT_EQ(list.mPolygons[0].planeIndex, -1);
}

TEST(PlaneExtractorPolyList, DropsPlanesThatNearlyRepeatAnEarlierOne)
{
   Vector<PlaneF> planes;
   PlaneExtractorPolyList list;
   // The planes go into this caller-owned vector, so it has to be set before the first plane
   // arrives and must live as long as the list is fed.
   list.mPlaneList = &planes;
   auto add = [&](const PlaneF& plane)
   {
      list.begin(nullptr, 0);
      list.plane(plane);
      list.end();
   };
   auto tilted = [](F32 degrees, F32 d)
   {
      // Turns the +z normal towards +x by the given angle. Sine and cosine keep it at unit length,
      // so its dot product with +z is the cosine of the angle.
      const F32 a = degrees * M_PI_F / 180.0f;
      return PlaneF(std::sin(a), 0.0f, std::cos(a), d);
   };
   add(PlaneF(0, 0, 1, 0));
   add(tilted(19.0f, 99.0f));  // within 20 degrees and 100 units: dropped
   add(tilted(21.0f, 0.0f));   // further turned: kept
   add(PlaneF(0, 0, 1, -100)); // parallel, 100 away: kept
   add(PlaneF(0, 0, -1, 0));   // facing the other way: kept
   // Both angle and distance must be close for a plane to be dropped. The 19 degree plane, 99
   // away, is the one that goes; the 21 degree plane fails on angle, and the parallel one fails on
   // distance because exactly 100 is not within the limit.
   ASSERT_EQ(planes.size(), 4u);
   EXPECT_NEAR(planes[1].x, tilted(21.0f, 0.0f).x, 1e-6f);
   EXPECT_EQ(planes[2].d, -100.0f);
   // Planes are collected, but no polygons are, so the list still reports itself empty.
   EXPECT_TRUE(list.isEmpty());

   // The three-point form goes through the added points.
   const U32 p0 = list.addPoint(Point3F(0, 0, 500));
   const U32 p1 = list.addPoint(Point3F(1, 0, 500));
   const U32 p2 = list.addPoint(Point3F(0, 1, 500));
   list.begin(nullptr, 0);
   list.plane(p0, p1, p2);
   list.end();
   ASSERT_EQ(planes.size(), 5u);
   // At z = 500 the plane is at least 400 from the parallel ones kept so far, so it counts as new
   // whichever way it faces. The point tested is not one of the three that define it.
   EXPECT_NEAR(planes.last().distToPlane(Point3F(5, 5, 500)), 0.0f, 1e-4f);
   EXPECT_TRUE(list.isEmpty());
}
