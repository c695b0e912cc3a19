// AdvancedLightBinManager: the render bin of deferred lighting. After the pre-pass has written normals and
// depth, it draws the sun as a screen-filling quad and every queued point and spot light as a sphere or a
// cone into its own target, the light buffer, which lit materials then sample as "lightinfo". Each light is
// drawn with a light material of its kind and shadow type, built once and shared by all lights of that
// pair; the advanced light manager owns the bin, feeds it the frame's lights and supplies the meshes.
//
// A bin made without a light manager (from script) queues nothing it can draw and renders nothing.
#pragma once

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/lightInfo.h"
#include "math/mFrustum.h"
#include "math/mPlane.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"

#include <map>
#include <utility>

class AdvancedLightBufferConditioner;
class GFXVertexLayout;
class LightManager;
class LightMatInstance;
class LightShadowMap;
class LightVolumeMeshSource;
class MaterialParameterHandle;
class ShadowMapManager;

class AdvancedLightBinManager : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   /// The texture-target name of the light buffer.
   static const char* const TargetName;
   /// The object name the light manager gives its bin, looked up by "setShadowFilterMode".
   static const char* const BinObjectName;

   /// How shadow maps are filtered by the light shaders; process-wide, initially SoftShadowHighQuality.
   enum ShadowFilterMode : S32
   {
      ShadowFilterMode_None = 0,
      ShadowFilterMode_SoftShadow = 1,
      ShadowFilterMode_SoftShadowHighQuality = 2,
   };
   static S32 smShadowFilterMode;

   /// One light material: the instance of the kind's material built with the macros of one shadow type,
   /// and the handles of the constants the bin sets.
   class LightMaterialInfo
   {
   public:
      /// Builds the instance when the material exists; matInstance stays null otherwise.
      LightMaterialInfo(const String& matName, const GFXVertexLayout* vertexFormat,
                        const Vector<GFXShaderMacro>& macros);
      virtual ~LightMaterialInfo();
      LightMaterialInfo(const LightMaterialInfo&) = delete;
      LightMaterialInfo& operator=(const LightMaterialInfo&) = delete;

      /// The camera's depth range and far planes (world and view space) of the frame.
      void setViewParameters(F32 zNear, F32 zFar, const Point3F& eyePos, const PlaneF& farPlane,
                             const PlaneF& vsFarPlane);
      /// The light's colour, direction, position, range and attenuation, in camera space.
      void setLightParameters(const LightInfo* light, const MatrixF& worldToCamera);

      LightMatInstance* matInstance = nullptr; ///< owned

      MaterialParameterHandle* zNearFarInvNearFar = nullptr;
      MaterialParameterHandle* farPlane = nullptr;
      MaterialParameterHandle* vsFarPlane = nullptr;
      MaterialParameterHandle* negFarPlaneDotEye = nullptr;
      MaterialParameterHandle* lightPosition = nullptr;
      MaterialParameterHandle* lightDirection = nullptr;
      MaterialParameterHandle* lightColor = nullptr;
      MaterialParameterHandle* lightBrightness = nullptr;
      MaterialParameterHandle* lightAttenuation = nullptr;
      MaterialParameterHandle* lightRange = nullptr;
      MaterialParameterHandle* lightAmbient = nullptr;
      MaterialParameterHandle* lightTrilight = nullptr;
      MaterialParameterHandle* lightSpotParams = nullptr;
      MaterialParameterHandle* constantSpecularPower = nullptr;
   };

   /// One queued light.
   struct LightBinEntry
   {
      LightInfo* lightInfo = nullptr;             ///< not owned
      LightShadowMap* shadowMap = nullptr;        ///< the light's map, even when it is not sampled
      LightMaterialInfo* lightMaterial = nullptr; ///< owned by the cache
      GFXPrimitiveBufferHandle primBuffer;        ///< none for the sphere
      GFXVertexBufferHandleBase vertBuffer;
      U32 numPrims = 0;
   };

   /// Material names, by light kind; Ambient has none.
   static const char* const sLightMaterialNames[4];
   /// Shadow macros, by shadow type; Spot and PSSM have none.
   static const char* const sShadowTypeMacros[6];
   /// Vertex layouts, by light kind: position and colour for Point and Spot, position, normal and
   /// texture coordinate for Vector, none for Ambient.
   static const GFXVertexLayout* getLightVertexFormat(LightInfo::Type lightKind);

   /// A light manager of null (a bin made from script) draws nothing. The light buffer is a 256 x 256
   /// target of the format until the first frame sizes it.
   AdvancedLightBinManager(LightManager* lightManager = nullptr, ShadowMapManager* shadowManager = nullptr,
                           GFXFormat lightBufferFormat = GFXFormatR8G8B8A8);
   /// Withdraws "lightinfo" and deletes the light materials and the conditioner.
   ~AdvancedLightBinManager() override;

   /// The bin takes no render instances: its lights come through addLight.
   S32 addElement(RenderInst* inst) override;
   void sort() override {}
   void render(SceneState* state) override;
   /// Prints the spew when "$spewBins" is set (and resets it), then empties the queue.
   void clear() override;
   /// The base sizing; the device's current viewport becomes the target viewport.
   bool setTargetSize(const Point2I& newTargetSize) override;

   /// Queues a light for this frame: point lights at the front, others at the back.
   virtual void addLight(LightInfo* light);

   /// The cached material of the pair, built on first request; null for a kind without a material.
   /// shadowType -1: no shadow.
   LightMaterialInfo* getLightMaterial(LightInfo::Type lightKind, S32 shadowType);
   /// Drops every cached material; each is rebuilt on next use.
   void deleteLightMaterials();

   /// Whether the light buffer takes lightmaps during the pre-pass (the pre-pass writes it as its second
   /// target, so it is not cleared before the lights). Needs two simultaneous render targets.
   void setAdvancedLightmapSupport(bool enable);
   bool getAdvancedLightmapSupport() const override { return mAdvancedLightmapSupport; }

   /// The light buffer's packing.
   ConditionerFeature* getTargetConditioner() override;

   /// The draw data of one light (or the sun): fog, the light, and the transform that puts the unit
   /// volume mesh over the light's reach.
   void setupLightDrawData(SceneDrawData& drawData, LightInfo* light);
   /// The frame's frusta and far planes, every cached material's view constants and the far-frustum quad.
   void setupPerFrameParameters(const Point3F& eyePos);

   const Vector<LightBinEntry>& getLightBin() const { return mLightBin; }
   U32 getNumLightsCulled() const { return mNumLightsCulled; }
   LightManager* getLightManager() const { return mLightManager; }
   ShadowMapManager* getShadowManager() const { return mShadowManager; }
   const Frustum& getFrustum() const { return mFrustum; }
   const Frustum& getViewSpaceFrustum() const { return mViewSpaceFrustum; }
   GFXVertexBufferHandleBase& getFarFrustumQuadVerts() { return mFarFrustumQuadVerts; }
   /// How many materials are cached, null ones included.
   U32 getNumLightMaterials() const { return U32(mLightMaterials.size()); }

   DECLARE_CONOBJECT(AdvancedLightBinManager);

protected:
   Vector<LightBinEntry> mLightBin;
   U32 mNumLightsCulled = 0;
   LightManager* mLightManager;        ///< not owned
   LightVolumeMeshSource* mMeshSource; ///< the light manager's meshes; null without them
   ShadowMapManager* mShadowManager;   ///< not owned
   Frustum mFrustum;
   Frustum mViewSpaceFrustum;
   std::map<std::pair<S32, S32>, LightMaterialInfo*> mLightMaterials; ///< owned; null entries cached too
   AdvancedLightBufferConditioner* mConditioner;                      ///< owned
   GFXVertexBufferHandleBase mFarFrustumQuadVerts;
   bool mAdvancedLightmapSupport = false;
};
