// AdvancedLightManager: the manager's life, its lights' extensions and the light constants of the shaders
// lit forward.
#include "lighting/advanced/advancedLightManager.h"

#include "gfx/gfxShaderConstBuffer.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightingFeatures.h"
#include "lighting/lightMapParams.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/lightingShaderConstants.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/renderPassData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

const char* const AdvancedLightManager::ShadowVizTargetName = "AL_ShadowVizTexture";
const char* const AdvancedLightManager::LightingMacro = "VARNOK_ADVANCED_LIGHTING";

namespace
{
   AdvancedLightManager* sInstance = nullptr;

   bool isValid(const GFXShaderConstHandle* handle)
   {
      return handle && handle->isValid();
   }
}

AdvancedLightManager* AdvancedLightManager::getInstance()
{
   return sInstance;
}

void AdvancedLightManager::createInstance()
{
   if (!sInstance)
      sInstance = new AdvancedLightManager;
}

void AdvancedLightManager::destroyInstance()
{
   delete sInstance;
   sInstance = nullptr;
}

AdvancedLightManager::AdvancedLightManager() : LightManager("Advanced Lighting", "ADVLM")
{
   GFXDevice::getDeviceEventSignal().notify(this, &AdvancedLightManager::onDeviceEvent);
}

AdvancedLightManager::~AdvancedLightManager()
{
   GFXDevice::getDeviceEventSignal().remove(this, &AdvancedLightManager::onDeviceEvent);
   // Destroyed while active (at exit): the pipeline goes as a deactivation takes it down, and the scene
   // graph, which deactivation lets go of, must not reach this manager again.
   if (isActive())
   {
      SceneGraph* sceneManager = mSceneManager;
      deactivate();
      if (sceneManager)
         sceneManager->forgetLightManager(this);
   }
   releaseConstants();
   releaseMeshes();
}

bool AdvancedLightManager::onDeviceEvent(GFXDeviceEventType event)
{
   // The meshes and the shaders the constants hold belong to the device that made them; a new device
   // gets new ones on request.
   if (event == DeviceDestroyed)
   {
      releaseConstants();
      releaseMeshes();
   }
   return true;
}

RenderPrePassMgr* AdvancedLightManager::getPrePassRenderBin() const
{
   return mPrePassRenderBin;
}

AdvancedLightBinManager* AdvancedLightManager::getLightBinManager() const
{
   return mLightBinManager;
}

bool AdvancedLightManager::isCompatible() const
{
   GFXDevice* device = GFXDevice::get();
   return device && device->getPixelShaderVersion() >= 3.0f;
}

void AdvancedLightManager::initLightExtension(LightInfo* light)
{
   light->addExtended(new ShadowMapParams(light));
   light->addExtended(new LightMapParams);
}

void AdvancedLightManager::registerDeferredFeatures(S32 prePassFormat)
{
   AdvancedLightingFeatures::registerDeferredFeatures(prePassFormat);
}

void AdvancedLightManager::unregisterDeferredFeatures()
{
   AdvancedLightingFeatures::unregisterDeferredFeatures();
}

void AdvancedLightManager::releaseConstants()
{
   mLastShader = nullptr;
   mLastConstants = nullptr;
   mConstantLookup.clear();
}

// --- the light constants of forward-lit shaders -------------------------------------------------------------

LightingShaderConstants* AdvancedLightManager::getLightingShaderConstants(GFXShaderConstBuffer* shaderConsts)
{
   PROFILE_SCOPE(AdvancedLightManager_GetLightingShaderConstants);

   if (!shaderConsts)
      return nullptr;

   // Consecutive draws mostly share one shader: only a different one costs a lookup.
   GFXShader* shader = shaderConsts->getShader();
   if (!mLastConstants || shader != mLastShader.getPointer())
   {
      std::unique_ptr<LightingShaderConstants>& entry = mConstantLookup[shader];
      if (!entry)
         entry = std::make_unique<LightingShaderConstants>();
      mLastConstants = entry.get();
      mLastShader = shader;
   }
   if (!mLastConstants->isInitialized())
      mLastConstants->init(shader);
   return mLastConstants;
}

void AdvancedLightManager::setLightInfo(ProcessedMaterial* material, const Material* materialDef,
                                        const SceneDrawData& drawData, const SceneState* state, U32 pass,
                                        GFXShaderConstBuffer* shaderConsts)
{
   PROFILE_SCOPE(AdvancedLightManager_setLightInfo);

   // The G-buffer holds no lighting: its shaders take no light constants.
   if (drawData.binType == SceneDrawData::PrePassBin)
      return;

   LightingShaderConstants* constants = getLightingShaderConstants(shaderConsts);
   if (!constants)
      return;
   LightShadowMap* shadowMap = ShadowMapManager::get()->getCurrentShadowMap();

   update4LightConsts(drawData.lights, constants->mLightPositionSC, constants->mLightDiffuseSC,
                      constants->mLightAmbientSC, constants->mLightInvRadiusSqSC, constants->mLightSpotDirSC,
                      constants->mLightSpotAngleSC, shaderConsts);

   if (isValid(constants->mConstantSpecularPowerSC))
      shaderConsts->set(constants->mConstantSpecularPowerSC, 12.0f);

   if (!shadowMap)
      return;

   const MatrixF& worldToLightProj = shadowMap->getWorldToLightProj();
   if (isValid(constants->mWorldToLightProjSC))
      shaderConsts->set(constants->mWorldToLightProjSC, worldToLightProj, constants->mWorldToLightProjSC->getType());
   if (isValid(constants->mViewToLightProjSC) && state)
   {
      MatrixF viewToLightProj = worldToLightProj;
      viewToLightProj.mul(state->getCameraTransform());
      shaderConsts->set(constants->mViewToLightProjSC, viewToLightProj, constants->mViewToLightProjSC->getType());
   }
   // A map that has no texture yet has no size: leave the constant at 0 rather than infinite.
   if (isValid(constants->mShadowMapSizeSC))
   {
      const U32 size = shadowMap->getTexSize();
      shaderConsts->set(constants->mShadowMapSizeSC, size ? 1.0f / F32(size) : 0.0f);
   }
   shadowMap->setShaderParameters(shaderConsts, constants);
}

bool AdvancedLightManager::setTextureStage(const SceneDrawData& drawData, U32 stageType, U32 textureUnit,
                                           GFXShaderConstBuffer* shaderConsts, ShaderConstHandles* handles)
{
   LightingShaderConstants* constants = getLightingShaderConstants(shaderConsts);
   if (!constants)
      return false;

   if (LightShadowMap* shadowMap = ShadowMapManager::get()->getCurrentShadowMap())
      return shadowMap->setTextureStage(drawData, stageType, textureUnit, shaderConsts, constants->mShadowMapSC);

   // Without a map the shadow-map slot stays empty, but its sampler still names the unit it was given.
   if (stageType != RenderPassData::DynamicLight)
      return false;
   if (isValid(constants->mShadowMapSC))
      shaderConsts->set(constants->mShadowMapSC, S32(textureUnit));
   return true;
}
