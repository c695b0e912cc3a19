// The render bins' per-frame work on 2k-20k mesh instances: filling and sorting a bin beside std::sort of
// the same keys with an ordinary ordering, and the mesh bin's batched drawing of the sorted list on the
// null device with a material instance that does no work of its own.
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/materialDefinition.h"
#include "math/mSceneMatrices.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "support/stubMatInstance.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
   constexpr U32 MaterialCount = 64;
   constexpr U32 BufferCount = 256;

   struct Keys
   {
      U32 primary;
      U32 secondary;
   };

   /// Material and vertex buffer ids as a scene of that many instances gives them, in traversal order.
   std::vector<Keys> sceneKeys(U32 count)
   {
      std::mt19937 random(count);
      std::vector<Keys> keys(count);
      for (Keys& k : keys)
         k = Keys{1 + U32(random() % MaterialCount), 1000 + U32(random() % BufferCount)};
      return keys;
   }

   /// One pass, no device work: what is measured is the bin's own walk.
   class OnePassMat : public StubMatInstance
   {
   public:
      using StubMatInstance::StubMatInstance;
      bool setupPass(const SceneState*, const SceneDrawData&) override { return mFirst = !mFirst; }

   private:
      bool mFirst = false;
   };

   struct Scene
   {
      explicit Scene(U32 count)
      {
         if (!GFX)
            new GFXNullDevice;
         pass = new RenderPassManager;
         pass->registerObject();
         bin = new RenderMeshMgr;
         pass->addManager(bin);
         keys = sceneKeys(count);
         layout.initPNT();
         for (U32 m = 0; m < MaterialCount; ++m)
         {
            materials.push_back(std::make_unique<Material>());
            mats.push_back(std::make_unique<OnePassMat>(materials.back().get()));
            mats.back()->init(FeatureSet(), &layout);
         }
         prim.type = GFXTriangleList;
         prim.numPrimitives = 1;
         prim.numVertices = 3;
      }
      ~Scene() { pass->deleteObject(); }

      void fill()
      {
         for (const Keys& k : keys)
         {
            MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
            ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
            ri->primaryKey = k.primary;
            ri->secondaryKey = k.secondary;
            ri->matInst = mats[k.primary - 1].get();
            ri->objectToWorld = &world;
            ri->worldToCamera = pass->getMatrix(false);
            ri->projection = pass->getMatrix(true);
            ri->primitive = &prim;
            pass->addInst(ri);
         }
      }

      RenderPassManager* pass;
      RenderMeshMgr* bin;
      std::vector<Keys> keys;
      GFXVertexLayout layout;
      std::vector<std::unique_ptr<Material>> materials;
      std::vector<std::unique_ptr<OnePassMat>> mats;
      MatrixF world = MatrixF(true);
      GFXPrimitive prim;
   };

   void BM_BinFillAndSort(benchmark::State& state)
   {
      Scene scene(U32(state.range(0)));
      for (auto _ : state)
      {
         scene.pass->clear();
         scene.fill();
         scene.bin->sort();
         benchmark::DoNotOptimize(scene.bin->getElementList().address());
      }
      state.SetItemsProcessed(state.iterations() * state.range(0));
   }

   // The peer: the same records filled the same way, sorted by std::sort with a proper ordering of the keys.
   void BM_StdSortSameKeys(benchmark::State& state)
   {
      Scene scene(U32(state.range(0)));
      std::vector<RenderBinManager::MainSortElem> elements;
      elements.reserve(scene.keys.size());
      for (auto _ : state)
      {
         scene.pass->clear();
         elements.clear();
         for (const Keys& k : scene.keys)
         {
            RenderInst* ri = scene.pass->allocInst<MeshRenderInst>();
            ri->primaryKey = k.primary;
            ri->secondaryKey = k.secondary;
            elements.push_back(RenderBinManager::MainSortElem{ri, k.primary, k.secondary});
         }
         std::sort(elements.begin(), elements.end(),
                   [](const RenderBinManager::MainSortElem& a, const RenderBinManager::MainSortElem& b) {
                      return a.key != b.key ? a.key > b.key : a.key2 < b.key2;
                   });
         benchmark::DoNotOptimize(elements.data());
      }
      state.SetItemsProcessed(state.iterations() * state.range(0));
   }

   void BM_MeshBinBatchedRender(benchmark::State& state)
   {
      Scene scene(U32(state.range(0)));
      scene.fill();
      scene.bin->sort();
      for (auto _ : state)
         scene.bin->render(nullptr);
      state.SetItemsProcessed(state.iterations() * state.range(0));
   }
}

BENCHMARK(BM_BinFillAndSort)->Arg(2000)->Arg(5000)->Arg(20000);
BENCHMARK(BM_StdSortSameKeys)->Arg(2000)->Arg(5000)->Arg(20000);
BENCHMARK(BM_MeshBinBatchedRender)->Arg(2000)->Arg(5000)->Arg(20000);
