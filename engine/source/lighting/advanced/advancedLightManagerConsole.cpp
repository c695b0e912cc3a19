// The shadow-map visualisation of the advanced light manager: a light's shadow map shown to materials and
// post effects as the texture target "AL_ShadowVizTexture".
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxTextureObject.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/iSceneLight.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "sceneGraph/sceneGraph.h"

// Follows the chain from object to light to its ShadowMapParams extension; a missing link ends in
// null.
LightShadowMap* AdvancedLightManager::getShadowVizTarget(SimObject* object)
{
   if (!object)
   {
      MatTextureTarget::unregisterTarget(ShadowVizTargetName);
      return nullptr;
   }
   ISceneLight* sceneLight = dynamic_cast<ISceneLight*>(object);
   LightInfo* light = sceneLight ? sceneLight->getLight() : nullptr;
   ShadowMapParams* params = light ? light->getExtended<ShadowMapParams>() : nullptr;
   return params ? params->getShadowMap() : nullptr;
}

ConsoleFunction(setShadowVizLight, const char*, 2, 2, "")
{
   // The old target goes first, so each early return below leaves nothing registered under the
   // name.
   MatTextureTarget::unregisterTarget(AdvancedLightManager::ShadowVizTargetName);

   if (!gClientSceneGraph || !dynamic_cast<AdvancedLightManager*>(gClientSceneGraph->getLightManager()))
      return "";

   LightShadowMap* target = AdvancedLightManager::getShadowVizTarget(Sim::findObject(argv[1]));
   GFXTextureObject* texture = target ? target->getTexture() : nullptr;
   // The texture is checked before registering, so a light whose shadow map has no texture yet
   // never becomes the target.
   if (!texture || !MatTextureTarget::registerTarget(AdvancedLightManager::ShadowVizTargetName, target))
      return "";

   const U32 width = texture->getWidth(), height = texture->getHeight();
   char* result = Con::getReturnBuffer(64);
   // Width, height and aspect ratio go back as one string: a 1024 by 512 map gives "1024 512 2". A
   // height of zero gives the ratio 0 instead of dividing by it.
   dSprintf(result, 64, "%d %d %g", S32(width), S32(height), height ? F64(width) / F64(height) : 0.0);
   return result;
}
