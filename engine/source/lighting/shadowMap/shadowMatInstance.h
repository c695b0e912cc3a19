// ShadowMatInstance: the depth-only version of a surface's material that the shadow passes draw with.
// Lightmapped surfaces cast into a map only when the map's scene state allows them (their shadows may be
// in the lightmap already); other surfaces only when the state draws other casters.
#pragma once

#include "materials/matInstance.h"

class ShadowMatInstance : public MatInstance
{
public:
   explicit ShadowMatInstance(Material& material);

   bool setupPass(const SceneState* state, const SceneDrawData& sgData) override;

   bool isLightmappedMaterial() const { return mLightmappedMaterial; }

private:
   bool mLightmappedMaterial;
};
