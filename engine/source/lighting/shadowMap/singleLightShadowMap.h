// SingleLightShadowMap: the shadow map of a spot light, one perspective view down the light's cone.
#pragma once

#include "lighting/shadowMap/lightShadowMap.h"

class SingleLightShadowMap : public LightShadowMap
{
public:
   explicit SingleLightShadowMap(LightInfo* light) : LightShadowMap(light) {}

   void setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc) override;
   S32 getShadowType() const override;

protected:
   void _render(SceneGraph* sceneGraph, const SceneState* diffuseState) override;
};
