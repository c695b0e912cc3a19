// BasicLightManager: the forward lighting mode, "Basic Lighting" (id "BLM"). Static light comes from the
// lightmaps of the offline relight (interiors and terrain); dynamic lights are applied per pixel through
// the four-light constants this manager sets for each shader; dynamic objects get projected shadows,
// ranked by score and rendered each frame until the frame's 5 ms are spent.
//
// One process-wide instance, made by getInstance at start-up and kept until exit. Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "gfx/gfxShader.h"
#include "lighting/lightManager.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

#include <memory>
#include <unordered_map>

class BaseMatInstance;
class PlatformTimer;

/// The six light constant handles of one shader, fetched on its first lit draw and again whenever the
/// shader reloads (a reload may replace the handles).
class LightConstantSet
{
public:
   LightConstantSet() = default;
   /// Stops listening to the shader and lets go of it.
   ~LightConstantSet();
   LightConstantSet(const LightConstantSet&) = delete;
   LightConstantSet& operator=(const LightConstantSet&) = delete;

   /// Listens to the shader's reloads (in place of an earlier shader's) and fetches the handles.
   void init(GFXShader* shader);

   bool mInit = false;
   GFXShaderRef mShader;
   GFXShaderConstHandle* mLightPosition = nullptr;    ///< "$inLightPos"
   GFXShaderConstHandle* mLightDiffuse = nullptr;     ///< "$inLightColor"
   GFXShaderConstHandle* mLightAmbient = nullptr;     ///< "$ambient"
   GFXShaderConstHandle* mLightInvRadiusSq = nullptr; ///< "$inLightInvRadiusSq"
   GFXShaderConstHandle* mLightSpotDir = nullptr;     ///< "$inLightSpotDir"
   GFXShaderConstHandle* mLightSpotAngle = nullptr;   ///< "$inLightSpotAngle"

private:
   void onShaderReload();
   void fetchHandles();
};

class BasicLightManager : public LightManager
{
   typedef LightManager Parent;

public:
   /// Shadows are rendered while fewer milliseconds than this have passed in the frame's update.
   static constexpr U32 ShadowBudgetMs = 5;

   /// The mode, made on first use with the interior and terrain lighting systems in its relight set.
   static BasicLightManager* getInstance();
   ~BasicLightManager() override;

   /// True when the device's pixel shaders are above version 1.0.
   bool isCompatible() const override;
   /// Registers the forward lighting features, finds the pre-pass bin, announces "VARNOK_BASIC_LIGHTING",
   /// follows the scene's pre-render signal with the shadow updates and tells the activate signal.
   void activate(SceneGraph* sceneManager) override;
   /// Undoes activate: empties the constant cache, lets go of the pre-pass bin (it made none, so it deletes
   /// none), removes the macro, stops the shadow updates and tells the activate signal.
   void deactivate() override;

   /// The four-light constants of the draw's lights through the handles cached for the buffer's shader.
   void setLightInfo(ProcessedMaterial* material, const Material* materialDef, const SceneDrawData& drawData,
                     const SceneState* state, U32 pass, GFXShaderConstBuffer* shaderConsts) override;
   bool setTextureStage(const SceneDrawData&, U32, U32, GFXShaderConstBuffer*, ShaderConstHandles*) override
   {
      return false;
   }
   /// Lights need no extension of this mode and get no fields of it.
   void initLightExtension(LightInfo*) override {}
   void addLightFields() override {}

   /// The projected-shadow pass's material override: the instance's shadow version (made on first use).
   BaseMatInstance* getShadowMatInstance(BaseMatInstance* matInstance);

   /// Each frame before the scene draws: updates every plugin's shadow, ranks the plugins by score and
   /// renders shadows, best first, until the budget is spent. A scene drawn while the shadows render
   /// (a filter or reflection that draws the scene) fires the pre-render signal again: that nested call
   /// does nothing.
   void updateShadows(SceneGraph* sceneGraph, const SceneState* state);

   /// Replaces the timer that measures the shadow budget; takes ownership (tests drive a manual one).
   void setShadowTimer(PlatformTimer* timer);

   RenderBinManager* getPrePassBin() const { return mPrePassBin; }
   /// Shaders with a cached constant set.
   U32 getConstantCacheSize() const { return U32(mConstantLookup.size()); }
   /// The cached set of a shader; null when it has none.
   LightConstantSet* getConstantSet(GFXShader* shader) const;

   // Console variables bound on activation.
   static S32 smActiveShadowPlugins; ///< "$BasicLightManagerStats::activePlugins"
   static S32 smShadowsUpdated;      ///< "$BasicLightManagerStats::shadowsUpdated"
   static S32 smElapsedUpdateMs;     ///< "$BasicLightManagerStats::elapsedUpdateMs"
   /// "$BasicLightManager::shadowFilterDistance": projected shadows closer than this are filtered.
   static F32 smProjectedShadowFilterDistance;

protected:
   /// Made by getInstance; tests derive managers of their own from it.
   BasicLightManager();

private:
   SimObjectPtr<RenderBinManager> mPrePassBin;
   std::unordered_map<GFXShader*, std::unique_ptr<LightConstantSet>> mConstantLookup;
   GFXShaderRef mLastShader;
   LightConstantSet* mLastConstants = nullptr;
   PlatformTimer* mShadowTimer;
   bool mUpdatingShadows = false;
};
