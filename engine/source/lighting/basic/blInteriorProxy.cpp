// Interior lighting: shadow volumes of the surfaces that face a directional light, and the lightmap
// texels lit by the part of each texel the volumes leave uncovered.
#include "lighting/basic/blInteriorProxy.h"

#include "console/console.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"
#include "lighting/basic/blInteriorChunk.h"
#include "lighting/lightInfo.h"
#include "math/mMathFn.h"
#include "math/mMathRoutines.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
   /// Below this a surface faces the light (D = normal . light direction).
   constexpr F32 FacingLight = -0.01f;

   /// The lightmaps a surface's light goes to: its normal one and, for a detail with an alarm state,
   /// its alarm one when that is another.
   struct SurfaceLightmaps
   {
      // Filled from the front, so maps[0] is valid whenever count is above 0, though it may be the
      // alarm lightmap if the normal one is missing.
      GBitmap* maps[2] = {nullptr, nullptr};
      U32 count = 0;
   };

   /// A surface's texel rectangle with its border, in texels of its lightmap.
   struct TexelRect
   {
      // Signed and 64 bits wide: the border can push the start below 0, and start plus size must
      // not wrap.
      S64 x0, y0, cols, rows;
   };

   // A count of 0 tells the caller that there is nothing to light, be it for want of a manager, an
   // index or a bitmap.
   SurfaceLightmaps surfaceLightmaps(const InteriorInstance* instance, const Interior* detail, U32 surfaceIndex)
   {
      SurfaceLightmaps out;
      InteriorLMManager* manager = InteriorLMManager::get();
      if (!manager || surfaceIndex >= detail->lightMapIndices.size())
         return out;
      const U32 id = U32(detail->lightMapHandle);
      const U32 normalIndex = detail->lightMapIndices[surfaceIndex];
      if (GBitmap* normal = manager->getBitmap(id, instance->getLMHandle(), normalIndex))
         out.maps[out.count++] = normal;
      if (detail->alarmLit && surfaceIndex < detail->alarmLightMapIndices.size())
      {
         const U32 alarmIndex = detail->alarmLightMapIndices[surfaceIndex];
         // When both states share one lightmap, listing it twice would add the light twice.
         if (alarmIndex != normalIndex)
            if (GBitmap* alarm = manager->getBitmap(id, instance->getLMHandle(), alarmIndex))
               out.maps[out.count++] = alarm;
      }
      return out;
   }

   TexelRect texelRect(const Interior* detail, const Interior::Surface& surface)
   {
      // The border is added on both sides: offset 10, size 4 and border 2 give a start of 8 and a
      // length of 8.
      const S64 border = detail->lightMapBorderSize;
      return {S64(surface.lmOffsetX) - border, S64(surface.lmOffsetY) - border, S64(surface.lmSizeX) + 2 * border,
              S64(surface.lmSizeY) + 2 * border};
   }

   /// The surface's plane in world space; reverse turns it the other way. False when its index is bad.
   bool worldSurfacePlane(const InteriorInstance* instance, const Interior* detail, const Interior::Surface& surface,
                          bool reverse, PlaneF& out)
   {
      PlaneF plane;
      if (!detail->getSurfacePlane(surface, plane))
         return false;
      // Turned in object space, before the transform; out stays untouched when the plane index is
      // bad.
      if (reverse)
         plane.invert();
      gMathRoutines.transformPlane(instance->getTransform(), instance->getScale(), plane, out);
      return true;
   }

   F32 clamp01(F32 v)
   {
      return mClampF(v, 0.0f, 1.0f);
   }

   U8 toByte(F32 v)
   {
      // Clamping first keeps the conversion in range, and the added half rounds to nearest: 0.5
      // becomes 127.5 + 0.5 = 128, while 1.0 becomes 255.5 and is cut to 255.
      return U8(clamp01(v) * 255.0f + 0.5f);
   }

   ColorI toColorI(const ColorF& color)
   {
      return ColorI(toByte(color.red), toByte(color.green), toByte(color.blue), toByte(color.alpha));
   }

   /// colour x scale + ambient, each channel clamped, as bytes.
   ColorI litColor(const ColorF& color, F32 scale, const ColorF& ambient)
   {
      // The clamp comes after the sum: colour 0.8 at scale 0.5 with ambient 0.2 gives 0.6, stored
      // as 153.
      return toColorI(ColorF(color.red * scale + ambient.red, color.green * scale + ambient.green,
                             color.blue * scale + ambient.blue, color.alpha * scale + ambient.alpha));
   }

   /// Formats GBitmap::combine adds and subtracts.
   bool combinable(const GBitmap* bitmap)
   {
      const GFXFormat format = bitmap->getFormat();
      return format == GFXFormatR8G8B8 || format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8;
   }

   /// Adds the colour to one texel, each colour channel saturating at 255; alpha becomes opaque.
   void addTexel(GBitmap* map, S64 x, S64 y, const ColorI& color)
   {
      if (x < 0 || y < 0 || x >= S64(map->getWidth()) || y >= S64(map->getHeight()) || map->getBytesPerPixel() < 3)
         return;
      U8* texel = map->getAddress(S32(x), S32(y));
      const U8 add[3] = {color.red, color.green, color.blue};
      // The sum is made as an int, so 200 + 100 is 300 and saturates to 255 instead of wrapping to
      // 44.
      for (U32 c = 0; c < 3; ++c)
         texel[c] = U8(getMin(255, texel[c] + add[c]));
      if (map->getBytesPerPixel() >= 4)
         texel[3] = 255;
   }

   /// The part of the rectangle that lies on the lightmap, so that a surface placed partly off its
   /// lightmap (interior files are outside input) costs nothing for the texels that cannot be written.
   bool clipToMap(const TexelRect& rect, const GBitmap* map, S64& xBegin, S64& xEnd, S64& yBegin, S64& yEnd)
   {
      // The ends are exclusive. A start of -2 with 8 columns on a lightmap 256 wide gives the
      // range 0 to 6. A rectangle wholly off the lightmap returns false.
      xBegin = getMax<S64>(rect.x0, 0);
      yBegin = getMax<S64>(rect.y0, 0);
      xEnd = getMin<S64>(rect.x0 + rect.cols, map->getWidth());
      yEnd = getMin<S64>(rect.y0 + rect.rows, map->getHeight());
      return xBegin < xEnd && yBegin < yEnd;
   }

   void addToRect(const SurfaceLightmaps& maps, const TexelRect& rect, const ColorI& color)
   {
      // Each lightmap is clipped by its own size, and one that the rectangle misses does not stop
      // the next.
      for (U32 m = 0; m < maps.count; ++m)
      {
         S64 xBegin, xEnd, yBegin, yEnd;
         if (!clipToMap(rect, maps.maps[m], xBegin, xEnd, yBegin, yEnd))
            continue;
         for (S64 y = yBegin; y < yEnd; ++y)
            for (S64 x = xBegin; x < xEnd; ++x)
               addTexel(maps.maps[m], x, y, color);
      }
   }

   /// The surface's texels as quads in world space: the corner of its first texel and one texel's step
   /// across (sRun) and down (tRun).
   struct TexelGrid
   {
      Point3F start;
      Point3F sRun;
      Point3F tRun;
      // Area of the parallelogram spanned by sRun and tRun in world space; lightSurface divides
      // the lit area by it.
      F32 texelArea;
   };

   bool finitePoint(const Point3F& p)
   {
      return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
   }

   /// One step along `along` on the plane: 1 on that axis, 0 on `zeroed` and on w what keeps the point on
   /// the plane.
   Point3F planeRun(const Point3F& normal, U32 along, U32 zeroed, U32 w)
   {
      // With one component dropped, the normal lies in the plane of the other two axes, and the
      // slope comes out as -n[along] / n[w]. For n[along] 0.6 and n[w] 0.8 the tangent is 0.75, so
      // the slope is -0.75, and 0.6 * 1 + 0.8 * -0.75 = 0 keeps the step on the plane.
      Point3F n = normal;
      n[zeroed] = 0.0f;
      n.normalize();
      // Rounding in normalize can leave a value just beyond 1, for which the arc cosine is not a
      // number.
      const F32 c = mClampF(n[w], -1.0f, 1.0f);
      F32 slope = mTan(mAcos(c));
      if (!(n[along] < 0.0f))
         slope = -slope;
      Point3F run(0.0f, 0.0f, 0.0f);
      run[along] = 1.0f;
      run[w] = slope;
      return run;
   }

   /// Builds the grid from the texgen planes; false when they give none (no axis free of both planes,
   /// a plane without an axis of its own, or a surface plane without a component on the free axis).
   bool buildTexelGrid(const InteriorInstance* instance, const Interior::TexGen& texGen, const PlaneF& objectPlane,
                       const TexelRect& rect, U32 lightmapWidth, TexelGrid& grid)
   {
      const PlaneF& s = texGen.sPlane;
      const PlaneF& t = texGen.tPlane;
      // w is the axis that neither texgen plane uses, b the first one s uses and a the first one t
      // uses. With s along x and t along y, b is 0, a is 1 and w is 2.
      S32 w = -1, b = -1, a = -1;
      for (U32 axis = 0; axis < 3; ++axis)
         if (w < 0 && s[axis] == 0.0f && t[axis] == 0.0f)
            w = S32(axis);
      for (U32 axis = 0; axis < 3; ++axis)
      {
         if (b < 0 && s[axis] != 0.0f)
            b = S32(axis);
         if (a < 0 && t[axis] != 0.0f)
            a = S32(axis);
      }
      // The three axes must be distinct, and the divisions below need s[b], t[a] and
      // objectPlane[w] to be nonzero. A surface parallel to axis w fails the last test.
      if (w < 0 || a < 0 || b < 0 || a == b || objectPlane[w] == 0.0f)
         return false;

      const F32 width = F32(lightmapWidth ? lightmapWidth : 1);
      // Distance along axis b that one texel covers: for a width of 256 and s[b] of 0.125 it is
      // 1/32 of a unit.
      const F32 step = 1.0f / (width * s[b]);
      Point3F start;
      start[b] = (F32(rect.x0) / width - s.d) / s[b];
      start[a] = (F32(rect.y0) * step * t[a] - t.d) / t[a];
      // Solves the surface's plane equation for the remaining coordinate, which puts the start
      // point on the surface.
      start[w] = -(objectPlane[a] * start[a] + objectPlane[b] * start[b] + objectPlane.d) / objectPlane[w];
      start.convolve(instance->getScale());
      instance->getTransform().mulP(start, &grid.start);

      // The runs are object-space steps too: scaled before they turn with the instance, as the start
      // point is, so that the quads stay on the surface of a scaled and rotated instance.
      Point3F sRun = planeRun(objectPlane, b, a, w) * step;
      Point3F tRun = planeRun(objectPlane, a, b, w) * step;
      sRun.convolve(instance->getScale());
      tRun.convolve(instance->getScale());
      // mulV turns a direction without moving it; the translation belongs to the start point
      // alone, which went through mulP.
      instance->getTransform().mulV(sRun, &grid.sRun);
      instance->getTransform().mulV(tRun, &grid.tRun);
      grid.texelArea = mCross(grid.sRun, grid.tRun).len();
      // Tiny texgen components can make the divisions overflow, so the results are tested here. A
      // zero area is refused because it becomes a divisor in lightSurface.
      return finitePoint(grid.start) && finitePoint(grid.sRun) && finitePoint(grid.tRun) &&
             std::isfinite(grid.texelArea) && grid.texelArea > 0.0f;
   }
}

blInteriorProxy::blInteriorProxy(SceneObject* object) : Parent(object)
{
}

InteriorInstance* blInteriorProxy::getInstance() const
{
   return dynamic_cast<InteriorInstance*>(getObject());
}

bool blInteriorProxy::loadResources()
{
   InteriorInstance* instance = getInstance();
   return instance && instance->isResourceLoaded();
}

void blInteriorProxy::processLightingStart()
{
   InteriorInstance* instance = getInstance();
   InteriorLMManager* manager = InteriorLMManager::get();
   if (!instance || !manager)
      return;
   for (U32 d = 0; d < instance->getNumDetailLevels(); ++d)
   {
      const Interior* detail = instance->getDetailLevel(d);
      const U32 id = detail ? U32(detail->lightMapHandle) : 0;
      const U32 count = detail ? manager->getLightMapCount(id, instance->getLMHandle()) : 0;
      for (U32 j = 0; j < count; ++j)
      {
         GBitmap* inst = manager->getBitmap(id, instance->getLMHandle(), j);
         // Instance handle 0 selects the interior's base lightmaps, here as in getPersistInfo and
         // setPersistInfo.
         const GBitmap* base = manager->getBitmap(id, 0, j);
         // The copy is raw bytes, so format and size must agree. When both lookups give the same
         // bitmap there is nothing to restore, and memcpy must not be given overlapping memory.
         if (inst && base && inst != base && inst->getFormat() == base->getFormat() &&
             inst->getByteSize() == base->getByteSize())
            std::memcpy(inst->getWritableBits(), base->getBits(), base->getByteSize());
      }
   }
}

bool blInteriorProxy::preLight(LightInfo* light)
{
   return getObject() && light && light->type == LightInfo::Vector;
}

U32 blInteriorProxy::getResourceCRC()
{
   InteriorInstance* instance = getInstance();
   return instance ? instance->getCRC() : 0;
}

// Works in two stages. The other interiors of the pass go into the BSP once and stay there as
// occluders; then each detail level in turn puts in its own surfaces, and the records this makes
// are lit one by one. Reading the records before addToShadowVolume has run for the detail would
// light the wrong surfaces or none.
void blInteriorProxy::light(LightInfo* light)
{
   InteriorInstance* instance = getInstance();
   if (!instance || !light || light->type != LightInfo::Vector)
      return;

   const U32 start = SceneLighting::getTickCount();
   ShadowVolumeBSP bsp;

   // The other interiors of the pass shadow this one with their lowest detail.
   if (SceneLighting* relight = SceneLighting::getRelightInProgress())
      for (SceneLighting::ObjectProxy* other : relight->getPassList())
         if (other != this && other->getObject() && other->supportsShadowVolume())
            other->addToShadowVolume(&bsp, light, -1);

   InteriorLMManager* manager = InteriorLMManager::get();
   for (U32 d = 0; d < instance->getNumDetailLevels(); ++d)
   {
      const Interior* detail = instance->getDetailLevel(d);
      if (!detail)
         continue;
      // Done before any texel of this detail changes, as both addToShadowVolume and lightSurface
      // write to the bitmaps.
      if (manager)
         manager->releaseTextures(U32(detail->lightMapHandle), instance->getLMHandle());
      // The previous detail's surfaces must go before the next detail's come in, or the levels of
      // one interior would shadow each other.
      bsp.removeLastInterior();
      // Besides filling the BSP and the records, this call already gives the surfaces facing away
      // their ambient light.
      addToShadowVolume(&bsp, light, S32(d));
      for (const ShadowVolumeBSP::SurfaceInfo* record : bsp.getSurfaces())
         lightSurface(&bsp, detail, record, light);
   }

   Con::printf("    = interior lit in %3.3f seconds", F32(SceneLighting::getTickCount() - start) / 1000.0f);
}

// Lights one recorded surface in one of two ways: a single colour over the whole rectangle when
// nothing shadows it or no texel grid can be built, or else a colour for each texel from the part
// of its quad left uncovered.
void blInteriorProxy::lightSurface(ShadowVolumeBSP* bsp, const Interior* detail,
                                   const ShadowVolumeBSP::SurfaceInfo* record, LightInfo* light)
{
   InteriorInstance* instance = getInstance();
   if (record->surfaceIndex >= detail->getSurfaceCount())
      return;
   const Interior::Surface& surface = detail->surfaces[record->surfaceIndex];
   PlaneF plane;
   if (!worldSurfacePlane(instance, detail, surface, false, plane))
      return;

   // The direction is negated so that a surface facing the light gets a positive value: light
   // going (0, 0, -1) onto a normal of (0, 0, 1) gives 1. Records from addToShadowVolume passed
   // the FacingLight test, so the value is about 0.01 or more.
   F32 dot = mDot(plane.getNormal(), -light->getDirection());
   ColorF ambient = light->ambient;
   // With pixel shaders the shader adds the angle term and the ambient colour itself.
   if (GFXDevice::devicePresent() && GFX->getPixelShaderVersion() > 0.0f)
   {
      dot = 1.0f;
      ambient.set(0.0f, 0.0f, 0.0f, 1.0f);
   }

   const SurfaceLightmaps maps = surfaceLightmaps(instance, detail, record->surfaceIndex);
   if (maps.count == 0)
      return;
   const TexelRect rect = texelRect(detail, surface);
   // No volume reaches this surface, so each texel would get the same colour and the per-texel
   // clipping can be skipped.
   if (record->shadowing.empty())
   {
      addToRect(maps, rect, litColor(light->color, dot, ambient));
      return;
   }

   PlaneF objectPlane;
   TexelGrid grid;
   // The result needs no test: worldSurfacePlane above has already succeeded with the same
   // surface, and it fails whenever this lookup does.
   detail->getSurfacePlane(surface, objectPlane);
   // The index test must stay in front, since it guards the array access in the second operand.
   if (record->surfaceIndex >= detail->lightMapTexGens.size() ||
       !buildTexelGrid(instance, detail->lightMapTexGens[record->surfaceIndex], objectPlane, rect,
                       maps.maps[0]->getWidth(), grid))
   {
      Con::warnf("blInteriorProxy - surface %u has lightmap planes that give no texel grid; lit without shadows",
                 record->surfaceIndex);
      addToRect(maps, rect, litColor(light->color, dot, ambient));
      return;
   }

   // Every lightmap of a surface has the surface at the same place: the first one bounds the texels.
   S64 xBegin, xEnd, yBegin, yEnd;
   if (!clipToMap(rect, maps.maps[0], xBegin, xEnd, yBegin, yEnd))
      return;
   const PlaneF& bspPlane = bsp->getPlane(record->planeIndex);
   for (S64 y = yBegin; y < yEnd; ++y)
      for (S64 x = xBegin; x < xEnd; ++x)
      {
         // Counted from the unclipped corner of the rectangle, where the grid starts. With x0 at
         // -2 the first texel written is x = 0, two runs away from the start; counting from xBegin
         // would shift the shadows.
         const Point3F corner = grid.start + grid.sRun * F32(x - rect.x0) + grid.tRun * F32(y - rect.y0);
         ShadowVolumeBSP::SVPoly* quad = bsp->allocPoly();
         // The corners go around the quad in order; swapping the last two would make it cross
         // itself and spoil its area.
         bsp->addPoint(quad, corner);
         bsp->addPoint(quad, corner + grid.sRun);
         bsp->addPoint(quad, corner + grid.sRun + grid.tRun);
         bsp->addPoint(quad, corner + grid.tRun);
         quad->plane = bspPlane;
         // A texel with three quarters of its quad uncovered has a coverage of 0.75; with a dot of
         // 0.8 the light's colour is scaled by 0.6. The clamp absorbs rounding in the clipped
         // area.
         const F32 coverage = clamp01(bsp->getLitArea(quad, record) / grid.texelArea);
         // Coverage scales only the light's colour, so a fully shadowed texel still receives the
         // ambient part.
         const ColorI color = litColor(light->color, coverage * dot, ambient);
         for (U32 m = 0; m < maps.count; ++m)
            addTexel(maps.maps[m], x, y, color);
      }
}

// Walks the surfaces through the zones' lists and sorts them by which way they face. Only those
// facing the light become shadow volumes; those facing away are left out of the BSP. An occluder
// call writes to no lightmap.
void blInteriorProxy::addToShadowVolume(ShadowVolumeBSP* bsp, LightInfo* light, S32 level)
{
   InteriorInstance* instance = getInstance();
   if (!bsp || !light || light->type != LightInfo::Vector || !instance || instance->getNumDetailLevels() == 0)
      return;
   const bool asSelf = level >= 0;
   // The last detail level serves as the lowest one.
   const U32 detailIndex = asSelf ? U32(level) : instance->getNumDetailLevels() - 1;
   const Interior* detail = instance->getDetailLevel(detailIndex);
   if (!detail)
      return;

   const Point3F lightDir = light->getDirection();
   // For the surfaces facing away: they get no record, so lightSurface never reaches them and this
   // is the only light they receive.
   const ColorI ambient = toColorI(light->ambient);
   // Several zones may list the same surface. Without this mark it would cast its volume twice, or
   // have the ambient colour added twice.
   std::vector<bool> visited(detail->getSurfaceCount(), false);
   for (const Interior::Zone& zone : detail->zones)
      for (U64 k = zone.surfaceStart; k < U64(zone.surfaceStart) + zone.surfaceCount; ++k)
      {
         // The zone's range comes from the interior's data and may run past the list; the 64-bit
         // index keeps start plus count from wrapping back into range.
         if (k >= detail->zoneSurfaces.size())
            break;
         const U32 surfaceIndex = detail->zoneSurfaces[U32(k)];
         if (surfaceIndex >= visited.size() || visited[surfaceIndex])
            continue;
         visited[surfaceIndex] = true;
         const Interior::Surface& surface = detail->surfaces[surfaceIndex];
         // Surfaces without this flag neither cast a shadow nor receive any of the light.
         if (!(surface.flags & Interior::SurfaceOutsideVisible))
            continue;
         PlaneF plane;
         if (!worldSurfacePlane(instance, detail, surface, false, plane))
            continue;
         // Light going (0, 0, -1) gives a floor with normal (0, 0, 1) the value -1, so it faces
         // the light. A wall edge-on to the light gives 0 and counts as facing away, as its volume
         // would have no width.
         if (mDot(plane.getNormal(), lightDir) <= FacingLight)
         {
            if (ShadowVolumeBSP::SVPoly* poly = buildSurfacePoly(bsp, detailIndex, surfaceIndex, light, asSelf))
               bsp->insertPoly(bsp->getRootSlot(), poly);
         }
         else if (asSelf)
            addToRect(surfaceLightmaps(instance, detail, surfaceIndex), texelRect(detail, surface), ambient);
      }
}

ShadowVolumeBSP::SVPoly* blInteriorProxy::buildSurfacePoly(ShadowVolumeBSP* bsp, U32 detailIndex, U32 surfaceIndex,
                                                           LightInfo* light, bool asSelf)
{
   InteriorInstance* instance = getInstance();
   const Interior* detail = instance ? instance->getDetailLevel(detailIndex) : nullptr;
   if (!bsp || !light || !detail || surfaceIndex >= detail->getSurfaceCount())
      return nullptr;
   const Interior::Surface& surface = detail->surfaces[surfaceIndex];
   // Tested before getSurfacePolygon is asked for the winding; the sum is made in 64 bits so that
   // a huge start cannot wrap around and pass.
   if (U64(surface.windingStart) + surface.windingCount > detail->windings.size())
      return nullptr;

   U32 polygon[32];
   U32 count = 0;
   detail->getSurfacePolygon(surfaceIndex, polygon, count);
   ShadowVolumeBSP::SVPoly* poly = bsp->allocPoly();
   for (U32 j = 0; j < count; ++j)
   {
      const U32 pointIndex = polygon[j];
      if (pointIndex >= detail->points.size())
      {
         // A polygon given up half built goes back to the BSP it came from; the same holds for the
         // failure below.
         bsp->freePoly(poly);
         return nullptr;
      }
      Point3F point = detail->points[pointIndex];
      // Scale first, then the transform, the same order as in buildTexelGrid, so that the polygon
      // and the texel quads lie on the same surface.
      point.convolve(instance->getScale());
      instance->getTransform().mulP(point);
      bsp->addPoint(poly, point);
   }
   // A caster's plane faces away from the light, the opposite way of the surface.
   if (!worldSurfacePlane(instance, detail, surface, true, poly->plane))
   {
      bsp->freePoly(poly);
      return nullptr;
   }

   // Comes last because the volume is built from the polygon's finished points and plane.
   bsp->buildPolyVolume(poly, light->type, light->transform);
   // Occluders get no record, so the loop over the records in light stays with this interior's own
   // surfaces.
   if (asSelf)
      bsp->addSurfaceInfo(poly, surfaceIndex);
   return poly;
}

//-----------------------------------------------------------------------------
// The cache chunk: the difference of each instance lightmap from its base lightmap

bool blInteriorProxy::getPersistInfo(PersistInfo::PersistChunk* chunk)
{
   auto* interiorChunk = dynamic_cast<blInteriorChunk*>(chunk);
   if (!Parent::getPersistInfo(chunk) || !interiorChunk)
      return false;
   InteriorInstance* instance = getInstance();
   if (!instance)
      return false;

   // A chunk that was filled before must not keep its old entries, as the counts would no longer
   // match the lists.
   interiorChunk->detailCounts.clear();
   interiorChunk->indices.clear();
   interiorChunk->images.clear();
   InteriorLMManager* manager = InteriorLMManager::get();
   for (U32 d = 0; d < instance->getNumDetailLevels(); ++d)
   {
      const Interior* detail = instance->getDetailLevel(d);
      // Counts the images stored, not the lightmaps looked at. If lightmap 1 of three is skipped,
      // the indices are 0 and 2 and the count is 2.
      U32 images = 0;
      const U32 id = detail ? U32(detail->lightMapHandle) : 0;
      const U32 count = manager && detail ? manager->getLightMapCount(id, instance->getLMHandle()) : 0;
      for (U32 j = 0; j < count; ++j)
      {
         const GBitmap* inst = manager->getBitmap(id, instance->getLMHandle(), j);
         const GBitmap* base = manager->getBitmap(id, 0, j);
         if (!inst || !base)
            continue;
         auto image = std::make_unique<GBitmap>(base->getWidth(), base->getHeight(), false, GFXFormatR8G8B8);
         // Instance minus base: a channel lit from 100 to 140 is stored as 40.
         if (!image->combine(inst, base, GFXTOPSubtract))
            continue;
         if (image->getFormat() != GFXFormatR8G8B8 && !image->setFormat(GFXFormatR8G8B8))
            continue;
         interiorChunk->indices.push_back(j);
         interiorChunk->images.push_back(std::move(image));
         ++images;
      }
      // Pushed even for a detail without lightmaps, since setPersistInfo wants exactly one count
      // per detail level.
      interiorChunk->detailCounts.push_back(images);
   }
   return true;
}

bool blInteriorProxy::setPersistInfo(PersistInfo::PersistChunk* chunk)
{
   auto* interiorChunk = dynamic_cast<blInteriorChunk*>(chunk);
   if (!Parent::setPersistInfo(chunk) || !interiorChunk)
      return false;
   InteriorInstance* instance = getInstance();
   InteriorLMManager* manager = InteriorLMManager::get();
   if (!instance || !manager || interiorChunk->detailCounts.size() != instance->getNumDetailLevels())
      return false;
   // Summed in 64 bits, so that large counts from a damaged file cannot wrap to the expected
   // number.
   U64 total = 0;
   for (U32 count : interiorChunk->detailCounts)
      total += count;
   if (total != interiorChunk->indices.size() || interiorChunk->images.size() != interiorChunk->indices.size())
      return false;

   // Everything is checked before any lightmap changes, so a chunk that fails leaves them as they were.
   struct Apply
   {
      // Borrowed pointers: the image belongs to the chunk, which has to stay unchanged until the
      // last loop is done.
      GBitmap* inst;
      const GBitmap* base;
      const GBitmap* image;
   };
   std::vector<Apply> applies;
   // Runs on across the detail levels, because their lists lie end to end. With counts 2 and 1,
   // the second detail begins at entry 2.
   U32 next = 0;
   for (U32 d = 0; d < instance->getNumDetailLevels(); ++d)
   {
      const Interior* detail = instance->getDetailLevel(d);
      if (!detail)
         return false;
      const U32 id = U32(detail->lightMapHandle);
      const U32 baseCount = manager->getLightMapCount(id, 0);
      if (interiorChunk->detailCounts[d] > baseCount)
         return false;
      for (U32 i = 0; i < interiorChunk->detailCounts[d]; ++i, ++next)
      {
         const U32 index = interiorChunk->indices[next];
         const GBitmap* image = interiorChunk->images[next].get();
         if (index >= baseCount || !image)
            return false;
         const GBitmap* base = manager->getBitmap(id, 0, index);
         GBitmap* inst = manager->getBitmap(id, instance->getLMHandle(), index);
         // Formats are tested here and not left to combine, which would fail only after earlier
         // lightmaps had been changed.
         if (!base || !inst || !combinable(base) || !combinable(inst) || !combinable(image))
            return false;
         const U32 width = image->getWidth() ? image->getWidth() : 1;
         const U32 height = image->getHeight() ? image->getHeight() : 1;
         if (width != base->getWidth() || height != base->getHeight())
            return false;
         applies.push_back({inst, base, image});
      }
   }
   // The result is base plus difference, 100 + 40 = 140, and replaces what the instance lightmap
   // held, so applying the same chunk twice does not brighten it.
   for (const Apply& apply : applies)
      if (!apply.inst->combine(apply.base, apply.image, GFXTOPAdd))
         return false;
   return true;
}
