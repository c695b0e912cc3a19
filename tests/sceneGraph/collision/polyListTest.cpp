// The clipped, concrete and early-out polygon lists: clipping against a numpy reference, boxes, normals,
// unused vertices, triangulation, the early hit, the interest test and what the lists do with callers
// that pass more clip planes or indices than they have.
#include "math/mAngAxis.h"
#include "sceneGraph/collision/clippedPolyList.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/earlyOutPolyList.h"
#include "sceneGraph/collision/recordingAssert.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

namespace
{
   const char* const kReference = "sceneGraph/collision/polyListReference.py";

   // Reads three consecutive doubles starting at index at, narrowed to F32. It does not move the
   // index, so callers that walk a case step on by 3 themselves.
   Point3F pointAt(const std::vector<double>& v, size_t at)
   {
      return Point3F(F32(v[at]), F32(v[at + 1]), F32(v[at + 2]));
   }

   /// One polygon through the list's own sequence: points, begin, corners, plane through the first three.
   void addPolygon(AbstractPolyList& list, const std::vector<Point3F>& corners, U32 key = 0)
   {
      // The ids addPoint hands back are used instead of counting from 0, because the list may
      // already hold the vertices of earlier polygons. The second polygon of the triangulation
      // test, for instance, starts at vertex 4.
      std::vector<U32> ids;
      for (const Point3F& c : corners)
         ids.push_back(list.addPoint(c));
      list.begin(nullptr, key);
      for (U32 id : ids)
         list.vertex(id);
      // The plane comes from the first three corners, so a caller must pass at least three and
      // they must not lie on one line.
      list.plane(ids[0], ids[1], ids[2]);
      list.end();
   }

   // Compares each coordinate separately with an absolute tolerance, so two points can be up to
   // 1e-5 apart on every axis and still pass.
   void expectNear(const Point3F& a, const Point3F& b, F32 tolerance = 1e-5f)
   {
      EXPECT_NEAR(a.x, b.x, tolerance);
      EXPECT_NEAR(a.y, b.y, tolerance);
      EXPECT_NEAR(a.z, b.z, tolerance);
   }
}

TEST(ClippedPolyList, ClipsAsTheReferenceClipperDoes)
{
   const auto& cases = referenceCases("clip", kReference);
   ASSERT_GE(cases.size(), 60u);
   for (size_t c = 0; c < cases.size(); ++c)
   {
      SCOPED_TRACE(testing::Message() << "case " << c);
      const std::vector<double>& in = cases[c].in;
      const std::vector<double>& out = cases[c].out;
      ClippedPolyList list;
      size_t at = 0;
      // The input is one flat row read with a moving index: plane count, four numbers per plane,
      // reject normal, corner count, three numbers per corner. Each read has to advance the index
      // by exactly what it took or everything after it shifts.
      const U32 planeCount = U32(in[at++]);
      for (U32 i = 0; i < planeCount; ++i, at += 4)
         list.mClipPlanes.push_back(PlaneF(F32(in[at]), F32(in[at + 1]), F32(in[at + 2]), F32(in[at + 3])));
      list.mRejectNormal = pointAt(in, at);
      at += 3;
      const U32 cornerCount = U32(in[at++]);
      std::vector<Point3F> corners;
      for (U32 k = 0; k < cornerCount; ++k, at += 3)
         corners.push_back(pointAt(in, at));
      addPolygon(list, corners, 9);

      // The output row starts with the number of corners left after clipping, then lists those
      // corners, and ends with the total number of vertices the list should hold. A count of 0
      // means that the polygon is dropped altogether.
      const U32 kept = U32(out[0]);
      ASSERT_EQ(list.mPolygons.size(), kept ? 1u : 0u);
      EXPECT_EQ(list.mVertices.size(), U32(out.back())) << "made vertices stay, dropped or not";
      if (kept)
      {
         const ClippedPolyList::Polygon& poly = list.mPolygons[0];
         ASSERT_EQ(poly.vertexCount, kept);
         EXPECT_EQ(poly.vertexStart, 0u);
         EXPECT_EQ(poly.surfaceKey, 9u);
         EXPECT_EQ(list.mIndices.size(), kept);
         // Corners are looked up through mIndices because the kept polygon need not use its
         // vertices in the order they were stored, and mVertices can hold more entries than the
         // polygon names.
         for (U32 k = 0; k < kept; ++k)
            expectNear(list.mVertices[list.mIndices[k]].point, pointAt(out, 1 + 3 * k));
      }
      else
         EXPECT_TRUE(list.mIndices.empty());
      EXPECT_EQ(list.isEmpty(), kept == 0);

      // Only the vertices the kept polygon names survive the cull.
      list.cullUnusedVerts();
      // With a dropped polygon kept is 0, so the cull has to empty the vertex list completely.
      EXPECT_EQ(list.mVertices.size(), kept);
   }
}

TEST(ClippedPolyList, CullKeepsVertexOrderAndRemapsIndicesAsTheReference)
{
   for (const ReferenceCase& c : referenceCases("cull", kReference))
   {
      // Input row: vertex count, index count, then the indices. Output row: number of vertices
      // kept, their old numbers in order, then the remapped indices, which therefore start at 1 +
      // kept.
      const U32 vertexCount = U32(c.in[0]);
      const U32 indexCount = U32(c.in[1]);
      ClippedPolyList list;
      for (U32 v = 0; v < vertexCount; ++v)
         list.addPoint(Point3F(F32(v), 0.0f, 0.0f)); // x tells the old number
      list.begin(nullptr, 0);
      for (U32 k = 0; k < indexCount; ++k)
         list.vertex(U32(c.in[2 + k]));
      // The vertices all lie on the x axis, so no three of them span a plane. It is passed in
      // directly, and its value plays no part in the checks.
      list.plane(PlaneF(0.0f, 0.0f, 1.0f, 0.0f));
      list.end();
      ASSERT_EQ(list.mIndices.size(), indexCount);

      // Remembered to show that the cull compacts the vertices in place: the array must still
      // start at the same address afterwards.
      const void* storage = list.mVertices.address();
      list.cullUnusedVerts();
      const U32 kept = U32(c.out[0]);
      ASSERT_EQ(list.mVertices.size(), kept);
      for (U32 v = 0; v < kept; ++v)
         EXPECT_EQ(list.mVertices[v].point.x, F32(c.out[1 + v]));
      for (U32 k = 0; k < indexCount; ++k)
         EXPECT_EQ(list.mIndices[k], U32(c.out[1 + kept + k]));
      EXPECT_EQ(static_cast<const void*>(list.mVertices.address()), storage);
   }
}

TEST(ClippedPolyList, CullOfTrailingUnusedVerticesOnlyShortensTheList)
{
   ClippedPolyList list;
   for (U32 v = 0; v < 6; ++v)
      list.addPoint(Point3F(F32(v), F32(v * v), 1.0f));
   // The polygon uses vertices 0 to 3 and leaves 4 and 5 over. With no gap before a used vertex
   // nothing has to move, so points and indices must come through unchanged.
   list.begin(nullptr, 0);
   for (U32 v : {0u, 1u, 2u, 3u})
      list.vertex(v);
   list.plane(PlaneF(0.0f, 0.0f, 1.0f, 0.0f));
   list.end();

   list.cullUnusedVerts();
   ASSERT_EQ(list.mVertices.size(), 4u);
   for (U32 v = 0; v < 4; ++v)
   {
      EXPECT_EQ(list.mVertices[v].point, Point3F(F32(v), F32(v * v), 1.0f));
      EXPECT_EQ(list.mIndices[v], v);
   }
}

TEST(ConcretePolyList, AddBoxGivesSixOutwardQuadsWithKeysInRowOrder)
{
   ConcretePolyList list;
   MatrixF m(true);
   m.setPosition(Point3F(10.0f, 0.0f, 0.0f));
   list.setTransform(&m, Point3F(2.0f, 1.0f, 1.0f));
   // A made-up address that serves as a recognisable value. It is compared with the stored pointer
   // below and must not be dereferenced.
   BaseMatInstance* const material = reinterpret_cast<BaseMatInstance*>(0x40);
   list.addBox(Box3F(1, 2, 3, 4, 5, 6), material);

   // Corners m/M per axis, scaled by 2 along x and moved by 10.
   const Point3F corners[8] = {{12, 2, 3}, {12, 5, 3}, {18, 5, 3}, {18, 2, 3},
                               {18, 2, 6}, {12, 2, 6}, {12, 5, 6}, {18, 5, 6}};
   ASSERT_EQ(list.mPoints.size(), 8u);
   for (U32 c = 0; c < 8; ++c)
      EXPECT_EQ(list.mPoints[c], corners[c]) << "corner " << c;

   // Row f holds the corner numbers of the face with surface key f, and normals[f] is its outward
   // normal. Seen from outside, each row runs clockwise: face 0 goes (18,2,3), (18,5,3), (12,5,3),
   // whose right-handed cross product points to +z while the expected normal is -z. Reordering a
   // row would therefore matter even if it named the same corners.
   const U32 rows[6][4] = {{3, 2, 1, 0}, {7, 4, 5, 6}, {0, 5, 4, 3}, {6, 5, 0, 1}, {7, 6, 1, 2}, {4, 7, 2, 3}};
   const Point3F normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
   ASSERT_EQ(list.mPolygons.size(), 6u);
   for (U32 f = 0; f < 6; ++f)
   {
      const ConcretePolyList::Polygon& poly = list.mPolygons[f];
      EXPECT_EQ(poly.surfaceKey, f);
      EXPECT_EQ(poly.material, material);
      ASSERT_EQ(poly.vertexCount, 4u);
      for (U32 k = 0; k < 4; ++k)
         EXPECT_EQ(list.mIndices[poly.vertexStart + k], rows[f][k]) << "face " << f;
      expectNear(poly.plane.getNormal(), normals[f]);
      // The plane passes through the face's corners.
      EXPECT_NEAR(poly.plane.distToPlane(corners[rows[f][3]]), 0.0f, 1e-5f);
   }
}

TEST(ClippedPolyList, TriangulateMakesFansAroundTheFirstCorner)
{
   ClippedPolyList list;
   addPolygon(list, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4);
   addPolygon(list, {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}}, 5);
   // The flag is static, so it applies to every ClippedPolyList and outlives this test. It is
   // turned off for the last polygon alone and must be set back to true, or later tests would make
   // polygons without Clippable.
   ClippedPolyList::markClippable = false;
   addPolygon(list, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, 6);
   ClippedPolyList::markClippable = true;
   list.triangulate();

   // A polygon of n corners gives n - 2 triangles, so 4, 5 and 3 corners make 2 + 3 + 1 = 6
   // triangles and 18 indices. The pentagon's fan starts at its own first vertex, 4, and not at 0.
   const U32 expected[][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {4, 7, 8}, {9, 10, 11}};
   const U32 keys[] = {4, 4, 5, 5, 5, 6};
   ASSERT_EQ(list.mPolygons.size(), 6u);
   ASSERT_EQ(list.mIndices.size(), 18u);
   for (U32 t = 0; t < 6; ++t)
   {
      const ClippedPolyList::Polygon& tri = list.mPolygons[t];
      EXPECT_EQ(tri.vertexStart, 3 * t);
      EXPECT_EQ(tri.vertexCount, 3u);
      EXPECT_EQ(tri.surfaceKey, keys[t]);
      // Each triangle inherits key and flags from its source polygon: the first five come from the
      // two clippable ones, the sixth from the one added with the flag off.
      EXPECT_EQ(tri.flags, t < 5 ? U32(ClippedPolyList::Clippable) : 0u);
      for (U32 k = 0; k < 3; ++k)
         EXPECT_EQ(list.mIndices[3 * t + k], expected[t][k]) << "triangle " << t;
   }
}

TEST(ClippedPolyList, GenerateNormalsAveragesWithoutNormalising)
{
   ClippedPolyList list;
   for (const Point3F& p : {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1), Point3F(9, 9, 9)})
      list.addPoint(p);
   // Floor (normal +z) and wall x = 0 (normal +x), sharing the edge 0-2; vertex 4 is not used.
   list.begin(nullptr, 0);
   for (U32 v : {0u, 1u, 2u})
      list.vertex(v);
   list.plane(PlaneF(0.0f, 0.0f, 1.0f, 0.0f));
   list.end();
   list.begin(nullptr, 1);
   for (U32 v : {0u, 2u, 3u, 0u})
      list.vertex(v); // vertex 0 twice: each position counts
   list.plane(PlaneF(1.0f, 0.0f, 0.0f, 0.0f));
   list.end();

   list.generateNormals();
   ASSERT_EQ(list.mNormals.size(), 5u);
   // Vertex 0 is named once by the floor and twice by the wall: (0,0,1) + 2 * (1,0,0) = (2,0,1),
   // divided by 3 uses. The result is shorter than unit length, about 0.75, so code that needs
   // unit normals has to normalise them itself.
   expectNear(list.mNormals[0], Point3F(2.0f / 3.0f, 0.0f, 1.0f / 3.0f));
   expectNear(list.mNormals[1], Point3F(0, 0, 1));
   expectNear(list.mNormals[2], Point3F(0.5f, 0.0f, 0.5f));
   expectNear(list.mNormals[3], Point3F(1, 0, 0));
   // A vertex without any polygon gets a zero normal; an average over 0 uses must not turn into a
   // division by zero.
   EXPECT_EQ(list.mNormals[4], Point3F(0, 0, 0));
}

TEST(EarlyOutPolyList, HitsAtTheFirstPointInsideEveryPlane)
{
   EarlyOutPolyList list;
   // A point is inside where the plane equation is not positive, so these three leave the region
   // with x from -1 to 1 and z up to 1. The point (5,0,0) is 4 beyond the first plane, while the
   // origin is 1 inside each of them.
   for (const PlaneF& p : {PlaneF(1, 0, 0, -1), PlaneF(-1, 0, 0, -1), PlaneF(0, 0, 1, -1)})
      list.mClipPlanes.push_back(p);
   EXPECT_EQ(list.addPoint(Point3F(5, 0, 0)), 0u);
   EXPECT_TRUE(list.isEmpty());
   EXPECT_EQ(list.addPoint(Point3F(0, 0, 0)), 1u);
   EXPECT_FALSE(list.isEmpty()) << "a hit before any polygon ends";
   // From then on nothing is taken.
   EXPECT_EQ(list.addPoint(Point3F(0.5f, 0, 0)), 0u);
   list.begin(nullptr, 0);
   list.vertex(0);
   list.end();
   EXPECT_EQ(list.mVertices.size(), 2u);
   EXPECT_TRUE(list.mPolygons.empty());
   EXPECT_EQ(list.addPlane(PlaneF(0, 1, 0, 0)), 0u) << "planes are always taken";

   // Clearing forgets the hit and the geometry but keeps the clip planes, so the same list can be
   // asked again about the same region.
   list.clear();
   EXPECT_TRUE(list.isEmpty());
   EXPECT_EQ(list.mClipPlanes.size(), 3u);
   // A polygon spanning the slab with every corner outside hits once it survives clipping.
   addPolygon(list, {{-3, -1, 0}, {3, -1, 0}, {3, 1, 0}, {-3, 1, 0}});
   EXPECT_FALSE(list.isEmpty());
   ASSERT_EQ(list.mPolygons.size(), 1u);
   EXPECT_EQ(list.mPolygons[0].vertexCount, 4u);
   // One wholly beyond a plane does not.
   list.clear();
   addPolygon(list, {{2, -1, 0}, {3, -1, 0}, {3, 1, 0}});
   EXPECT_TRUE(list.isEmpty());
}

TEST(AbstractPolyList, InterestedOnlyInPlanesFacingAgainstTheInterestNormal)
{
   ConcretePolyList list;
   const U32 up = list.addPlane(PlaneF(0, 0, 1, 0));
   const U32 down = list.addPlane(PlaneF(0, 0, -1, 0));
   const U32 side = list.addPlane(PlaneF(1, 0, 0, 0));
   EXPECT_TRUE(list.isInterestedInPlane(up)) << "no interest normal: everything";
   list.setInterestNormal(Point3F(0, 0, -1)); // moving down
   // The test is the sign of the dot product with the interest normal: up gives -1 and is wanted,
   // down gives 1 and side gives 0, and neither of those is.
   EXPECT_TRUE(list.isInterestedInPlane(up));
   EXPECT_FALSE(list.isInterestedInPlane(down));
   EXPECT_FALSE(list.isInterestedInPlane(side));
   // An object-space plane is carried by the transform first: turned half way about x, up becomes down.
   MatrixF flip;
   AngAxisF(Point3F(1, 0, 0), M_PI_F).setMatrix(&flip);
   list.setTransform(&flip, Point3F(1, 1, 1));
   EXPECT_FALSE(list.isInterestedInPlane(PlaneF(0, 0, 1, 0)));
   EXPECT_TRUE(list.isInterestedInPlane(PlaneF(0, 0, -1, 0)));
}

TEST(PolyLists, ExtraClipPlanesAndBadIndicesAssertAndAreNeverUsed)
{
   // Must be in place before the lists are fed, since it is what lets the code run on after a
   // failed check. The reports pile up over the whole test.
   ScopedRecordingAssert asserts;
   // 40 planes: the point lies beyond plane 35 only, which no mask bit can name.
   ClippedPolyList clipped;
   // For the point (5,0,0) plane 35 gives 5 - 1 = 4, outside, and the others give -100, inside. A
   // mask of 0 therefore shows that plane 35 was left out, not mistaken for another plane.
   for (U32 i = 0; i < 40; ++i)
      clipped.mClipPlanes.push_back(i == 35 ? PlaneF(1, 0, 0, -1) : PlaneF(0, 0, 1, -100));
   EXPECT_EQ(clipped.addPoint(Point3F(5, 0, 0)), 0u);
   EXPECT_EQ(clipped.mVertices[0].outsideMask, 0u);
   ASSERT_FALSE(asserts.reports().empty());
   EXPECT_EQ(asserts.reports()[0].kind, PlatformAssert::Fatal_ISV);

   // Every list drops a polygon that names a vertex or plane it does not have, and keeps the next one.
   ClippedPolyList clippedList;
   ConcretePolyList concrete;
   EarlyOutPolyList earlyOut;
   earlyOut.mClipPlanes.push_back(PlaneF(0, 0, 1, -100)); // everything inside: points would hit
   // One way of naming something the list does not have. The feed runs between begin and end; its
   // lambdas capture nothing, so they convert to plain function pointers.
   struct Bad
   {
      const char* name;
      void (*feed)(AbstractPolyList&);
   };
   const Bad bads[] = {
      {"vertex",
       [](AbstractPolyList& l)
       {
          l.vertex(0);
          l.vertex(1);
          l.vertex(99);
          l.plane(PlaneF(0, 0, 1, 0));
       }},
      {"plane through",
       [](AbstractPolyList& l)
       {
          l.vertex(0);
          l.vertex(1);
          l.vertex(2);
          // Two valid vertices and one far out of range, so checking just the first index would
          // not be enough.
          l.plane(0, 1, 1000000);
       }},
      {"plane table",
       [](AbstractPolyList& l)
       {
          l.vertex(0);
          l.vertex(1);
          l.vertex(2);
          l.plane(7);
       }},
   };
   for (const Bad& bad : bads)
   {
      SCOPED_TRACE(bad.name);
      for (AbstractPolyList* list :
           {static_cast<AbstractPolyList*>(&clippedList), static_cast<AbstractPolyList*>(&concrete)})
      {
         // Counting from here ties the new report to this round. The lists are not cleared between
         // rounds, but at most nine points are added to each, so 99 and 1000000 stay out of range.
         const size_t before = asserts.reports().size();
         for (const Point3F& p : {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)})
            list->addPoint(p);
         list->begin(nullptr, 0);
         bad.feed(*list);
         list->end();
         EXPECT_TRUE(list->isEmpty());
         EXPECT_GT(asserts.reports().size(), before);
         EXPECT_EQ(list->planeAt(5), nullptr);
      }
   }
   // The early-out list stops at its first point, so it meets a bad index only before any point.
   earlyOut.begin(nullptr, 0);
   earlyOut.vertex(3);
   earlyOut.end();
   EXPECT_TRUE(earlyOut.isEmpty());
   // The same list has just dropped three polygons. Exactly one polygon afterwards shows that they
   // left nothing behind that would spoil a good one.
   addPolygon(clippedList, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
   EXPECT_EQ(clippedList.mPolygons.size(), 1u);
}
