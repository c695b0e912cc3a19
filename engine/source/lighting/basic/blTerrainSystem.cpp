// The terrain lighting system.
#include "lighting/basic/blTerrainSystem.h"

#include "gfx/bitmap/gBitmap.h"
#include "lighting/basic/blTerrainChunk.h"
#include "lighting/basic/blTerrainProxy.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "terrain/terrData.h"

#include <cmath>

namespace
{
   /// The value less its whole part (toward zero).
   F32 fraction(F32 value)
   {
      // 2.75 gives 0.75, and the sign is kept, so -0.25 stays -0.25.
      return value - std::trunc(value);
   }
}

blTerrainSystem* blTerrainSystem::get()
{
   static blTerrainSystem system;
   return &system;
}

SceneLighting::ObjectProxy* blTerrainSystem::createObjectProxy(SceneObject* object, SceneLighting::ObjectProxyList*)
{
   return object && (object->getTypeMask() & TerrainObjectType) ? new blTerrainProxy(object) : nullptr;
}

PersistInfo::PersistChunk* blTerrainSystem::createPersistChunk(U32 chunkType)
{
   return chunkType == PersistInfo::PersistChunk::TerrainChunkType ? new blTerrainChunk : nullptr;
}

bool blTerrainSystem::createPersistChunkFromProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk)
{
   // The cast also fails for a null proxy; the caller's chunk pointer is then left as it was.
   if (!dynamic_cast<blTerrainProxy*>(proxy))
      return false;
   *chunk = new blTerrainChunk;
   return true;
}

U32 blTerrainSystem::getObjectTypeMask()
{
   return TerrainObjectType;
}

bool blTerrainSystem::getColorFromRayInfo(const RayInfo& rayInfo, ColorF& color) const
{
   const TerrainBlock* block = dynamic_cast<const TerrainBlock*>(rayInfo.object);
   if (!block || !block->getLightMap())
      return false;
   // The block's side in world units.
   const F32 size = F32(block->getFileGridSize()) * block->getSquareSize();
   // Written as a negated comparison so that a NaN size is turned away along with zero, before the
   // divisions below.
   if (!(size > 0.0f))
      return false;
   const Point3F position = block->getPosition();
   // For a block at x = -1024 with a side of 2048, a hit at x = 512 gives 1536 / 2048 = 0.75, and
   // one at x = 2560 gives 1.75, which wraps to the same 0.75.
   const F32 u = fraction((rayInfo.point.x - position.x) / size);
   const F32 v = fraction((rayInfo.point.y - position.y) / size);
   const ColorF sample = block->getLightMap()->sampleTexel(u, v);
   // The doubled channels are not clamped, so a sample of 0.6 is returned as 1.2.
   color.set(sample.red * 2.0f, sample.green * 2.0f, sample.blue * 2.0f, sample.alpha * 2.0f);
   return true;
}
