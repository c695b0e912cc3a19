// Mesh collision: the triangle records of the tree, the triangle walk of the plain queries, features and
// support vertices, the hull planes with their padding and the hull ray against a float32 python model of
// the clip, the triangle ray against brute force, and the tree queries (poly lists, convex pieces, rays).
#include "collisionSupport.h"
#include "shapeTestSupport.h"

#include "V3D/tsStatic.h"
#include "math/mMatrix.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsMaterialList.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace collisiontest;

namespace
{
   // These bits give the primitive's kind and are or-ed with a material index in the first member
   // of a Prim, so List | 3 is a list drawn with material 3 and plain List has material 0.
   constexpr U32 List = TSMesh::Primitive::Triangles;
   constexpr U32 Strip = TSMesh::Primitive::Strip;
   constexpr U32 Fan = TSMesh::Primitive::Fan;

   // Writes the segments as a JSON array with six numbers per segment, start then end, for the
   // python model's input. A comma goes before every entry but the first, and no segments give
   // "[]".
   std::string segmentList(const std::vector<std::pair<Point3F, Point3F>>& segments)
   {
      std::string out = "[";
      for (size_t i = 0; i < segments.size(); ++i)
      {
         const Point3F &s = segments[i].first, &e = segments[i].second;
         out += std::string(i ? "," : "") + "[" + number(s.x) + "," + number(s.y) + "," + number(s.z) + "," +
                number(e.x) + "," + number(e.y) + "," + number(e.z) + "]";
      }
      return out + "]";
   }

   std::vector<double> numbers(const std::string& line) { return shapetest::numbersIn(line); }

   /// The solid's triangles turned so that (c - a) x (b - a) faces away from its centre.
   void windOutward(std::vector<Point3F>& points, std::vector<U32>& triangles)
   {
      Point3F centre(0, 0, 0);
      for (const Point3F& p : points)
         centre += p;
      // The mean of the corners lies strictly inside a convex solid, so it is on the inner side of
      // each face's plane, and one corner of a triangle is enough for the sign test below.
      centre *= 1.0f / F32(points.size());
      for (size_t t = 0; t < triangles.size(); t += 3)
      {
         const Point3F &a = points[triangles[t]], &b = points[triangles[t + 1]], &c = points[triangles[t + 2]];
         // Swapping b and c negates the cross product. Only the indices change places: a, b and c
         // refer to points, which stay where they are.
         if (mDot(mCross(c - a, b - a), a - centre) < 0.0f)
            std::swap(triangles[t + 1], triangles[t + 2]);
      }
   }

   /// A random convex solid: a turned box, or a prism over a regular polygon of 3 to 7 sides.
   TSMesh* randomConvex(std::mt19937& rng, S32 which)
   {
      std::uniform_real_distribution<F32> angle(0.0f, 6.2831853f), size(0.5f, 3.0f), shift(-2.0f, 2.0f);
      MatrixF turn;
      turn.set(Point3F(angle(rng), angle(rng), angle(rng)));
      turn.setPosition(Point3F(shift(rng), shift(rng), shift(rng)));
      std::vector<Point3F> points;
      std::vector<U32> triangles;
      // Even numbers give four sides. Odd ones take 3 + which % 5, so 1, 3, 5 and 7 give 4, 6, 3
      // and 5 sides.
      const U32 sides = which % 2 == 0 ? 4 : 3 + U32(which) % 5;
      const F32 radius = size(rng), height = size(rng);
      for (U32 ring = 0; ring < 2; ++ring)
         for (U32 k = 0; k < sides; ++k)
         {
            const F32 a = 6.2831853f * F32(k) / F32(sides) + 0.3f;
            points.push_back(Point3F(radius * std::cos(a), radius * std::sin(a), ring ? height : -height));
         }
      // Corner k of the bottom ring has index k and the one above it sides + k. With four sides
      // the bottom cap is (0 1 2) (0 2 3) and the top (4 5 6) (4 6 7). Both caps run the same way
      // round, so one of them faces inward until windOutward turns it.
      for (U32 k = 1; k + 1 < sides; ++k) // both caps as fans of triangles
         for (U32 ring = 0; ring < 2; ++ring)
            triangles.insert(triangles.end(), {ring * sides, ring * sides + k, ring * sides + k + 1});
      for (U32 k = 0; k < sides; ++k)
      {
         // The remainder closes the ring: with four sides, k = 3 gives n = 0 and the triangles (3
         // 0 4) and (3 4 7).
         const U32 n = (k + 1) % sides;
         triangles.insert(triangles.end(), {k, n, sides + n, k, sides + n, sides + k});
      }
      for (Point3F& p : points)
         turn.mulP(p);
      windOutward(points, triangles);
      // The mesh comes back as a raw pointer that the caller must own; the tests put it straight
      // into a unique_ptr.
      return makeMesh(points, {{List, triangles}});
   }

   TSMesh* cube(const Point3F& lo = Point3F(-1, -1, -1), const Point3F& hi = Point3F(1, 1, 1))
   {
      return makeMesh(cubeCorners(lo, hi), cubePrims());
   }

   std::string triple(U32 a, U32 b, U32 c) { return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c); }
}

// --- triangle records --------------------------------------------------------------------------------------

TEST(MeshCollisionRecords, EachPrimitiveKindGivesItsTrianglesReversed)
{
   struct Case
   {
      const char* name;
      std::vector<Prim> prims;
      std::vector<std::string> records; ///< "a b c material"
   };
   // The records hold each triangle back to front. The strip 0 1 2 3 4 has the windows (0 1 2), (1
   // 2 3) and (2 3 4); the odd one is first turned to (2 1 3), and reversing gives 2 1 0, 3 1 2
   // and 4 3 2. In 0 1 2 2 3 the last two windows repeat index 2 and are dropped, while a list
   // keeps its triples as they come and ignores what is left over after the last full one.
   const Case cases[] = {
      {"list triples reversed", {{List | 3, {0, 1, 2, 3, 4, 5}}}, {"2 1 0 3", "5 4 3 3"}},
      {"a list's last partial triple is not a triangle", {{List, {0, 1, 2, 3, 4, 5, 0}}}, {"2 1 0 0", "5 4 3 0"}},
      {"a list does not drop repeated indices", {{List, {0, 0, 1}}}, {"1 0 0 0"}},
      {"strip runs with a repeated index give nothing", {{Strip | 1, {0, 1, 2, 2, 3}}}, {"2 1 0 1"}},
      {"strip winding alternates", {{Strip, {0, 1, 2, 3, 4}}}, {"2 1 0 0", "3 1 2 0", "4 3 2 0"}},
      {"fans are walked as strips", {{Fan, {0, 1, 2, 3}}}, {"2 1 0 0", "3 1 2 0"}},
      {"materials are masked", {{List | TSMesh::Primitive::NoMaterial | 7, {3, 4, 5}}, {Strip | 2, {5, 4}}},
       {"5 4 3 7"}},
      {"a strip of two entries gives nothing", {{Strip, {0, 1}}, {List, {1, 2, 3}}}, {"3 2 1 0"}},
   };
   for (const Case& c : cases)
   {
      // The six points coincide on purpose: the records must follow from the indices alone, and
      // the point count checked below shows that equal points are not merged.
      std::unique_ptr<TSMesh> mesh(makeMesh(std::vector<Point3F>(6, Point3F(0, 0, 0)), c.prims));
      mesh->prepOpcodeCollision();
      std::vector<std::string> records;
      for (const Opcode::IndexedTriangle& t : mesh->opcodeTriangles)
         records.push_back(triple(t.vertex[0], t.vertex[1], t.vertex[2]) + " " + std::to_string(t.material));
      EXPECT_EQ(records, c.records) << c.name;
      EXPECT_EQ(mesh->opcodeMeshInterface->getTriangleCount(), c.records.size()) << c.name;
      EXPECT_EQ(mesh->opcodePoints.size(), 6u) << c.name;
   }
}

TEST(MeshCollisionRecords, BuiltOnceFromTheVertexRecordsOrThePositions)
{
   std::unique_ptr<TSMesh> mesh(cube());
   mesh->prepOpcodeCollision();
   const Opcode::Model* model = mesh->opcodeModel.get();
   ASSERT_TRUE(model && model->isBuilt());
   // A copy, not a reference, so that the size after the second call is compared with the size
   // before it.
   const Vector<Opcode::Model::Node> nodes = model->getNodes();
   mesh->prepOpcodeCollision();
   // The same address and node count mean that the second call kept the finished tree. Callers may
   // therefore ask for it repeatedly without losing pointers into it.
   EXPECT_EQ(mesh->opcodeModel.get(), model);
   EXPECT_EQ(model->getNodes().size(), nodes.size());
   // A binary tree with one triangle in each of its 12 leaves has 11 inner nodes, 23 in all.
   EXPECT_EQ(nodes.size(), 2 * 12u - 1); // one triangle a leaf

   // Once the interleaved records exist the points come from them.
   std::unique_ptr<TSMesh> drawn(cube(Point3F(0, 0, 0), Point3F(2, 3, 4)));
   // The vertex size has to be set before prepareVertexArray builds the records. That call also
   // empties the positions, as asserted below, so the tree's points can then come only from the
   // records.
   drawn->vertexSize = 48;
   drawn->prepareVertexArray();
   ASSERT_TRUE(drawn->vertexData.isReady());
   ASSERT_TRUE(drawn->positions.empty());
   drawn->prepOpcodeCollision();
   ASSERT_EQ(drawn->opcodePoints.size(), 8u);
   EXPECT_EQ(drawn->opcodePoints[7], Point3F(2, 3, 4));
}

// --- the plain queries' walk -------------------------------------------------------------------------------

TEST(MeshCollisionPlain, PolyListWalksStripsAndListsWithOneKeyPerTriangle)
{
   struct Case
   {
      std::vector<Prim> prims;
      std::vector<std::string> triangles; ///< the vertex calls of each polygon
   };
   // In the strip 0 1 2 2 3 4 the two windows holding 2 twice are skipped. The last window, (2 3
   // 4), starts at position 3, which is odd, so it is turned to (3 2 4): the winding follows the
   // position in the strip, not the number of triangles given so far. Unlike the tree's records,
   // these triangles are not reversed.
   const Case cases[] = {
      {{{Strip, {0, 1, 2, 2, 3, 4}}}, {"0 1 2", "3 2 4"}},
      {{{List, {0, 1, 2, 3, 4, 5}}}, {"0 1 2", "3 4 5"}},
      {{{Strip, {0, 1, 2, 3}}, {List, {4, 5, 0}}}, {"0 1 2", "2 1 3", "4 5 0"}},
   };
   for (const Case& c : cases)
   {
      std::vector<Point3F> points;
      for (U32 i = 0; i < 6; ++i)
         points.push_back(Point3F(F32(i), F32(i * i), 1.0f));
      // The points (i, i * i, 1) lie on a parabola, so no three are in line and no triangle is
      // flat.
      std::unique_ptr<TSMesh> mesh(makeMesh(points, c.prims));
      RecordingPolyList list;
      list.addPoint(Point3F(9, 9, 9)); // the mesh's points start at index 1
      // The key is passed by reference and moves on by one per triangle. Starting at 5 shows that
      // the walk continues the caller's count instead of restarting at 0.
      U32 key = 5;
      EXPECT_TRUE(mesh->buildPolyList(0, &list, key, nullptr));
      EXPECT_EQ(key, 5 + c.triangles.size());
      ASSERT_EQ(list.polygons, c.triangles.size());
      for (size_t p = 0; p < c.triangles.size(); ++p)
      {
         EXPECT_EQ(list.keys[p], 5 + p);
         const std::vector<U32>& v = list.polygonVertices[p];
         ASSERT_EQ(v.size(), 3u);
         // The point already in the list takes index 0, so the mesh's vertex i is the list's i +
         // 1. Taking 1 off gives back the mesh's own indices.
         EXPECT_EQ(triple(v[0] - 1, v[1] - 1, v[2] - 1), c.triangles[p]);
         EXPECT_EQ(list.polygonPlanes[p], v);
      }
      // The earlier point plus the mesh's six: shared vertices are added once, not once per
      // triangle.
      EXPECT_EQ(list.points.size(), 7u);
   }
}

TEST(MeshCollisionPlain, ListOfSixEntriesIsTwoTrianglesToEveryQuery)
{
   // (e0 e1 e2) and (e3 e4 e5) lie at x < 1 and x > 2; a strip-like misreading would add (e1 e2 e3) over
   // the gap between them.
   const std::vector<Point3F> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
   std::unique_ptr<TSMesh> mesh(makeMesh(points, {{List, {0, 1, 2, 3, 4, 5}}}));
   ConcretePolyList list;
   U32 key = 0;
   mesh->buildPolyList(0, &list, key, nullptr);
   EXPECT_EQ(list.mPolygons.size(), 2u);
   ContactFeature feature;
   mesh->collectFeatures(0, MatrixF(true), Point3F(0, 0, 1), &feature, key);
   EXPECT_EQ(feature.faces.size(), 2u);
   RayInfo info;
   // At x = 1.5 the line from e2 to e3 is at y = 0.5, so (1.5, 0.6) is inside (e2 e3 e4), another
   // triangle that a strip walk would add. The ray therefore hits if the list is taken for a strip
   // and misses otherwise.
   EXPECT_FALSE(mesh->castRayTriangles(0, Point3F(1.5f, 0.6f, 1), Point3F(1.5f, 0.6f, -1), &info, nullptr));
   EXPECT_TRUE(mesh->castRayTriangles(0, Point3F(0.2f, 0.2f, 1), Point3F(0.2f, 0.2f, -1), &info, nullptr));
}

TEST(MeshCollisionPlain, QuadFeatureHasFourVerticesTwoFacesFiveEdges)
{
   std::unique_ptr<TSMesh> mesh(makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{Strip, {0, 1, 2, 3}}}));
   ContactFeature feature;
   // The feature's indices count from its own first vertex, so with one already there the strip's
   // triangles (0 1 2) and (2 1 3) become 1 2 3 and 3 2 4.
   feature.vertices.push_back(Point3F(7, 7, 7)); // appended after what the feature holds
   MatrixF move(true);
   move.setPosition(Point3F(0, 0, 5));
   U32 key = 0;
   // The result is false even though features are collected, so callers must look at the feature
   // itself and not at the return value.
   EXPECT_FALSE(mesh->collectFeatures(0, move, Point3F(0, 0, 1), &feature, key));
   ASSERT_EQ(feature.vertices.size(), 5u);
   // The vertices are stored after the transform: the mesh's (1, 1, 0) moved up by 5.
   EXPECT_EQ(feature.vertices[4], Point3F(1, 1, 5));
   ASSERT_EQ(feature.faces.size(), 2u);
   EXPECT_EQ(triple(feature.faces[0].vertex[0], feature.faces[0].vertex[1], feature.faces[0].vertex[2]), "1 2 3");
   EXPECT_EQ(triple(feature.faces[1].vertex[0], feature.faces[1].vertex[1], feature.faces[1].vertex[2]), "3 2 4");
   // normalise((a - b) x (c - b)): the first face (0,0) (1,0) (0,1) faces -z.
   EXPECT_EQ(feature.faces[0].normal, Point3F(0, 0, -1));
   std::vector<std::string> edges;
   for (const ContactFeature::Edge& e : feature.edges)
      edges.push_back(std::to_string(e.vertex[0]) + "-" + std::to_string(e.vertex[1]));
   // Two triangles have six sides, but the diagonal 2-3 belongs to both and is listed once. Each
   // edge has its smaller index first, so the side from 3 back to 1 appears as 1-3.
   EXPECT_EQ(edges, (std::vector<std::string>{"1-2", "2-3", "1-3", "2-4", "3-4"}));
}

TEST(MeshCollisionPlain, SupportVertexKeepsTheFirstStrictlyBetterOne)
{
   // Frame 0 then frame 1 (everything moved up by 10).
   const std::vector<Point3F> points = {{0, 0, 1}, {2, 0, 3}, {1, 1, 3}, {-1, 0, 0},
                                        {0, 0, 11}, {2, 0, 13}, {1, 1, 13}, {-1, 0, 10}};
   // Eight points in two frames make four vertices a frame. Vertex 3 is in no triangle, yet the
   // last case expects it as the answer: the search goes over the frame's vertices and not over
   // the indices.
   std::unique_ptr<TSMesh> mesh(makeMesh(points, {{List, {0, 1, 2}}}, 2));
   struct Case
   {
      S32 frame;
      Point3F direction;
      F32 maxDot;
      F32 expectedDot;
      Point3F expected; ///< (99, 99, 99): left as it was
   };
   const Case cases[] = {
      {0, {0, 0, 1}, -1e30f, 3, {2, 0, 3}},      // two vertices at 3: the first
      {0, {1, 0, 0}, -1e30f, 2, {2, 0, 3}},
      {0, {0, 0, 1}, 3.0f, 3, {99, 99, 99}},     // nothing beats the running best: nothing written
      {0, {0, 0, 1}, 50.0f, 50, {99, 99, 99}},
      {1, {0, 0, 1}, -1e30f, 13, {2, 0, 13}},
      {7, {-1, 0, 0}, -1e30f, 1, {-1, 0, 10}},    // past the frames: the last one
   };
   for (const Case& c : cases)
   {
      // The best dot product is read as well as written, so a caller can carry it from mesh to
      // mesh. A vertex must exceed it: with 3 coming in, the two vertices at exactly 3 change
      // neither value.
      F32 best = c.maxDot;
      Point3F support(99, 99, 99);
      mesh->supportVertex(c.frame, c.direction, &best, &support);
      EXPECT_EQ(best, c.expectedDot) << c.frame;
      EXPECT_EQ(support, c.expected) << c.frame;
   }
}

// --- hull planes and the hull ray --------------------------------------------------------------------------

TEST(MeshCollisionHull, RayClipMatchesTheFloatModelOverRandomSolids)
{
   // A fixed seed lets a failing solid and segment be met again on the next run.
   std::mt19937 rng(56);
   std::uniform_real_distribution<F32> where(-6.0f, 6.0f);
   U32 hits = 0, misses = 0;
   for (S32 which = 0; which < 8; ++which)
   {
      std::unique_ptr<TSMesh> mesh(randomConvex(rng, which));
      std::vector<std::pair<Point3F, Point3F>> segments;
      for (U32 i = 0; i < 60; ++i)
         segments.push_back({Point3F(where(rng), where(rng), where(rng)), Point3F(where(rng), where(rng), where(rng))});
      // The model's answer is read line by line: first the plane count, then one line per plane
      // with normal and distance, then a materials line, then one line per segment holding either
      // "miss" or the fraction and the number of the plane hit.
      const std::vector<std::string> ref =
         shapetest::linesOf(shapetest::python("meshCollisionReference.py", {"hull"}, referenceMesh(*mesh, ",\"frame\":0,\"segments\":" + segmentList(segments))));

      ASSERT_TRUE(mesh->buildHullPlanes());
      ASSERT_GE(ref.size(), 2u);
      ASSERT_EQ(numbers(ref[0])[0], mesh->hullPlanesPerFrame);
      size_t line = 1;
      for (U32 p = 0; p < mesh->hullNormals.size(); ++p, ++line)
      {
         const std::vector<double> v = numbers(ref[line]);
         // The planes are compared exactly, without a tolerance. The model works in float32 too,
         // so a change in the order of the arithmetic in buildHullPlanes can fail here though the
         // geometry is still right.
         EXPECT_EQ(F32(v[0]), mesh->hullNormals[p].x);
         EXPECT_EQ(F32(v[1]), mesh->hullNormals[p].y);
         EXPECT_EQ(F32(v[2]), mesh->hullNormals[p].z);
         EXPECT_EQ(F32(v[3]), mesh->hullDistances[p]);
      }
      ++line; // materials
      for (size_t i = 0; i < segments.size(); ++i, ++line)
      {
         ASSERT_LT(line, ref.size());
         RayInfo info;
         const bool hit = mesh->castRayHull(0, segments[i].first, segments[i].second, &info, nullptr);
         EXPECT_EQ(hit, ref[line] != "miss") << "solid " << which << " segment " << i;
         // Passing no RayInfo must change only what is written, never the answer.
         EXPECT_EQ(mesh->castRayHull(0, segments[i].first, segments[i].second, nullptr, nullptr), hit);
         // If the two disagree, the expectation above has already failed. Skipping the segment
         // here keeps a "miss" line from being read as numbers.
         if (!hit || ref[line] == "miss")
         {
            ++misses;
            continue;
         }
         ++hits;
         const std::vector<double> v = numbers(ref[line]);
         EXPECT_NEAR(info.t, v[0], 1e-6);
         // The second number names the plane the ray entered through, and the reported normal must
         // be that plane's own, bit for bit.
         EXPECT_EQ(info.normal, mesh->hullNormals[U32(v[1])]);
         EXPECT_EQ(info.point, segments[i].first + (segments[i].second - segments[i].first) * info.t);
      }
   }
   // Without these two counts the test could pass on segments that nearly all miss or nearly all
   // hit. There are 8 * 60 = 480 segments in total.
   EXPECT_GT(hits, 60u);
   EXPECT_GT(misses, 60u);
}

TEST(MeshCollisionHull, SegmentCases)
{
   // buildHullPlanes is not called here: castRayHull makes the planes itself when they are needed.
   std::unique_ptr<TSMesh> mesh(cube());
   auto materials = materialsOf(6);
   struct Case
   {
      const char* name;
      Point3F start, end;
      bool hit;
      F32 t;
      Point3F normal;
      U32 material;
   };
   // The fraction is where the segment enters its last plane from outside: from x = -2 to 2 the
   // side x = -1 comes at 1 / 4. The corner case enters x = -1 at 2 / 3.5 = 0.57 but has left
   // through y = -1 at 1.5 / 3.5 = 0.43, and entering after leaving is a miss. A start inside
   // enters no plane, so it is a miss as well.
   const Case cases[] = {
      {"enters x = -1 a quarter along", {-2, 0.2f, 0.3f}, {2, 0.2f, 0.3f}, true, 0.25f, {-1, 0, 0}, 4},
      {"enters z = 1 from above", {0.5f, 0.5f, 3}, {0.5f, 0.5f, -1}, true, 0.5f, {0, 0, 1}, 1},
      {"outside x = 1 at both ends", {1.5f, -5, 0}, {1.2f, 5, 0}, false, 0, {}, 0},
      {"starts inside", {0, 0, 0}, {5, 0, 0}, false, 0, {}, 0},
      {"wholly inside", {0, 0, 0}, {0.5f, 0, 0}, false, 0, {}, 0},
      {"passes by a corner", {-3, 0.5f, 0}, {0.5f, -3, 0}, false, 0, {}, 0},
      {"stops short of the hull", {-5, 0, 0}, {-1.5f, 0, 0}, false, 0, {}, 0},
   };
   for (const Case& c : cases)
   {
      RayInfo info;
      info.t = 7.0f;
      const bool hit = mesh->castRayHull(0, c.start, c.end, &info, materials.get());
      EXPECT_EQ(hit, c.hit) << c.name;
      EXPECT_EQ(mesh->castRayHull(0, c.start, c.end, nullptr, materials.get()), c.hit) << c.name;
      if (!c.hit)
      {
         EXPECT_EQ(info.t, 7.0f) << c.name; // a miss writes nothing
         continue;
      }
      EXPECT_FLOAT_EQ(info.t, c.t) << c.name;
      EXPECT_EQ(info.normal, c.normal) << c.name;
      EXPECT_EQ(info.material, materials->getMaterialInst(c.material)) << c.name;
   }
   // Without materials, or with an empty list, the hit has none.
   RayInfo info;
   // Any address that is not null will do here; it only shows that the hit overwrites the old
   // material with null.
   info.material = &info;
   TSMaterialList empty;
   ASSERT_TRUE(mesh->castRayHull(0, cases[0].start, cases[0].end, &info, &empty));
   EXPECT_EQ(info.material, nullptr);
}

TEST(MeshCollisionHull, FramesArePaddedToOneCount)
{
   // Frame 0 a cube with one material per side (6 planes). Frame 1 moves it away (so that no plane repeats
   // one of frame 0) and bends it: a wedge has 5 planes, a cube with one corner raised 7.
   const Point3F away(10, 20, 30);
   std::vector<Point3F> frame0 = cubeCorners(Point3F(0, 0, 0), Point3F(1, 1, 1));
   // Each variant starts as a copy of the cube and keeps its indices, since both frames share one
   // set of primitives. Only the positions may differ.
   std::vector<Point3F> wedge = frame0, raised = frame0, nudged = frame0;
   for (U32 i : {6u, 7u}) // the top edge at y = 1 comes down onto the bottom: the +y side vanishes
      wedge[i].z = 0;
   // Lifting one corner bends the top, so its two triangles no longer share a plane and the count
   // goes from 6 to 7.
   raised[7].z = 1.5f;
   for (Point3F& p : wedge)
      p += away;
   for (Point3F& p : raised)
      p += away;
   for (Point3F& p : nudged) // every plane within 0.01 of one of frame 0's: none is added
      p += Point3F(0.003f, 0.004f, 0.002f);

   struct Case
   {
      const char* name;
      const std::vector<Point3F>* frame1;
      S32 planesPerFrame;
      std::vector<std::pair<U32, U32>> copies; ///< plane, the plane it repeats
      std::vector<U32> materials;
   };
   // Plane numbers run through both frames, so with 6 a frame, frame 1 starts at 6. The wedge
   // fills 6 to 10 and plane 11 repeats plane 10. With 7 a frame it is frame 0 that falls short:
   // its plane 6 repeats 5, and so does the material. When frame 1 adds nothing, planes 7 and 11
   // both equal plane 6.
   const Case cases[] = {
      {"6 then 5", &wedge, 6, {{11, 10}}, {0, 1, 2, 3, 4, 5}},
      {"6 then 7", &raised, 7, {{6, 5}}, {0, 1, 2, 3, 4, 5, 5}},
      {"6 then none new", &nudged, 6, {{7, 6}, {11, 6}}, {0, 1, 2, 3, 4, 5}},
   };
   for (const Case& c : cases)
   {
      std::vector<Point3F> both = frame0;
      both.insert(both.end(), c.frame1->begin(), c.frame1->end());
      std::unique_ptr<TSMesh> mesh(makeMesh(both, cubePrims(), 2));
      ASSERT_TRUE(mesh->buildHullPlanes());
      EXPECT_EQ(mesh->hullPlanesPerFrame, c.planesPerFrame) << c.name;
      EXPECT_EQ(mesh->hullNormals.size(), U32(2 * c.planesPerFrame)) << c.name;
      EXPECT_EQ(mesh->hullDistances.size(), mesh->hullNormals.size()) << c.name;
      for (const auto& [plane, of] : c.copies)
      {
         EXPECT_EQ(mesh->hullNormals[plane], mesh->hullNormals[of]) << c.name << " plane " << plane;
         EXPECT_EQ(mesh->hullDistances[plane], mesh->hullDistances[of]) << c.name << " plane " << plane;
      }
      // There is one material per plane of a single frame, not of both. This works only because
      // the frames are padded to the same count.
      EXPECT_EQ(std::vector<U32>(mesh->hullMaterials.begin(), mesh->hullMaterials.end()), c.materials) << c.name;

      // The python model pads the same way.
      const std::vector<std::string> ref =
         shapetest::linesOf(shapetest::python("meshCollisionReference.py", {"hull"}, referenceMesh(*mesh, ",\"frame\":1,\"segments\":[]")));
      // With no segments asked for, the answer is the count line, the planes of both frames and
      // the materials line, hence the 2.
      ASSERT_EQ(ref.size(), mesh->hullNormals.size() + 2) << c.name;
      EXPECT_EQ(numbers(ref[0])[0], c.planesPerFrame);
      for (U32 p = 0; p < mesh->hullNormals.size(); ++p)
         EXPECT_EQ(F32(numbers(ref[p + 1])[3]), mesh->hullDistances[p]) << c.name << " plane " << p;

      // A second build changes nothing; frame 1 answers with its own planes.
      mesh->buildHullPlanes();
      EXPECT_EQ(mesh->hullNormals.size(), U32(2 * c.planesPerFrame));
   }

   // The wedge's frame 1 is hit through its own bottom, 10, 20, 30 away; frame 5 reads frame 1.
   std::vector<Point3F> both = frame0;
   both.insert(both.end(), wedge.begin(), wedge.end());
   std::unique_ptr<TSMesh> mesh(makeMesh(both, cubePrims(), 2));
   RayInfo info;
   // The ray climbs from z = 28 to 32 and meets the bottom at z = 30 halfway. At y = 0.2 from the
   // wedge's low edge the slope is still 0.8 high, so there is solid above the entry point.
   ASSERT_TRUE(mesh->castRayHull(1, Point3F(10.5f, 20.2f, 28), Point3F(10.5f, 20.2f, 32), &info, nullptr));
   EXPECT_FLOAT_EQ(info.t, 0.5f);
   EXPECT_EQ(info.normal, Point3F(0, 0, -1));
   EXPECT_TRUE(mesh->castRayHull(5, Point3F(10.5f, 20.2f, 28), Point3F(10.5f, 20.2f, 32), &info, nullptr));
   // Frame 0 is the cube at the origin, far from this ray, so a hit here would mean that the
   // frames' planes had been mixed up.
   EXPECT_FALSE(mesh->castRayHull(0, Point3F(10.5f, 20.2f, 28), Point3F(10.5f, 20.2f, 32), &info, nullptr));
}

TEST(MeshCollisionHull, DegenerateMeshesHaveNoHull)
{
   // Every triangle flat to a line: no plane, and the hull ray misses. A frame 0 without planes pads no
   // later frame.
   const std::vector<Point3F> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
   std::vector<Point3F> twoFrames = line;
   twoFrames.insert(twoFrames.end(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
   // In the second mesh frame 1 is a proper triangle right in the ray's path. It still has no
   // hull, because frame 0 gave no planes and the count per frame stays 0.
   for (const auto& [points, frames] : {std::make_pair(line, 1), std::make_pair(twoFrames, 2)})
   {
      std::unique_ptr<TSMesh> mesh(makeMesh(points, {{List, {0, 1, 2}}}, frames));
      RayInfo info;
      EXPECT_FALSE(mesh->castRayHull(frames - 1, Point3F(0.2f, 0.2f, 1), Point3F(0.2f, 0.2f, -1), &info, nullptr));
      EXPECT_EQ(mesh->hullPlanesPerFrame, 0);
      EXPECT_TRUE(mesh->hullNormals.empty());
   }
   // Skinned meshes have no hull and add no polygons.
   TSSkinMesh skin;
   // The skin is filled in by hand with one triangle of three entries. It has to be a real one, so
   // that the hull and the poly list refuse it for being skinned and not for being empty.
   skin.batchData.initialPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
   skin.indices = {0, 1, 2};
   skin.primitives.push_back({0, 3, 0});
   skin.frameCount = 1;
   skin.verticesPerFrame = 3;
   EXPECT_FALSE(skin.buildHullPlanes());
   EXPECT_FALSE(skin.castRayHull(0, Point3F(0.2f, 0.2f, 1), Point3F(0.2f, 0.2f, -1), nullptr, nullptr));
   RecordingPolyList list;
   U32 key = 0;
   EXPECT_FALSE(skin.buildPolyList(0, &list, key, nullptr));
   EXPECT_TRUE(list.calls.empty());
   // The triangle ray does work on a skinned mesh and hits the same triangle that the hull ray
   // passed by.
   EXPECT_TRUE(skin.castRayTriangles(0, Point3F(0.2f, 0.2f, 1), Point3F(0.2f, 0.2f, -1), nullptr, nullptr));
}

// --- the triangle ray ---------------------------------------------------------------------------------------

TEST(MeshCollisionTriangles, NearestHitMatchesBruteForceOnEachFrame)
{
   std::mt19937 rng(5656);
   Soup soup0 = randomSoup(rng, 200, 0);
   Soup soup1 = randomSoup(rng, 200, 0);
   std::vector<Point3F> both = soup0.points;
   // Both frames use the first soup's indices, and the second soup lends only its points. The two
   // must therefore have the same number of points, or the frames would not divide evenly.
   both.insert(both.end(), soup1.points.begin(), soup1.points.end());
   // Strips of three entries and a list over the same indices.
   std::vector<Prim> prims;
   std::vector<U32> listPart;
   for (size_t t = 0; t < soup0.triangles.size(); t += 3)
   {
      std::vector<U32> tri(soup0.triangles.begin() + t, soup0.triangles.begin() + t + 3);
      // t goes up in threes, so its parity changes from one triangle to the next: 0 is a strip, 3
      // goes to the list, 6 is a strip again. The strips' materials are t % 5, that is 0 to 4,
      // which leaves 5 to mark the list.
      if (t % 2 == 0)
         prims.push_back({Strip | U32(t % 5), tri});
      else
         listPart.insert(listPart.end(), tri.begin(), tri.end());
   }
   prims.push_back({List | 5, listPart});
   std::unique_ptr<TSMesh> mesh(makeMesh(both, prims, 2));
   auto materials = materialsOf(6);

   std::uniform_real_distribution<F32> where(-12.0f, 12.0f);
   std::vector<std::pair<Point3F, Point3F>> segments;
   for (U32 i = 0; i < 80; ++i)
      segments.push_back({Point3F(where(rng), where(rng), where(rng)), Point3F(where(rng), where(rng), where(rng))});
   U32 hits = 0;
   for (S32 frame : {0, 1})
   {
      const std::vector<std::string> ref = shapetest::linesOf(shapetest::python(
         "meshCollisionReference.py", {"triangles"},
         referenceMesh(*mesh, ",\"frame\":" + std::to_string(frame) + ",\"segments\":" + segmentList(segments))));
      ASSERT_EQ(ref.size(), segments.size());
      // The walk's triangles in order, with their material, to name the reference's answer.
      std::vector<U32> walkMaterial;
      for (const TSMesh::Primitive& p : mesh->primitives)
         for (S32 k = 0; k < p.count / 3; ++k)
            walkMaterial.push_back(p.material & TSMesh::Primitive::MaterialMask);
      for (size_t i = 0; i < segments.size(); ++i)
      {
         RayInfo info;
         const bool hit = mesh->castRayTriangles(frame, segments[i].first, segments[i].second, &info, materials.get());
         ASSERT_EQ(hit, ref[i] != "miss") << "frame " << frame << " segment " << i;
         if (!hit)
            continue;
         ++hits;
         const std::vector<double> v = numbers(ref[i]);
         EXPECT_NEAR(info.t, v[0], 1e-5);
         // The model names the triangle by its place in the walk, counted over all primitives. The
         // list was added last, so its triangles come after those of the strips.
         EXPECT_EQ(info.material, materials->getMaterialInst(walkMaterial[size_t(v[1])]));
         EXPECT_NEAR(info.normal.x, v[2], 1e-5);
         EXPECT_NEAR(info.normal.y, v[3], 1e-5);
         EXPECT_NEAR(info.normal.z, v[4], 1e-5);
         EXPECT_EQ(info.point, segments[i].first + (segments[i].second - segments[i].first) * info.t);
      }
   }
   EXPECT_GT(hits, 20u);
}

TEST(MeshCollisionTriangles, EqualFractionsGoToTheFirstTriangleInWalkOrder)
{
   // One triangle twice, once per primitive, with different materials; seen from either side.
   const std::vector<Point3F> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
   // The two triangles have opposite windings, so the normal shows which one won just as the
   // material does.
   std::unique_ptr<TSMesh> mesh(makeMesh(points, {{List | 2, {0, 2, 1}}, {Strip | 4, {0, 1, 2}}}));
   auto materials = materialsOf(5);
   RayInfo info;
   ASSERT_TRUE(mesh->castRayTriangles(0, Point3F(0.2f, 0.2f, 1), Point3F(0.2f, 0.2f, -1), &info, materials.get()));
   EXPECT_EQ(info.material, materials->getMaterialInst(2));
   EXPECT_FLOAT_EQ(info.t, 0.5f);
   EXPECT_EQ(info.normal, Point3F(0, 0, 1)); // (C - A) x (B - A) of (0, 2, 1)
   // From below, z = 0 is a quarter of the way from -1 to 3. The hit counts although this is the
   // triangle's other side: this ray does not drop back faces, while castRayOpcode does.
   ASSERT_TRUE(mesh->castRayTriangles(0, Point3F(0.2f, 0.2f, -1), Point3F(0.2f, 0.2f, 3), &info, nullptr));
   EXPECT_EQ(info.material, nullptr);
   EXPECT_FLOAT_EQ(info.t, 0.25f);
   EXPECT_FALSE(mesh->castRayTriangles(0, Point3F(0.2f, 0.2f, 1), Point3F(0.2f, 0.2f, 0.5f), &info, nullptr));
}

// --- tree queries -------------------------------------------------------------------------------------------

TEST(MeshCollisionTree, PolyListAddsTouchedTrianglesInMeshOrder)
{
   // A strip of unit squares along x: triangles 2k and 2k + 1 cover x in [k, k + 1].
   std::vector<Point3F> points;
   std::vector<U32> entries;
   // Nine pairs of points make 8 squares and 16 triangles. Even triangles have their upright edge
   // at x = k, odd ones at x = k + 1.
   for (U32 k = 0; k <= 8; ++k)
   {
      points.push_back(Point3F(F32(k), 0, 0));
      points.push_back(Point3F(F32(k), 1, 0));
      entries.push_back(2 * k);
      entries.push_back(2 * k + 1);
   }
   std::unique_ptr<TSMesh> mesh(makeMesh(points, {{Strip | 3, entries}}));
   auto materials = materialsOf(4);
   mesh->prepOpcodeCollision();

   RecordingPolyList list;
   list.addPoint(Point3F(0, 0, 0));
   // x in [2.5, 4]: the squares 2 and 3 (4 triangles) and, touching at x = 4, square 4's first triangle.
   EXPECT_TRUE(mesh->buildPolyListOpcode(0, &list, Box3F(2.5f, 0.2f, -1, 4, 0.4f, 1), materials.get()));
   std::vector<std::vector<Point3F>> got = list.polygonPoints();
   ASSERT_EQ(got.size(), 5u);
   // The keys number the polygons within this query from 0. They are not the mesh's triangle
   // numbers, which here would be 4 to 8.
   std::vector<U32> expectedKeys = {0, 1, 2, 3, 4};
   EXPECT_EQ(list.keys, expectedKeys);
   for (BaseMatInstance* m : list.materials)
      EXPECT_EQ(m, nullptr);
   // Each polygon in the mesh's own order: the plain walk's triangles 4 .. 8.
   RecordingPolyList plain;
   U32 key = 0;
   mesh->buildPolyList(0, &plain, key, nullptr);
   const std::vector<std::vector<Point3F>> all = plain.polygonPoints();
   // The tree stores its triangles reversed, so the query has to turn them back for its polygons
   // to equal those of the plain walk.
   for (size_t p = 0; p < got.size(); ++p)
      EXPECT_EQ(got[p], all[4 + p]) << p;
   // The plane comes through the same three points, wound the same way.
   for (size_t p = 0; p < got.size(); ++p)
   {
      const std::vector<U32>& v = list.polygonVertices[p];
      const std::vector<U32>& plane = list.polygonPlanes[p];
      // Starting at the third vertex is only a rotation of the order, so the plane's normal keeps
      // its direction.
      EXPECT_EQ(plane, (std::vector<U32>{v[2], v[0], v[1]}));
   }

   RecordingPolyList none;
   EXPECT_FALSE(mesh->buildPolyListOpcode(0, &none, Box3F(2.5f, 1.5f, -1, 4, 2, 1), nullptr));
   EXPECT_TRUE(none.calls.empty());
   EXPECT_FALSE(mesh->buildPolyListOpcode(0, &none, Box3F(4, 0, 0, 2, 1, 1), nullptr)); // inside out
   // Without a tree there is nothing to ask.
   std::unique_ptr<TSMesh> bare(makeMesh(points, {{Strip, entries}}));
   // No prepOpcodeCollision call was made for this mesh. Unlike the hull ray, the tree queries do
   // not build what they need, and they report nothing found.
   EXPECT_FALSE(bare->buildPolyListOpcode(0, &none, Box3F(0, 0, -1, 9, 1, 1), nullptr));
   RayInfo info;
   info.t = 1.0f;
   EXPECT_FALSE(bare->castRayOpcode(Point3F(0.5f, 0.5f, -1), Point3F(0.5f, 0.5f, 1), &info, nullptr));
}

TEST(MeshCollisionTree, ConvexPiecesAreThinTetrahedraMadeOnce)
{
   std::mt19937 rng(99);
   Soup soup = randomSoup(rng, 300, 0);
   std::unique_ptr<TSMesh> mesh(makeMesh(soup.points, {{List, soup.triangles}}));
   mesh->prepOpcodeCollision();
   MatrixF mat;
   mat.set(Point3F(0.3f, -0.2f, 1.1f));
   mat.setPosition(Point3F(5, -3, 2));
   const Box3F box(-4, -3, -5, 3, 4, 2);

   SceneObject* owner = reinterpret_cast<SceneObject*>(&rng); // only carried, never used
   // The query takes no owner argument: new pieces pick it up from this static member. It must be
   // set before the call and is cleared right after it, so that the made-up address does not stay
   // behind.
   TSStaticPolysoupConvex::smCurrentOwner = owner;
   Convex working, pieces;
   EXPECT_TRUE(mesh->buildConvexOpcode(mat, box, &working, &pieces));
   TSStaticPolysoupConvex::smCurrentOwner = nullptr;

   std::string matrix = ",\"matrix\":[";
   for (U32 i = 0; i < 16; ++i)
      matrix += (i ? "," : "") + number(mat[i]);
   matrix += "],\"box\":[" + number(box.minExtents.x) + "," + number(box.minExtents.y) + "," + number(box.minExtents.z) +
             "," + number(box.maxExtents.x) + "," + number(box.maxExtents.y) + "," + number(box.maxExtents.z) + "]";
   // The model gives one line per piece: the triangle's number, then four points from position 1,
   // the plane's normal from 13, its distance at 16, and the box's lower and upper corners from 17
   // and 20.
   const std::vector<std::string> ref = shapetest::linesOf(shapetest::python("meshCollisionReference.py", {"convex"}, referenceMesh(*mesh, matrix)));
   ASSERT_GT(ref.size(), 10u);

   // The list links new pieces first: walk it backwards for creation order.
   std::vector<TSStaticPolysoupConvex*> made;
   // The list is circular and ends when it comes back to its head. Inserting each piece at the
   // front undoes the newest-first order, so the pieces line up with the model's lines.
   for (Convex* c = pieces.getNext(); c != &pieces; c = c->getNext())
      made.insert(made.begin(), static_cast<TSStaticPolysoupConvex*>(c));
   ASSERT_EQ(made.size(), ref.size());
   for (size_t i = 0; i < made.size(); ++i)
   {
      const TSStaticPolysoupConvex* piece = made[i];
      const std::vector<double> v = numbers(ref[i]);
      EXPECT_EQ(piece->getType(), U32(PolysoupConvexType));
      EXPECT_EQ(piece->triangleIndex, S32(v[0]));
      EXPECT_EQ(piece->mesh, mesh.get());
      EXPECT_EQ(piece->getObject(), owner);
      for (U32 k = 0; k < 4; ++k)
         for (U32 a = 0; a < 3; ++a)
            EXPECT_NEAR(piece->points[k][a], v[1 + 3 * k + a], 1e-4) << i;
      for (U32 a = 0; a < 3; ++a)
         EXPECT_NEAR(piece->plane[a], v[13 + a], 1e-4) << i;
      EXPECT_NEAR(piece->plane.d, v[16], 1e-4) << i;
      for (U32 a = 0; a < 3; ++a)
      {
         EXPECT_NEAR(piece->box.minExtents[a], v[17 + a], 1e-4) << i;
         EXPECT_NEAR(piece->box.maxExtents[a], v[20 + a], 1e-4) << i;
      }
   }
   // Every piece sits in the working list; a second query with the same list adds none.
   U32 working0 = 0;
   for (ConvexWorkLink* l = working.getWorkingList().workNext; l != &working.getWorkingList(); l = l->workNext)
      ++working0;
   EXPECT_EQ(working0, made.size());
   // The owner is null by now, which does no harm as long as the query makes no new piece. The
   // count below proves that it made none.
   EXPECT_TRUE(mesh->buildConvexOpcode(mat, box, &working, &pieces));
   U32 after = 0;
   for (Convex* c = pieces.getNext(); c != &pieces; c = c->getNext())
      ++after;
   EXPECT_EQ(after, made.size());
   // The pieces hold a plain pointer to the mesh, so the list is emptied while the mesh is still
   // there.
   pieces.nukeList();
}

TEST(MeshCollisionTree, RayKeepsTheNearestFrontFaceWithinInfo)
{
   // Two stacked quads (z = 0 with material 1, z = 1 with material -1), facing +z through the reversed
   // records (clockwise from above).
   const std::vector<Point3F> points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0},
                                        {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
   std::unique_ptr<TSMesh> mesh(makeMesh(points, {{Strip | 1, {0, 1, 2, 3}}, {Strip | 0x0FFFFFFF, {4, 5, 6, 7}}}));
   auto materials = materialsOf(3);
   mesh->prepOpcodeCollision();
   BaseMatInstance* earlier = materials->getMaterialInst(2);
   struct Case
   {
      const char* name;
      Point3F start, end;
      // The fraction in info on entry is the limit: only a nearer face is a hit. A caller must set
      // it first, to 1 for the full segment, and can then pass one info through several meshes to
      // keep the nearest hit.
      F32 infoT;
      bool hit;
      F32 t;
      BaseMatInstance* material;
   };
   // From z = 3 to -1 the top quad is at 0.5 and the bottom one at 0.75, so the top wins. It has
   // no material, so the earlier one stays in info. With 0.4 on entry neither face is near enough.
   // A segment without length misses even when it starts on a face.
   const Case cases[] = {
      {"top quad, no material of its own", {0.3f, 0.6f, 3}, {0.3f, 0.6f, -1}, 1.0f, true, 0.5f, earlier},
      {"bottom quad from between", {0.3f, 0.6f, 0.5f}, {0.3f, 0.6f, -0.5f}, 1.0f, true, 0.5f, materials->getMaterialInst(1)},
      {"from below: back faces", {0.3f, 0.6f, -1}, {0.3f, 0.6f, 3}, 1.0f, false, 0, nullptr},
      {"nearer than the face already", {0.3f, 0.6f, 3}, {0.3f, 0.6f, -1}, 0.4f, false, 0, nullptr},
      {"short of the face", {0.3f, 0.6f, 3}, {0.3f, 0.6f, 1.5f}, 1.0f, false, 0, nullptr},
      {"no length", {0.3f, 0.6f, 1}, {0.3f, 0.6f, 1}, 1.0f, false, 0, nullptr},
   };
   for (const Case& c : cases)
   {
      RayInfo info;
      info.t = c.infoT;
      info.material = earlier;
      info.normal = Point3F(7, 7, 7);
      const bool hit = mesh->castRayOpcode(c.start, c.end, &info, materials.get());
      EXPECT_EQ(hit, c.hit) << c.name;
      if (!hit)
      {
         EXPECT_EQ(info.t, c.infoT) << c.name;
         EXPECT_EQ(info.normal, Point3F(7, 7, 7)) << c.name;
         continue;
      }
      EXPECT_FLOAT_EQ(info.t, c.t) << c.name;
      EXPECT_EQ(info.material, c.material) << c.name;
      EXPECT_EQ(info.normal, Point3F(0, 0, 1)) << c.name;
   }
}

TEST(MeshCollisionFrames, FrameNumbersPastTheMeshReadItsLastFrame)
{
   // Animation data may name any frame: every plain query reads the last one the mesh has.
   const std::vector<Point3F> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
   std::unique_ptr<TSMesh> mesh(makeMesh(points, {{List, {0, 1, 2}}}, 2));
   // The six points hold two frames of three vertices. Frames 2 and 39 are below this count but
   // have no vertices, so the last frame has to be worked out from the vertices and not from
   // frameCount.
   mesh->frameCount = 40; // more than the vertices hold
   for (S32 frame : {1, 2, 39, 1000000})
   {
      RayInfo info;
      ASSERT_TRUE(mesh->castRayTriangles(frame, Point3F(0.2f, 0.2f, 10), Point3F(0.2f, 0.2f, 0), &info, nullptr));
      EXPECT_FLOAT_EQ(info.t, 0.5f) << frame;
      RecordingPolyList list;
      U32 key = 0;
      mesh->buildPolyList(frame, &list, key, nullptr);
      ASSERT_EQ(list.points.size(), 3u);
      EXPECT_EQ(list.points[0], Point3F(0, 0, 5));
      // Frame 1's hull is the half-space above z = 5.
      ASSERT_TRUE(mesh->castRayHull(frame, Point3F(0.2f, 0.2f, 0), Point3F(0.2f, 0.2f, 10), &info, nullptr)) << frame;
      EXPECT_FLOAT_EQ(info.t, 0.5f) << frame;
   }
   // A triangle whose indices reach past a frame's vertices is left out rather than read.
   std::unique_ptr<TSMesh> bad(makeMesh(points, {{List, {0, 1, 5}}, {List, {0, 1, 2}}}, 2));
   RecordingPolyList list;
   U32 key = 0;
   bad->buildPolyList(1, &list, key, nullptr);
   EXPECT_EQ(list.polygons, 1u);
}
