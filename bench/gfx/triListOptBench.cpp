// The triangle-order optimiser beside meshoptimizer's vertex-cache optimiser on the same meshes: time per
// mesh and the average cache miss ratio of a 32-entry FIFO cache (our simulation, and meshoptimizer's
// own analysis as a cross-check). Prints its own table.
#include "gfx/frameAllocator.h"
#include "gfx/util/triListOpt.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
   // A triangle list: each three consecutive indices form one triangle, and every index is below
   // numVerts.
   struct Mesh
   {
      std::string name;
      U32 numVerts = 0;
      std::vector<U32> indices;
   };

   // Vertices are numbered row by row, w + 1 to a row, and each cell gives two triangles. 256x256
   // makes 66049 vertices and 131072 triangles.
   Mesh grid(U32 w, U32 h)
   {
      Mesh mesh{"grid " + std::to_string(w) + "x" + std::to_string(h), (w + 1) * (h + 1), {}};
      for (U32 y = 0; y < h; ++y)
         for (U32 x = 0; x < w; ++x)
         {
            // With w = 256, cell (0, 0) has corners 0, 1, 257 and 258; its triangles share the
            // edge b-c.
            const U32 a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
         }
      return mesh;
   }

   // A Fisher-Yates shuffle over whole triangles, so each keeps its three corners and winding. The
   // fixed seed gives the same order on every run.
   Mesh shuffled(Mesh mesh)
   {
      const U32 tris = U32(mesh.indices.size() / 3);
      U32 seed = 777;
      for (U32 i = tris - 1; i > 0; --i)
      {
         seed = seed * 1103515245u + 12345u;
         // The low bits of this generator repeat after short periods, so they are shifted out
         // before the modulo.
         const U32 j = (seed >> 8) % (i + 1);
         for (U32 c = 0; c < 3; ++c)
            std::swap(mesh.indices[i * 3 + c], mesh.indices[j * 3 + c]);
      }
      mesh.name = "shuffled " + mesh.name;
      return mesh;
   }

   // Vertex 0 is one pole, the last vertex the other, with rings - 1 rings of vertices between.
   // 200x256 makes 50946 vertices.
   Mesh sphere(U32 rings, U32 segments)
   {
      Mesh mesh{"sphere " + std::to_string(rings) + "x" + std::to_string(segments), 2 + (rings - 1) * segments, {}};
      const U32 south = mesh.numVerts - 1;
      // The modulo closes each ring: with 256 segments, at(0, 256) is vertex 1 again.
      auto at = [&](U32 ring, U32 seg) { return 1 + ring * segments + seg % segments; };
      for (U32 s = 0; s < segments; ++s)
         mesh.indices.insert(mesh.indices.end(), {0u, at(0, s + 1), at(0, s)});
      for (U32 r = 0; r + 1 < rings - 1; ++r)
         for (U32 s = 0; s < segments; ++s)
            mesh.indices.insert(mesh.indices.end(),
                                {at(r, s), at(r, s + 1), at(r + 1, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
      for (U32 s = 0; s < segments; ++s)
         mesh.indices.insert(mesh.indices.end(), {south, at(rings - 2, s), at(rings - 2, s + 1)});
      return mesh;
   }

   // Misses per triangle. A hit leaves the queue as it is, which makes this FIFO and not LRU. The
   // set mirrors the deque for quick lookup, so both must change together.
   double fifoMissRatio(const std::vector<U32>& indices)
   {
      std::deque<U32> cache;
      std::unordered_set<U32> cached;
      size_t misses = 0;
      for (U32 v : indices)
      {
         if (cached.count(v))
            continue;
         ++misses;
         cache.push_back(v);
         cached.insert(v);
         if (cache.size() > TriListOpt::MaxSizeVertexCache)
         {
            cached.erase(cache.front());
            cache.pop_front();
         }
      }
      // Indices a, b, c, b, d, c miss four times over two triangles: 2.0.
      return double(misses) / double(indices.size() / 3);
   }

   // Keeps the fastest of five runs, since interruptions only add time.
   template <class F>
   double bestMilliseconds(F&& run)
   {
      double best = 1e30;
      for (int i = 0; i < 5; ++i)
      {
         const auto start = std::chrono::steady_clock::now();
         run();
         const auto end = std::chrono::steady_clock::now();
         best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
      }
      return best;
   }
}

int main()
{
   FrameAllocator::init();
   const std::vector<Mesh> meshes = {grid(256, 256), shuffled(grid(256, 256)), sphere(200, 256),
                                     shuffled(sphere(200, 256))};
   std::printf("%-26s %9s | %9s %9s %6s | %9s %9s | %7s\n", "mesh", "input", "ours ms", "mo ms", "ratio",
               "ours ACMR", "mo ACMR", "mo self");
   for (const Mesh& mesh : meshes)
   {
      const U32 count = U32(mesh.indices.size());
      // Separate outputs leave the input order untouched for every repeat.
      std::vector<U32> ours(count), theirs(count);
      const double oursMs = bestMilliseconds(
         [&] { TriListOpt::OptimizeTriangleOrdering(mesh.numVerts, count, mesh.indices.data(), ours.data()); });
      const double theirsMs = bestMilliseconds(
         [&] { meshopt_optimizeVertexCache(theirs.data(), mesh.indices.data(), count, mesh.numVerts); });
      // Same cache size as fifoMissRatio; the zeros turn off warp and primitive-group limits, so
      // acmr is comparable with the "mo ACMR" column.
      const meshopt_VertexCacheStatistics self =
         meshopt_analyzeVertexCache(theirs.data(), count, mesh.numVerts, TriListOpt::MaxSizeVertexCache, 0, 0);
      std::printf("%-26s %9.3f | %9.2f %9.2f %6.2f | %9.3f %9.3f | %7.3f\n", mesh.name.c_str(),
                  fifoMissRatio(mesh.indices), oursMs, theirsMs, oursMs / theirsMs, fifoMissRatio(ours),
                  fifoMissRatio(theirs), self.acmr);
   }
   FrameAllocator::destroy();
   return 0;
}
