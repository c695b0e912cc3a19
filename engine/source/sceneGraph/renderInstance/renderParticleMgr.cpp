// RenderParticleMgr: placement behind the pre-pass, the off-screen draw, the composite and its state blocks.
#include "sceneGraph/renderInstance/renderParticleMgr.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/util/screenSpace.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cstring>

// Draws particle systems into a small shared image and later blends that image over the scene,
// redrawing at full size the pixels the blend left out. Each instance's offscreenState drives the
// work: addElement collects those that want it, render draws them into the target, and the next
// renderInstance call on one of them composites the whole group. That call runs two stencil quads
// and then the full-resolution fix-up, after which the systems are finished. clear must run
// between frames, since it drops the collected pointers and allows the next composite.
IMPLEMENT_CONOBJECT(RenderParticleMgr);

const char* const RenderParticleMgr::ParticleShaderName = "ParticlesShaderData";
const char* const RenderParticleMgr::CompositeShaderName = "OffscreenParticleCompositeShaderData";

RenderParticleMgr::RenderParticleMgr()
   : RenderTexTargetBinManager(RenderPassManager::RIT_ParticleSystem, 1.0f, 1.0f, GFXFormatR8G8B8A8,
                               Point2I(256, 256), 1)
{
   // A quarter of the window on each axis leaves a sixteenth of the pixels to fill: 1920 by 1080
   // becomes 480 by 270.
   mTargetSizeType = WindowSizeScaled;
   mTargetScale = Point2F(0.25f, 0.25f);
   mRecordKind = RenderInstKind::Particle;
   // One group: every system of the frame shares the off-screen image.
   mOffscreenSystems.setSize(1);
   // The composite quad has no position element. Its vertices are single colour words whose red
   // and green channels name the corner.
   mQuadLayout.addElement("COLOR", GFXDeclType_Color);
   LightManager::activateSignal().notify(this, &RenderParticleMgr::_onLMActivate, 0.5f);
}

RenderParticleMgr::~RenderParticleMgr()
{
   // The light manager signal outlives this bin, so the bin has to leave it before it is gone.
   LightManager::activateSignal().remove(this, &RenderParticleMgr::_onLMActivate);
   _releaseGFXResources();
}

// --- placement and resources --------------------------------------------------------------------------------

void RenderParticleMgr::_onLMActivate(const char*, bool activate)
{
   RenderPassManager* pass = getRenderPass();
   if (!pass)
      return;

   RenderBinManager* prePassBin = nullptr;
   const U32 prePassType = RenderPassManager::RIT_PrePass.getHashCaseInsensitive();
   for (RenderBinManager* bin : pass->getRenderBins())
      if (bin->getRenderInstType().getHashCaseInsensitive() == prePassType)
      {
         prePassBin = bin;
         break;
      }
   // The cast yields null both when no pre-pass bin was found and when the one found has no render
   // targets; either way mHasPrePass becomes false and addElement turns systems back to full
   // resolution.
   RenderTexTargetBinManager* prePassTargets = dynamic_cast<RenderTexTargetBinManager*>(prePassBin);
   mHasPrePass = prePassTargets && prePassTargets->getTargetChainLength() > 0;

   if (prePassBin)
   {
      // The bin leaves the pass before its order changes and returns afterwards, so that it is
      // placed by the new value. This waits until the search loop is over, because removal alters
      // the list that loop walks.
      pass->removeManager(this);
      setRenderOrder(prePassBin->getRenderOrder() + PrePassOrderOffset);
      pass->addManager(this);
   }

   // Either target may be missing, so the code that uses them tests the pointer each time.
   mPrePassTarget = MatTextureTarget::findTargetByName("prepass");
   mEdgeTarget = MatTextureTarget::findTargetByName("edge");
   if (activate)
   {
      // A newly activated light manager gets its own report if the shaders are still missing.
      mShaderMissingReported = false;
      _initShader();
   }
   if (mScreenQuadVertBuff.isNull())
      _initGFXResources();
}

bool RenderParticleMgr::_initShader()
{
   GFXDevice* device = GFX;
   if (!device)
      return false;
   bool ready = true;

   // A missing object and an object of another class both end as null here, and take the same
   // error path.
   ShaderData* particleData = dynamic_cast<ShaderData*>(Sim::findObject(ParticleShaderName));
   mParticleShader = particleData ? particleData->getShader() : nullptr;
   if (mParticleShader)
   {
      // The constant buffer and the handles belong to this particular shader, so they are fetched
      // again whenever the shader is.
      mParticleShaderConsts = mParticleShader->allocConstBuffer();
      mModelViewProjSC = mParticleShader->getShaderConstHandle("$modelViewProj");
      mFSModelViewProjSC = mParticleShader->getShaderConstHandle("$fsModelViewProj");
      mOneOverFarSC = mParticleShader->getShaderConstHandle("$oneOverFar");
      mOneOverSoftnessSC = mParticleShader->getShaderConstHandle("$oneOverSoftness");
      mAlphaFactorSC = mParticleShader->getShaderConstHandle("$alphaFactor");
      mAlphaScaleSC = mParticleShader->getShaderConstHandle("$alphaScale");
      mPrePassTargetParamsSC = mParticleShader->getShaderConstHandle("$prePassTargetParams");
   }
   else
   {
      ready = false;
      if (!mShaderMissingReported)
         Con::errorf("RenderParticleMgr::_initShader - failed to locate shader ParticlesShaderData!");
   }

   // The composite shader is looked up even if the particle shader was missing, so that one call
   // reports both.
   ShaderData* compositeData = dynamic_cast<ShaderData*>(Sim::findObject(CompositeShaderName));
   mCompositeShader = compositeData ? compositeData->getShader() : nullptr;
   if (mCompositeShader)
   {
      mCompositeShaderConsts = mCompositeShader->allocConstBuffer();
      mScreenRectSC = mCompositeShader->getShaderConstHandle("$screenRect");
      mEdgeTargetParamsSC = mCompositeShader->getShaderConstHandle("$edgeTargetParams");
      mOffscreenTargetParamsSC = mCompositeShader->getShaderConstHandle("$offscreenTargetParams");
   }
   else
   {
      ready = false;
      if (!mShaderMissingReported)
         Con::errorf("RenderParticleMgr::_initShader - failed to locate shader "
                     "OffscreenParticleCompositeShaderData!");
   }

   // Asked again every frame while missing: say so once, not once a frame.
   mShaderMissingReported = !ready;
   return ready && mParticleShaderConsts && mCompositeShaderConsts;
}

void RenderParticleMgr::compositeQuadColors(U32 out[4])
{
   // The corners as red and green: (0, 0), (0, 1), (1, 0), (1, 1), in strip order.
   out[0] = packVertexColor(ColorI(0, 0, 0, 0));
   // Red carries x and green carries y, each 0 or 255, which a shader reads as 0 or 1; this corner
   // is (0, 1).
   out[1] = packVertexColor(ColorI(0, 255, 0, 0));
   out[2] = packVertexColor(ColorI(255, 0, 0, 0));
   out[3] = packVertexColor(ColorI(255, 255, 0, 0));
}

void RenderParticleMgr::_initGFXResources()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   mScreenQuadVertBuff.set(device, 4, &mQuadLayout, sizeof(U32), GFXBufferTypeStatic);
   if (void* locked = mScreenQuadVertBuff ? mScreenQuadVertBuff->lock(0, 4) : nullptr)
   {
      U32 colors[4];
      compositeQuadColors(colors);
      // Four vertices of one U32 each: the 16 bytes copied are the whole buffer.
      std::memcpy(locked, colors, sizeof(colors));
      mScreenQuadVertBuff->unlock();
   }
   mScreenQuadPrimBuff.set(device, 4, 2, GFXBufferTypeStatic);
   if (U16* indices = mScreenQuadPrimBuff ? mScreenQuadPrimBuff->lock(0, 4) : nullptr)
   {
      // As a strip, indices 0 to 3 form the triangles 0-1-2 and 1-2-3, which cover the quad.
      for (U16 i = 0; i < 4; ++i)
         indices[i] = i;
      mScreenQuadPrimBuff->unlock();
   }
   mCompositeStateBlock = device->createStateBlock(compositeDesc());
}

// Runs on destruction and when the device goes. What is dropped comes back on demand: shaders
// through _initShader, the quad through _initGFXResources and the state blocks through cached.
void RenderParticleMgr::_releaseGFXResources()
{
   mParticleShaderConsts = nullptr;
   mParticleShader = nullptr;
   mCompositeShaderConsts = nullptr;
   mCompositeShader = nullptr;
   mScreenQuadVertBuff = nullptr;
   mScreenQuadPrimBuff = nullptr;
   mCompositeStateBlock = nullptr;
   for (U32 s = 0; s < BlendStyleCount; ++s)
   {
      mHighResBlocks[s] = nullptr;
      mOffscreenBlocks[s] = nullptr;
      mMixedResBlocks[s] = nullptr;
      mCompositeEdgeBlocks[s] = nullptr;
   }
}

bool RenderParticleMgr::_handleGFXEvent(GFXDeviceEventType event)
{
   if (event == DeviceDestroyed)
      _releaseGFXResources();
   return Parent::_handleGFXEvent(event);
}

// --- state blocks -------------------------------------------------------------------------------------------

static GFXStateBlockDesc particleBaseDesc(U32 blendStyle)
{
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   // Style 3 darkens: a source of 0.25 over 0.8 leaves 0.8 * 0.75 = 0.6. The other styles expect
   // colour already multiplied by alpha: 0.3 at alpha 0.5 over 0.8 gives 0.3 + 0.4 = 0.7, and
   // alpha 0 simply adds.
   if (blendStyle == 3)
      desc.setBlend(true, GFXBlendZero, GFXBlendInvSrcColor);
   else
      desc.setBlend(true, GFXBlendOne, GFXBlendInvSrcAlpha);
   return desc;
}

static void particleSamplers(GFXStateBlockDesc& desc)
{
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getClampLinear();
   desc.samplers[0].textureColorOp = GFXTOPModulate;
   desc.samplers[0].colorArg1 = GFXTATexture;
   desc.samplers[0].colorArg2 = GFXTADiffuse;
   // Stage 1 holds the pre-pass texture. Point sampling matters there, because blending
   // neighbouring texels across a silhouette would give a depth that belongs to neither surface.
   desc.samplers[1] = GFXSamplerStateDesc::getClampPoint();
}

GFXStateBlockDesc RenderParticleMgr::fullResolutionDesc(U32 blendStyle)
{
   GFXStateBlockDesc desc = particleBaseDesc(blendStyle);
   // Scene depth hides particles, but particles write none, so overlapping ones do not cut holes
   // in each other.
   desc.setZReadWrite(true, false);
   particleSamplers(desc);
   return desc;
}

GFXStateBlockDesc RenderParticleMgr::offscreenDesc(U32 blendStyle)
{
   GFXStateBlockDesc desc = particleBaseDesc(blendStyle);
   // The fixed depth test is off here; occlusion by the scene has to come from the pre-pass
   // texture on stage 1.
   desc.setZReadWrite(false, false);
   // Alpha gathers coverage whatever the colour blend does: two layers of 0.5 give 0.5 + 0.5 * 0.5
   // = 0.75. Without separate factors, style 3 would apply its darkening factors to alpha too.
   desc.separateAlphaBlendDefined = true;
   desc.separateAlphaBlendEnable = true;
   desc.separateAlphaBlendSrc = GFXBlendOne;
   desc.separateAlphaBlendDest = GFXBlendInvSrcAlpha;
   particleSamplers(desc);
   return desc;
}

GFXStateBlockDesc RenderParticleMgr::edgeFixupDesc(U32 blendStyle)
{
   // Only where the composite left the edge bit set.
   GFXStateBlockDesc desc = fullResolutionDesc(blendStyle);
   desc.stencilDefined = true;
   desc.stencilEnable = true;
   // The test compares 128 with bit 128 of the stencil and passes where they differ, that is,
   // where the bit is clear. Those are the pixels the coloured composite quad did not mark.
   desc.stencilFunc = GFXCmpNotEqual;
   desc.stencilRef = 128;
   desc.stencilMask = 128;
   desc.stencilFailOp = GFXStencilOpKeep;
   desc.stencilZFailOp = GFXStencilOpKeep;
   // Keeping the stencil unchanged lets every system of the group draw through the same mask, even
   // where they overlap.
   desc.stencilPassOp = GFXStencilOpKeep;
   return desc;
}

GFXStateBlockDesc RenderParticleMgr::compositeEdgeDesc(U32 blendStyle)
{
   GFXStateBlockDesc desc = particleBaseDesc(blendStyle);
   desc.setZReadWrite(false, false);
   desc.stencilDefined = true;
   desc.stencilEnable = true;
   // 128 is greater than the masked stencil value only where the bit is 0. Pixels that pass
   // receive the image and have the bit set, which shuts them to the fix-up draws that follow.
   desc.stencilFunc = GFXCmpGreater;
   desc.stencilRef = 128;
   desc.stencilMask = 128;
   // Limiting reads and writes to bit 128 leaves the other stencil bits to whoever else uses them.
   desc.stencilWriteMask = 128;
   desc.stencilPassOp = GFXStencilOpReplace;
   desc.samplersDefined = true;
   // Linear filtering smooths the small image as it is stretched over the larger view.
   desc.samplers[0] = GFXSamplerStateDesc::getClampLinear();
   desc.samplers[1] = GFXSamplerStateDesc::getClampLinear();
   return desc;
}

GFXStateBlockDesc RenderParticleMgr::compositeDesc()
{
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   // This quad leaves colour and depth alone; its whole effect is to clear stencil bit 128 where
   // it draws, so marks from earlier work cannot mislead the coloured quad.
   desc.setColorWrites(false, false, false, false);
   desc.setBlend(false);
   desc.setZReadWrite(false, false);
   desc.stencilDefined = true;
   desc.stencilEnable = true;
   desc.stencilFunc = GFXCmpAlways;
   desc.stencilPassOp = GFXStencilOpZero;
   desc.stencilMask = 128;
   desc.stencilWriteMask = 128;
   return desc;
}

// Makes a style's block on first request and returns the stored one afterwards. The range test
// guards the cache arrays, which have one slot per style; a bad style or an absent device gives
// null.
GFXStateBlock* RenderParticleMgr::cached(GFXStateBlockRef* cache, U32 blendStyle, GFXStateBlockDesc (*describe)(U32))
{
   if (blendStyle >= BlendStyleCount || !GFX)
      return nullptr;
   if (cache[blendStyle].isNull())
      cache[blendStyle] = GFX->createStateBlock(describe(blendStyle));
   return cache[blendStyle];
}

GFXStateBlock* RenderParticleMgr::getFullResolutionStateBlock(U32 blendStyle)
{
   return cached(mHighResBlocks, blendStyle, &fullResolutionDesc);
}

GFXStateBlock* RenderParticleMgr::getOffscreenStateBlock(U32 blendStyle)
{
   return cached(mOffscreenBlocks, blendStyle, &offscreenDesc);
}

GFXStateBlock* RenderParticleMgr::getEdgeFixupStateBlock(U32 blendStyle)
{
   return cached(mMixedResBlocks, blendStyle, &edgeFixupDesc);
}

GFXStateBlock* RenderParticleMgr::getCompositeEdgeStateBlock(U32 blendStyle)
{
   return cached(mCompositeEdgeBlocks, blendStyle, &compositeEdgeDesc);
}

// --- the frame ----------------------------------------------------------------------------------------------

bool RenderParticleMgr::isDrawableStyle(const ParticleRenderInst* inst)
{
   // Styles index the state block caches, so a value past the end must be stopped before any
   // lookup.
   if (inst->blendStyle < BlendStyleCount)
      return true;
   if (!mWarnedBlendStyle)
   {
      mWarnedBlendStyle = true;
      Con::warnf("RenderParticleMgr: a particle system with blend style %u is not drawn (the styles are 0 to %u)",
                 U32(inst->blendStyle), BlendStyleCount - 1);
   }
   return false;
}

S32 RenderParticleMgr::addElement(RenderInst* base)
{
   // Accepted instances are typed RIT_Particle, although the constructor gives the base class
   // RIT_ParticleSystem; the test therefore names the type directly.
   if (base->type != RenderPassManager::RIT_Particle.getHashCaseInsensitive() || !isDrawnRecord(base))
      return NotTaken;
   ParticleRenderInst* inst = static_cast<ParticleRenderInst*>(base);
   if (inst->offscreenState != ParticleRenderInst::WantsOffscreen)
      return NotTaken;
   if (!isDrawableStyle(inst))
   {
      // Finished makes a later renderInstance call return at once, so the system stays undrawn
      // wherever else it is listed.
      inst->offscreenState = ParticleRenderInst::Finished;
      return NotTaken;
   }
   if (!mHasPrePass)
   {
      // Off-screen particles are depth-tested against the pre-pass: without one they are drawn whole.
      inst->offscreenState = ParticleRenderInst::FullResolution;
      return NotTaken;
   }

   // The constructor makes exactly one group, so index 0 is the one valid value here.
   const U32 group = 0;
   OffscreenSystemEntry& entry = mOffscreenSystems[group];
   // An identity clip matrix and a rectangle from -1 to 1 on both axes make the group cover the
   // whole view.
   entry.clipMatrix.identity();
   entry.screenRect = RectF(-1.0f, -1.0f, 2.0f, 2.0f);
   entry.targetChainIdx = -1;
   inst->targetIndex = U8(group);
   entry.pInstances.push_back(inst);

   // One element stands for the whole group, so that the pass renders the bin once.
   U32 distanceBits;
   // The sort key is an integer, so the float's bits are copied as they are. For values that are
   // not negative, as a squared distance is, the bit patterns sort like the numbers: 1.0 is
   // 0x3F800000 and 4.0 is 0x40800000.
   std::memcpy(&distanceBits, &inst->sortDistSq, sizeof(distanceBits));
   // The size stays at one however many systems arrive, and the latest arrival supplies the keys.
   mElementList.setSize(1);
   mElementList[0] = MainSortElem{inst, distanceBits, inst->primaryKey};
   return 0;
}

void RenderParticleMgr::clear()
{
   mElementList.clear();
   for (OffscreenSystemEntry& entry : mOffscreenSystems)
   {
      entry.drawnThisFrame = false;
      // The instances live in the pass's per-frame allocator, so these pointers must not be kept
      // into the next frame.
      entry.pInstances.clear();
   }
}

void RenderParticleMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderParticleMgr_render);
   // The shader lookup is tried only when there is something to draw and the shaders are not ready
   // yet.
   if (mElementList.empty() || (!shadersReady() && !_initShader()))
      return;
   RenderBinDraw::ScopedDebugEvent event("RenderParticleMgr_Render");
   RenderBinDraw::ScopedDeviceMatrices savedMatrices;

   GFXDevice* device = GFX;
   // A null state is treated as the ordinary diffuse pass.
   const bool diffuse = !state || state->isDiffusePass();
   const bool reflect = state && state->isReflectPass();
   for (OffscreenSystemEntry& entry : mOffscreenSystems)
   {
      const bool bound = onPreRender(state, false);
      // Transparent black is neutral for both blends: untouched texels add 0 and multiply the
      // scene by 1, so the composite leaves those pixels as they were.
      if (bound)
         device->clear(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
      for (ParticleRenderInst* inst : entry.pInstances)
      {
         // A system may have moved on since it was added, and drawing it here again would upset
         // its state.
         if (inst->offscreenState != ParticleRenderInst::WantsOffscreen)
            continue;
         // With no target bound the back buffer is still active: the system is drawn whole instead.
         if (diffuse && bound)
            renderInstance(inst, state);
         else if (diffuse || reflect)
            inst->offscreenState = ParticleRenderInst::FullResolution;
         else
            inst->offscreenState = ParticleRenderInst::Finished;
      }
      // onPostRender undoes a successful onPreRender, so it is skipped when nothing was bound.
      if (bound)
         onPostRender();
   }
}

// Draws the group's image over the scene in two quads and then repairs the pixels they left out.
// One image serves the whole group, so the instance that triggers the call lends its blend style
// to all of it.
void RenderParticleMgr::_composite(ParticleRenderInst* inst, SceneState* state)
{
   OffscreenSystemEntry& entry = mOffscreenSystems[inst->targetIndex];
   GFXDevice* device = GFX;
   if (mScreenQuadVertBuff.isNull())
      _initGFXResources();

   device->setVertexBuffer(mScreenQuadVertBuff);
   device->setPrimitiveBuffer(mScreenQuadPrimBuff);
   mCompositeShaderConsts->set(mScreenRectSC, Point4F(entry.screenRect.point.x, entry.screenRect.point.y,
                                                      entry.screenRect.extent.x, entry.screenRect.extent.y));

   // The texture's size and the viewport used within it are turned into parameters the shader
   // needs to find the right texels.
   if (GFXTextureObject* offscreen = getTargetTexture(0, entry.targetChainIdx))
   {
      device->setTexture(0, offscreen);
      Point4F params;
      screenSpaceTargetParams(Point2I(S32(offscreen->getWidth()), S32(offscreen->getHeight())), mTargetViewport,
                              params);
      mCompositeShaderConsts->set(mOffscreenTargetParamsSC, params);
   }
   MatTextureTarget* edge = mEdgeTarget.getPointer();
   GFXTextureObject* edgeTexture = edge ? edge->getTargetTexture(0) : nullptr;
   // A missing edge target binds null, so the stage does not keep a texture from an earlier draw.
   device->setTexture(1, edgeTexture);
   if (edgeTexture)
   {
      Point4F params;
      screenSpaceTargetParams(Point2I(S32(edgeTexture->getWidth()), S32(edgeTexture->getHeight())),
                              edge->getTargetViewport(), params);
      mCompositeShaderConsts->set(mEdgeTargetParamsSC, params);
   }

   device->setShader(mCompositeShader);
   device->setShaderConstBuffer(mCompositeShaderConsts);
   // The order of the two quads matters: this one clears the stencil bit, and the next blends the
   // image and sets the bit where it draws.
   device->setStateBlock(mCompositeStateBlock);
   device->drawIndexedPrimitive(GFXTriangleStrip, 0, 0, 4, 0, 2);
   device->setStateBlock(getCompositeEdgeStateBlock(inst->blendStyle));
   device->drawIndexedPrimitive(GFXTriangleStrip, 0, 0, 4, 0, 2);

   // The group's systems again at full resolution, where the edge bit survived.
   entry.drawnThisFrame = true;
   for (ParticleRenderInst* member : entry.pInstances)
      if (member->offscreenState == ParticleRenderInst::DrawnOffscreen)
      {
         // Moving to Compositing first sends the nested call to the fix-up branch instead of back
         // into this method.
         member->offscreenState = ParticleRenderInst::Compositing;
         renderInstance(member, state);
      }
}

// Advances one system by a step of its offscreenState and draws what that step calls for. It is
// entered from render for the off-screen image, again later for the composite, and from _composite
// for the fix-up, so the same instance can pass through several times in a frame.
void RenderParticleMgr::renderInstance(ParticleRenderInst* inst, SceneState* state)
{
   if (!inst || inst->offscreenState == ParticleRenderInst::Finished)
      return;
   if (!isDrawableStyle(inst))
   {
      inst->offscreenState = ParticleRenderInst::Finished;
      return;
   }
   if (!GFX || (!shadersReady() && !_initShader()))
      return;
   GFXDevice* device = GFX;
   const U32 style = inst->blendStyle;
   const MatrixF instMatrix = inst->modelViewProj ? *inst->modelViewProj : MatrixF(true);

   switch (inst->offscreenState)
   {
   case ParticleRenderInst::DrawnOffscreen:
      // The first system of a group to get here composites for all of them. The flag stops a
      // second blend of the same image, and systems drawn again by the fix-up are Finished by
      // then.
      if (inst->targetIndex < mOffscreenSystems.size() && !mOffscreenSystems[inst->targetIndex].drawnThisFrame)
         _composite(inst, state);
      return;
   case ParticleRenderInst::WantsOffscreen:
   {
      device->setStateBlock(getOffscreenStateBlock(style));
      inst->offscreenState = ParticleRenderInst::DrawnOffscreen;
      // The clip matrix goes into a copy, because instMatrix is still needed unchanged for the
      // second matrix constant below.
      MatrixF mvp = instMatrix;
      if (inst->targetIndex < mOffscreenSystems.size())
         mvp.mul(mOffscreenSystems[inst->targetIndex].clipMatrix);
      mParticleShaderConsts->set(mModelViewProjSC, mvp);
      break;
   }
   case ParticleRenderInst::FullResolution:
   case ParticleRenderInst::Compositing:
      // The block is chosen before the state changes on the next statement; swapping the two would
      // select the fix-up block for full-resolution systems.
      device->setStateBlock(inst->offscreenState == ParticleRenderInst::FullResolution
                               ? getFullResolutionStateBlock(style)
                               : getEdgeFixupStateBlock(style));
      inst->offscreenState = ParticleRenderInst::Finished;
      mParticleShaderConsts->set(mModelViewProjSC, instMatrix);
      break;
   // Other states, including values outside the enum, draw nothing and are left as they are.
   default:
      return;
   }

   // Factor and scale form a pair by style: 1 and 1 for style 1, 1 and 0 for style 2, -1 and 0 for
   // style 5, and 0 and 1 for the rest.
   mParticleShaderConsts->set(mAlphaFactorSC, style == 1 || style == 2 ? 1.0f : style == 5 ? -1.0f : 0.0f);
   mParticleShaderConsts->set(mAlphaScaleSC, style == 2 || style == 5 ? 0.0f : 1.0f);
   mParticleShaderConsts->set(mFSModelViewProjSC, instMatrix);
   // Without a scene state the far distance counts as 1, and a far plane of 0 gives 0 rather than
   // a division by zero.
   const F32 farDist = state ? state->getFarPlane() : 1.0f;
   mParticleShaderConsts->set(mOneOverFarSC, farDist != 0.0f ? 1.0f / farDist : 0.0f);
   // A shader may lack this constant, so it is set only when its handle is valid.
   if (mOneOverSoftnessSC && mOneOverSoftnessSC->isValid())
   {
      // A softness of 0 is no softness at all, like a negative one, rather than a division by zero.
      const F32 softness = inst->softnessDistance;
      // With a far plane of 1000 and a softness of 2 the shader receives 500, the inverse of the
      // softness as a fraction of the far distance.
      mParticleShaderConsts->set(mOneOverSoftnessSC, softness <= 0.0f ? 1.0f : farDist / softness);
   }
   device->setShader(mParticleShader);
   device->setShaderConstBuffer(mParticleShaderConsts);

   // The instance points to a texture pointer, so the texture is looked up at the moment of
   // drawing; no pointer means no texture.
   device->setTexture(0, inst->diffuseTexture ? *inst->diffuseTexture : nullptr);
   if (MatTextureTarget* prePass = mPrePassTarget.getPointer())
   {
      GFXTextureObject* texture = prePass->getTargetTexture(0);
      device->setTexture(1, texture);
      if (texture)
      {
         Point4F params;
         screenSpaceTargetParams(Point2I(S32(texture->getWidth()), S32(texture->getHeight())),
                                 prePass->getTargetViewport(), params);
         mParticleShaderConsts->set(mPrePassTargetParamsSC, params);
      }
   }

   if (inst->primitiveBuffer)
      device->setPrimitiveBuffer(inst->primitiveBuffer->getPointer());
   if (inst->vertexBuffer)
      device->setVertexBuffer(inst->vertexBuffer->getPointer());
   // count is in quads, each with four vertices and two triangles: 10 particles draw 40 vertices
   // as 20 triangles.
   device->drawIndexedPrimitive(GFXTriangleList, 0, 0, inst->count * 4, 0, inst->count * 2);
}
