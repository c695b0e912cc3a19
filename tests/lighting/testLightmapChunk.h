// A lighting system's chunk for the scene lighting tests and the cache-file fuzz target: an interior's
// chunk under a type of its own, so that the relight's tests need no interiors.
#pragma once

#include "lighting/basic/blInteriorChunk.h"
#include "lighting/sceneLightingInterface.h"

struct TestLightmapChunk : public blInteriorChunk
{
   static constexpr U32 Type = 7;

   TestLightmapChunk() { mChunkType = Type; }
};

/// Reads the test chunk and nothing else; lights no objects.
class TestChunkReader : public SceneLightingInterface
{
public:
   SceneLighting::ObjectProxy* createObjectProxy(SceneObject*, SceneLighting::ObjectProxyList*) override
   {
      return nullptr;
   }
   PersistInfo::PersistChunk* createPersistChunk(U32 type) override
   {
      return type == TestLightmapChunk::Type ? new TestLightmapChunk : nullptr;
   }
   bool createPersistChunkFromProxy(SceneLighting::ObjectProxy*, PersistInfo::PersistChunk**) override { return false; }
   U32 getObjectTypeMask() override { return 0; }
};
