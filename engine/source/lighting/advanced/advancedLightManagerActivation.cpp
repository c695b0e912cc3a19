// The advanced light manager's activation: the deferred pipeline it installs on the scene graph's render
// pass and takes down again.
#include "lighting/advanced/advancedLightManager.h"

#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/sceneGraph.h"

namespace
{
   /// The first bin of the pass whose type is "PrePass" and that is a pre-pass bin; null when none is.
   RenderPrePassMgr* findPrePassBin(RenderPassManager* pass)
   {
      for (RenderBinManager* bin : pass->getRenderBins())
         if (bin->getRenderInstType().equal(RenderPassManager::RIT_PrePass, String::NoCase))
            if (RenderPrePassMgr* prePass = dynamic_cast<RenderPrePassMgr*>(bin))
               return prePass;
      return nullptr;
   }

   /// The light buffer's format: half floats when the device can blend into them, else 16-bit integers,
   /// else 8 bits a channel.
   GFXFormat lightBufferFormat()
   {
      GFXDevice* device = GFXDevice::get();
      if (!device)
         return GFXFormatR8G8B8A8;
      Vector<GFXFormat> formats;
      formats.push_back(GFXFormatR16G16B16A16F);
      formats.push_back(GFXFormatR16G16B16A16);
      return device->selectSupportedFormat(&GFXDefaultRenderTargetProfile, formats, true, true, false);
   }
}

void AdvancedLightManager::activate(SceneGraph* sceneManager)
{
   Parent::activate(sceneManager);
   GFXShader::addGlobalMacro(LightingMacro);
   if (gClientSceneGraph)
      gClientSceneGraph->setDeferredFog(true);
   ShadowMapManager* shadows = ShadowMapManager::get();
   shadows->activate();

   const GFXFormat format = lightBufferFormat();
   // Activated again without a deactivation between: the old bin gives way, so only one draws.
   if (AdvancedLightBinManager* old = mLightBinManager)
      old->deleteObject();
   AdvancedLightBinManager* lightBin = new AdvancedLightBinManager(this, shadows, format);
   if (!lightBin->registerObjectNamed(AdvancedLightBinManager::BinObjectName))
      Con::errorf("AdvancedLightManager::activate - could not register the light bin");
   mLightBinManager = lightBin;

   RenderPassManager* pass = sceneManager ? sceneManager->getRenderPass() : nullptr;
   if (!pass)
      Con::errorf("AdvancedLightManager::activate - no render pass to add the deferred bins to");
   else
   {
      RenderPrePassMgr* made = mMadePrePassBin ? mPrePassRenderBin.getObject() : nullptr;
      RenderPrePassMgr* prePass = findPrePassBin(pass);
      const bool making = !prePass;
      if (making)
      {
         prePass = new RenderPrePassMgr(true, format, RenderPassManager::RIT_PrePass);
         prePass->registerObject();
         pass->addManager(prePass);
      }
      // Activated again on another pass: the bin made for the old one gives way.
      if (made && made != prePass)
         made->deleteObject();
      mMadePrePassBin = making || prePass == made;
      mPrePassRenderBin = prePass;
      MaterialManager::get()->setUsingPrePass(true);
      // Right after the G-buffer is written.
      lightBin->setRenderOrder(prePass->getRenderOrder() + 0.01f);
      pass->addManager(lightBin);
      registerDeferredFeatures(prePass->getTargetFormat());
   }

   activateSignal().trigger(getId().utf8(), true);
}

void AdvancedLightManager::deactivate()
{
   Parent::deactivate();
   GFXShader::removeGlobalMacro(LightingMacro);
   MatTextureTarget::unregisterTarget(ShadowVizTargetName);
   if (AdvancedLightBinManager* lightBin = mLightBinManager)
   {
      lightBin->setAdvancedLightmapSupport(false);
      lightBin->deleteObject();
      mLightBinManager = nullptr;
   }
   // A pre-pass bin that was in the pass already stays there for whoever made it.
   if (RenderPrePassMgr* prePass = mPrePassRenderBin; prePass && mMadePrePassBin)
      prePass->deleteObject();
   mPrePassRenderBin = nullptr;
   mMadePrePassBin = false;
   ShadowMapManager::get()->deactivate();
   releaseConstants();
   releaseMeshes();
   unregisterDeferredFeatures();
   activateSignal().trigger(getId().utf8(), false);
}

void AdvancedLightManager::registerGlobalLight(LightInfo* light, SimObject* owner)
{
   Parent::registerGlobalLight(light, owner);
   // The sun is drawn from the special light slot, not from the queue.
   if (mLightBinManager && light && (light->type == LightInfo::Point || light->type == LightInfo::Spot))
      mLightBinManager->addLight(light);
}

void AdvancedLightManager::unregisterAllLights()
{
   Parent::unregisterAllLights();
   if (mLightBinManager)
      mLightBinManager->clear();
}
