// Skinned meshes at run time: the per-bone batches of a table of influence lists, the skinned pose of
// random meshes against numpy with each kernel at both record sizes (the other bytes of the records kept),
// two instances with their own poses in their own buffers, and one skinning per simulation tick.
#include "drawSupport.h"
#include "rigSupport.h"

#include "../console/consoleCapture.h"
#include "console/objects/simEvents.h"
#include "shapeTestSupport.h"
#include "ts/tsRenderState.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace drawtest;
using namespace pcD3D9Test;

namespace
{
   // One row of an influence table. makeSkin spreads the rows over three parallel arrays of the
   // mesh in table order, so row i becomes entry i of each. bone indexes batchData.boneNodes and
   // boneOffsets; it equals the node index here only because makeSkin puts bone b on node b.
   struct Influence
   {
      S32 vertex, bone;
      F32 weight;
   };

   /// A skinned mesh of n vertices with every attribute, the given influences over bones on nodes 0 .. bones - 1
   /// with random offsets, one triangle list over its vertices; laid out for the layout.
   std::unique_ptr<TSSkinMesh> makeSkin(U32 n, U32 bones, const std::vector<Influence>& influences,
                                        const GFXVertexLayout& layout, bool wide, std::mt19937& random)
   {
      // C++ leaves the order in which constructor arguments are evaluated open, so one seed can
      // give different coordinates with different compilers. Expected values therefore have to be
      // worked out from the finished mesh, as reference does, and not written down as constants.
      std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
      auto mesh = std::make_unique<TSSkinMesh>();
      TSSkinMesh::BatchData& data = mesh->batchData;
      data.initialPositions.setSize(n);
      data.initialNormals.setSize(n);
      mesh->tangents.setSize(n);
      mesh->texCoords.setSize(n);
      // The narrow form leaves the second texture coordinates and the colours empty.
      mesh->texCoords2.setSize(wide ? n : 0);
      mesh->colors.setSize(wide ? n : 0);
      for (U32 i = 0; i < n; ++i)
      {
         data.initialPositions[i] = Point3F(4 * unit(random), 4 * unit(random), 4 * unit(random));
         // Adding 2 keeps z at 1 or more, so the vector can't have zero length when it is
         // normalized.
         Point3F normal(unit(random), unit(random), unit(random) + 2.0f);
         normal.normalize();
         data.initialNormals[i] = normal;
         // Vertices 0, 3, 6 and so on get w = -1 and the others 1, so a kernel that wrote a
         // constant over w would fail expectPose.
         mesh->tangents[i] = Point4F(unit(random), unit(random), unit(random), i % 3 ? 1.0f : -1.0f);
         mesh->texCoords[i] = Point2F(unit(random), unit(random));
         if (wide)
         {
            mesh->texCoords2[i] = Point2F(unit(random), unit(random));
            // The casts wrap modulo 256: vertex 40 gets 280 - 256 = 24 in its first channel.
            // Counts above 256 vertices, such as the 300 of the numpy test, are fine.
            mesh->colors[i] = ColorI(U8(i * 7), U8(i * 13), U8(i * 29), U8(255 - i));
         }
      }
      for (U32 b = 0; b < bones; ++b)
      {
         data.boneNodes.push_back(S32(b));
         MatrixF offset(Point3F(unit(random), unit(random), unit(random)),
                        Point3F(unit(random), unit(random), unit(random)));
         data.boneOffsets.push_back(offset);
      }
      // The rows are copied as given, neither sorted nor merged, because regrouping them is what
      // the buildBatches tests check.
      for (const Influence& f : influences)
      {
         mesh->vertexIndices.push_back(f.vertex);
         mesh->boneIndices.push_back(f.bone);
         mesh->weights.push_back(f.weight);
      }
      TSMesh::Primitive prim;
      prim.start = 0;
      // Rounded down to whole triangles: 4 vertices give a count of 3, and the last index is left
      // out of the primitive.
      prim.count = S32(n - n % 3);
      prim.material = TSMesh::Primitive::Triangles;
      mesh->primitives.push_back(prim);
      mesh->indices.setSize(n);
      for (U32 i = 0; i < n; ++i)
         mesh->indices[i] = i;
      layOutMesh(*mesh, n, layout, wide);
      return mesh;
   }

   /// Four influences a vertex over random bones, weights summing to 1.
   std::vector<Influence> fourEach(U32 n, U32 bones, std::mt19937& random)
   {
      // Both ends of this distribution are inclusive, hence bones - 1. Each draw is independent,
      // so a vertex may name the same bone twice, and both shares must then count.
      std::uniform_int_distribution<S32> bone(0, S32(bones) - 1);
      // Shares start at 0.1, so the sum of four is at least 0.4 and the division below can't be by
      // zero.
      std::uniform_real_distribution<F32> share(0.1f, 1.0f);
      std::vector<Influence> out;
      for (U32 v = 0; v < n; ++v)
      {
         F32 w[4], sum = 0;
         for (F32& x : w)
            sum += x = share(random);
         for (F32 x : w)
            out.push_back({S32(v), bone(random), x / sum});
      }
      return out;
   }

   /// Random node transforms with some scale.
   Vector<MatrixF> pose(U32 nodes, std::mt19937& random)
   {
      std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
      Vector<MatrixF> out;
      for (U32 i = 0; i < nodes; ++i)
      {
         MatrixF m(Point3F(3 * unit(random), 3 * unit(random), 3 * unit(random)),
                   Point3F(5 * unit(random), 5 * unit(random), 5 * unit(random)));
         // Each factor lies between 0.5 and 1.5, so no transform collapses or mirrors the mesh.
         m.scale(Point3F(1.0f + 0.5f * unit(random), 1.0f + 0.5f * unit(random), 1.0f + 0.5f * unit(random)));
         out.push_back(m);
      }
      return out;
   }

   /// numpy's skinned positions and normals, 3 values a vertex each.
   void reference(const TSSkinMesh& mesh, const Vector<MatrixF>& transforms, const std::vector<Influence>& influences,
                  std::vector<double>& positions, std::vector<double>& normals)
   {
      // The request is JSON built by hand. Each bone carries the transform of its node, looked up
      // through boneNodes, and its offset; the bind pose comes from batchData, not from the vertex
      // records, so the mesh may already have been skinned.
      std::string request = "{\"bones\": [";
      const TSSkinMesh::BatchData& data = mesh.batchData;
      for (U32 b = 0; b < data.boneNodes.size(); ++b)
         request += std::string(b ? ", " : "") + "{\"node\": " + json(transforms[data.boneNodes[b]]) +
                    ", \"offset\": " + json(data.boneOffsets[b]) + "}";
      request += "], \"influences\": [";
      for (size_t i = 0; i < influences.size(); ++i)
      {
         const Influence& f = influences[i];
         // json gives a one-element array for the weight. substr(1) drops its opening bracket and
         // pop_back its closing one, so the row reads [3, 1, 0.5] and not [3, 1, [0.5]].
         request += std::string(i ? ", " : "") + "[" + std::to_string(f.vertex) + ", " + std::to_string(f.bone) + ", " +
                    json(&f.weight, 1).substr(1);
         request.pop_back();
         request += "]";
      }
      request += "], \"positions\": [";
      for (U32 i = 0; i < data.initialPositions.size(); ++i)
         request += std::string(i ? ", " : "") + json(data.initialPositions[i]);
      request += "], \"normals\": [";
      for (U32 i = 0; i < data.initialNormals.size(); ++i)
         request += std::string(i ? ", " : "") + json(data.initialNormals[i]);
      request += "]}";
      const std::string out = shapetest::python("drawReference.py", {"skin"}, request);
      const std::vector<double> all = shapetest::numbersIn(out);
      // The script's answer is read as one flat run of numbers, all positions first and then as
      // many normals, so the middle divides the two.
      const size_t half = all.size() / 2;
      positions.assign(all.begin(), all.begin() + ptrdiff_t(half));
      normals.assign(all.begin() + ptrdiff_t(half), all.end());
   }

   /// Every record's position and normal against the reference; the other bytes against the bind pose.
   void expectPose(const U8* records, U32 stride, U32 n, const std::vector<double>& positions,
                   const std::vector<double>& normals, const std::vector<U8>& bind)
   {
      // A failed ASSERT returns from this helper only, and the calling test carries on. Such
      // macros need a function that returns void.
      ASSERT_EQ(positions.size(), 3u * n);
      for (U32 v = 0; v < n; ++v)
      {
         // Offsets in a record of either size: position at 0 to 11, tangent w at 12 to 15, normal
         // at 16 to 27, everything else from 28 on.
         const U8* r = records + size_t(v) * stride;
         F32 p[3], q[3];
         std::memcpy(p, r, 12);
         std::memcpy(q, r + 16, 12);
         for (U32 k = 0; k < 3; ++k)
         {
            // The tolerance grows with the value: 1e-5 near zero, 1e-4 for a coordinate of 9.
            ASSERT_NEAR(p[k], positions[3 * v + k], 1e-5 * (1.0 + std::abs(positions[3 * v + k]))) << "vertex " << v;
            ASSERT_NEAR(q[k], normals[3 * v + k], 1e-5 * (1.0 + std::abs(normals[3 * v + k]))) << "vertex " << v;
         }
         ASSERT_EQ(std::memcmp(r + 12, bind.data() + size_t(v) * stride + 12, 4), 0) << "tangent w of " << v;
         // This compares 20 bytes in a 48-byte record and 36 in a 64-byte one.
         ASSERT_EQ(std::memcmp(r + 28, bind.data() + size_t(v) * stride + 28, stride - 28), 0) << "vertex " << v;
      }
   }

   // Returns a copy, which is needed because updateSkin writes its result into the same
   // vertexData. Take it before the first updateSkin to have the bind pose.
   std::vector<U8> recordsOf(const TSMesh& mesh)
   {
      const U8* data = mesh.vertexData.address();
      return std::vector<U8>(data, data + size_t(mesh.vertexCount) * mesh.vertexSize);
   }

   /// Each batch as (vertex, weight) pairs, in the order of the keys.
   std::vector<std::vector<std::pair<S32, F32>>> batchesOf(const TSSkinMesh& mesh)
   {
      std::vector<std::vector<std::pair<S32, F32>>> out;
      for (S32 bone : mesh.batchData.transformKeys)
      {
         // A key without a batch gives an empty list, which then differs from the expected batches
         // instead of crashing.
         const TSSkinMesh::BatchData::BatchedTransform* batch = mesh.batchData.transformBatches.find(bone);
         std::vector<std::pair<S32, F32>> records;
         for (U32 i = 0; batch && i < batch->recordCount; ++i)
         {
            const TSSkinMesh::BatchData::WeightedVertex& r = batch->records[i];
            // Each record carries its own copy of the bind position and normal, which must agree
            // with the vertex it names.
            EXPECT_EQ(r.vert, mesh.batchData.initialPositions[r.vertexIndex]);
            EXPECT_EQ(r.normal, mesh.batchData.initialNormals[r.vertexIndex]);
            records.push_back({r.vertexIndex, r.weight});
         }
         out.push_back(records);
      }
      return out;
   }

   /// Restores the kernels a test chose.
   class KernelChoice
   {
   public:
      // The kernels are static pointers shared by all skinned meshes. Restoring them in the
      // destructor also covers a test that an ASSERT ends early.
      KernelChoice() : mZero(TSSkinMesh::zeroVertices), mAccumulate(TSSkinMesh::accumulateVertices) {}
      ~KernelChoice()
      {
         TSSkinMesh::zeroVertices = mZero;
         TSSkinMesh::accumulateVertices = mAccumulate;
      }

   private:
      TSSkinMesh::ZeroVerticesFunc mZero;
      TSSkinMesh::AccumulateVerticesFunc mAccumulate;
   };
}

// Keys are expected in the order the bones are first met, not by number: the last case lists 70
// before 6. The weights are exact in binary, so comparing them with == is sound.
TEST(SkinBatches, InfluencesRegroupByBone)
{
   struct Case
   {
      const char* what;
      std::vector<Influence> influences;
      std::vector<S32> keys;
      std::vector<std::vector<std::pair<S32, F32>>> batches;
   };
   // In the second case the rows of vertex 0 lie on either side of vertex 1's. Bone 1 collects
   // vertex 0 at 0.25 and vertex 1 at 1, bone 2 only vertex 0 at 0.75.
   const Case cases[] = {
      {"two bones on vertex 0", {{0, 1, 0.5f}, {0, 2, 0.5f}, {1, 1, 1.0f}}, {1, 2}, {{{0, 0.5f}, {1, 1.0f}}, {{0, 0.5f}}}},
      {"influences not grouped by vertex", {{0, 1, 0.25f}, {1, 1, 1.0f}, {0, 2, 0.75f}}, {1, 2},
       {{{0, 0.25f}, {1, 1.0f}}, {{0, 0.75f}}}},
      {"sorted by vertex within a bone", {{3, 0, 1.0f}, {1, 0, 1.0f}, {2, 5, 1.0f}, {0, 0, 1.0f}}, {0, 5},
       {{{0, 1.0f}, {1, 1.0f}, {3, 1.0f}}, {{2, 1.0f}}}},
      {"bones beyond one bucket round", {{0, 70, 0.5f}, {0, 6, 0.5f}}, {70, 6}, {{{0, 0.5f}}, {{0, 0.5f}}}},
   };
   GFXVertexLayout layout;
   makeShapeLayout(layout, false);
   std::mt19937 random(5);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Four vertices and 80 bones cover the highest indices in the table, vertex 3 and bone 70.
      auto mesh = makeSkin(4, 80, c.influences, layout, false, random);
      mesh->buildBatches();
      EXPECT_EQ(std::vector<S32>(mesh->batchData.transformKeys.begin(), mesh->batchData.transformKeys.end()), c.keys);
      EXPECT_EQ(batchesOf(*mesh), c.batches);
      // Once only.
      mesh->weights[0] = 0.0f;
      // A second build would pick up the zeroed weight and alter the first batch, so equal batches
      // show that nothing was rebuilt.
      mesh->buildBatches();
      EXPECT_EQ(batchesOf(*mesh), c.batches);
   }
}

TEST(SkinBatches, SixteenInfluencesAVertexAndNoMore)
{
   GFXVertexLayout layout;
   makeShapeLayout(layout, false);
   std::mt19937 random(6);
   // Vertex 0 hangs on bones 0 to count - 1 and vertex 1 on bone 3 alone. With 17, the row for
   // bone 16 is dropped with a warning, so both rounds end with 16 keys and no batch for bone 16.
   for (U32 count : {16u, 17u})
   {
      SCOPED_TRACE(count);
      std::vector<Influence> influences;
      for (U32 b = 0; b < count; ++b)
         influences.push_back({0, S32(b), 1.0f / 16});
      influences.push_back({1, 3, 1.0f});
      auto mesh = makeSkin(3, 20, influences, layout, false, random);
      ConsoleCapture console;
      mesh->buildBatches();
      EXPECT_EQ(mesh->batchData.transformKeys.size(), 16u);
      EXPECT_EQ(console.mentions("Too many bones affecting the same vertex"), count == 17);
      // The vertex after it keeps its influence.
      EXPECT_EQ(mesh->batchData.transformBatches.find(3)->recordCount, 2u);
      EXPECT_EQ(mesh->batchData.transformBatches.find(16), nullptr);
   }
}

TEST(SkinPose, EachKernelAtEitherRecordSizeMatchesNumpy)
{
   ASSERT_NE(TSSkinMesh::zeroVerticesSSE, nullptr);
   // Must be constructed before the loop assigns the kernels, or it would save a test's choice.
   KernelChoice restore;
   struct Kernel
   {
      const char* name;
      TSSkinMesh::ZeroVerticesFunc zero;
      TSSkinMesh::AccumulateVerticesFunc accumulate;
   };
   const Kernel kernels[] = {{"portable", &TSSkinMesh::zeroVerticesC, &TSSkinMesh::accumulateVerticesC},
                             {"SSE", TSSkinMesh::zeroVerticesSSE, TSSkinMesh::accumulateVerticesSSE}};
   for (bool wide : {false, true})
   {
      GFXVertexLayout layout;
      makeShapeLayout(layout, wide);
      std::mt19937 random(wide ? 64 : 48);
      const U32 n = 300, bones = 64;
      const std::vector<Influence> influences = fourEach(n, bones, random);
      auto mesh = makeSkin(n, bones, influences, layout, wide, random);
      mesh->prepareVertexArray();
      mesh->buildBatches();
      // Taken after prepareVertexArray and before any skinning, so it holds the bytes the kernels
      // must leave alone.
      const std::vector<U8> bind = recordsOf(*mesh);
      const Vector<MatrixF> transforms = pose(bones, random);
      std::vector<double> positions, normals;
      reference(*mesh, transforms, influences, positions, normals);
      // Both kernels skin the same mesh in turn. The second starts from the first's result, so it
      // matches only if its zeroing clears the old positions and normals before accumulating.
      for (const Kernel& kernel : kernels)
      {
         SCOPED_TRACE(std::string(kernel.name) + (wide ? " at 64 bytes" : " at 48 bytes"));
         TSSkinMesh::zeroVertices = kernel.zero;
         TSSkinMesh::accumulateVertices = kernel.accumulate;
         mesh->updateSkin(transforms);
         expectPose(mesh->vertexData.address(), mesh->vertexSize, n, positions, normals, bind);
      }
   }

   // Bones of the identity whose weights sum to 1 leave the bind pose.
   GFXVertexLayout layout;
   makeShapeLayout(layout, false);
   std::mt19937 random(7);
   const std::vector<Influence> influences = fourEach(30, 8, random);
   auto mesh = makeSkin(30, 8, influences, layout, false, random);
   for (MatrixF& offset : mesh->batchData.boneOffsets)
      offset.identity();
   mesh->prepareVertexArray();
   mesh->buildBatches();
   const std::vector<U8> bind = recordsOf(*mesh);
   Vector<MatrixF> identities;
   identities.setSize(8);
   for (MatrixF& m : identities)
      m.identity();
   // The loop above ended on the SSE kernels and they are still selected, so this pose is checked
   // with them.
   mesh->updateSkin(identities);
   for (U32 v = 0; v < 30; ++v)
   {
      EXPECT_TRUE(mesh->vertexData.getPosition(v).equal(mesh->batchData.initialPositions[v], 1e-5f)) << v;
      EXPECT_TRUE(mesh->vertexData.getNormal(v).equal(mesh->batchData.initialNormals[v], 1e-5f)) << v;
   }
}

namespace
{
   class SkinDrawing : public DrawTest
   {
   protected:
      // Counts the Lock calls in a list of recorded device calls that belong to this handle's
      // buffer. The buffer's name is part of the search text, so locks of other buffers don't
      // count.
      U32 locksOf(const std::vector<std::string>& calls, const GFXVertexBufferHandleBase& handle)
      {
         auto* buffer = static_cast<GFXD3D9VertexBuffer*>(handle.getPointer());
         auto* recording = dynamic_cast<RecordingVertexBuffer*>(buffer->vb);
         return U32(callsWith(calls, recording->name() + ".Lock(").size());
      }
   };
}

TEST_F(SkinDrawing, TwoInstancesEachGetTheirOwnPose)
{
   GFXVertexLayout layout;
   makeShapeLayout(layout, true);
   std::mt19937 random(11);
   const U32 n = 60, bones = 6;
   const std::vector<Influence> influences = fourEach(n, bones, random);
   auto mesh = makeSkin(n, bones, influences, layout, true, random);
   mesh->prepareVertexArray();
   const std::vector<U8> bind = recordsOf(*mesh);
   const Vector<MatrixF> poses[2] = {pose(bones, random), pose(bones, random)};
   GFXVertexBufferHandleBase vertices[2];
   GFXPrimitiveBufferHandle primitives[2];
   TSRenderParams params;
   params.sceneState = view();
   // Both instances are drawn before either result is read. If they shared a buffer, the second
   // pose would have replaced the first.
   for (U32 i = 0; i < 2; ++i)
      mesh->render(nullptr, params, true, poses[i], vertices[i], primitives[i]);
   ASSERT_NE(vertices[0].getPointer(), vertices[1].getPointer());
   EXPECT_EQ(vertices[0]->mBufferType, GFXBufferTypeDynamic);

   const std::vector<RenderInst*> insts = take();
   ASSERT_EQ(insts.size(), 2u);
   for (U32 i = 0; i < 2; ++i)
   {
      SCOPED_TRACE(i);
      // The render instance points at the caller's handle itself, so the handle must stay in place
      // until the instance has been used.
      EXPECT_EQ(static_cast<MeshRenderInst*>(insts[i])->vertexBuffer, &vertices[i]);
      std::vector<double> positions, normals;
      reference(*mesh, poses[i], influences, positions, normals);
      // Read from the vertex buffer and not from mesh->vertexData, which is one array for both
      // poses.
      const std::vector<U8> bytes = vertexBytes(vertices[i]);
      ASSERT_EQ(bytes.size(), size_t(n) * 64);
      expectPose(bytes.data(), 64, n, positions, normals, bind);
   }
}

TEST_F(SkinDrawing, OneSkinningASimulationTick)
{
   GFXVertexLayout layout;
   makeShapeLayout(layout, false);
   std::mt19937 random(12);
   rigtest::Rig rig;
   rig.node(-1);
   // The second node gives bone 1 something to hang on, as makeSkin puts its two bones on nodes 0
   // and 1.
   rig.node(0, QuatF(0, 0, 0, 1), Point3F(1, 0, 0));
   auto skin = makeSkin(12, 2, fourEach(12, 2, random), layout, false, random);
   // After release the test no longer owns the mesh and must not free it.
   rig.object(0, {skin.release()});
   rig.detail(rig.subshape(), 0, 8.0f);
   std::unique_ptr<TSShape> shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   TSRenderParams params;
   params.sceneState = view();

   Sim::advanceTime(32);
   // Drops the calls recorded so far, so the count below covers the two draws only.
   session().takeCalls();
   instance.render(params);
   instance.render(params);
   const GFXVertexBufferHandleBase& buffer = instance.meshObjects[0].vertexBuffer;
   ASSERT_FALSE(buffer.isNull());
   EXPECT_EQ(locksOf(session().takeCalls(), buffer), 1u) << "the second draw of the tick uses the first's skin";
   Sim::advanceTime(32);
   instance.render(params);
   EXPECT_EQ(locksOf(session().takeCalls(), buffer), 1u) << "a new tick skins again";
   // Every render call submits an instance, whether it skinned or not: three draws, two skinnings.
   EXPECT_EQ(take().size(), 3u);
}
