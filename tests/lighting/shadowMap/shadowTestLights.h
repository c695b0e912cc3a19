// Shadow-casting lights for the shadow-map tests: a light manager that attaches shadow settings (and
// lightmap settings) to every new light, as the deferred mode does, and a helper that makes one light.
#pragma once

#include "../testLightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"

#include <memory>

class ShadowTestLightManager : public TestLightManager
{
public:
   ShadowTestLightManager() : TestLightManager("Shadow Test Lighting", "STLM") {}
   void initLightExtension(LightInfo* light) override
   {
      TestLightManager::initLightExtension(light);
      light->addExtended(new ShadowMapParams(light));
   }
};

/// A shadow-casting light of the kind with its settings; the registered managers attach the extensions.
inline std::unique_ptr<LightInfo> makeShadowLight(LightInfo::Type type, bool castShadows = true)
{
   std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
   light->type = type;
   light->castShadows = castShadows;
   return light;
}

inline ShadowMapParams* paramsOf(const std::unique_ptr<LightInfo>& light)
{
   return light->getExtended<ShadowMapParams>();
}
