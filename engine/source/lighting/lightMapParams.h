// LightMapParams: how a light takes part in baked lightmaps. The advanced light manager attaches it to
// every light and publishes its fields as the light objects' persistent fields "representedInLightmap",
// "shadowDarkenColor" and "includeLightmappedGeometryInShadow".
#pragma once

#include "lighting/lightInfo.h"

class LightMapParams : public LightInfoEx
{
public:
   static const LightInfoExType Type;

   const LightInfoExType& getType() const override { return Type; }
   /// Lightmap settings are not copied between lights.
   void set(const LightInfoEx* other) override {}
   /// Two flags, then the colour as four bytes.
   void packUpdate(BitStream* stream) const override;
   /// The colour's alpha comes back as -1: the four bytes cannot carry it.
   void unpackUpdate(BitStream* stream) override;

   bool representedInLightmap = false;
   ColorF shadowDarkenColor = ColorF(0.0f, 0.0f, 0.0f, -1.0f);
   bool includeLightmappedGeometryInShadow = false;
};
