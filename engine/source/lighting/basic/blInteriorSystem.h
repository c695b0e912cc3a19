// blInteriorSystem: the basic lighting mode's lighting system for interior instances: their proxies and
// cache chunks, keeping the interior lightmap textures in step with the vertex-lighting preference, and
// the lightmap colour where a ray hit an interior.
//
// One process-wide instance, which the basic light manager registers with its set of systems.
#pragma once

#include "lighting/sceneLightingInterface.h"

class blInteriorSystem : public SceneLightingInterface
{
public:
   static blInteriorSystem* get();

   SceneLighting::ObjectProxy* createObjectProxy(SceneObject* object, SceneLighting::ObjectProxyList* proxies) override;
   PersistInfo::PersistChunk* createPersistChunk(U32 chunkType) override;
   bool createPersistChunkFromProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk) override;
   U32 getObjectTypeMask() override;
   U32 getSecondTypeMask() override;
   U32 getThirdTypeMask() override { return 0; }
   bool processLoadedLighting(PersistInfo*, SceneLighting::ObjectProxyList*) override { return true; }
   /// Remembers the vertex-lighting preference the relight starts with.
   void processLightingBegin() override;
   /// After a successful relight under an unchanged preference: the base lightmap textures are made again
   /// (lightmaps in use) or every instance's lightmap textures are released (vertex lighting).
   void processLightingCompleted(bool success) override;
   bool getColorFromRayInfo(const RayInfo&, ColorF&) const override { return false; }
   /// The colour of the normal-state lightmap of detail 0 at an interior hit (face = surface index).
   virtual bool getInteriorColorFromRayInfo(RayInfo rayInfo, ColorF& color) const;

private:
   bool mVertexLighting = false;
};
