// RenderTranslucentMgr: back-to-front drawing of the three translucent kinds.
#include "sceneGraph/renderInstance/renderTranslucentMgr.h"

#include "gfx/gfxDevice.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cstring>

// Keeps three kinds of translucent instance in one list, because blending comes out right only
// when farther things are drawn first, whatever their kind. addElement filters and builds the sort
// keys; render does no sorting, so the list has to be sorted between the two. render walks the
// list once, handing objects to their delegate and particles to the particle bin, and drawing
// neighbouring meshes of like material together.
IMPLEMENT_CONOBJECT(RenderTranslucentMgr);

RenderTranslucentMgr::RenderTranslucentMgr() : RenderTranslucentMgr(1.0f, 1.0f)
{
}

RenderTranslucentMgr::RenderTranslucentMgr(F32 renderOrder, F32 processAddOrder)
   : RenderBinManager(RenderPassManager::RIT_Custom, renderOrder, processAddOrder)
{
}

S32 RenderTranslucentMgr::addElement(RenderInst* inst)
{
   const U32 type = inst->type;
   if (!inst->translucent || (type != RenderPassManager::RIT_ObjectTranslucent.getHashCaseInsensitive() &&
                              type != RenderPassManager::RIT_Translucent.getHashCaseInsensitive() &&
                              type != RenderPassManager::RIT_Particle.getHashCaseInsensitive()))
      return NotTaken;
   // Instances without a material skip this test and are taken as they are.
   if (BaseMatInstance* mat = getMaterial(inst))
   {
      // A mesh that fades (visibility below 1) blends whatever its material: no other bin would draw it.
      const bool fading = static_cast<MeshRenderInst*>(inst)->visibility < 1.0f;
      Material* material = mat->getMaterial();
      if (material && !material->isTranslucent() && !fading)
         return NotTaken;
   }
   // Non-negative floats order like their bits, so larger keys (drawn first) are the farther instances.
   U32 distanceBits;
   // For example, 4.0 has the bits 0x40800000 and 1.0 has 0x3F800000, so the farther one gets the
   // larger key. memcpy reads the bits without breaking the language's aliasing rules.
   std::memcpy(&distanceBits, &inst->sortDistSq, sizeof(distanceBits));
   mElementList.push_back(MainSortElem{inst, distanceBits, inst->primaryKey});
   return 2;
}

void RenderTranslucentMgr::setupSceneDrawData(MeshRenderInst* inst, SceneDrawData& data)
{
   Parent::setupSceneDrawData(inst, data);
   // Cleared after the parent's call, since the other order would let it fill them in again.
   data.lightmap = nullptr;
   data.backBuffTex = nullptr;
   data.cubemap = nullptr;
}

// Factors past the last blend factor have no meaning to the device; they blend as plain replacement.
GFXStateBlockDesc RenderTranslucentMgr::blendKeyDesc(U8 blendKey)
{
   U32 src = blendKey >> 4;
   U32 dest = blendKey & 15;
   if (src >= GFXBlend_COUNT)
      src = GFXBlendOne;
   if (dest >= GFXBlend_COUNT)
      dest = GFXBlendZero;

   GFXStateBlockDesc desc;
   desc.setBlend(true, GFXBlend(src), GFXBlend(dest));
   // Under these two blends a source alpha of 0 leaves the destination unchanged, so the test
   // drops only fragments that would add nothing. Other factor pairs can change the picture even
   // at alpha 0.
   const bool alphaTest = src == GFXBlendSrcAlpha && (dest == GFXBlendInvSrcAlpha || dest == GFXBlendOne);
   desc.setAlphaTest(alphaTest, GFXCmpGreaterEqual, 1);
   desc.setCullMode(GFXCullNone);
   // Without depth writes a translucent surface cannot hide another one drawn after it, while
   // nearer depth already in the buffer still hides it.
   desc.setZReadWrite(true, false);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getClampLinear();
   desc.samplers[0].textureColorOp = GFXTOPModulate;
   desc.samplers[0].colorArg1 = GFXTATexture;
   desc.samplers[0].colorArg2 = GFXTADiffuse;
   return desc;
}

GFXStateBlock* RenderTranslucentMgr::getBlendKeyStateBlock(U8 blendKey)
{
   if (mStateBlocks[blendKey].isNull())
      mStateBlocks[blendKey] = GFX->createStateBlock(blendKeyDesc(blendKey));
   return mStateBlocks[blendKey];
}

RenderBinManager* RenderTranslucentMgr::findParticleBin(SceneState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!pass)
      pass = mRenderPass;
   if (!pass)
      return nullptr;
   // The remembered bin is only compared, never followed, until it is known to be in the pass.
   const Vector<RenderBinManager*>& bins = pass->getRenderBins();
   const U32 wanted = RenderPassManager::RIT_ParticleSystem.getHashCaseInsensitive();
   // The type is checked as well as the address, because a new bin of another type could sit where
   // a deleted one was.
   if (mParticleBin)
      for (RenderBinManager* bin : bins)
         if (bin == mParticleBin && bin->getRenderInstType().getHashCaseInsensitive() == wanted)
            return mParticleBin;
   mParticleBin = nullptr;
   for (RenderBinManager* bin : bins)
      if (bin->getRenderInstType().getHashCaseInsensitive() == wanted)
      {
         mParticleBin = bin;
         break;
      }
   return mParticleBin;
}

void RenderTranslucentMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderTranslucentMgr_render);
   if (mElementList.empty() || !mRenderPass)
      return;
   RenderBinDraw::ScopedDebugEvent event("RenderTranslucentMgr_Render");
   // Null both when no bin is found and when the bin found does not implement
   // ParticleInstRenderer; particles in the list are then passed over.
   ParticleInstRenderer* particles = dynamic_cast<ParticleInstRenderer*>(findParticleBin(state));

   RenderBinDraw::ScopedDeviceMatrices savedMatrices;
   SceneDrawData data;
   SceneMatrices& matrices = mRenderPass->getMatrixSet();
   matrices.restoreSceneViewProjection();

   const U32 objectType = RenderPassManager::RIT_ObjectTranslucent.getHashCaseInsensitive();
   const U32 particleType = RenderPassManager::RIT_Particle.getHashCaseInsensitive();
   const U32 meshType = RenderPassManager::RIT_Translucent.getHashCaseInsensitive();
   const U32 count = mElementList.size();
   for (U32 i = 0; i < count;)
   {
      RenderInst* base = mElementList[i].inst;
      // The kind is checked beside the type because the static_cast is valid only for an instance
      // that really is of that class.
      if (base->type == objectType && base->kind == RenderInstKind::Object)
      {
         ObjectRenderInst* inst = static_cast<ObjectRenderInst*>(base);
         if (inst->renderDelegate.isValid())
            inst->renderDelegate(inst, state, nullptr);
         ++i;
         continue;
      }
      if (base->type == particleType && base->kind == RenderInstKind::Particle)
      {
         if (particles)
            particles->renderInstance(static_cast<ParticleRenderInst*>(base), state);
         ++i;
         continue;
      }
      if (base->type != meshType || base->kind != RenderInstKind::Mesh)
      {
         ++i;
         continue;
      }

      MeshRenderInst* inst = static_cast<MeshRenderInst*>(base);
      BaseMatInstance* mat = inst->matInst;
      if (!mat)
      {
         RenderBinDraw::drawWithoutMaterial(inst, getBlendKeyStateBlock(inst->blendKey), matrices);
         ++i;
         continue;
      }

      setupSceneDrawData(inst, data);
      U32 runEnd = i;
      // Each pass draws the whole run before the next one starts: three like meshes with two
      // passes give A1 B1 C1 A2 B2 C2.
      while (mat->setupPass(state, data))
      {
         U32 j = i;
         for (; j < count; ++j)
         {
            RenderInst* next = mElementList[j].inst;
            // Only direct neighbours are batched. Reaching past an object or particle for another
            // mesh of like material would break the back-to-front order.
            if (next->type != meshType || next->kind != RenderInstKind::Mesh)
               break;
            MeshRenderInst* e = static_cast<MeshRenderInst*>(next);
            if (isMaterialChanged(mat, e) || e->visibility != inst->visibility)
               break;
            // setupPass was given the first mesh's data, so the data is refilled and passed on for
            // each mesh of the run.
            setupSceneDrawData(e, data);
            mat->setSceneInfo(state, data);
            RenderBinDraw::setMatrices(matrices, e);
            mat->setTransforms(matrices, state);
            mat->setBuffers(e->vertexBuffer, e->primitiveBuffer);
            RenderBinDraw::drawInstance(e);
         }
         runEnd = j;
      }
      // A material may leave its object and the camera on the device (the fixed-function path does);
      // the self-drawing objects and particles after the run draw under the scene's camera alone.
      savedMatrices.restore();
      // A run over elements 3 to 6 leaves runEnd at 7. If no pass was set up, runEnd is still 3,
      // and stepping to 4 keeps the loop from repeating the same element forever.
      i = runEnd > i ? runEnd : i + 1;
   }
}
