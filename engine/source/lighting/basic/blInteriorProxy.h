// blInteriorProxy: an interior instance in the offline relight. It bakes directional lights into the
// instance's lightmaps with area-exact shadows: every surface that faces the light casts a shadow
// volume into a shadow-volume BSP (other interiors' lowest detail as occluders, then this interior's
// detail being lit), and each lightmap texel is lit by the part of its quad that no volume covers.
#pragma once

#include "lighting/sceneLighting.h"
#include "lighting/shadowVolumeBSP.h"

class GBitmap;
class Interior;
class InteriorInstance;

class blInteriorProxy : public SceneLighting::ObjectProxy
{
   typedef SceneLighting::ObjectProxy Parent;

public:
   explicit blInteriorProxy(SceneObject* object);

   /// The interior instance, or null when the object is gone (or is not one).
   InteriorInstance* getInstance() const;

   bool loadResources() override;
   /// Starts the instance lightmaps from the interior's base lightmaps: the relight adds its light onto
   /// them, so that a second relight, or one after a cache load that failed part way, lights them once.
   void processLightingStart() override;
   bool preLight(LightInfo* light) override;
   void light(LightInfo* light) override;
   void postLight(bool lastLight) override {}
   U32 getResourceCRC() override;
   bool setPersistInfo(PersistInfo::PersistChunk* chunk) override;
   bool getPersistInfo(PersistInfo::PersistChunk* chunk) override;
   bool supportsShadowVolume() override { return true; }
   /// Level -1 adds the lowest detail's surfaces that face the light as an occluder's; any other level
   /// adds that detail's as this interior's own lit surfaces (with records), and gives the surfaces
   /// facing away the light's ambient colour.
   void addToShadowVolume(ShadowVolumeBSP* bsp, LightInfo* light, S32 level) override;

   /// The surface as a world-space polygon casting its shadow volume; null when the surface's data is
   /// out of range. With asSelf the polygon gets the surface's record.
   ShadowVolumeBSP::SVPoly* buildSurfacePoly(ShadowVolumeBSP* bsp, U32 detail, U32 surfaceIndex, LightInfo* light,
                                             bool asSelf);

private:
   void lightSurface(ShadowVolumeBSP* bsp, const Interior* detail, const ShadowVolumeBSP::SurfaceInfo* record,
                     LightInfo* light);
};
