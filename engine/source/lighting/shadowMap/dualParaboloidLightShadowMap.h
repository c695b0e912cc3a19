// DualParaboloidLightShadowMap: the shadow map of a point light as two paraboloid halves side by side in
// one texture twice as wide as it is high, the front half on the left. The halves are drawn in one pass
// (the shadow material places each vertex in its half) or in two.
#pragma once

#include "lighting/shadowMap/paraboloidLightShadowMap.h"

class DualParaboloidLightShadowMap : public ParaboloidLightShadowMap
{
public:
   explicit DualParaboloidLightShadowMap(LightInfo* light) : ParaboloidLightShadowMap(light) {}

   /// Binds the atlas; the sampler handle is left to the light shader.
   bool setTextureStage(const SceneDrawData& sceneData, U32 textureType, U32 stage,
                        GFXShaderConstBuffer* constBuffer, GFXShaderConstHandle* handle) override;

protected:
   void _render(SceneGraph* sceneGraph, const SceneState* diffuseState) override;
};
