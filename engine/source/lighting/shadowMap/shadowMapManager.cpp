// The shadow map manager: activation, the pre-render hook and the tap-rotation texture.
#include "lighting/shadowMap/shadowMapManager.h"

#include "console/console.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "lighting/shadowMap/shadowMapPass.h"
#include "lighting/shadowMap/tapRotationTexture.h"
#include "math/mRandom.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

namespace
{
   // Looks the manager up on each call instead of keeping a texture pointer, so a texture remade
   // after the device was destroyed is the one handed out.
   GFXTextureObject* processTapRotationTex()
   {
      return ShadowMapManager::get()->getTapRotationTex();
   }
}

ShadowMapManager* ShadowMapManager::get()
{
   // Never deleted: shadow maps and light shaders may ask for it until the very end of the process.
   static ShadowMapManager* manager = [] {
      // Runs once, together with the creation of the manager, so whoever calls get() first also
      // installs the texture source.
      LightShadowMap::setTapRotationSource(&processTapRotationTex);
      return new ShadowMapManager;
   }();
   return manager;
}

ShadowMapManager::ShadowMapManager()
{
   // Subscribed for the manager's whole life, unlike the pre-render hook, because
   // getTapRotationTex can make the texture while the manager is inactive.
   GFXDevice::getDeviceEventSignal().notify(this, &ShadowMapManager::_onDeviceEvent, 0.5f);
}

ShadowMapManager::~ShadowMapManager()
{
   if (mIsActive)
      deactivate();
   GFXDevice::getDeviceEventSignal().remove(this, &ShadowMapManager::_onDeviceEvent);
}

void ShadowMapManager::activate()
{
   // The parent fills mSceneManager, so the null test has to come after this call.
   Parent::activate();
   if (!mSceneManager)
   {
      Con::errorf("This world has no scene manager!  Shadow manager not activating!");
      return;
   }
   if (mIsActive)
      return; // already subscribed with a pass
   mShadowMapPass = new ShadowMapPass(mSceneManager->getLightManager(), this);
   SceneGraph::getPreRenderSignal().notify(this, &ShadowMapManager::_onPreRender, 0.01f);
   mIsActive = true;
}

void ShadowMapManager::deactivate()
{
   // Unhooked before the pass is deleted, so that no later pre-render signal starts work on it.
   SceneGraph::getPreRenderSignal().remove(this, &ShadowMapManager::_onPreRender);
   delete mShadowMapPass;
   mShadowMapPass = nullptr;
   mCurrentShadowMap = nullptr;
   mTapRotationTex = nullptr;
   LightShadowMap::releaseAllTextures();
   mIsActive = false;
}

void ShadowMapManager::_onPreRender(SceneGraph* sceneGraph, const SceneState* state)
{
   // States other than the diffuse pass leave the maps as they are.
   if (mShadowMapPass && state && state->isDiffusePass())
      mShadowMapPass->render(sceneGraph, state, 0xFFFFFFFF);
}

bool ShadowMapManager::_onDeviceEvent(GFXDeviceEventType event)
{
   // The texture belongs to the device that made it.
   if (event == DeviceDestroyed)
      mTapRotationTex = nullptr;
   return true;
}

void ShadowMapManager::setLightShadowMapForLight(LightInfo* light)
{
   ShadowMapParams* params = light ? light->getExtended<ShadowMapParams>() : nullptr;
   mCurrentShadowMap = params ? params->getShadowMap() : nullptr;
}

GFXTextureObject* ShadowMapManager::getTapRotationTex()
{
   // The handle is empty before first use, after deactivate and after the device is destroyed;
   // each case refills it here, and a failed creation is tried again on the next call.
   if (mTapRotationTex.isNull())
      mTapRotationTex = TapRotation::create(globalRandom);
   return mTapRotationTex;
}
