// CubeLightShadowMap: the shadow map of a point light as a cube texture, one 90-degree view per face.
#pragma once

#include "lighting/shadowMap/lightShadowMap.h"

class CubeLightShadowMap : public LightShadowMap
{
public:
   explicit CubeLightShadowMap(LightInfo* light) : LightShadowMap(light) {}

   bool hasShadowTex() const override { return !mCubemap.isNull(); }
   /// Binds the cube texture.
   bool setTextureStage(const SceneDrawData& sceneData, U32 textureType, U32 stage,
                        GFXShaderConstBuffer* constBuffer, GFXShaderConstHandle* handle) override;
   void setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc) override;
   S32 getShadowType() const override;
   void releaseTextures() override;

   GFXCubemap* getCubemap() const { return mCubemap; }

protected:
   void _render(SceneGraph* sceneGraph, const SceneState* diffuseState) override;

   GFXCubemapHandle mCubemap;
};
