// The interior lighting system.
#include "lighting/basic/blInteriorSystem.h"

#include "console/console.h"
#include "gfx/bitmap/gBitmap.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"
#include "lighting/basic/blInteriorChunk.h"
#include "lighting/basic/blInteriorProxy.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
   // Read once when a relight begins and again when it completes; both reads fall back to false,
   // so an unset preference means lightmaps.
   const char* const VertexLightingPref = "$pref::Interior::VertexLighting";

   /// trunc(size x coordinate) clamped to [low, high], the upper bound applied first.
   bool texelOf(F32 coordinate, U32 size, F64 low, F64 high, F32& out)
   {
      // With size 256, a coordinate of 0.3 gives 76.8 and so texel 76; with limits 64 and 96, a
      // coordinate of 0.1 gives 25 and is raised to 64.
      const F64 texel = std::trunc(F64(size) * coordinate);
      // A NaN or infinite coordinate has no texel, so the caller gives up instead of sampling.
      if (!std::isfinite(texel))
         return false;
      out = F32(std::max(std::min(texel, high), low));
      return true;
   }
}

blInteriorSystem* blInteriorSystem::get()
{
   static blInteriorSystem system;
   return &system;
}

SceneLighting::ObjectProxy* blInteriorSystem::createObjectProxy(SceneObject* object, SceneLighting::ObjectProxyList*)
{
   return object && (object->getTypeMask() & InteriorObjectType) ? new blInteriorProxy(object) : nullptr;
}

PersistInfo::PersistChunk* blInteriorSystem::createPersistChunk(U32 chunkType)
{
   return chunkType == PersistInfo::PersistChunk::InteriorChunkType ? new blInteriorChunk : nullptr;
}

bool blInteriorSystem::createPersistChunkFromProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk)
{
   SceneObject* object = proxy ? proxy->getObject() : nullptr;
   // A proxy whose object is gone fails here too, and the caller's chunk pointer is then left
   // untouched.
   if (!object || !(object->getTypeMask() & InteriorObjectType))
      return false;
   *chunk = new blInteriorChunk;
   return true;
}

U32 blInteriorSystem::getObjectTypeMask()
{
   return InteriorObjectType;
}

U32 blInteriorSystem::getSecondTypeMask()
{
   return InteriorObjectType;
}

void blInteriorSystem::processLightingBegin()
{
   mVertexLighting = Con::getBoolVariable(VertexLightingPref, false);
}

void blInteriorSystem::processLightingCompleted(bool success)
{
   InteriorLMManager* manager = InteriorLMManager::get();
   // If the preference was switched while the relight ran, neither branch is taken, because the
   // mode remembered in processLightingBegin no longer matches the current one.
   if (!success || !manager || Con::getBoolVariable(VertexLightingPref, false) != mVertexLighting)
      return;
   if (mVertexLighting)
      manager->releaseAllInstanceTextures();
   else
      manager->recreateBaseTextures();
}

bool blInteriorSystem::getInteriorColorFromRayInfo(RayInfo rayInfo, ColorF& color) const
{
   const InteriorInstance* instance = dynamic_cast<const InteriorInstance*>(rayInfo.object);
   InteriorLMManager* manager = InteriorLMManager::get();
   const Interior* detail = instance ? instance->getDetailLevel(0) : nullptr;
   // The sign is tested before the conversion: a face of -1 would otherwise become 4294967295.
   if (!detail || !manager || rayInfo.face < 0 || U32(rayInfo.face) >= detail->getSurfaceCount())
      return false;
   const U32 face = U32(rayInfo.face);
   // Both per-face arrays are indexed below, and each has its own length, so each is checked apart
   // from the surface count.
   if (face >= detail->lightMapIndices.size() || face >= detail->lightMapTexGens.size())
      return false;
   const Interior::Surface& surface = detail->surfaces[face];
   const GBitmap* lightmap =
      manager->getBitmap(U32(detail->lightMapHandle), instance->getLMHandle(), detail->lightMapIndices[face]);
   if (!lightmap)
      return false;

   // Object space as the ray casts use it: the instance's scale divided out.
   Point3F point;
   instance->getWorldTransform().mulP(rayInfo.point, &point);
   const Point3F& scale = instance->getScale();
   // The next step divides by each scale component, so a flattened instance has no usable
   // object-space point.
   if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
      return false;
   point.convolveInverse(scale);

   // The two texgen planes turn the object-space point into lightmap coordinates, where 1.0 spans
   // the whole bitmap.
   const F32 s = detail->lightMapTexGens[face].sPlane.distToPlane(point);
   const F32 t = detail->lightMapTexGens[face].tPlane.distToPlane(point);
   // An empty dimension counts as one texel, which keeps the divisions at the end defined.
   const U32 width = lightmap->getWidth() ? lightmap->getWidth() : 1;
   const U32 height = lightmap->getHeight() ? lightmap->getHeight() : 1;
   F32 x, y;
   // The texel is held to the surface's own stretch of the shared lightmap: offset 64 and size 32
   // allow 64 to 96.
   if (!texelOf(s, width, surface.lmOffsetX, F64(surface.lmOffsetX) + surface.lmSizeX, x) ||
       !texelOf(t, height, surface.lmOffsetY, F64(surface.lmOffsetY) + surface.lmSizeY, y))
      return false;
   // Back to a fraction of the bitmap, so texel 76 of 256 samples at 0.296875; the colour is
   // written on this path only.
   color = lightmap->sampleTexel(x / F32(width), y / F32(height));
   return true;
}
