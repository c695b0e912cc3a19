// Interior debug views: sixteen ways of drawing a detail level that show its zones, surface flags,
// batches, lightmaps, textures, normals and hulls; and the export of its surfaces as polygons.
#include "interior/interior.h"

#include "console/objects/sim.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"
#include "lighting/lightManager.h"
#include "materials/materialList.h"
#include "materials/shaderData.h"
#include "sceneGraph/collision/optimizedPolyList.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

namespace
{
   // One setting for all interiors, read by debugRender. Zero matches none of its views.
   S32 sRenderMode = 0;
   // Read only by debugDrawFlags: when set, surfaces without the flag are not filled at all
   // instead of being filled white.
   bool sFocusedDebug = false;

   // Indices into stateBlocks. The one-stage block goes with a texture in stage 0 only, the
   // two-stage block with a lightmap in stage 1 as well.
   enum : U32
   {
      BlockDefault = 0,
      BlockNoCull = 1,
      BlockOneStage = 2,
      BlockTwoStages = 3,
   };

   const ColorI Palette[14] = {
      ColorI(255, 255, 255), ColorI(0, 0, 255),     ColorI(0, 255, 0),     ColorI(255, 0, 0),
      ColorI(255, 255, 0),   ColorI(255, 0, 255),   ColorI(0, 255, 255),   ColorI(128, 128, 128),
      ColorI(255, 128, 128), ColorI(128, 255, 128), ColorI(128, 128, 255), ColorI(128, 255, 255),
      ColorI(255, 128, 255), ColorI(255, 128, 128),
   };

   // Any entry is accepted, as it wraps at 14: entry 15 gives the colour of entry 1. Alpha is
   // always 1.
   ColorF paletteColor(U32 entry)
   {
      const ColorI& c = Palette[entry % 14];
      return ColorF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f);
   }

   /// The positions of a strip in polygon order, closed: 0, the odd ones up, the even ones down, 0.
   Vector<U32> outlineOrder(U32 count)
   {
      // Five positions give 0 1 3 4 2 0, and four give 0 1 3 2 0, so the result is one longer than
      // the count. Following the stored order 0 1 2 3 instead would draw the strip's inner
      // diagonals.
      Vector<U32> order;
      order.push_back(0);
      for (U32 k = 1; k < count; k += 2)
         order.push_back(k);
      // The mask rounds the last position down to an even one. The counter is signed so that a
      // count of 0, which wraps to -2 here, skips the loop.
      for (S32 k = S32((count - 1) & ~1u); k >= 2; k -= 2)
         order.push_back(U32(k));
      order.push_back(0);
      return order;
   }
}

S32 Interior::getRenderMode()
{
   return sRenderMode;
}

void Interior::setRenderMode(S32 mode)
{
   // Values outside 0 to 16 turn the view off rather than being clamped, so 17 gives 0. Mode 15 is
   // accepted but has no case in debugRender, so nothing is drawn for it.
   sRenderMode = mode < 0 || mode > 16 ? 0 : mode;
}

bool Interior::isFocusedDebug()
{
   return sFocusedDebug;
}

void Interior::setFocusedDebug(bool focused)
{
   sFocusedDebug = focused;
}

// Both pointers may be null. Without a state or light manager the first light stays as
// SceneDrawData made it, and without an instance so does the transform.
SceneDrawData Interior::setupDebugSceneData(InteriorInstance* instance, SceneState* state)
{
   SceneDrawData data;
   data.visibility = 1.0f;
   if (state && state->getLightManager())
      data.lights[0] = state->getLightManager()->getSpecialLight(0);
   if (instance)
      data.objTrans = instance->getTransform();
   RenderBinManager::copyFog(state ? state->getSceneManager() : nullptr, data);
   return data;
}

// --- drawing helpers --------------------------------------------------------------------------------------

void Interior::debugColorSetup()
{
   // Without the shader nothing is bound, and the state block stays as it was too.
   if (!debugShader)
      return;
   GFXDevice* device = GFX;
   device->setShader(debugShader);
   device->setTexture(0, blankTexture);
   device->setStateBlock(stateBlocks[BlockOneStage]);
}

// Call this before each draw that needs a new colour. The same constant buffer also carries the
// matrix that debugRender stored in it, so binding it again supplies both.
void Interior::debugShadeColor(const ColorF& color)
{
   if (!debugShader || !debugShaderConsts)
      return;
   debugShaderConsts->set(debugShaderColor, color);
   GFX->setShaderConstBuffer(debugShaderConsts);
}

// Expects the ordinary buffers to be bound, and leaves them bound. A reflective surface switches
// to its own pair for one draw; without the switch back, the next surface's indices would be read
// from the wrong buffers.
void Interior::debugDrawSurface(U32 surfaceIndex)
{
   const GFXPrimitive& p = surfaces[surfaceIndex].primitive;
   if (p.numPrimitives == 0)
      return;
   // A reflective surface's triangles are in the reflective buffers.
   const bool reflective = isReflectiveSurface(surfaceIndex) && !reflectVertexBuffer.isNull();
   GFXDevice* device = GFX;
   if (reflective)
   {
      device->setVertexBuffer(reflectVertexBuffer);
      device->setPrimitiveBuffer(reflectPrimitiveBuffer);
   }
   device->drawIndexedPrimitive(GFXTriangleList, p.startVertex, p.minIndex, p.numVertices, p.startIndex,
                                p.numPrimitives);
   if (reflective)
   {
      device->setVertexBuffer(vertexBuffer);
      device->setPrimitiveBuffer(primitiveBuffer);
   }
}

void Interior::debugDrawNode(const RenderNode& node)
{
   // A negative index marks a node without triangles to draw. Other values name a primitive of the
   // buffer that is bound now.
   if (node.primInfoIndex >= 0)
      GFX->drawPrimitive(U32(node.primInfoIndex));
}

void Interior::debugDrawSurfaceOutline(U32 surfaceIndex) const
{
   const Surface& surface = surfaces[surfaceIndex];
   if (surface.windingCount == 0)
      return;
   // The winding is stored in strip order, so it is put into boundary order before it can be drawn
   // as a line.
   const Vector<U32> order = outlineOrder(surface.windingCount);
   PrimBuild::color3f(0.0f, 0.0f, 0.0f);
   PrimBuild::begin(GFXLineStrip, order.size());
   for (U32 k : order)
      PrimBuild::vertex3fv(points[windings[surface.windingStart + k]]);
   PrimBuild::end();
}

// Outlines every surface of the visible zones in black. The callers turn shaders off first, since
// the colour comes with the vertices, and the default state block remains set afterwards.
void Interior::debugDrawOutlines(const ZoneVisQuery& query) const
{
   GFX->setStateBlock(stateBlocks[BlockDefault]);
   for (U32 z = 0; z < zones.size(); ++z)
   {
      if (!query.isZoneVisible(z))
         continue;
      for (U32 k = 0; k < zones[z].surfaceCount; ++k)
         debugDrawSurfaceOutline(zoneSurfaces[zones[z].surfaceStart + k]);
   }
}

// Fills the surfaces that have any bit of flag in the given colour and the rest in white. The
// outlines at the end cover all surfaces of the visible zones, so in focused mode the unfilled
// ones still show as wire.
void Interior::debugDrawFlags(const ZoneVisQuery& query, U32 flag, const ColorF& color)
{
   debugColorSetup();
   for (U32 z = 0; z < zones.size(); ++z)
   {
      if (!query.isZoneVisible(z))
         continue;
      for (U32 k = 0; k < zones[z].surfaceCount; ++k)
      {
         const U32 surfaceIndex = zoneSurfaces[zones[z].surfaceStart + k];
         if (surfaces[surfaceIndex].flags & flag)
            debugShadeColor(color);
         else if (sFocusedDebug)
            continue;
         else
            debugShadeColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
         debugDrawSurface(surfaceIndex);
      }
   }
   GFX->disableShaders();
   debugDrawOutlines(query);
}

// Draws the render nodes of the visible zones with their lightmaps, over either the blank texture
// or the diffuse ones. The caller's scratch handle holds the last lightmap found and keeps it when
// a lookup returns nothing.
void Interior::debugDrawLightmaps(const ZoneVisQuery& query, GFXTexHandle& scratch, InteriorInstance* instance,
                                  bool withTextures)
{
   GFXDevice* device = GFX;
   if (!withTextures)
      device->setTexture(0, blankTexture);
   device->setStateBlock(stateBlocks[BlockTwoStages]);
   // Zones and their node lists are separate arrays, so the loop stops at the shorter one.
   for (U32 z = 0; z < zones.size() && z < zoneRenderNodes.size(); ++z)
   {
      if (!query.isZoneVisible(z))
         continue;
      for (const RenderNode& node : zoneRenderNodes[z])
      {
         if (withTextures)
            device->setTexture(0, materialList ? materialList->getDiffuseTexture(node.baseTexIndex) : nullptr);
         // An instance selects its own set of lightmaps; without one, -1 is passed as the set.
         if (node.lightMapIndex != NoLightMap)
            if (GFXTexHandle* handle = InteriorLMManager::get()->getHandle(
                   lightMapHandle, instance ? instance->getLightMapInstanceIndex() : -1, node.lightMapIndex))
               scratch = *handle;
         if (!withTextures || node.lightMapIndex != NoLightMap)
            device->setTexture(1, scratch);
         debugDrawNode(node);
      }
   }
}

// The winding list and point list have to belong to the same set as the surfaces, since each
// indexes the next. Unlike an ordinary surface's strip, these windings go straight into a fan, and
// no zone visibility is applied.
void Interior::debugDrawNullSurfaces(const Vector<NullSurface>& list, const Vector<U32>& windingList,
                                     const Vector<Point3F>& pointList) const
{
   for (const NullSurface& surface : list)
   {
      if (surface.windingCount == 0)
         continue;
      PrimBuild::color3f(1.0f, 0.0f, 0.0f);
      PrimBuild::begin(GFXTriangleFan, surface.windingCount);
      for (U32 k = 0; k < surface.windingCount; ++k)
         PrimBuild::vertex3fv(pointList[windingList[surface.windingStart + k]]);
      PrimBuild::end();
   }
}

// --- the views --------------------------------------------------------------------------------------------

void Interior::debugRender(const ZoneVisQuery& query, GFXTexHandle& lightMapScratch, InteriorInstance* instance,
                           const MatrixF& modelViewProjection)
{
   // Nothing can be drawn until the buffers and node lists have been prepared.
   GFXDevice* device = GFX;
   if (!device || !renderPrepared)
      return;

   // The flag is set before the search, so a missing shader object is looked for once and not on
   // every frame. The views then run without a debug shader.
   if (!debugShaderLooked)
   {
      debugShaderLooked = true;
      ShaderData* data = nullptr;
      if (Sim::findObject("InteriorDebugShader", data))
         debugShader = data->getShader();
      if (debugShader)
      {
         debugShaderConsts = debugShader->allocConstBuffer();
         debugShaderColor = debugShader->getShaderConstHandle("$shadeColor");
         debugShaderModelViewProj = debugShader->getShaderConstHandle("$modelViewProj");
      }
   }
   if (blankTexture.isNull())
      blankTexture.set(new GBitmap(16, 16, false, GFXFormatR8G8B8), &GFXDefaultStaticDiffuseProfile, true,
                       "Blank Texture");

   // The drawing helpers rely on these two buffers staying bound for the whole view.
   device->setVertexBuffer(vertexBuffer);
   device->setPrimitiveBuffer(primitiveBuffer);
   // Stored before the views run, because debugShadeColor later binds this buffer with only the
   // colour changed.
   if (debugShader && debugShaderConsts)
      debugShaderConsts->set(debugShaderModelViewProj, modelViewProjection);
   // Views start without a shader; those that want flat colour turn it on through debugColorSetup.
   device->disableShaders();

   auto visibleZones = [&](auto each)
   {
      for (U32 z = 0; z < zones.size(); ++z)
         if (query.isZoneVisible(z))
            each(z);
   };
   auto zoneSurface = [&](U32 z, U32 k) { return zoneSurfaces[zones[z].surfaceStart + k]; };

   switch (sRenderMode)
   {
   case 1:
      debugDrawOutlines(query);
      break;
   // This mode and modes 3, 4 and 16 differ only in the bit tested and the colour.
   case 2:
      debugDrawFlags(query, 0x01, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
      break;
   case 3:
      debugDrawFlags(query, 0x02, ColorF(0.0f, 1.0f, 0.0f, 1.0f));
      break;
   case 4:
      debugDrawFlags(query, 0x04, ColorF(0.0f, 0.0f, 1.0f, 1.0f));
      break;
   case 16:
      debugDrawFlags(query, 0x10, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
      break;
   case 5:
      debugDrawLightmaps(query, lightMapScratch, instance, false);
      break;
   case 6:
      device->setStateBlock(stateBlocks[BlockOneStage]);
      visibleZones(
         [&](U32 z)
         {
            if (z >= zoneRenderNodes.size())
               return;
            for (const RenderNode& node : zoneRenderNodes[z])
            {
               device->setTexture(0, materialList ? materialList->getDiffuseTexture(node.baseTexIndex) : nullptr);
               debugDrawNode(node);
            }
         });
      break;
   case 7:
      debugColorSetup();
      for (U32 z = 0; z < zones.size(); ++z)
      {
         // Zone 0 alone is white. The others use entries 1 to 13: zone 1 gets entry 2, zone 12
         // entry 13, and zone 13 wraps to entry 1. Zones are drawn here whether visible or not.
         debugShadeColor(z == 0 ? paletteColor(0) : paletteColor(1 + z % 13));
         for (U32 k = 0; k < zones[z].surfaceCount; ++k)
            debugDrawSurface(zoneSurface(z, k));
      }
      device->disableShaders();
      device->setStateBlock(stateBlocks[BlockNoCull]);
      for (const Portal& portal : portals)
         for (U32 r = 0; r < portal.rangeCount; ++r)
         {
            const WindingRange& range = windingRanges[portal.rangeStart + r];
            // Each winding is drawn twice, first as a translucent fill and then as a blue line
            // over it.
            for (GFXPrimitiveType type : {GFXTriangleFan, GFXLineStrip})
            {
               if (type == GFXTriangleFan)
                  PrimBuild::color4f(0.75f, 0.5f, 0.75f, 0.45f);
               else
                  PrimBuild::color4f(0.0f, 0.0f, 1.0f, 1.0f);
               PrimBuild::begin(type, range.windingCount + 1);
               for (U32 k = 0; k < range.windingCount; ++k)
                  PrimBuild::vertex3fv(points[windings[range.windingStart + k]]);
               // The line needs its first point again to close; a fan closes by itself.
               if (type == GFXLineStrip && range.windingCount)
                  PrimBuild::vertex3fv(points[windings[range.windingStart]]);
               PrimBuild::end();
            }
         }
      debugDrawOutlines(query);
      break;
   case 8:
      // Levels past the palette wrap round it.
      debugColorSetup();
      // The whole level gets one colour, so a change of detail level shows as a change of colour.
      // Level 15 looks like level 1.
      debugShadeColor(paletteColor(detailNumber % 14));
      visibleZones(
         [&](U32 z)
         {
            if (z < zoneRenderNodes.size())
               for (const RenderNode& node : zoneRenderNodes[z])
                  debugDrawNode(node);
         });
      device->disableShaders();
      debugDrawOutlines(query);
      break;
   case 9:
      device->setStateBlock(stateBlocks[BlockDefault]);
      visibleZones(
         [&](U32 z)
         {
            for (U32 k = 0; k < zones[z].surfaceCount; ++k)
            {
               const U32 surfaceIndex = zoneSurface(z, k);
               // The polygon must fit in 32 corners, as the call is not told the size. Its corners
               // are used in boundary order, so they need no reordering for the line below.
               U32 polygon[32];
               U32 count = 0;
               getSurfacePolygon(surfaceIndex, polygon, count);
               if (count == 0)
                  continue;
               // Straight up is the fallback if getSurfacePlane leaves the plane unset.
               PlaneF plane(0.0f, 0.0f, 1.0f, 0.0f);
               getSurfacePlane(surfaces[surfaceIndex], plane);
               PrimBuild::color3f(1.0f, 1.0f, 1.0f);
               PrimBuild::begin(GFXTriangleFan, count);
               for (U32 j = 0; j < count; ++j)
                  PrimBuild::vertex3fv(points[polygon[j]]);
               PrimBuild::end();
               PrimBuild::color3f(0.0f, 0.0f, 0.0f);
               PrimBuild::begin(GFXLineStrip, count + 1);
               // Running to count inclusive with the modulo closes the loop: four corners give 0 1
               // 2 3 0.
               for (U32 j = 0; j <= count; ++j)
                  PrimBuild::vertex3fv(points[polygon[j % count]]);
               PrimBuild::end();
               PrimBuild::color3f(1.0f, 0.0f, 0.0f);
               // One line of two vertices per corner, each 0.4 units long along the surface's
               // plane normal.
               PrimBuild::begin(GFXLineList, count * 2);
               for (U32 j = 0; j < count; ++j)
               {
                  PrimBuild::vertex3fv(points[polygon[j]]);
                  PrimBuild::vertex3fv(points[polygon[j]] + plane.getNormal() * 0.4f);
               }
               PrimBuild::end();
            }
         });
      break;
   case 10:
      debugColorSetup();
      visibleZones(
         [&](U32 z)
         {
            if (z >= zoneRenderNodes.size())
               return;
            for (U32 k = 0; k < zoneRenderNodes[z].size(); ++k)
            {
               // Adding the zone number shifts the colours from zone to zone, so the first node of
               // zone 0 gets entry 0 and that of zone 1 entry 1. Neighbouring nodes in a zone get
               // successive entries.
               debugShadeColor(paletteColor(k + z));
               debugDrawNode(zoneRenderNodes[z][k]);
            }
         });
      device->disableShaders();
      debugDrawOutlines(query);
      break;
   case 11:
      debugDrawLightmaps(query, lightMapScratch, instance, true);
      // Drawn after the lit nodes, in red, for all zones. Mode 14 does the same with the vehicle
      // lists.
      debugDrawNullSurfaces(nullSurfaces, windings, points);
      break;
   case 14:
      debugDrawLightmaps(query, lightMapScratch, instance, true);
      debugDrawNullSurfaces(vehicleNullSurfaces, vehicleWindings, vehiclePoints);
      break;
   case 12:
      debugColorSetup();
      visibleZones(
         [&](U32 z)
         {
            if (z >= zoneRenderNodes.size())
               return;
            for (const RenderNode& node : zoneRenderNodes[z])
            {
               GFXTexHandle texture = materialList ? materialList->getDiffuseTexture(node.baseTexIndex) : nullptr;
               device->setTexture(0, texture);
               ColorF color(1.0f, 1.0f, 1.0f, 1.0f);
               // The larger limit has to be tested first, and one side over it is enough: 1024 by
               // 64 is red, 512 by 512 green, 256 by 256 blue. A node without a texture stays
               // white.
               if (texture && (texture->getWidth() > 512 || texture->getHeight() > 512))
                  color.set(1.0f, 0.25f, 0.25f, 1.0f);
               else if (texture && (texture->getWidth() > 256 || texture->getHeight() > 256))
                  color.set(0.25f, 1.0f, 0.25f, 1.0f);
               else if (texture)
                  color.set(0.25f, 0.25f, 1.0f, 1.0f);
               debugShadeColor(color);
               debugDrawNode(node);
            }
         });
      break;
   case 13:
      device->setStateBlock(stateBlocks[BlockDefault]);
      // Goes through all hulls of the level, visible or not. Entry 0 is left out of the colours,
      // so hull 0 and hull 13 both get entry 1.
      for (U32 h = 0; h < hulls.size(); ++h)
      {
         const Hull& hull = hulls[h];
         for (U32 k = 0; k < hull.surfaceCount; ++k)
         {
            const U32 ref = hullSurfaceRefs[hull.surfaceStart + k];
            // With this bit set, the reference is not an index into surfaces and must not be used
            // as one.
            if (ref & NullSurfaceBit)
               continue;
            U32 polygon[32];
            U32 count = 0;
            getSurfacePolygon(ref, polygon, count);
            if (count == 0)
               continue;
            Point3F centroid(0.0f, 0.0f, 0.0f);
            PrimBuild::color(paletteColor(1 + h % 13));
            PrimBuild::begin(GFXTriangleFan, count);
            for (U32 j = 0; j < count; ++j)
            {
               PrimBuild::vertex3fv(points[polygon[j]]);
               centroid += points[polygon[j]];
            }
            PrimBuild::end();
            // The average of the corners, where the normal line starts. The empty polygon was
            // skipped above, so the division never has a zero count.
            centroid /= F32(count);
            // Has to wait until the fan is ended, as it begins a primitive of its own. It also
            // changes the current colour to black.
            debugDrawSurfaceOutline(ref);
            // Three corners are needed for a plane; smaller polygons get no normal line.
            if (count >= 3)
            {
               const PlaneF plane(points[polygon[0]], points[polygon[1]], points[polygon[2]]);
               PrimBuild::color3f(0.0f, 0.0f, 0.0f);
               PrimBuild::begin(GFXLineList, 2);
               PrimBuild::vertex3fv(centroid);
               PrimBuild::vertex3fv(centroid + plane.getNormal() * 0.25f);
               PrimBuild::end();
            }
         }
      }
      break;
   default:
      break;
   }
}

// --- export -----------------------------------------------------------------------------------------------

void Interior::exportToPolyList(OptimizedPolyList* list, const MatrixF* transform, const Point3F* scale) const
{
   // Copies of the list's own placement, put back at the end so that the caller can go on adding
   // to the list. A scale is used only together with a transform; a transform without a scale gets
   // 1, 1, 1.
   const MatrixF savedTransform = list->getTransform();
   const Point3F savedScale = list->getScale();
   if (transform)
      list->setTransform(transform, scale ? *scale : Point3F(1.0f, 1.0f, 1.0f));

   // Every zone is exported regardless of visibility, and a surface listed by two zones would go
   // in twice.
   for (const Zone& zone : zones)
      for (U32 k = 0; k < zone.surfaceCount; ++k)
      {
         const U32 surfaceIndex = zoneSurfaces[zone.surfaceStart + k];
         const Surface& surface = surfaces[surfaceIndex];
         const TexGen& texGen = texGens[surface.texGenIndex];
         list->begin(materialList ? materialList->getMaterialInst(surface.textureIndex) : nullptr, k, 1);
         PlaneF plane(0.0f, 0.0f, 1.0f, 0.0f);
         getSurfacePlane(surface, plane);
         list->plane(plane);
         // Corners go in as the winding stores them, in strip order, without the reordering the
         // outlines use. The position w also selects the corner's normal.
         for (U32 w = 0; w < surface.windingCount; ++w)
         {
            const Point3F& p = points[windings[surface.windingStart + w]];
            // Texture coordinates are the point's distances to the two texture planes, with the
            // second negated: distances of 0.5 and 0.25 give 0.5 and -0.25. They are taken from
            // the untransformed point.
            const Point2F uv(texGen.sPlane.distToPlane(p), -texGen.tPlane.distToPlane(p));
            list->vertex(p, getVertexNormal(surfaceIndex, w), uv, Point2F(0.0f, 0.0f));
         }
         list->end();
      }

   list->setTransform(&savedTransform, savedScale);
}
