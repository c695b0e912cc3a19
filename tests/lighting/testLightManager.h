// A light manager for the tests: always compatible, it attaches lightmap settings to new lights, counts
// the calls of its hooks and announces its activation on the activate signal, as the real modes do.
#pragma once

#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/lightMapParams.h"

class TestLightManager : public LightManager
{
public:
   TestLightManager(const char* name, const char* id) : LightManager(name, id) {}

   U32 lightExtensionCalls = 0;
   U32 addLightFieldsCalls = 0;
   bool attachLightMapParams = true;

   bool isCompatible() const override { return true; }
   void activate(SceneGraph* sceneManager) override
   {
      LightManager::activate(sceneManager);
      activateSignal().trigger(getId().utf8(), true);
   }
   void deactivate() override
   {
      LightManager::deactivate();
      activateSignal().trigger(getId().utf8(), false);
   }
   void setLightInfo(ProcessedMaterial*, const Material*, const SceneDrawData&, const SceneState*, U32,
                     GFXShaderConstBuffer*) override
   {
   }
   bool setTextureStage(const SceneDrawData&, U32, U32, GFXShaderConstBuffer*, ShaderConstHandles*) override
   {
      return false;
   }
   void initLightExtension(LightInfo* light) override
   {
      ++lightExtensionCalls;
      if (attachLightMapParams)
         light->addExtended(new LightMapParams);
   }
   void addLightFields() override { ++addLightFieldsCalls; }
};
