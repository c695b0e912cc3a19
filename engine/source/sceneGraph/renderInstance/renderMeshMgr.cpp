// RenderMeshMgr: the batched pass loop over the sorted instances.
#include "sceneGraph/renderInstance/renderMeshMgr.h"

#include "gfx/gfxDevice.h"
#include "materials/baseMatInstance.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

// Walks the sorted opaque mesh instances in runs, so that one material pass is set up once and
// then serves many draws. addElement decides what enters the list; render steps through it run by
// run, refilling one SceneDrawData from each instance before the material reads it. Instances
// without a material take a fixed-state path, whose two state blocks are made when first needed.
IMPLEMENT_CONOBJECT(RenderMeshMgr);

RenderMeshMgr::RenderMeshMgr() : RenderMeshMgr(RenderPassManager::RIT_Mesh, 1.0f, 1.0f)
{
}

RenderMeshMgr::RenderMeshMgr(const String& renderInstType, F32 renderOrder, F32 processAddOrder)
   : RenderBinManager(renderInstType, renderOrder, processAddOrder)
{
   mRecordKind = RenderInstKind::Mesh;
}

void RenderMeshMgr::_setupStateBlocks()
{
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullCCW);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getWrapLinear();
   mNormalSB = GFX->createStateBlock(desc);
   // A reflection mirrors the scene and so reverses the winding of its triangles; culling the
   // other way keeps the same faces visible.
   desc.setCullMode(GFXCullCW);
   mReflectSB = GFX->createStateBlock(desc);
}

S32 RenderMeshMgr::addElement(RenderInst* inst)
{
   if (inst->type != mRenderInstType.getHashCaseInsensitive() || inst->translucent || !isDrawnRecord(inst))
      return NotTaken;
   internalAddElement(inst);
   return 0;
}

void RenderMeshMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderMeshMgr_render);
   if (mElementList.empty() || !mRenderPass)
      return;
   RenderBinDraw::ScopedDebugEvent event("RenderMeshMgr_Render");
   RenderBinDraw::ScopedDeviceMatrices savedMatrices;

   SceneMatrices& matrices = mRenderPass->getMatrixSet();
   matrices.restoreSceneViewProjection();
   SceneDrawData data;
   GFXTextureObject* lastLightmap = nullptr;
   GFXCubemap* lastCubemap = nullptr;
   GFXTextureObject* lastReflectTex = nullptr;

   const U32 count = mElementList.size();
   // The header has no increment because each path through the body moves i itself, by one
   // instance or by a whole run.
   for (U32 i = 0; i < count;)
   {
      MeshRenderInst* inst = static_cast<MeshRenderInst*>(mElementList[i].inst);
      setupSceneDrawData(inst, data);
      BaseMatInstance* mat = inst->matInst;

      if (!mat)
      {
         if (mNormalSB.isNull())
            _setupStateBlocks();
         const bool reflect = state && state->isReflectPass();
         RenderBinDraw::drawWithoutMaterial(inst, reflect ? mReflectSB : mNormalSB, matrices);
         ++i;
         continue;
      }
      if (mMatOverrideDelegate.isValid())
      {
         mat = mMatOverrideDelegate(mat);
         // An override that returns null drops this one instance; the next is put to the delegate
         // afresh.
         if (!mat)
         {
            ++i;
            continue;
         }
      }

      // Every pass draws the same run: the instances from i that share the material and misc texture.
      GFXTextureObject* const batchMiscTex = inst->miscTexture;
      U32 runEnd = i;
      while (mat->setupPass(state, data))
      {
         U32 j = i;
         for (; j < count; ++j)
         {
            MeshRenderInst* e = static_cast<MeshRenderInst*>(mElementList[j].inst);
            if (isMaterialChanged(mat, e) || e->miscTexture != batchMiscTex)
            {
               // Forgetting the lightmap makes the next lightmapped instance set its texture
               // stages again, even when it shares this one.
               lastLightmap = nullptr;
               break;
            }
            RenderBinDraw::setMatrices(matrices, e);
            mat->setTransforms(matrices, state);
            setupSceneDrawData(e, data);
            mat->setSceneInfo(state, data);
            mat->setBuffers(e->vertexBuffer, e->primitiveBuffer);
            // A null lightmap does not count as a change, while a cubemap or reflection texture
            // that becomes null does.
            if ((e->lightmap && e->lightmap != lastLightmap) || e->cubemap != lastCubemap ||
                e->reflectionTexture != lastReflectTex)
            {
               mat->setTextureStages(state, data);
               lastLightmap = e->lightmap;
               lastCubemap = e->cubemap;
               lastReflectTex = e->reflectionTexture;
            }
            RenderBinDraw::drawInstance(e);
         }
         runEnd = j;
      }
      // If instances 3 to 5 were drawn together, runEnd is 6 and the walk resumes there. When no
      // pass was set up, or the first instance already failed the run test, runEnd is still i, and
      // the extra step keeps the loop from standing still.
      i = runEnd > i ? runEnd : i + 1;
   }
}
