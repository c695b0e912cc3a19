// MeshRoad drawing: one material instance per part and one "Mesh" instance per part and pass, plus the
// editor's instance while the road editor is open.
#include "environment/meshRoad.h"

#include "environment/meshRoadVertex.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cstdint>

namespace
{
   constexpr U32 MaxLightsConsidered = 4;
   constexpr U32 MaxLightsKept = 8;
}

const GFXVertexLayout& MeshRoadVertex::getLayout()
{
   // A function-local static is initialised once, so the reference handed to the material
   // instances stays valid.
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout made;
      made.initPNTT();
      return made;
   }();
   return layout;
}

void MeshRoad::initMaterial()
{
   MaterialManager* manager = MaterialManager::get();
   for (U32 k = 0; k < PartCount; ++k)
   {
      // Deleting the old instance first makes the method fit to be called again after a material
      // change. The pointer is cleared at once, since it stays null when no new instance can be
      // made, and prepRenderImage skips such a part.
      delete mMatInsts[k];
      mMatInsts[k] = nullptr;
      if (Material* material = mMaterials[k])
         mMatInsts[k] = material->createMatInstance();
      else if (manager)
         mMatInsts[k] = manager->createMatInstance("WarningMaterial");
      if (mMatInsts[k] && manager)
         mMatInsts[k]->init(manager->getDefaultFeatures(), &MeshRoadVertex::getLayout());
   }
}

// Queues its instances on the render pass itself and returns false on each path.
bool MeshRoad::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   if (mNodes.size() <= 1)
      return false;
   // The same state and key mean the road was already handled for this pass, and a second run
   // would queue the parts twice.
   if (state == mLastRenderState && stateKey == mLastRenderKey)
      return false;
   mLastRenderState = state;
   mLastRenderKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return false;

   // smShowRoad counts only while the editor is open; otherwise the road is drawn whatever its
   // value.
   if (!(smEditorOpen && !smShowRoad))
   {
      // Settings common to all parts are gathered here and copied into each part's instance below.
      // The object matrix is identity because the vertices are in world space.
      MeshRenderInst coreInst;
      coreInst.clear();
      coreInst.type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
      coreInst.objectToWorld = pass->allocMatrix(MatrixF(true));
      coreInst.worldToCamera = pass->getMatrix(false);
      coreInst.projection = pass->getMatrix(true);
      if (LightManager* lights = state->getLightManager())
      {
         lights->setupLightsForSphere(this, getWorldSphere(), MaxLightsConsidered);
         lights->getBestLights(coreInst.lights, MaxLightsKept);
         lights->resetLights();
      }
      for (U32 k = 0; k < PartCount; ++k)
      {
         if (!mMatInsts[k])
            continue;
         // The instance stores the primitive's address, so it lives in the object and not on the
         // stack, where it would be gone once this method returns.
         GFXPrimitive& prim = mPrimitives[k];
         prim.type = GFXTriangleList;
         prim.startVertex = 0;
         prim.minIndex = 0;
         prim.startIndex = 0;
         prim.numVertices = mVertexCounts[k];
         prim.numPrimitives = mTriangleCounts[k];

         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         *ri = coreInst;
         ri->vertexBuffer = &mVertexBuffers[k];
         ri->primitiveBuffer = &mPrimitiveBuffers[k];
         ri->matInst = mMatInsts[k];
         ri->primitive = &prim;
         // Instances sharing a buffer sort together.
         ri->primaryKey = U32(reinterpret_cast<uintptr_t>(mVertexBuffers[k].getPointer()));
         pass->addInst(ri);
      }
   }

   if (smEditorOpen)
   {
      // Queued apart from the parts, so the editor gets its instance even when the road itself is
      // hidden.
      ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
      ri->type = RenderPassManager::RIT_ObjectTranslucent.getHashCaseInsensitive();
      ri->renderDelegate = ObjectRenderDelegate(this, &MeshRoad::renderEditorNothing);
      pass->addInst(ri);
   }
   return false;
}
