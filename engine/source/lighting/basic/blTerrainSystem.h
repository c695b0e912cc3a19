// blTerrainSystem: the basic lighting mode's lighting system for terrain blocks: their proxies and cache
// chunks, and the lightmap colour where a ray hit a terrain block.
//
// One process-wide instance, which the basic light manager registers with its set of systems.
#pragma once

#include "lighting/sceneLightingInterface.h"

class blTerrainSystem : public SceneLightingInterface
{
public:
   static blTerrainSystem* get();

   SceneLighting::ObjectProxy* createObjectProxy(SceneObject* object, SceneLighting::ObjectProxyList* proxies) override;
   PersistInfo::PersistChunk* createPersistChunk(U32 chunkType) override;
   bool createPersistChunkFromProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk) override;
   U32 getObjectTypeMask() override;
   U32 getSecondTypeMask() override { return 0; }
   U32 getThirdTypeMask() override { return 0; }
   bool processLoadedLighting(PersistInfo*, SceneLighting::ObjectProxyList*) override { return true; }
   /// Twice the lightmap texel under the hit, in all four channels; the lightmap repeats every block
   /// side from the block's position.
   bool getColorFromRayInfo(const RayInfo& rayInfo, ColorF& color) const override;
};
