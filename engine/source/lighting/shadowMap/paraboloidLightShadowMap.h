// ParaboloidLightShadowMap: the shadow map of a point light over the half space in front of it, bent
// into one square by the shadow material's paraboloid vertex transform. The atlas scale and offset tell
// the light shader where in the texture the half sits.
#pragma once

#include "lighting/shadowMap/lightShadowMap.h"
#include "math/mPoint2.h"

class ParaboloidLightShadowMap : public LightShadowMap
{
public:
   explicit ParaboloidLightShadowMap(LightInfo* light) : LightShadowMap(light) {}

   void setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc) override;
   S32 getShadowType() const override;

   const Point2F& getAtlasScale() const { return mShadowMapScale; }
   const Point2F& getAtlasOffset() const { return mShadowMapOffset; }

protected:
   void _render(SceneGraph* sceneGraph, const SceneState* diffuseState) override;

   Point2F mShadowMapScale = Point2F(1.0f, 1.0f);
   Point2F mShadowMapOffset = Point2F(0.0f, 0.0f);
};
