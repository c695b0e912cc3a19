// ForcedMaterialMeshMgr: one material instance, built on first render, drawing every taken mesh.
#include "sceneGraph/renderInstance/forcedMaterialMeshMgr.h"

#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"

// Draws all elements of the bin with a single material instance, ignoring the materials the meshes
// bring along. Choosing a material, by the script field or in code, only drops the old instance;
// the next render builds the new one. The bin owns the instance but not the material, so the
// delete notification is what keeps both pointers from dangling.
IMPLEMENT_CONOBJECT(ForcedMaterialMeshMgr);

// Position, normal, tangent, binormal and one texture coordinate: what every mesh the bin draws offers.
static const GFXVertexLayout* vertexLayoutPNTBT()
{
   static GFXVertexLayout* layout = [] {
      GFXVertexLayout* made = new GFXVertexLayout; // kept for the process: instances point at it
      made->initPNTBT();
      return made;
   }();
   return layout;
}

ForcedMaterialMeshMgr::ForcedMaterialMeshMgr() = default;

ForcedMaterialMeshMgr::~ForcedMaterialMeshMgr()
{
   delete mMatInstance;
}

void ForcedMaterialMeshMgr::initPersistFields()
{
   addProtectedField("material", TypeSimObjectPtr, Offset(mMaterial, ForcedMaterialMeshMgr), &setMaterialField,
                     &getMaterialField, 1, nullptr, "Material used to draw all meshes in the render bin.");
   Parent::initPersistFields();
}

bool ForcedMaterialMeshMgr::setMaterialField(ConsoleObject* object, const char* data)
{
   // An unknown name and an object that is no Material both end as null here, which clears the
   // override.
   static_cast<ForcedMaterialMeshMgr*>(object)->setOverrideMaterial(dynamic_cast<Material*>(Sim::findObject(data)));
   // False tells the console not to write the field itself; a raw write would bypass the delete
   // notification and keep the old instance.
   return false;
}

const char* ForcedMaterialMeshMgr::getMaterialField(ConsoleObject* object, const char*)
{
   SimObject* material = static_cast<ForcedMaterialMeshMgr*>(object)->mMaterial;
   if (!material)
      return "";
   // An unnamed material is reported by its id, which the setter can look up again.
   return material->getName() ? material->getName() : material->getIdString();
}

void ForcedMaterialMeshMgr::setOverrideMaterial(Material* material)
{
   // Setting the same material again also comes through here, so it forces a rebuild.
   delete mMatInstance;
   mMatInstance = nullptr;
   if (mMaterial && mMaterial != material)
      clearNotify(mMaterial);
   mMaterial = material;
   if (mMaterial)
      deleteNotify(mMaterial);
}

void ForcedMaterialMeshMgr::onDeleteNotify(SimObject* object)
{
   if (object == mMaterial)
   {
      delete mMatInstance;
      mMatInstance = nullptr;
      mMaterial = nullptr;
   }
   Parent::onDeleteNotify(object);
}

void ForcedMaterialMeshMgr::render(SceneState* state)
{
   PROFILE_SCOPE(ForcedMaterialMeshMgr_render);
   if (!mMatInstance && mMaterial)
   {
      mMatInstance = static_cast<Material*>(mMaterial)->createMatInstance();
      if (mMatInstance)
         mMatInstance->init(MaterialManager::get()->getDefaultFeatures(), vertexLayoutPNTBT());
   }
   if (mElementList.empty() || !mMatInstance || !mRenderPass)
      return;
   RenderBinDraw::ScopedDebugEvent event("ForcedMaterialMeshMgr_Render");

   SceneDrawData data;
   // Pass setup sees the first element's lights, lightmap and fog for the whole bin; only
   // transforms and buffers change per mesh below.
   setupSceneDrawData(static_cast<MeshRenderInst*>(mElementList[0].inst), data);
   SceneMatrices& matrices = mRenderPass->getMatrixSet();
   // Passes are the outer loop: two passes over three meshes set up material state twice and draw
   // up to six times.
   while (mMatInstance->setupPass(state, data))
      for (const MainSortElem& element : mElementList)
      {
         MeshRenderInst* inst = static_cast<MeshRenderInst*>(element.inst);
         GFXPrimitiveBuffer* primitives = inst->primitiveBuffer ? inst->primitiveBuffer->getPointer() : nullptr;
         // The index is checked before the array is read; empty primitive records are skipped too.
         if (!primitives || inst->primitiveIndex >= primitives->mPrimitiveCount ||
             primitives->mPrimitiveArray[inst->primitiveIndex].numPrimitives == 0)
            continue;
         // The set must hold this mesh's matrices before setTransforms reads them.
         RenderBinDraw::setMatrices(matrices, inst);
         mMatInstance->setTransforms(matrices, state);
         mMatInstance->setBuffers(inst->vertexBuffer, inst->primitiveBuffer);
         GFX->drawPrimitive(inst->primitiveIndex);
      }
}
