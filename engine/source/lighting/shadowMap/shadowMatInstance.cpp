// Shadow material instances: which casters a shadow state draws.
#include "lighting/shadowMap/shadowMatInstance.h"

#include "materials/materialDefinition.h"
#include "sceneGraph/sceneState.h"

// Remembers at construction whether the material is lightmapped, so that setupPass can turn
// casters away by kind before the ordinary material setup runs.
ShadowMatInstance::ShadowMatInstance(Material& material)
   : MatInstance(material), mLightmappedMaterial(material.isLightmapped())
{
}

bool ShadowMatInstance::setupPass(const SceneState* state, const SceneDrawData& sgData)
{
   if (!state)
      return false;
   if (mLightmappedMaterial && !state->getDrawLightmappedCasters())
      return false;
   // Lightmapped materials that get this far were already admitted above, so getDrawOtherCasters
   // decides only for the rest.
   if (mLightmappedMaterial || state->getDrawOtherCasters())
      return MatInstance::setupPass(state, sgData);
   return false;
}
