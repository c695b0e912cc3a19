// SpotLight: a light that shines in a cone along its forward axis (y) out to its range. The editor's
// scale handle sets the range (y) and the cone's base radius (x and z); its picture is a see-through cone.
#pragma once

#include "V3D/lightBase.h"

class SpotLight : public LightBase
{
   typedef LightBase Parent;

public:
   /// The shortest range, and the smallest base radius the scale handle gives.
   static constexpr F32 MinRange = 0.05f;
   /// The narrowest outer cone, in degrees.
   static constexpr F32 MinOuterAngle = 0.01f;

   SpotLight();

   /// Clamps the range and the angles (the fields keep the clamped values) and shapes the light.
   void conformLights() override;
   void renderViz(SceneState* state) override;
   void setScale(const Point3F& scale) override;

   F32 getRange() const { return mRange; }
   F32 getInnerAngle() const { return mInnerConeAngle; }
   F32 getOuterAngle() const { return mOuterConeAngle; }

   static void initPersistFields();
   DECLARE_CONOBJECT(SpotLight);

protected:
   void packShape(U32 mask, BitStream* stream) override;
   void unpackShape(BitStream* stream) override;

   F32 mRange = 10.0f;
   F32 mInnerConeAngle = 40.0f;
   F32 mOuterConeAngle = 45.0f;
};
