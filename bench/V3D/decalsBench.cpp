// Decal render preparation on the CPU: 1k and 10k visible decals culled, aged, faded, sorted and copied
// into batches through the null device, beside the least any renderer of them does: std::sort of the
// same sort keys and one copy of their vertices and indices.
//
// Every decal lies on a flat ground, clipped once before timing (four vertices, six indices). Half are
// saved, with priorities from 1 to 4 and two datablocks, so the sort has all its keys to compare.
//
// It prints its own table: decals per millisecond, and our rate over the plain one.
#include "V3D/decal/decalManager.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/Null/gfxNullDevice.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "platform/platformVolume.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;

   double msSince(Clock::time_point start)
   {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
   }

   /// Milliseconds per run of work, the best of five rounds of at least 200 ms (and three runs) each.
   double bestMsPerRun(const std::function<void()>& work)
   {
      double best = 1e30;
      for (int round = 0; round < 5; ++round)
      {
         double spent = 0.0;
         int runs = 0;
         while (runs < 3 || spent < 200.0)
         {
            const Clock::time_point start = Clock::now();
            work();
            spent += msSince(start);
            runs++;
         }
         best = std::min(best, spent / runs);
      }
      return best;
   }

   /// A flat ground facing up, 400 units on a side.
   class Ground : public SceneObject
   {
   public:
      Ground()
      {
         mTypeMask = StaticObjectType;
         mObjBox = Box3F(-200, -200, -1, 200, 200, 0);
         resetWorldBox();
         gClientContainer.addObject(this);
      }
      ~Ground() override { gClientContainer.removeObject(this); }
      bool buildPolyList(AbstractPolyList* list, const Box3F&, const SphereF&) override
      {
         list->setTransform(&getTransform(), getScale());
         list->setObject(this);
         const U32 base = list->addPoint(Point3F(-200, -200, 0));
         list->addPoint(Point3F(-200, 200, 0));
         list->addPoint(Point3F(200, 200, 0));
         list->addPoint(Point3F(200, -200, 0));
         list->begin(nullptr, 0);
         for (U32 k = 0; k < 4; k++)
            list->vertex(base + k);
         list->plane(base, base + 1, base + 2);
         list->end();
         return true;
      }
   };

   struct Row
   {
      std::string what;
      double ours;
      double plain;
   };
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   new GFXNullDevice;
   // The level's decal file the first decal makes goes to /tmp.
   Varnok::FS::Mount("decalbench", Platform::FS::createNativeFS("/tmp"));
   Con::setVariable("$Client::MissionFile", "decalbench:/skelmore-decal-bench.mis");

   std::vector<Row> rows;
   {
      Ground ground;
      SceneGraph graph(true);
      RenderPassManager* pass = new RenderPassManager;
      pass->registerObject();
      graph.pushRenderPass(pass);
      DecalData kinds[2];
      kinds[0].renderPriority = 1;
      kinds[1].renderPriority = 3;

      for (U32 count : {1000u, 10000u})
      {
         DecalManager manager;
         DecalManager::set(&manager);
         const U32 side = U32(std::ceil(std::sqrt(double(count))));
         for (U32 i = 0; i < count; i++)
         {
            const Point3F at(-150.0f + 300.0f * F32(i % side) / F32(side), -150.0f + 300.0f * F32(i / side) / F32(side),
                             0.0f);
            DecalInstance* inst = manager.addDecal(at, Point3F(0, 0, 1), Point3F(1, 0, 0), &kinds[i % 2], 0.2f, 0,
                                                   U8(DecalInstance::PermanentDecal | (i % 4 < 2 ? DecalInstance::SaveDecal : 0)));
            if (!inst)
            {
               std::fprintf(stderr, "decals bench: no decal data\n");
               return 1;
            }
            inst->renderPriority = U8(1 + i % 4);
            inst->createTime = i * 7 % 1000;
         }

         MatrixF camera(true);
         camera.setColumn(1, Point3F(0, 0, -1));
         camera.setColumn(2, Point3F(0, 1, 0));
         camera.setPosition(Point3F(0, 0, 20));
         Frustum frustum(false, -10.0f, 10.0f, 10.0f, -10.0f, 1.0f, 1000.0f, camera);
         SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 1024, 768), true, false);
         state.setWorldToScreenScale(Point2F(2000.0f, 2000.0f));
         U32 key = 0;
         manager.prepRenderImage(&state, ++key, 0, false); // clips every decal once
         const U32 visible = manager.getRenderQueue().size();
         if (visible != count)
            std::fprintf(stderr, "decals bench: %u placed, %u visible\n", count, visible);

         const double ours = bestMsPerRun([&] {
            pass->clear();
            manager.prepRenderImage(&state, ++key, 0, false);
         });

         // The plain side: the same keys sorted, the same geometry copied once.
         std::vector<U64> keys(visible);
         std::vector<DecalVertex> verts(size_t(visible) * 4);
         std::vector<U16> indices(size_t(visible) * 6);
         const Vector<DecalInstance*>& queue = manager.getRenderQueue();
         const double plain = bestMsPerRun([&] {
            for (U32 i = 0; i < visible; i++)
            {
               const DecalInstance* inst = queue[i];
               keys[i] = U64(inst->flags & DecalInstance::SaveDecal) << 60 | U64(inst->renderPriority) << 52 |
                         U64(inst->createTime);
            }
            std::sort(keys.begin(), keys.end());
            for (U32 i = 0; i < visible; i++)
            {
               std::memcpy(&verts[size_t(i) * 4], queue[i]->verts, 4 * sizeof(DecalVertex));
               std::memcpy(&indices[size_t(i) * 6], queue[i]->indices, 6 * sizeof(U16));
            }
         });
         rows.push_back({std::to_string(count / 1000) + "k visible decals", visible / ours, visible / plain});
         manager.clearDecals();
         DecalManager::set(nullptr);
      }
      graph.popRenderPass();
      pass->deleteObject();
   }
   std::remove("/tmp/skelmore-decal-bench.mis.decals");

   std::printf("%-22s %14s %14s %8s\n", "decal preparation", "ours", "sort + copy", "ratio");
   for (const Row& row : rows)
      std::printf("%-22s %11.1f /ms %11.1f /ms %8.2f\n", row.what.c_str(), row.ours, row.plain, row.ours / row.plain);
   return 0;
}
