// What the mesh road tests share: roads made as server objects from script or as client ghosts, the
// python reference's answers for a road's own nodes and fields, and a render pass that keeps every
// instance offered to it.
#pragma once

#include "waterTestSupport.h"

#include "environment/meshRoad.h"

#include <cstdio>

namespace meshroadtest
{
   using watertest::numbers;

   /// A "Node" assignment of the eight values.
   inline std::string node(F32 x, F32 y, F32 z, F32 width, F32 depth, F32 nx = 0, F32 ny = 0, F32 nz = 1)
   {
      char text[256];
      std::snprintf(text, sizeof(text), "Node = \"%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\"; ", x, y, z, width, depth,
                    nx, ny, nz);
      return text;
   }

   /// The road as the reference reads it: break angle, texture length, subdivisions and the nodes.
   inline std::string roadWords(const MeshRoad* road)
   {
      char text[128];
      std::snprintf(text, sizeof(text), "%.9g %.9g %d %u", road->mBreakAngle, road->mTextureLength,
                    road->mWidthSubdivisions, road->getNodeCount());
      std::string out = text;
      for (const MeshRoadNode& n : road->getNodes())
         for (F32 v : {n.position.x, n.position.y, n.position.z, n.width, n.depth, n.normal.x, n.normal.y, n.normal.z})
         {
            std::snprintf(text, sizeof(text), " %.9g", v);
            out += text;
         }
      return out;
   }

   inline std::vector<std::string> reference(const std::string& requests)
   {
      return envtest::referenceLines("meshRoadReference.py", requests);
   }

   /// The answer's groups between the separator.
   inline std::vector<std::string> split(const std::string& line, const std::string& separator)
   {
      std::vector<std::string> out;
      size_t start = 0;
      for (;;)
      {
         const size_t at = line.find(separator, start);
         out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
         if (at == std::string::npos)
            return out;
         start = at + separator.size();
      }
   }

   inline void expectNear(const Point3F& got, const double* want, F32 tolerance, const std::string& what)
   {
      EXPECT_NEAR(got.x, want[0], tolerance) << what;
      EXPECT_NEAR(got.y, want[1], tolerance) << what;
      EXPECT_NEAR(got.z, want[2], tolerance) << what;
   }

   /// A bin that keeps a copy of every mesh and object instance offered to it.
   class KeepingBin : public RenderBinManager
   {
   public:
      KeepingBin() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Mesh)
            meshes.push_back(*static_cast<MeshRenderInst*>(inst));
         else if (inst->kind == RenderInstKind::Object)
            others.push_back(*static_cast<ObjectRenderInst*>(inst));
         return NotTaken;
      }
      std::vector<MeshRenderInst> meshes;
      std::vector<ObjectRenderInst> others;
   };

   /// A render pass with a KeepingBin on top of the client scene graph's stack while it lives.
   class KeepingPass
   {
   public:
      KeepingPass() : pass(new RenderPassManager), bin(new KeepingBin)
      {
         pass->addManager(bin);
         gClientSceneGraph->pushRenderPass(pass);
      }
      ~KeepingPass()
      {
         gClientSceneGraph->popRenderPass();
         pass->deleteObject();
      }
      KeepingPass(const KeepingPass&) = delete;
      KeepingPass& operator=(const KeepingPass&) = delete;

      RenderPassManager* pass;
      KeepingBin* bin;
   };

   class MeshRoadTest : public watertest::WaterTest
   {
   protected:
      MeshRoad* road(const std::string& fields) { return serverObject<MeshRoad>("MeshRoad", fields); }
   };
}
