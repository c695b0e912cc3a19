// The spot light's map: one view from the light with its cone as the field of view.
#include "lighting/shadowMap/singleLightShadowMap.h"

#include "gfx/gfxDevice.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "platform/profiler.h"

// Renders a spot light's depth in one view and keeps the world-to-light projection. In _render the
// target is allocated, the frame begun, the light's matrices set, the casters drawn and the frame
// ended, in that order.
S32 SingleLightShadowMap::getShadowType() const
{
   return ShadowType_Spot;
}

void SingleLightShadowMap::_render(SceneGraph* sceneGraph, const SceneState* diffuseState)
{
   PROFILE_SCOPE(SingleLightShadowMap_render);
   const U32 size = U32(getParams()->texSize);
   _allocTexture(size, size, size, "SingleLightShadowMap");
   SavedFrame saved;
   // When the frame cannot begin, _endFrame is skipped too, so the two calls stay paired.
   if (!_beginFrame(saved))
      return;

   GFXDevice* device = GFX;
   MatrixF lightMatrix(true);
   calcLightMatrices(lightMatrix);
   MatrixF worldToLight = lightMatrix;
   worldToLight.inverse();
   device->setWorldMatrix(worldToLight);
   // The projection is read back from the device, so the light's must be set by now. The product
   // applies worldToLight first.
   mWorldToLightProj = device->getProjectionMatrix() * worldToLight;

   _renderShadowState(sceneGraph, _createShadowState(sceneGraph, diffuseState), 0xFFFFFFFF);
   _endFrame(saved);
}

void SingleLightShadowMap::setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc)
{
   _setCommonShaderParameters(constBuffer, lsc);
}
