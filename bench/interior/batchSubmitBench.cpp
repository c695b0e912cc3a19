// A building's batch submission: Interior::prepBatchRender of a corridor of about 10,000 surfaces (written
// by the interior tests' outside writer) beside a plain loop that allocates and submits the same render
// instances (copies of what prepBatchRender made, with the same three matrices allocated per frame) to the
// same pass and bins. On the null device, without a light manager (no lightmap lookups), with every zone
// seen and with the first room only. It prints its own table: microseconds per frame, the instances of a
// frame, and prepBatchRender's time over the plain loop's.
#include "corridorBuilding.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/memStream.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "interior/interiorInstance.h"
#include "interior/interiorResource.h"
#include "materials/materialDefinition.h"
#include "platform/platformCPU.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderTranslucentMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace
{
   /// Rooms of about 106 surfaces each.
   constexpr U32 Rooms = 94;
   /// Frames are timed until about this many instances have been submitted.
   constexpr U32 InstancesTimed = 2000000;

   /// A bin in front of the others that copies what is offered while asked to, and takes nothing.
   class CopyingBin : public RenderBinManager
   {
   public:
      CopyingBin() : RenderBinManager(RenderPassManager::RIT_Interior, 0.0f, 0.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         if (copying)
            copies.push_back(*static_cast<MeshRenderInst*>(inst));
         return NotTaken;
      }
      bool copying = false;
      std::vector<MeshRenderInst> copies;
   };

   template <class F>
   double microsecondsPerFrame(U32 frames, F frame)
   {
      frame(); // warm
      const auto start = std::chrono::steady_clock::now();
      for (U32 i = 0; i < frames; ++i)
         frame();
      return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / frames;
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Platform::initProcessor();
   Sim::init();
   GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
   GFXInit::createNullDevice();
   SceneGraph::createGameSceneGraphs();

   int status = 0;
   {
      std::vector<Material*> materials;
      for (auto [name, mapTo, clear] : {std::tuple<const char*, const char*, bool>{"BenchStone", "stone_wall", false},
                                        {"BenchOak", "oak_floor", true},
                                        {"BenchSlate", "slate_roof", false}})
      {
         auto* material = new Material;
         material->mMapTo = mapTo;
         material->mTranslucent = clear;
         material->registerObjectNamed(name);
         materials.push_back(material);
      }

      const std::string bytes = corridorBuilding(Rooms);
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      InteriorResource resource;
      Interior* level = nullptr;
      if (!bytes.empty() && resource.read(stream) && !resource.detailLevels.empty())
         level = resource.detailLevels[0];
      if (!level || !level->prepForRendering("bench/corridor.dif"))
      {
         std::printf("the building did not read or prepare\n");
         status = 1;
      }
      else
      {
         InteriorInstance instance;
         instance.setResource(&resource);

         auto* pass = new RenderPassManager;
         pass->registerObject();
         auto* copying = new CopyingBin;
         pass->addManager(copying);
         pass->addManager(new RenderMeshMgr(RenderPassManager::RIT_Interior, 1.0f, 1.0f));
         pass->addManager(new RenderTranslucentMgr(2.0f, 2.0f));
         gClientSceneGraph->pushRenderPass(pass);
         pass->setMatrix(false, MatrixF(true));
         pass->setMatrix(true, MatrixF(true));

         std::printf("Batch submission of a corridor of %u rooms (%u surfaces, %u zones): Interior::prepBatchRender "
                     "beside a plain loop submitting the same instances\n",
                     Rooms, level->surfaces.size(), level->zones.size());
         std::printf("%-14s %9s | %9s %9s | %6s\n", "zones seen", "instances", "ours us", "plain us", "ratio");
         for (const bool everyZone : {true, false})
         {
            // Off the scene graph the instance has no zone range: interior zone z is zone state z - 1.
            MatrixF camera(true);
            camera.setPosition(Point3F(2.3f, 2.6f, 1.7f));
            const Frustum frustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 500.0f, camera);
            SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, level->zones.size(), frustum,
                             RectI(0, 0, 640, 480), true, false);
            for (U32 z = 1; z < level->zones.size(); ++z)
               state.getZoneState(z - 1)->render = everyZone || z == 1;

            pass->clear();
            copying->copies.clear();
            copying->copying = true;
            instance.prepBatchRender(0, &state, nullptr);
            copying->copying = false;
            const std::vector<MeshRenderInst> copies = copying->copies;
            const U32 frames = InstancesTimed / U32(copies.size() + 1) + 1;

            const double ours = microsecondsPerFrame(frames,
               [&]
               {
                  pass->clear();
                  instance.prepBatchRender(0, &state, nullptr);
               });
            const double plain = microsecondsPerFrame(frames,
               [&]
               {
                  pass->clear();
                  MatrixF* objectToWorld = pass->allocMatrix(instance.getRenderTransform());
                  MatrixF* worldToCamera = pass->allocMatrix(*pass->getMatrix(false));
                  MatrixF* projection = pass->allocMatrix(*pass->getMatrix(true));
                  for (const MeshRenderInst& copy : copies)
                  {
                     MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
                     *inst = copy;
                     inst->objectToWorld = objectToWorld;
                     inst->worldToCamera = worldToCamera;
                     inst->projection = projection;
                     pass->addInst(inst);
                  }
               });
            std::printf("%-14s %9zu | %9.2f %9.2f | %6.2f\n", everyZone ? "all" : "room 1", copies.size(), ours,
                        plain, ours / plain);
         }
         pass->clear();
         gClientSceneGraph->popRenderPass();
         pass->deleteObject();
      }
      for (Material* material : materials)
         material->deleteObject();
   }

   SceneGraph::destroyGameSceneGraphs();
   GFXDevice::destroy();
   GFXInit::cleanup();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return status;
}
