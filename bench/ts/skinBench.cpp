// Skinning 10,000 vertices of four bones each over 64 bones (updateSkin: bone matrices, zeroing and the
// per-bone batches) with the portable and the SSE kernels, beside a plain Eigen loop doing the same sums
// vertex by vertex on the same data; vertices per second in the items column.
#include "ts/tsSkinMesh.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
   // Fixed random input is generated once and shared by three timed runs. Two of them copy it into
   // a TSSkinMesh and point the mesh class's static kernel pointers at one pair of functions while
   // updateSkin() repeats; the third copies it into Eigen types and does the sums in its own loop.
   // All copying and conversion happens before the timed loops, so only the skinning is measured.
   // Each run counts 10,000 items per iteration, which makes the rates directly comparable.
   constexpr U32 VertexCount = 10000;
   constexpr U32 BoneCount = 64;
   constexpr U32 PerVertex = 4;

   struct Data
   {
      // One entry per vertex here; the next two lines hold one entry per influence, in step with
      // each other, and the last two one per bone.
      std::vector<Point3F> positions, normals;
      std::vector<S32> vertices, bones;
      std::vector<F32> weights;
      std::vector<MatrixF> offsets;
      Vector<MatrixF> nodes;
   };

   // Built on the first call and then reused, however often the benchmark library calls a function
   // to settle its iteration count. The fixed seed repeats the same input from run to run.
   const Data& data()
   {
      static const Data d = []
      {
         Data out;
         std::mt19937 random(1);
         std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
         // Both ends of this distribution are included, hence BoneCount - 1. A vertex may draw the
         // same bone twice.
         std::uniform_int_distribution<S32> bone(0, BoneCount - 1);
         for (U32 v = 0; v < VertexCount; ++v)
         {
            out.positions.push_back(Point3F(unit(random), unit(random), unit(random)));
            // With z fixed at 1 the length is at least 1, so normalizing cannot divide by zero.
            Point3F n(unit(random), unit(random), 1.0f);
            n.normalize();
            out.normals.push_back(n);
            // A vertex's influences lie next to each other: influence k of vertex v is at v * 4 +
            // k, and BM_EigenSkin finds them by that rule.
            for (U32 k = 0; k < PerVertex; ++k)
            {
               out.vertices.push_back(S32(v));
               out.bones.push_back(bone(random));
               // Four weights of 0.25 add up to exactly 1.
               out.weights.push_back(1.0f / PerVertex);
            }
         }
         for (U32 b = 0; b < BoneCount; ++b)
         {
            out.offsets.push_back(MatrixF(Point3F(unit(random), unit(random), unit(random)), Point3F(0, 0, 1)));
            out.nodes.push_back(MatrixF(Point3F(unit(random), unit(random), unit(random)), Point3F(1, 2, 3)));
         }
         return out;
      }();
      return d;
   }

   std::unique_ptr<TSSkinMesh> makeMesh()
   {
      const Data& d = data();
      auto mesh = std::make_unique<TSSkinMesh>();
      TSSkinMesh::BatchData& batch = mesh->batchData;
      batch.initialPositions.setSize(VertexCount);
      batch.initialNormals.setSize(VertexCount);
      for (U32 v = 0; v < VertexCount; ++v)
      {
         batch.initialPositions[v] = d.positions[v];
         batch.initialNormals[v] = d.normals[v];
      }
      for (U32 b = 0; b < BoneCount; ++b)
      {
         // Bone b follows node b, which is why the Eigen loop can multiply nodes[b] by offsets[b].
         batch.boneNodes.push_back(S32(b));
         batch.boneOffsets.push_back(d.offsets[b]);
      }
      const U32 k = VertexCount * PerVertex;
      mesh->vertexIndices.setSize(k);
      mesh->boneIndices.setSize(k);
      mesh->weights.setSize(k);
      for (U32 i = 0; i < k; ++i)
      {
         mesh->vertexIndices[i] = d.vertices[i];
         mesh->boneIndices[i] = d.bones[i];
         mesh->weights[i] = d.weights[i];
      }
      mesh->vertexSize = 48;
      // These two calls take no arguments and work from the mesh itself, so they come after the
      // arrays and the vertex size are filled in.
      mesh->prepareVertexArray();
      mesh->buildBatches();
      return mesh;
   }

   void skinWith(benchmark::State& state, TSSkinMesh::ZeroVerticesFunc zero, TSSkinMesh::AccumulateVerticesFunc add)
   {
      auto mesh = makeMesh();
      // The kernel pointers are static, shared by every mesh, so the earlier choice is kept and
      // put back after the loop.
      const auto savedZero = TSSkinMesh::zeroVertices;
      const auto savedAdd = TSSkinMesh::accumulateVertices;
      TSSkinMesh::zeroVertices = zero;
      TSSkinMesh::accumulateVertices = add;
      for (auto _ : state)
      {
         mesh->updateSkin(data().nodes);
         // Makes the compiler treat the vertex data as used and memory as changed, so that no
         // iteration's work can be dropped.
         benchmark::DoNotOptimize(mesh->vertexData.address());
         benchmark::ClobberMemory();
      }
      TSSkinMesh::zeroVertices = savedZero;
      TSSkinMesh::accumulateVertices = savedAdd;
      state.SetItemsProcessed(state.iterations() * VertexCount);
   }

   void BM_UpdateSkinPortable(benchmark::State& state)
   {
      skinWith(state, &TSSkinMesh::zeroVerticesC, &TSSkinMesh::accumulateVerticesC);
   }
   BENCHMARK(BM_UpdateSkinPortable);

   void BM_UpdateSkinSSE(benchmark::State& state)
   {
      // This is a pointer that may be null, unlike the portable kernels, which are plain
      // functions.
      if (!TSSkinMesh::zeroVerticesSSE)
      {
         state.SkipWithError("no SSE kernels in this build");
         return;
      }
      skinWith(state, TSSkinMesh::zeroVerticesSSE, TSSkinMesh::accumulateVerticesSSE);
   }
   BENCHMARK(BM_UpdateSkinSSE);

   /// The same sums the plain way: bone matrices, then each vertex's four influences in turn.
   void BM_EigenSkin(benchmark::State& state)
   {
      const Data& d = data();
      auto toEigen = [](const MatrixF& m)
      {
         // Copied by row and column, so the storage order of the two libraries does not matter.
         Eigen::Matrix4f out;
         for (S32 r = 0; r < 4; ++r)
            for (S32 c = 0; c < 4; ++c)
               out(r, c) = m(r, c);
         return Eigen::Affine3f(out);
      };
      std::vector<Eigen::Affine3f> nodes, offsets;
      for (U32 b = 0; b < BoneCount; ++b)
      {
         nodes.push_back(toEigen(d.nodes[b]));
         offsets.push_back(toEigen(d.offsets[b]));
      }
      std::vector<Eigen::Vector3f> positions, normals;
      for (U32 v = 0; v < VertexCount; ++v)
      {
         positions.emplace_back(d.positions[v].x, d.positions[v].y, d.positions[v].z);
         normals.emplace_back(d.normals[v].x, d.normals[v].y, d.normals[v].z);
      }
      std::vector<Eigen::Vector3f> outP(VertexCount), outN(VertexCount);
      std::vector<Eigen::Affine3f> bones(BoneCount);
      for (auto _ : state)
      {
         // The bone matrices are recomputed in each iteration, as they are part of the work
         // updateSkin() is timed for.
         for (U32 b = 0; b < BoneCount; ++b)
            bones[b] = nodes[b] * offsets[b];
         for (U32 v = 0; v < VertexCount; ++v)
         {
            Eigen::Vector3f p = Eigen::Vector3f::Zero(), n = Eigen::Vector3f::Zero();
            for (U32 k = 0; k < PerVertex; ++k)
            {
               // For vertex 2 and k = 3 this gives 11, the last of the influences 8 to 11.
               const U32 i = v * PerVertex + k;
               const Eigen::Affine3f& m = bones[U32(d.bones[i])];
               p += d.weights[i] * (m * positions[v]);
               // Normals take only the linear part, since a direction must not be moved by the
               // translation. The sum is not normalized again.
               n += d.weights[i] * (m.linear() * normals[v]);
            }
            outP[v] = p;
            outN[v] = n;
         }
         benchmark::DoNotOptimize(outP.data());
         benchmark::DoNotOptimize(outN.data());
         benchmark::ClobberMemory();
      }
      state.SetItemsProcessed(state.iterations() * VertexCount);
   }
   BENCHMARK(BM_EigenSkin);
}
