// AdvancedLightManager: the deferred lighting mode ("Advanced Lighting", id "ADVLM"). Made active by the
// client scene graph, it installs the deferred pipeline: the pre-pass bin that writes the G-buffer, the
// light bin "AL_LightBinMgr" that accumulates point, spot and sun light into the light buffer, the shadow
// map manager, the global shader macro VARNOK_ADVANCED_LIGHTING and the deferred shader features. While
// active it feeds the light bin its lights, lends it the light volume meshes (a unit sphere and a unit
// cone), and sets the light and shadow constants of the shaders still lit forward (translucent passes).
//
// It also gives every light its shadow-map and lightmap settings and publishes them as persistent fields
// of the light classes, and offers a light's shadow map as the texture target "AL_ShadowVizTexture".
// One process-wide instance is made at start-up (createInstance). Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/advanced/lightVolumeMeshSource.h"
#include "lighting/lightManager.h"

#include <memory>
#include <unordered_map>

class AdvancedLightBinManager;
class LightingShaderConstants;
class LightShadowMap;
class RenderPrePassMgr;

class AdvancedLightManager : public LightManager, public LightVolumeMeshSource
{
   typedef LightManager Parent;

public:
   /// The texture-target name under which setShadowVizLight shows a light's shadow map.
   static const char* const ShadowVizTargetName;
   /// The global shader macro that switches shaders to deferred lighting.
   static const char* const LightingMacro;

   /// The process-wide manager: made by createInstance at start-up, before the light classes register
   /// their fields, and destroyed by destroyInstance at exit. Null outside that span.
   static AdvancedLightManager* getInstance();
   static void createInstance();
   static void destroyInstance();

   AdvancedLightManager();
   /// Releases whatever deactivate releases, then the base.
   ~AdvancedLightManager() override;

   /// Needs pixel shader 3.0.
   bool isCompatible() const override;
   /// Installs the deferred pipeline on the scene graph's current render pass (see the .cpp).
   void activate(SceneGraph* sceneManager) override;
   /// Takes down everything activate installed, and the meshes and constants made since.
   void deactivate() override;
   /// Registers the light; point and spot lights are also queued in the light bin.
   void registerGlobalLight(LightInfo* light, SimObject* owner) override;
   /// Drops the lights and empties the light bin's queue.
   void unregisterAllLights() override;

   void setLightInfo(ProcessedMaterial* material, const Material* materialDef, const SceneDrawData& drawData,
                     const SceneState* state, U32 pass, GFXShaderConstBuffer* shaderConsts) override;
   bool setTextureStage(const SceneDrawData& drawData, U32 stageType, U32 textureUnit,
                        GFXShaderConstBuffer* shaderConsts, ShaderConstHandles* handles) override;
   /// Attaches new shadow-map settings, then new lightmap settings.
   void initLightExtension(LightInfo* light) override;
   /// Adds the groups "Advanced Lighting" and "Advanced Lighting Lightmap" to the class whose fields are
   /// being registered.
   void addLightFields() override;

   /// The light constants of the buffer's shader, resolved on first use and kept until deactivation;
   /// null for a null buffer.
   LightingShaderConstants* getLightingShaderConstants(GFXShaderConstBuffer* shaderConsts);

   /// The unit sphere the point lights are drawn with: a static buffer of 16-byte position-and-colour
   /// vertices, three per triangle, and no primitive buffer. Built on first request; all null without a
   /// device.
   void getSphereMesh(GFXVertexBufferHandleBase& vertices, U32& triangleCount,
                      GFXPrimitiveBufferHandle& primitives) override;
   /// The unit cone the spot lights are drawn with: apex at the origin, opening along -z to a circle of
   /// radius 1 at z = -1, 17 vertices and 30 indexed triangles.
   void getConeMesh(GFXVertexBufferHandleBase& vertices, U32& triangleCount,
                    GFXPrimitiveBufferHandle& primitives) override;

   /// Registers the G-buffer conditioner for the pre-pass format and the deferred features.
   void registerDeferredFeatures(S32 prePassFormat);
   void unregisterDeferredFeatures();

   /// The shadow map of a light object (an ISceneLight with a light); null for anything else, and for no
   /// object (which also unregisters the visualisation target).
   static LightShadowMap* getShadowVizTarget(SimObject* object);

   /// The pre-pass bin while active: the render pass's own, or one made for it when it had none.
   RenderPrePassMgr* getPrePassRenderBin() const;
   /// The light bin while active.
   AdvancedLightBinManager* getLightBinManager() const;

   /// The number of vertices and triangles of the cone.
   static constexpr U32 ConeVertexCount = 17;
   static constexpr U32 ConeTriangleCount = 30;
   /// The subdivision level of the octahedron the sphere is made from.
   static constexpr U32 SphereLevel = 3;

private:
   /// What deactivation and the device going away release: the volume meshes, and the constants with the
   /// shaders they hold.
   void releaseMeshes();
   void releaseConstants();
   bool onDeviceEvent(GFXDeviceEventType event);

   SimObjectPtr<AdvancedLightBinManager> mLightBinManager;
   SimObjectPtr<RenderPrePassMgr> mPrePassRenderBin;
   /// The pre-pass bin is one this manager made; a bin it found in the pass belongs to whoever made it.
   bool mMadePrePassBin = false;
   std::unordered_map<const GFXShader*, std::unique_ptr<LightingShaderConstants>> mConstantLookup;
   GFXShaderRef mLastShader;
   LightingShaderConstants* mLastConstants = nullptr;
   GFXVertexBufferHandleBase mSphereGeometry;
   U32 mSphereTriangleCount = 0;
   GFXVertexBufferHandleBase mConeGeometry;
   GFXPrimitiveBufferHandle mConeIndices;
   U32 mConeTriangleCount = 0;
};
