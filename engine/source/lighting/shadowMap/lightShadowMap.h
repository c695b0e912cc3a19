// LightShadowMap: the depth texture one shadow-casting light renders from its own point of view and its
// light shader samples, with the bookkeeping every kind shares: the process-wide lists of maps and of maps
// holding textures (textures unused for a second go back to the pool), the update priority, the occlusion
// query around the light's volume, the light matrices and the common frame of a render. The kinds
// (spot, cube, paraboloid, dual paraboloid, split maps for directional lights) add their own views.
//
// Rendering goes through the scene graph: the caller pushes the render pass that draws the casters (with
// depth-only shadow materials) onto the scene graph's stack before updateShadowMap, and pops it after.
// Main thread only.
#pragma once

#include "core/util/tVector.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "materials/matTextureTarget.h"
#include "math/mMatrix.h"

class GFXOcclusionQuery;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class LightInfo;
class LightingShaderConstants;
class SceneGraph;
class SceneState;
class ShadowMapParams;
struct SceneDrawData;

class LightShadowMap : public MatTextureTarget
{
public:
   /// Milliseconds of the clock that stamps renders and ages textures.
   typedef U32 (*TickCounter)();
   /// The texture of random rotations that the soft shadow filter reads; owned by the shadow manager.
   typedef GFXTextureObject* (*TapRotationSource)();

   /// Textures unused for longer than this go back to the pool.
   static constexpr U32 UnusedTextureMs = 1000;

   explicit LightShadowMap(LightInfo* light);
   ~LightShadowMap() override;

   // --- as a named texture target ----------------------------------------------------------------------
   GFXTextureObject* getTargetTexture(U32 index) override { return mShadowMapTex; }
   RectI getTargetViewport() override { return RectI(); }
   void setupSamplerState(GFXSamplerStateDesc* desc) override {}
   ConditionerFeature* getTargetConditioner() override { return nullptr; }

   // --- what the light shader reads ----------------------------------------------------------------------
   virtual bool hasShadowTex() const { return !mShadowMapTex.isNull(); }
   /// For the shadow-map slot only: binds the map at the stage (and, when given, sets the handle to the
   /// stage number); true when it acted.
   virtual bool setTextureStage(const SceneDrawData& sceneData, U32 textureType, U32 stage,
                                GFXShaderConstBuffer* constBuffer, GFXShaderConstHandle* handle);
   /// The constants of the light shader that describe this map.
   virtual void setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc) = 0;
   /// The ShadowType value of this kind.
   virtual S32 getShadowType() const = 0;
   /// Drops the textures and leaves the list of maps holding textures.
   virtual void releaseTextures();

   // --- rendering ----------------------------------------------------------------------------------------
   /// Renders the map (through the render pass on top of the scene graph's stack) and stamps it.
   void updateShadowMap(SceneGraph* sceneGraph, const SceneState* diffuseState);
   /// Priority from the light's projected size and the time since the last render.
   void updatePriority(const SceneState* state, U32 now);
   /// Around drawing the light's volume: reads the last occlusion result and counts again.
   void preLightRender();
   void postLightRender();
   /// Places the light for a spot or directional map and sets the device's projection to match; point
   /// lights' kinds build their own.
   virtual void calcLightMatrices(MatrixF& outLightMatrix);

   bool isViewDependent() const { return mIsViewDependent; }
   bool wasOccluded() const { return mWasOccluded; }
   U32 getLastUpdate() const { return mLastUpdate; }
   F32 getLastScreenSize() const { return mLastScreenSize; }
   F32 getLastPriority() const { return mLastPriority; }
   const MatrixF& getWorldToLightProj() const { return mWorldToLightProj; }
   U32 getTexSize() const { return mTexSize; }
   GFXTextureObject* getTexture() const { return mShadowMapTex; }
   LightInfo* getLightInfo() const { return mLight; }
   /// The light's shadow settings; null only for a light that lost them.
   ShadowMapParams* getParams() const;

   // --- every map ------------------------------------------------------------------------------------------
   static void releaseAllTextures();
   /// Releases the textures of every map not rendered in the last second.
   static void releaseUnusedTextures();
   static const Vector<LightShadowMap*>& getShadowMaps() { return smShadowMaps; }
   static const Vector<LightShadowMap*>& getUsedShadowMaps() { return smUsedShadowMaps; }
   /// A pooled depth-stencil texture of that size.
   static GFXTexHandle _getDepthTarget(U32 width, U32 height);

   static void setTickCounter(TickCounter counter);
   static U32 getTickCount();
   static void setTapRotationSource(TapRotationSource source) { smTapRotationSource = source; }

protected:
   virtual void _render(SceneGraph* sceneGraph, const SceneState* diffuseState) = 0;

   /// The device state a render changes and gives back.
   struct SavedFrame
   {
      MatrixF world, view, projection;
      F32 left = 0, right = 0, bottom = 0, top = 0, nearPlane = 0, farPlane = 0;
      bool ortho = false;
   };
   /// Makes or remakes the R32F map when it is missing or the settings' size changed.
   void _allocTexture(U32 width, U32 height, U32 texSize, const char* description);
   /// Whether lightmapped objects cast into this map: always, unless the lightmap already holds the
   /// light's shadows and the settings leave them out.
   bool _drawLightmappedCasters() const;
   /// Saves the device's matrices and frustum and pushes its render target.
   void _saveFrame(SavedFrame& saved);
   /// The render-to-texture target, made on first use.
   GFXTextureTarget* _getTarget();
   /// Saves the matrices and the frustum and makes the shadow target (the map and a pooled depth target)
   /// current, then clears it to white; false without a device or texture.
   bool _beginFrame(SavedFrame& saved);
   /// Resolves and leaves the shadow target and puts back what _beginFrame saved.
   void _endFrame(const SavedFrame& saved);
   /// Clears colour to white, depth to 1 and stencil to 0.
   static void _clearTarget();
   /// A shadow-pass state of the device's current view, carrying the camera's transform, screen scale
   /// and viewport size for level-of-detail choices.
   SceneState* _createShadowState(SceneGraph* sceneGraph, const SceneState* diffuseState) const;
   /// Draws the state's casters and deletes it.
   static void _renderShadowState(SceneGraph* sceneGraph, SceneState* state, U32 objectMask);
   /// Binds the tap-rotation texture and sets the constants every kind shares.
   void _setCommonShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc);

   bool mIsViewDependent = false;
   U32 mLastUpdate = 0; ///< 0: not in the list of maps holding textures
   GFXOcclusionQuery* mOcclusionQuery = nullptr;
   bool mWasOccluded = false;
   F32 mLastScreenSize = 0.0f;
   F32 mLastPriority = 0.0f;
   MatrixF mWorldToLightProj = MatrixF(true);
   GFXTextureTargetRef mTarget;
   U32 mTexSize = 0;
   GFXTexHandle mShadowMapTex;
   LightInfo* mLight;

   static TapRotationSource smTapRotationSource;

private:
   bool _onTextureEvent(U32 code);
   /// Lets everything made on the device go with it: the textures, the target and the query.
   bool _onDeviceEvent(GFXDeviceEventType event);

   static Vector<LightShadowMap*> smShadowMaps;
   static Vector<LightShadowMap*> smUsedShadowMaps;
   static TickCounter smTickCounter;
};
