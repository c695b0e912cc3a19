// A light manager for the relight tests: always compatible unless told otherwise, it hands the relight
// the lights a test adds (owning them) as the mission's static lights.
#pragma once

#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

#include <gtest/gtest.h>

#include <vector>

class RelightLightManager : public LightManager
{
public:
   std::vector<LightInfo*> lights;

   explicit RelightLightManager(const char* name = "Relight Test Lighting") : LightManager(name, "RTLM") {}
   ~RelightLightManager() override
   {
      for (LightInfo* light : lights)
         delete light;
   }
   LightInfo* addLight(LightInfo::Type type)
   {
      LightInfo* light = LightManager::createLightInfo();
      light->type = type;
      lights.push_back(light);
      return light;
   }

   bool compatible = true;
   bool isCompatible() const override { return compatible; }
   void registerGlobalLights(const Frustum*, bool staticLightsOnly) override
   {
      EXPECT_TRUE(staticLightsOnly);
      for (LightInfo* light : lights)
         registerGlobalLight(light, nullptr);
   }
   void setLightInfo(ProcessedMaterial*, const Material*, const SceneDrawData&, const SceneState*, U32,
                     GFXShaderConstBuffer*) override
   {
   }
   bool setTextureStage(const SceneDrawData&, U32, U32, GFXShaderConstBuffer*, ShaderConstHandles*) override
   {
      return false;
   }
   void initLightExtension(LightInfo*) override {}
   void addLightFields() override {}
};
