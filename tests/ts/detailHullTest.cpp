// Detail hulls against a python builder written from the rules: merged vertices, face normals and every
// vertex's emit string; the cube's corner neighbourhoods; the record's life; details without a hull.
#include "collisionSupport.h"
#include "rigSupport.h"
#include "shapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace collisiontest;
using namespace rigtest;

namespace
{
   struct MeshSource
   {
      std::vector<Point3F> positions;
      std::vector<Prim> prims;
   };

   std::string referenceInput(const std::vector<MeshSource>& meshes)
   {
      std::string out = "{\"meshes\":[";
      for (size_t m = 0; m < meshes.size(); ++m)
      {
         out += std::string(m ? "," : "") + "{\"positions\":" + pointList(meshes[m].positions) + ",\"primitives\":[";
         std::string indices;
         U32 start = 0;
         for (size_t p = 0; p < meshes[m].prims.size(); ++p)
         {
            const Prim& prim = meshes[m].prims[p];
            out += std::string(p ? "," : "") + "[" + std::to_string(start) + "," + std::to_string(prim.entries.size()) +
                   "," + std::to_string(prim.word) + "]";
            for (U32 e : prim.entries)
               indices += (indices.empty() ? "" : ",") + std::to_string(e);
            start += prim.entries.size();
         }
         out += "],\"indices\":[" + indices + "]}";
      }
      return out + "]}";
   }

   /// The record as the reference prints it.
   std::string describe(const TSShape::DetailHull& hull)
   {
      std::ostringstream out;
      out << "vertices " << hull.vertexCount << "\n";
      for (const Point3F& p : hull.vertices)
         out << "vertex " << number(p.x) << " " << number(p.y) << " " << number(p.z) << "\n";
      for (const Point3F& n : hull.faceNormals)
         out << "normal " << number(n.x) << " " << number(n.y) << " " << number(n.z) << "\n";
      for (const Vector<U16>& emit : hull.emitStrings)
      {
         out << "emit";
         for (U16 e : emit)
            out << " " << e;
         out << "\n";
      }
      return out.str();
   }

   /// The reference's output with its floats in the same "%.9g" form.
   std::string reference(const std::vector<MeshSource>& meshes)
   {
      std::istringstream in(shapetest::python("detailHullReference.py", {}, referenceInput(meshes)));
      std::ostringstream out;
      for (std::string line; std::getline(in, line);)
      {
         std::istringstream words(line);
         std::string word;
         words >> word;
         out << word;
         if (word == "vertex" || word == "normal")
            for (double v; words >> v;)
               out << " " << number(v);
         else
            for (std::string rest; words >> rest;)
               out << " " << rest;
         out << "\n";
      }
      return out.str();
   }

   std::unique_ptr<TSShape> shapeOf(const std::vector<MeshSource>& meshes)
   {
      Rig rig;
      rig.node(-1);
      for (const MeshSource& m : meshes)
         rig.object(0, {makeMesh(m.positions, m.prims)});
      const S32 ss = rig.subshape();
      rig.detail(ss, 0, 8.0f);
      rig.detail(-1, 0, 4.0f); // a billboard
      rig.detail(ss, 1, 2.0f); // a slot no object fills
      return rig.build();
   }

   MeshSource cubeSource(const Point3F& lo, const Point3F& hi) { return {cubeCorners(lo, hi), cubePrims()}; }
}

TEST(DetailHull, CubeCornersSeeThreeSidesAndSevenVertices)
{
   const std::vector<MeshSource> meshes = {cubeSource(Point3F(0, 0, 0), Point3F(1, 1, 1))};
   std::unique_ptr<TSShape> shape = shapeOf(meshes);
   const TSShape::DetailHull* hull = shape->getDetailHull(0);
   ASSERT_TRUE(hull);
   ASSERT_EQ(hull->vertexCount, 8);
   EXPECT_EQ(hull->faceNormals.size(), 12u);
   ASSERT_EQ(hull->emitStrings.size(), 8u);
   for (U32 v = 0; v < 8; ++v)
   {
      const Vector<U16>& emit = hull->emitStrings[v];
      const U32 F = emit[0];
      const U32 K = emit[1 + F];
      const U32 C = emit[2 + F + 2 * K];
      EXPECT_EQ(F, 7u) << v;
      EXPECT_EQ(C, 6u) << v;
      EXPECT_EQ(emit.size(), F + 2 * K + 4 * C + 3) << v;
      // Three sides of two triangles, each side's four edges and its diagonal, sharing the three edges
      // at the vertex's far corners: 3 x 5 - 3.
      EXPECT_EQ(K, 12u) << v;
      // The vertex itself is in its neighbourhood and every edge is stored lower endpoint first.
      bool self = false;
      for (U32 i = 0; i < F; ++i)
         self |= emit[1 + i] == v;
      EXPECT_TRUE(self) << v;
      for (U32 k = 0; k < K; ++k)
      {
         const U32 lo = emit[2 + F + 2 * k], hi = emit[3 + F + 2 * k]; // positions in the vertex part
         ASSERT_LT(lo, F);
         ASSERT_LT(hi, F);
         EXPECT_LT(emit[1 + lo], emit[1 + hi]) << v;
      }
   }
   EXPECT_EQ(describe(*hull), reference(meshes));
}

TEST(DetailHull, MergesExactCornersOnlyAndDropsUnusedVertices)
{
   // Two cubes side by side share the face x = 1, but the second's corner (1, 1, 1) is one bit off; the
   // first has a vertex no triangle uses; a third mesh is a strip bending 2 degrees per triangle, so each
   // triangle is within 0.999 of its neighbours but not of those two further on.
   MeshSource a = cubeSource(Point3F(0, 0, 0), Point3F(1, 1, 1));
   a.positions.push_back(Point3F(5, 5, 5));
   MeshSource b = cubeSource(Point3F(1, 0, 0), Point3F(2, 1, 1));
   b.positions[6].x = std::nextafter(1.0f, 2.0f); // corner (x lo, y hi, z hi) of the second cube
   MeshSource bend;
   std::vector<U32> strip;
   F32 height = 10.0f;
   for (U32 column = 0; column < 5; ++column)
   {
      for (U32 side = 0; side < 2; ++side)
      {
         strip.push_back(U32(bend.positions.size()));
         bend.positions.push_back(Point3F(F32(column), F32(side), height));
      }
      height += std::tan(0.0349066f * F32(5 + column)); // quads at 10, 12, 14 and 16 degrees
   }
   bend.prims.push_back({TSMesh::Primitive::Strip, strip});
   const std::vector<MeshSource> meshes = {a, b, bend};

   std::unique_ptr<TSShape> shape = shapeOf(meshes);
   const TSShape::DetailHull* hull = shape->getDetailHull(0);
   ASSERT_TRUE(hull);
   EXPECT_EQ(hull->vertexCount, 8 + 8 - 3 + 10); // three corners merged, the unused vertex gone
   for (const Point3F& p : hull->vertices)
      EXPECT_NE(p, Point3F(5, 5, 5));
   // The bend's first vertex touches only the first quad, yet the chain reaches all eight triangles.
   const Vector<U16>& emit = hull->emitStrings[13];
   const U32 F = emit[0], K = emit[1 + F];
   EXPECT_EQ(emit[2 + F + 2 * K], 8u);
   EXPECT_EQ(describe(*hull), reference(meshes));
}

TEST(DetailHull, OneRecordPerDetailUntilInit)
{
   std::unique_ptr<TSShape> shape = shapeOf({cubeSource(Point3F(0, 0, 0), Point3F(1, 1, 1))});
   EXPECT_EQ(shape->getDetailHull(-1), nullptr);
   EXPECT_EQ(shape->getDetailHull(1), nullptr); // a billboard
   EXPECT_EQ(shape->getDetailHull(3), nullptr); // past the details
   EXPECT_EQ(shape->detailHulls[1], nullptr);
   const TSShape::DetailHull* empty = shape->getDetailHull(2);
   ASSERT_TRUE(empty);
   EXPECT_EQ(empty->vertexCount, 0);
   EXPECT_TRUE(empty->faceNormals.empty());
   EXPECT_TRUE(empty->emitStrings.empty());

   TSShape::DetailHull* first = shape->getDetailHull(0);
   ASSERT_TRUE(first);
   EXPECT_EQ(shape->getDetailHull(0), first);
   first->vertexCount = -7; // a mark that a rebuild would not keep
   EXPECT_EQ(shape->getDetailHull(0)->vertexCount, -7);
   shape->init();
   EXPECT_EQ(shape->detailHulls.size(), shape->details.size());
   for (TSShape::DetailHull* hull : shape->detailHulls)
      EXPECT_EQ(hull, nullptr);
   EXPECT_EQ(shape->getDetailHull(0)->vertexCount, 8);
}

TEST(DetailHull, NeighbourhoodsPastOneByteKeepTheirCountsAndIndices)
{
   // A flat 14 x 10 grid: 280 coplanar triangles over 165 corners, so every corner's neighbourhood is the
   // whole grid, past what one-byte counts and face indices could hold.
   const U32 across = 14, down = 10;
   MeshSource grid;
   std::vector<U32> list;
   for (U32 y = 0; y <= down; ++y)
      for (U32 x = 0; x <= across; ++x)
         grid.positions.push_back(Point3F(F32(x), F32(y), 0));
   for (U32 y = 0; y < down; ++y)
      for (U32 x = 0; x < across; ++x)
      {
         const U32 a = y * (across + 1) + x, b = a + 1, c = a + across + 1, d = c + 1;
         list.insert(list.end(), {a, b, d, a, d, c});
      }
   grid.prims.push_back({TSMesh::Primitive::Triangles, list});
   std::unique_ptr<TSShape> shape = shapeOf({grid});
   const TSShape::DetailHull* hull = shape->getDetailHull(0);
   ASSERT_TRUE(hull);
   const U32 faces = 2 * across * down, corners = (across + 1) * (down + 1);
   ASSERT_EQ(hull->vertexCount, S32(corners));
   ASSERT_EQ(hull->faceNormals.size(), faces);
   // Edges: the grid's rows and columns and one diagonal per square.
   const U32 edges = across * (down + 1) + down * (across + 1) + across * down;
   for (U32 v : {0u, 77u, corners - 1})
   {
      const Vector<U16>& emit = hull->emitStrings[v];
      const U32 F = emit[0];
      ASSERT_EQ(F, corners) << v;
      const U32 K = emit[1 + F];
      ASSERT_EQ(K, edges) << v;
      const U32 C = emit[2 + F + 2 * K];
      ASSERT_EQ(C, faces) << v;
      ASSERT_EQ(emit.size(), F + 2 * K + 4 * C + 3) << v;
      // Every face once, and every corner position inside the vertex part.
      std::vector<bool> seen(faces, false);
      for (U32 c = 0; c < C; ++c)
      {
         const U32 at = 3 + F + 2 * K + 4 * c;
         ASSERT_LT(emit[at], faces) << v;
         EXPECT_FALSE(seen[emit[at]]) << v;
         seen[emit[at]] = true;
         for (U32 k = 1; k <= 3; ++k)
            EXPECT_LT(emit[at + k], F) << v;
      }
   }
}

TEST(DetailHull, HullsTooLargeForTheirEntriesAreBuiltEmpty)
{
   // One face more than 16-bit entries can number in every neighbourhood.
   MeshSource many;
   std::vector<U32> list;
   for (U32 t = 0; t <= TSShape::DetailHull::MaxFaces; ++t)
   {
      for (U32 k = 0; k < 3; ++k)
      {
         list.push_back(U32(many.positions.size()));
         many.positions.push_back(Point3F(F32(t), F32(k), F32(k * t % 7)));
      }
   }
   many.prims.push_back({0, list});
   std::unique_ptr<TSShape> shape = shapeOf({many});
   const TSShape::DetailHull* hull = shape->getDetailHull(0);
   ASSERT_TRUE(hull);
   EXPECT_EQ(hull->vertexCount, 0);
   EXPECT_TRUE(hull->emitStrings.empty());
}
