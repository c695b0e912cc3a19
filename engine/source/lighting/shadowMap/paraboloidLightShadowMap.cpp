// The single paraboloid map: one orthographic view whose depth the shadow material bends.
#include "lighting/shadowMap/paraboloidLightShadowMap.h"

#include "gfx/gfxDevice.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/lightingShaderConstants.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "platform/profiler.h"

// Draws a point light's casters in a single orthographic pass and gives the light shader the atlas
// scale and offset next to the shared constants. The type comes from the settings, with the plain
// paraboloid as fallback when the light has none.
S32 ParaboloidLightShadowMap::getShadowType() const
{
   const ShadowMapParams* params = getParams();
   return params ? params->shadowType : ShadowType_Paraboloid;
}

void ParaboloidLightShadowMap::_render(SceneGraph* sceneGraph, const SceneState* diffuseState)
{
   PROFILE_SCOPE(ParaboloidLightShadowMap_render);
   const U32 size = U32(getParams()->texSize);
   _allocTexture(size, size, size, "ParaboloidLightShadowMap");
   SavedFrame saved;
   if (!_beginFrame(saved))
      return;

   GFXDevice* device = GFX;
   MatrixF worldToLight = mLight->transform;
   worldToLight.inverse();
   // Holds the world-to-light transform alone, without the projection set below.
   mWorldToLightProj = worldToLight;
   device->setWorldMatrix(worldToLight);
   const F32 range = mLight->range.x;
   // A range of 20 gives a view 40 wide and 40 high, with depth from 1 to 20.
   device->setOrtho(-range, range, -range, range, 1.0f, range);

   // The state is created only now because it picks up the matrices just set on the device.
   _renderShadowState(sceneGraph, _createShadowState(sceneGraph, diffuseState), 0xFFFFFFFF);
   _endFrame(saved);
}

void ParaboloidLightShadowMap::setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc)
{
   _setCommonShaderParameters(constBuffer, lsc);
   if (!constBuffer || !lsc)
      return;
   constBuffer->set(lsc->mAtlasScaleSC, mShadowMapScale);
   constBuffer->set(lsc->mAtlasXOffsetSC, mShadowMapOffset);
}
