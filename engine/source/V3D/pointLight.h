// PointLight: a light that shines the same way in every direction out to its radius. The editor's scale
// handle sets the radius; its picture is a see-through sphere.
#pragma once

#include "V3D/lightBase.h"

class PointLight : public LightBase
{
   typedef LightBase Parent;

public:
   PointLight();

   void conformLights() override;
   void renderViz(SceneState* state) override;
   /// The radius becomes the mean of the three scale factors.
   void setScale(const Point3F& scale) override;

   F32 getRadius() const { return mRadius; }

   static void initPersistFields();
   DECLARE_CONOBJECT(PointLight);

protected:
   void packShape(U32 mask, BitStream* stream) override;
   void unpackShape(BitStream* stream) override;

   F32 mRadius = 5.0f;
};
