// RenderImposterMgr: draws the billboard imposters of distant shapes. Each imposter is one camera-facing
// quad showing a view from its shape's pre-rendered atlas (TSLastDetail); the shader picks the view and
// turns the quad from what each vertex carries, so the bin batches hundreds of imposters of one detail per
// draw from one dynamic vertex buffer over a static index buffer. When the pre-pass runs, the bin also
// draws its imposters into the G-buffer from the pre-pass render signal, marking them lightmapped.
//
// Imposters draw with two hand-written shaders, one per kind of pass, found by their ShaderData names and
// built on first use with the macros of the "lightinfo" and "prepass" targets; a light manager
// activation drops them so that they are built again with the new mode's macros.
#pragma once

#include "core/util/refBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/matTextureTarget.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

class RenderPrePassMgr;

/// One corner of an imposter quad, as the vertex buffer holds it (position as four floats, texture
/// coordinate 0 as three, texture coordinate 1 as four).
struct ImposterVertex
{
   Point3F center;
   F32 corner; ///< 0, 1, 2 or 3
   F32 halfSize;
   F32 alpha;
   F32 scale;
   F32 orientation[4]; ///< x, y, z, w
};
static_assert(sizeof(ImposterVertex) == 44, "the imposter shaders read 11 floats per vertex");

class RenderImposterMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   /// Imposters the buffers hold; one draw takes at most one fewer.
   static constexpr U32 ImposterBatchSize = 250;
   /// Texture-coordinate rectangles uploaded per detail at most: what the vertex shader's 256 constant
   /// registers hold beside its other constants. Imposters with more views get none (TSLastDetail).
   static constexpr U32 MaxImposterUVs = 240;
   static const char* const ShaderName;
   static const char* const PrePassShaderName;

   /// A shader with its state and constants, ready once init succeeded.
   class ShaderState
   {
   public:
      ShaderState();
      ~ShaderState();
      ShaderState(const ShaderState&) = delete;
      ShaderState& operator=(const ShaderState&) = delete;

      /// Finds the shader data, builds its shader with the named targets' macros and the state block
      /// (merged with extra when given); false, with a message when the shader data is missing.
      bool init(const char* shaderDataName, const GFXStateBlockDesc* extra);
      bool isReady() const { return mShader && mConsts && mStateBlock; }
      void release();
      void _onLMActivate(const char* managerId, bool activating);

      GFXShaderRef mShader;
      WeakRefPtr<MatTextureTarget> mLightInfoTarget;
      GFXStateBlockRef mStateBlock;
      GFXShaderConstBufferRef mConsts;
      GFXShaderConstHandle* mWorldViewProjectSC = nullptr;
      GFXShaderConstHandle* mCamPosSC = nullptr;
      GFXShaderConstHandle* mCamRightSC = nullptr;
      GFXShaderConstHandle* mCamUpSC = nullptr;
      GFXShaderConstHandle* mSunDirSC = nullptr;
      GFXShaderConstHandle* mParamsSC = nullptr;
      GFXShaderConstHandle* mUVsSC = nullptr;
      GFXShaderConstHandle* mLightColorSC = nullptr;
      GFXShaderConstHandle* mAmbientSC = nullptr;
      GFXShaderConstHandle* mLightTexRT = nullptr;
      /// The shader data was missing at the last try, and that was said.
      bool mMissingReported = false;
   };

   RenderImposterMgr();
   RenderImposterMgr(F32 renderOrder, F32 processAddOrder);
   ~RenderImposterMgr() override;

   static void consoleInit();

   /// Base sort, then the statistics start again from 0.
   void sort() override;
   void render(SceneState* state) override;

   /// The pre-pass signal: at its beginning, the imposters into the G-buffer.
   void _renderPrePass(const SceneState* state, RenderPrePassMgr* prePassBin, bool startPrePass);

   /// The four vertices of one imposter.
   static void buildVertices(const ImposterRenderInst* inst, ImposterVertex out[4]);
   const GFXVertexLayout& getVertexLayout() const { return mVertexLayout; }

   // Statistics of the frame, in the "$ImposterStats::" variables.
   static S32 smRendered;
   static S32 smBatches;
   static S32 smDrawCalls;
   static S32 smPolyCount;
   static S32 smRTChanges;

   DECLARE_CONOBJECT(RenderImposterMgr);

protected:
   void _innerRender(const SceneState* state, ShaderState& shaderState);
   /// Makes the index and vertex buffers for a batch when they are missing.
   void _createBuffers();
   void _releaseResources();
   bool _handleGFXEvent(GFXDeviceEventType event);

   ShaderState mShaderState;
   ShaderState mPrePassShaderState;
   GFXVertexLayout mVertexLayout;
   GFXPrimitiveBufferHandle mIB;
   GFXVertexBufferHandleBase mVB;
};
