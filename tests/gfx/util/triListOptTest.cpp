// The triangle-order optimiser: what it leaves alone, the order it keeps on ties, and its cache miss ratio
// measured by an outside simulation of a 32-entry FIFO cache; the render-target texel parameters.
#include "gfx/util/screenSpace.h"
#include "gfx/util/triListOpt.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // The indices come in threes, one triangle each, and refer to vertices 0 to numVerts - 1. No
   // positions are kept, since the ordering depends on the indices alone.
   struct Mesh
   {
      std::string name;
      U32 numVerts = 0;
      std::vector<U32> indices;
   };

   /// A grid of w x h quads, two triangles each, row by row.
   Mesh grid(const char* name, U32 w, U32 h)
   {
      // One more vertex than quads in each direction: a 40 x 40 grid has 41 x 41 = 1681 vertices
      // and 3200 triangles.
      Mesh mesh{name, (w + 1) * (h + 1), {}};
      for (U32 y = 0; y < h; ++y)
         for (U32 x = 0; x < w; ++x)
         {
            // Vertices are numbered along rows of w + 1. With w = 40, the quad at x = 0, y = 1 has
            // a = 41, b = 42, c = 82 and d = 83, and its two triangles share the edge b-c.
            const U32 a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
         }
      return mesh;
   }

   /// The mesh's triangles in a fixed pseudo-random order.
   Mesh shuffled(Mesh mesh, const char* name)
   {
      const U32 tris = U32(mesh.indices.size() / 3);
      U32 seed = 12345;
      // A Fisher-Yates shuffle from the end. It needs at least one triangle, because tris - 1 is
      // unsigned and would wrap for an empty mesh.
      for (U32 i = tris - 1; i > 0; --i)
      {
         // Unsigned overflow wraps, so the sequence is the same on every run. The shift below
         // drops the low bits, which repeat quickly in a generator of this kind.
         seed = seed * 1103515245u + 12345u;
         const U32 j = (seed >> 8) % (i + 1);
         // Three corners move together, so triangles stay whole and keep their winding.
         for (U32 c = 0; c < 3; ++c)
            std::swap(mesh.indices[i * 3 + c], mesh.indices[j * 3 + c]);
      }
      mesh.name = name;
      return mesh;
   }

   /// A latitude-longitude sphere: rings of quads between the poles, the poles as fans.
   Mesh sphere(U32 rings, U32 segments)
   {
      // There are rings - 1 circles of vertices plus two poles: 24 rings of 32 segments give 2 +
      // 23 x 32 = 738 vertices.
      Mesh mesh{"sphere", 2 + (rings - 1) * segments, {}};
      const U32 north = 0, south = mesh.numVerts - 1;
      // The modulo closes the seam: with 32 segments, at(0, 32) is vertex 1 again, the same as
      // at(0, 0).
      auto at = [&](U32 ring, U32 seg) { return 1 + ring * segments + seg % segments; };
      for (U32 s = 0; s < segments; ++s)
         mesh.indices.insert(mesh.indices.end(), {north, at(0, s + 1), at(0, s)});
      // The 23 circles of a 24-ring sphere have 22 bands between them. With both fans that makes
      // 64 + 22 x 64 = 1472 triangles.
      for (U32 r = 0; r + 1 < rings - 1; ++r)
         for (U32 s = 0; s < segments; ++s)
            mesh.indices.insert(mesh.indices.end(),
                                {at(r, s), at(r, s + 1), at(r + 1, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
      for (U32 s = 0; s < segments; ++s)
         mesh.indices.insert(mesh.indices.end(), {south, at(rings - 2, s), at(rings - 2, s + 1)});
      return mesh;
   }

   std::vector<U32> optimized(const Mesh& mesh)
   {
      // The filler is far outside any mesh here, so an entry left unwritten can't pass for a real
      // vertex as a zero could.
      std::vector<U32> out(mesh.indices.size(), 0xDEADBEEF);
      TriListOpt::OptimizeTriangleOrdering(mesh.numVerts, U32(mesh.indices.size()), mesh.indices.data(),
                                           out.data());
      return out;
   }

   std::string joined(const std::vector<U32>& values)
   {
      std::ostringstream out;
      for (U32 v : values)
         out << v << ' ';
      return out.str();
   }
}

TEST(TriListOptTest, NoIndicesLeaveTheOutputAlone)
{
   const U32 input[3] = {0, 1, 2};
   U32 output[3] = {7, 8, 9};
   // The buffers hold real data but the count is zero. The output starts different from the input,
   // so a stray copy would show as well.
   TriListOpt::OptimizeTriangleOrdering(3, 0, input, output);
   EXPECT_EQ(output[0], 7u);
   EXPECT_EQ(output[1], 8u);
   EXPECT_EQ(output[2], 9u);
}

TEST(TriListOptTest, SmallListsKeepTheirOrder)
{
   const struct
   {
      const char* what;
      U32 numVerts;
      std::vector<U32> indices;
   } cases[] = {
      {"one triangle", 3, {2, 0, 1}},
      // Two triangles sharing an edge score the same at the start: the first stays first.
      {"two sharing an edge", 4, {0, 1, 2, 2, 1, 3}},
      {"two sharing an edge, listed the other way", 4, {2, 1, 3, 0, 1, 2}},
   };
   for (const auto& c : cases)
   {
      std::vector<U32> out(c.indices.size());
      TriListOpt::OptimizeTriangleOrdering(c.numVerts, U32(c.indices.size()), c.indices.data(), out.data());
      // Comparing whole lists also fixes the corner order: {2, 0, 1} may not come back rotated.
      EXPECT_EQ(out, c.indices) << c.what;
   }
}

TEST(TriListOptTest, IndicesOutsideTheVerticesKeepTheInputOrder)
{
   // Index 9 is out of range for four vertices. The whole list must come back as it was, including
   // the valid first triangle.
   const std::vector<U32> input = {0, 1, 2, 2, 1, 9};
   std::vector<U32> out(input.size());
   TriListOpt::OptimizeTriangleOrdering(4, U32(input.size()), input.data(), out.data());
   EXPECT_EQ(out, input);
}

TEST(TriListOptTest, VertexScoresFollowTheCachePlace)
{
   const struct
   {
      S32 position;
      U32 remaining;
      // The expected score is -1 with no triangles left, wherever the vertex is. Otherwise it is 2
      // / sqrt(remaining) plus a cache part: nothing at position -1, 0.75 at 0 to 2, then (1 -
      // (position - 3) / 29)^1.5. So {0, 4} gives 0.75 + 1 = 1.75, and {3, 4} gives 1 + 1 = 2.
      F32 score;
   } cases[] = {
      {-1, 0, -1.0f},
      {5, 0, -1.0f},
      {-1, 1, 2.0f},
      {-1, 4, 1.0f},
      {0, 4, 1.75f},
      {2, 1, 2.75f},
      {3, 4, 2.0f},
      {31, 1, 2.0f + std::pow(1.0f - 28.0f / 29.0f, 1.5f)},
   };
   for (const auto& c : cases)
      EXPECT_NEAR(TriListOpt::scoreVertex(c.position, c.remaining), c.score, 1e-5f)
         << "position " << c.position << ", " << c.remaining << " left";
}

TEST(TriListOptTest, CacheMissRatioNeverRisesOnTestMeshes)
{
   const std::vector<Mesh> meshes = {grid("grid", 40, 40), shuffled(grid("grid", 40, 40), "shuffledGrid"),
                                     sphere(24, 32), shuffled(sphere(24, 32), "shuffledSphere")};
   std::string input;
   // Three lines go in per mesh: name and vertex count, the original indices, the optimised ones.
   for (const Mesh& mesh : meshes)
      input += mesh.name + " " + std::to_string(mesh.numVerts) + "\n" + joined(mesh.indices) + "\n" +
               joined(optimized(mesh)) + "\n";

   const ToolResult result =
      runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/util/vertexCacheSim.py"}, input);
   ASSERT_EQ(result.exitCode, 0);
   std::istringstream lines(result.output);
   std::string name, before, after;
   U32 checked = 0;
   while (lines >> name >> before)
   {
      // An error word arrives in place of the first ratio, so it is checked before std::stod,
      // which throws on text that is no number.
      ASSERT_NE(before, "not-a-permutation") << name;
      ASSERT_NE(before, "index-out-of-range") << name;
      lines >> after;
      const double ratioBefore = std::stod(before), ratioAfter = std::stod(after);
      EXPECT_LE(ratioAfter, ratioBefore) << name;
      // Every vertex of a closed mesh is loaded at least once: a sphere's bound is about 0.5; a ratio
      // near 0.7 is what a good linear-time ordering reaches with 32 entries.
      EXPECT_LT(ratioAfter, 0.75) << name;
      ++checked;
   }
   // Without this count, empty output from the tool would skip the loop and pass.
   EXPECT_EQ(checked, meshes.size());
}

TEST(ScreenSpaceTest, TargetParamsPlaceTheViewportWithHalfATexel)
{
   const struct
   {
      Point2I size;
      RectI viewport;
      // x and y are the viewport's corner as a fraction of the target plus half a texel; z and w
      // are its size as a fraction. For the second case x is 64 / 256 + 0.5 / 256 and z is 128 /
      // 256 = 0.5.
      Point4F expected;
   } cases[] = {
      {Point2I(256, 128), RectI(0, 0, 256, 128), Point4F(1.0f / 512, 1.0f / 256, 1.0f, 1.0f)},
      {Point2I(256, 128), RectI(64, 32, 128, 64), Point4F(0.25f + 1.0f / 512, 0.25f + 1.0f / 256, 0.5f, 0.5f)},
   };
   for (const auto& c : cases)
   {
      Point4F out;
      screenSpaceTargetParams(c.size, c.viewport, out);
      EXPECT_FLOAT_EQ(out.x, c.expected.x);
      EXPECT_FLOAT_EQ(out.y, c.expected.y);
      EXPECT_FLOAT_EQ(out.z, c.expected.z);
      EXPECT_FLOAT_EQ(out.w, c.expected.w);
   }
}
