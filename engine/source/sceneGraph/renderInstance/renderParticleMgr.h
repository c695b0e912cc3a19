// RenderParticleMgr: draws particle systems that ask for it into a small off-screen target (a quarter of the
// window in each dimension) right after the pre-pass, then, when the translucent bin reaches them in its
// back-to-front order, composites that image over the scene and redraws the systems' edges at full
// resolution where the stencil marks a depth edge. Without a working pre-pass, and in passes other than the
// normal view, systems are drawn at full resolution by the translucent bin instead (or, in shadow passes,
// not at all).
//
// A system moves through the states of ParticleRenderInst::OffscreenState: 1 wants off-screen drawing,
// 2 drawn off screen, 3 being composited (its edge fix-up), 4 finished; 0 is drawn at full resolution.
#pragma once

#include "core/util/refBase.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mMatrix.h"
#include "math/mRect.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"
#include "sceneGraph/renderInstance/renderTranslucentMgr.h"

class RenderParticleMgr : public RenderTexTargetBinManager, public ParticleInstRenderer
{
   typedef RenderTexTargetBinManager Parent;

public:
   /// Blend styles index the state-block caches; particle data chooses them.
   static constexpr U32 BlendStyleCount = 6;
   /// Where the bin places itself after the pre-pass bin (the deferred light bin sits at + 0.01).
   static constexpr F32 PrePassOrderOffset = 0.011f;
   static const char* const ParticleShaderName;
   static const char* const CompositeShaderName;

   RenderParticleMgr();
   ~RenderParticleMgr() override;

   /// Takes "Particle" instances that want off-screen drawing; without a pre-pass it sends them back to
   /// full resolution (state 0) and refuses them.
   S32 addElement(RenderInst* inst) override;
   void render(SceneState* state) override;
   void clear() override;
   /// Draws one system as its state says (also called by the translucent bin).
   void renderInstance(ParticleRenderInst* inst, SceneState* state) override;
   bool _handleGFXEvent(GFXDeviceEventType event) override;

   /// Runs on every light manager activation: finds the pre-pass bin, moves this bin behind it, looks the
   /// named targets up and (when activating) initialises the shaders.
   void _onLMActivate(const char* managerId, bool activate);
   bool hasPrePass() const { return mHasPrePass; }

   // The state descriptions of a blend style, as the caches make them.
   static GFXStateBlockDesc fullResolutionDesc(U32 blendStyle);
   static GFXStateBlockDesc offscreenDesc(U32 blendStyle);
   static GFXStateBlockDesc edgeFixupDesc(U32 blendStyle);
   static GFXStateBlockDesc compositeEdgeDesc(U32 blendStyle);
   /// The one block under the composite quad: no colour, clears the stencil bit it covers.
   static GFXStateBlockDesc compositeDesc();

   /// The cached blocks of a style (made on first use); null for a style outside 0..5.
   GFXStateBlock* getFullResolutionStateBlock(U32 blendStyle);
   GFXStateBlock* getOffscreenStateBlock(U32 blendStyle);
   GFXStateBlock* getEdgeFixupStateBlock(U32 blendStyle);
   GFXStateBlock* getCompositeEdgeStateBlock(U32 blendStyle);
   GFXStateBlock* getCompositeStateBlock() { return mCompositeStateBlock; }

   /// The four corners of the composite quad as the vertex buffer holds them.
   static void compositeQuadColors(U32 out[4]);

   DECLARE_CONOBJECT(RenderParticleMgr);

protected:
   /// The systems drawn into one off-screen image and composited together.
   struct OffscreenSystemEntry
   {
      S32 targetChainIdx = -1; ///< the chain slot to read; -1 the current one
      MatrixF clipMatrix = MatrixF(true);
      RectF screenRect = RectF(-1.0f, -1.0f, 2.0f, 2.0f);
      Vector<ParticleRenderInst*> pInstances;
      bool drawnThisFrame = false; ///< composited already
   };

   /// Finds both shaders and their constants; false (with a message for each one missing) when either is
   /// not there.
   bool _initShader();
   bool shadersReady() const { return mParticleShaderConsts && mCompositeShaderConsts; }
   /// The composite quad and its state block.
   void _initGFXResources();
   void _releaseGFXResources();
   void _composite(ParticleRenderInst* inst, SceneState* state);
   /// Whether the style indexes the caches; warns once per bin about one that does not.
   bool isDrawableStyle(const ParticleRenderInst* inst);

   GFXStateBlock* cached(GFXStateBlockRef* cache, U32 blendStyle, GFXStateBlockDesc (*describe)(U32));

   bool mHasPrePass = false;
   WeakRefPtr<MatTextureTarget> mPrePassTarget;
   WeakRefPtr<MatTextureTarget> mEdgeTarget;

   GFXShaderRef mParticleShader;
   GFXShaderConstBufferRef mParticleShaderConsts;
   GFXShaderConstHandle* mModelViewProjSC = nullptr;
   GFXShaderConstHandle* mFSModelViewProjSC = nullptr;
   GFXShaderConstHandle* mOneOverFarSC = nullptr;
   GFXShaderConstHandle* mOneOverSoftnessSC = nullptr;
   GFXShaderConstHandle* mAlphaFactorSC = nullptr;
   GFXShaderConstHandle* mAlphaScaleSC = nullptr;
   GFXShaderConstHandle* mPrePassTargetParamsSC = nullptr;

   GFXShaderRef mCompositeShader;
   GFXShaderConstBufferRef mCompositeShaderConsts;
   GFXShaderConstHandle* mScreenRectSC = nullptr;
   GFXShaderConstHandle* mEdgeTargetParamsSC = nullptr;
   GFXShaderConstHandle* mOffscreenTargetParamsSC = nullptr;

   Vector<OffscreenSystemEntry> mOffscreenSystems;

   GFXVertexLayout mQuadLayout;
   GFXVertexBufferHandleBase mScreenQuadVertBuff;
   GFXPrimitiveBufferHandle mScreenQuadPrimBuff;
   GFXStateBlockRef mCompositeStateBlock;
   GFXStateBlockRef mHighResBlocks[BlendStyleCount];
   GFXStateBlockRef mOffscreenBlocks[BlendStyleCount];
   GFXStateBlockRef mMixedResBlocks[BlendStyleCount];
   GFXStateBlockRef mCompositeEdgeBlocks[BlendStyleCount];

   /// The shaders failed last time: their messages are not repeated until they are found.
   bool mShaderMissingReported = false;
   bool mWarnedBlendStyle = false;
};
