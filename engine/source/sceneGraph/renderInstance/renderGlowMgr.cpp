// RenderGlowMgr: the glow test on the post effect and the pass loop through the glow instances.
#include "sceneGraph/renderInstance/renderGlowMgr.h"

#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "materials/baseMatInstance.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/renderInstance/glowMaterialHook.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

// Instances come in through addElement, which asks isGlowEnabled first, so nothing is taken while
// the effect is missing or off. render binds and clears the glow target, then walks the element
// list in runs that share a material. Each run is drawn once per pass of the glow variant, which a
// hook on the original material instance supplies. After onPreRender succeeds, control has to
// reach onPostRender at the end.
IMPLEMENT_CONOBJECT(RenderGlowMgr);

const char* const RenderGlowMgr::GlowEffectName = "GlowPostFx";
const char* const RenderGlowMgr::TargetName = "glowbuffer";

RenderGlowMgr::RenderGlowMgr()
   : RenderTexTargetBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(512, 512), 1)
{
   mTargetSizeType = WindowSize;
   MatTextureTarget::registerTarget(TargetName, this);
}

RenderGlowMgr::~RenderGlowMgr()
{
   MatTextureTarget::unregisterTarget(TargetName, this);
}

bool RenderGlowMgr::isGlowEnabled()
{
   // The search is repeated while the pointer is empty, so an effect created later is still found.
   // An object of another type under that name casts to null and leaves glow off.
   if (!mGlowEffect)
      mGlowEffect = dynamic_cast<PostEffect*>(Sim::findObject(GlowEffectName));
   return mGlowEffect && mGlowEffect->isEnabled();
}

S32 RenderGlowMgr::addElement(RenderInst* inst)
{
   if (!isGlowEnabled())
      return NotTaken;
   BaseMatInstance* mat = getMaterial(inst);
   if (!mat || !mat->hasGlow())
      return NotTaken;
   internalAddElement(inst);
   return 0;
}

void RenderGlowMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderGlowMgr_Render);
   if (!state || !state->isDiffusePass() || !mRenderPass)
      return;
   RenderBinDraw::ScopedDebugEvent event("RenderGlowMgr_Render");
   RenderBinDraw::ScopedDeviceMatrices savedMatrices;

   // Without the glow buffer bound the back buffer is still active: clearing or drawing there would wipe
   // the frame.
   if (!onPreRender(state, true))
      return;
   // Black adds nothing when the buffer is added over the frame. Only the colour flag is passed,
   // so depth and stencil stay as they are.
   GFX->clear(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);

   SceneMatrices& matrices = mRenderPass->getMatrixSet();
   matrices.restoreSceneViewProjection();
   SceneDrawData data;

   const U32 count = mElementList.size();
   for (U32 i = 0; i < count;)
   {
      MeshRenderInst* inst = static_cast<MeshRenderInst*>(mElementList[i].inst);
      setupSceneDrawData(inst, data);
      data.binType = SceneDrawData::GlowBin;

      BaseMatInstance* mat = inst->matInst;
      GlowMaterialHook* hook = static_cast<GlowMaterialHook*>(mat->getHook(GlowMaterialHook::Type()));
      // The hook is made at the material's first glow draw and stays on the instance, so later
      // frames find it here.
      if (!hook)
      {
         hook = new GlowMaterialHook(mat);
         mat->addHook(hook);
      }
      BaseMatInstance* glowMat = hook->getGlowMatInst();
      if (!glowMat)
      {
         ++i;
         continue;
      }

      // Every pass draws the run of instances from i that share the material.
      U32 runEnd = i;
      // Each pass starts again at i: two passes over three instances make six draws. The scene
      // data comes from the run's first instance.
      while (glowMat->setupPass(state, data))
      {
         U32 j = i;
         for (; j < count; ++j)
         {
            MeshRenderInst* e = static_cast<MeshRenderInst*>(mElementList[j].inst);
            if (isMaterialChanged(mat, e))
               break;
            RenderBinDraw::setMatrices(matrices, e);
            glowMat->setTransforms(matrices, state);
            glowMat->setSceneInfo(state, data);
            glowMat->setBuffers(e->vertexBuffer, e->primitiveBuffer);
            RenderBinDraw::drawInstance(e);
         }
         runEnd = j;
      }
      // If setupPass refuses the first pass, runEnd is still i, and the step to i + 1 keeps the
      // loop from hanging. With i at 4, a run ending at 7 continues at 7, a refused one at 5.
      i = runEnd > i ? runEnd : i + 1;
   }

   onPostRender();
}
