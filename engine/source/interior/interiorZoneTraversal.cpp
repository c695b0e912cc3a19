// Interior portal traversal: which zones a camera sees through the portals, and through what part of
// the screen; and the zones seen from a point with the windings clipped exactly.
//
// Both walks follow portal chains as long as the zone list, so they keep their paths on stacks of their
// own instead of the call stack. One traversal context serves the process (render thread only).
#include "interior/interior.h"

#include "console/console.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "interior/csgPlane.h"
#include "interior/interiorInstance.h"
#include "math/mPoint4.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sceneGraph/sgUtil.h"

#include <cmath>

namespace
{
   /// Rectangles one portal may hand on; past this the portal is taken as unseen (only a file built to
   /// multiply them gets here).
   constexpr U64 MaxPortalRects = 1u << 20;

   /// A rectangle in normalised device coordinates, by its corners.
   struct NdcRect
   {
      F64 minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
   };

   struct ZoneScratch
   {
      RectD rect; ///< frustum units at the near plane
      bool reached = false;
   };

   struct ZoneTraversalContext
   {
      F64 left = -1.0, right = 1.0, bottom = -1.0, top = 1.0, nearDist = 0.1, farDist = 1.0;
      RectI viewport;
      PlaneF clipPlanes[5]; ///< interior space: far, left, right, top, bottom
      MatrixF projection;   ///< interior space to clip space
      MatrixF cameraToInterior;
      Point3F camera; ///< interior space
      Vector<ZoneScratch> scratch;
      Vector<Interior::ZoneRenderInfo> renderList;
      Vector<U32> zonePath;
      Vector<U8> onPath;
   };

   ZoneTraversalContext& context()
   {
      static ZoneTraversalContext sContext;
      return sContext;
   }

   RectD ndcToFrustumRect(const ZoneTraversalContext& c, F64 minX, F64 minY, F64 maxX, F64 maxY)
   {
      const F64 x = c.left + (c.right - c.left) * (minX + 1.0) / 2.0;
      const F64 y = c.bottom + (c.top - c.bottom) * (minY + 1.0) / 2.0;
      return RectD(x, y, c.left + (c.right - c.left) * (maxX + 1.0) / 2.0 - x,
                   c.bottom + (c.top - c.bottom) * (maxY + 1.0) / 2.0 - y);
   }

   /// The bounding rectangle of rectangles.
   RectD boundOf(const RectD* rects, U32 count)
   {
      F64 x0 = rects[0].x, y0 = rects[0].y, x1 = rects[0].x + rects[0].width, y1 = rects[0].y + rects[0].height;
      for (U32 i = 1; i < count; ++i)
      {
         x0 = getMin(x0, rects[i].x);
         y0 = getMin(y0, rects[i].y);
         x1 = getMax(x1, rects[i].x + rects[i].width);
         y1 = getMax(y1, rects[i].y + rects[i].height);
      }
      return RectD(x0, y0, x1 - x0, y1 - y0);
   }

   void mergeZoneRects(ZoneScratch& zone, const RectD* rects, U32 count)
   {
      if (count == 0)
         return;
      const RectD bound = boundOf(rects, count);
      if (!zone.reached)
      {
         zone.reached = true;
         zone.rect = bound;
         return;
      }
      const RectD both[2] = {zone.rect, bound};
      zone.rect = boundOf(both, 2);
   }

   /// A pixel coordinate as an integer; values no viewport has (or NaN) are held to a bound far outside
   /// any.
   S32 toPixel(F64 value)
   {
      constexpr S32 low = S32_MIN / 2, high = S32_MAX / 2;
      if (!(value > low))
         return low;
      return value < high ? S32(value) : high;
   }

   /// Whole pixels [first, last) covering the exact span from `from` to `to` within the viewport's
   /// [origin, origin + size), one at least; grow tells how far each end moved out.
   struct PixelSpan
   {
      F64 first, last, growFrom, growTo;
   };
   PixelSpan snapSpan(F64 from, F64 to, F64 origin, F64 size)
   {
      PixelSpan span;
      span.first = getMax(std::floor(from), origin);
      span.last = getMin(std::ceil(to), origin + size);
      if (span.last - span.first <= 1.0)
         span.last = span.first + 1.0;
      span.growFrom = from - span.first;
      span.growTo = span.last - to;
      return span;
   }

   /// Widens the zone's frustum rectangle to whole pixels (at least one each way) and sets its viewport.
   void snapZoneToViewport(const ZoneTraversalContext& c, Interior::ZoneRenderInfo& zone)
   {
      const F64 vx = c.viewport.point.x, vy = c.viewport.point.y;
      const F64 vw = c.viewport.extent.x, vh = c.viewport.extent.y;
      const F64 L = c.left, R = c.right, B = c.bottom, T = c.top;
      F64& left = zone.frustum[0];
      F64& right = zone.frustum[1];
      F64& bottom = zone.frustum[2];
      F64& top = zone.frustum[3];

      const PixelSpan across = snapSpan(vx + vw * (left - L) / (R - L), vx + vw - vw * (R - right) / (R - L), vx, vw);
      const F64 perPixelX = (right - left) / vw;
      left -= perPixelX * across.growFrom;
      right += perPixelX * across.growTo;

      // Rows count from the top: the span runs from the top edge down to the bottom one.
      const PixelSpan down = snapSpan(vy + vh * (T - top) / (T - B), vy + vh - vh * (bottom - B) / (T - B), vy, vh);
      const F64 perPixelY = (top - bottom) / vh;
      top += perPixelY * down.growFrom;
      bottom -= perPixelY * down.growTo;

      const S32 x0 = toPixel(across.first), y0 = toPixel(down.first);
      zone.viewport.set(x0, y0, toPixel(across.last) - x0, toPixel(down.last) - y0);
   }

   /// The normalised-device rectangle of a portal winding clipped to the view; false when nothing of it is
   /// in view.
   bool projectPortalWinding(const Interior& interior, const Interior::WindingRange& range, NdcRect& ndc)
   {
      const ZoneTraversalContext& c = context();
      Winding winding;
      winding.numPoints = range.windingCount;
      for (U32 k = 0; k < range.windingCount; ++k)
         winding.points[k] = interior.points[interior.windings[range.windingStart + k]];
      for (const PlaneF& plane : c.clipPlanes)
      {
         CSGPlane::clipWindingToPlaneFront(plane, winding.points, winding.numPoints);
         if (winding.numPoints == 0)
         {
            ndc = NdcRect();
            return false;
         }
      }
      F64 x0 = 1e10, y0 = 1e10, x1 = -1e10, y1 = -1e10;
      for (U32 k = 0; k < winding.numPoints; ++k)
      {
         const Point3F& p = winding.points[k];
         Point4F projected(p.x, p.y, p.z, 1.0f);
         c.projection.mul(projected);
         const F64 x = F64(projected.x) / projected.w, y = F64(projected.y) / projected.w;
         x0 = getMin(x0, x);
         y0 = getMin(y0, y);
         x1 = getMax(x1, x);
         y1 = getMax(y1, y);
      }
      ndc = {getMax(x0, -1.0), getMax(y0, -1.0), getMin(x1, 1.0), getMin(y1, 1.0)};
      return true;
   }

   /// The portal walk from a zone seen through the rectangles: every zone it reaches is marked with the
   /// bound of the rectangles it is seen through.
   void traverseZone(const Interior& interior, const RectD* rects, U32 count, U32 startZone)
   {
      PROFILE_SCOPE(InteriorTraverseZone);
      ZoneTraversalContext& c = context();

      // One frame per zone on the path: its incoming rectangles and the next portal to look through. A
      // frame's rectangles live in the frame allocator above its mark, given back when it is left.
      struct Frame
      {
         U32 zone;
         const RectD* rects;
         U32 count;
         U32 nextPortal;
         U32 mark;
      };
      Vector<Frame> frames;
      frames.push_back({startZone, rects, count, 0, FrameAllocator::getWaterMark()});
      mergeZoneRects(c.scratch[startZone], rects, count);

      while (!frames.empty())
      {
         Frame& frame = frames.last();
         const Interior::Zone& zone = interior.zones[frame.zone];
         if (frame.nextPortal >= zone.portalCount)
         {
            FrameAllocator::setWaterMark(frame.mark);
            frames.decrement();
            if (!frames.empty())
            {
               c.onPath[c.zonePath.last()] = 0;
               c.zonePath.decrement();
            }
            continue;
         }
         const Interior::Portal& portal = interior.portals[interior.zonePortals[zone.portalStart + frame.nextPortal++]];
         const bool fromFront = frame.zone == portal.frontZone;
         const U32 farZone = fromFront ? portal.backZone : portal.frontZone;
         if (farZone == frame.zone || c.onPath[farZone])
            continue;
         const PlaneF::Side side = interior.getPlane(portal.planeIndex).whichSide(c.camera);
         const PlaneF::Side expected = fromFront ? PlaneF::Front : PlaneF::Back;
         if (side != expected && side != PlaneF::On)
            continue;

         const U32 mark = FrameAllocator::getWaterMark();
         const U64 most = side == PlaneF::On ? frame.count : U64(portal.rangeCount) * frame.count;
         if (most == 0 || most > MaxPortalRects)
            continue;
         RectD* kept = static_cast<RectD*>(FrameAllocator::alloc(U32(most * sizeof(RectD))));
         U32 keptCount = 0;
         if (side == PlaneF::On)
         {
            // Seen edge-on: the opening narrows nothing.
            for (U32 i = 0; i < frame.count; ++i)
               kept[keptCount++] = frame.rects[i];
         }
         else
         {
            for (U32 r = portal.rangeStart; r < portal.rangeStart + portal.rangeCount; ++r)
            {
               NdcRect ndc;
               if (!projectPortalWinding(interior, interior.windingRanges[r], ndc))
                  continue;
               const RectD opening = ndcToFrustumRect(c, ndc.minX, ndc.minY, ndc.maxX, ndc.maxY);
               for (U32 i = 0; i < frame.count; ++i)
               {
                  RectD seen = opening;
                  if (seen.intersect(frame.rects[i]))
                     kept[keptCount++] = seen;
               }
            }
         }
         if (keptCount == 0)
         {
            FrameAllocator::setWaterMark(mark);
            continue;
         }
         c.zonePath.push_back(frame.zone);
         c.onPath[frame.zone] = 1;
         mergeZoneRects(c.scratch[farZone], kept, keptCount);
         frames.push_back({farZone, kept, keptCount, 0, mark});
      }
   }
}

const Vector<Interior::ZoneRenderInfo>& Interior::getZoneRenderList()
{
   return context().renderList;
}

bool Interior::prepZoneRendering(SceneState* state, S32 outsideZoneIndex, S32 startZone, U32 firstZone,
                                 const MatrixF& renderTransform, const Point3F& scale, bool modifyBaseState,
                                 bool wholeFrustum, bool flipClipPlanes)
{
   ZoneTraversalContext& c = context();
   const SceneState::ZoneState* outside =
      modifyBaseState || wholeFrustum || outsideZoneIndex < 0 ? nullptr : state->getZoneState(U32(outsideZoneIndex));
   const Frustum& frustum = outside ? outside->frustum : state->getFrustum();
   c.left = frustum.getNearLeft();
   c.right = frustum.getNearRight();
   c.bottom = frustum.getNearBottom();
   c.top = frustum.getNearTop();
   c.viewport = outside ? outside->viewport : state->getViewport();
   c.nearDist = state->getNearPlane();
   c.farDist = state->getFarPlane();

   // Interior space to camera space is the device's world matrix after the instance's placement.
   MatrixF toCamera(true), projection(true);
   if (GFXDevice* device = GFXDevice::get())
   {
      toCamera = device->getWorldMatrix();
      projection = device->getProjectionMatrix();
   }
   toCamera.mul(renderTransform);
   toCamera.scale(scale);
   c.projection = projection;
   c.projection.mul(toCamera);
   c.cameraToInterior = toCamera;
   if (!c.cameraToInterior.fullInverse())
      c.cameraToInterior.identity();
   c.camera = c.cameraToInterior.getPosition();

   c.renderList.setSize(zones.size());
   traverseZones(startZone, flipClipPlanes);

   for (U32 i = 1; i < zones.size(); ++i)
   {
      SceneState::ZoneState* zone = state->getZoneState(firstZone + i - 1);
      if (!zone)
         continue;
      const ZoneRenderInfo& info = c.renderList[i];
      zone->render = info.render;
      if (!info.render)
         continue;
      zone->frustum.set(zone->frustum.isOrtho(), F32(info.frustum[0]), F32(info.frustum[1]), F32(info.frustum[3]),
                        F32(info.frustum[2]), zone->frustum.getNearDist(), zone->frustum.getFarDist(), MatrixF(true));
      zone->frustumReady = false;
      zone->viewport = info.viewport;
   }
   if (zones.empty())
      return false;
   const ZoneRenderInfo& outsideInfo = c.renderList[0];
   if (modifyBaseState && outsideInfo.render)
   {
      // The outside is then seen only through the interior's portals.
      SceneState::ZoneState& base = state->getBaseZoneState();
      base.frustum.set(base.frustum.isOrtho(), F32(outsideInfo.frustum[0]), F32(outsideInfo.frustum[1]),
                       F32(outsideInfo.frustum[3]), F32(outsideInfo.frustum[2]), base.frustum.getNearDist(),
                       base.frustum.getFarDist(), MatrixF(true));
      base.frustumReady = false;
      base.viewport = outsideInfo.viewport;
   }
   return outsideInfo.render;
}

void Interior::traverseZones(S32 startZone, bool flipClipPlanes)
{
   PROFILE_SCOPE(InteriorZoneTraversal);
   ZoneTraversalContext& c = context();
   c.renderList.setSize(zones.size());
   if (startZone == -1)
   {
      for (ZoneRenderInfo& info : c.renderList)
      {
         info.render = true;
         info.frustum[0] = c.left;
         info.frustum[1] = c.right;
         info.frustum[2] = c.bottom;
         info.frustum[3] = c.top;
         info.viewport = c.viewport;
      }
      return;
   }

   c.scratch.setSize(zones.size());
   for (ZoneScratch& zone : c.scratch)
      zone.reached = false;
   for (ZoneRenderInfo& info : c.renderList)
      info.render = false;
   if (startZone < 0 || U32(startZone) >= zones.size())
      return;

   const F64 extents[6] = {c.left, c.right, c.bottom, c.top, c.nearDist, c.farDist};
   SGUtil::buildFrustumPlanes(extents, c.cameraToInterior, c.camera, c.clipPlanes[0], c.clipPlanes[1], c.clipPlanes[2],
                              c.clipPlanes[3], c.clipPlanes[4]);
   if (flipClipPlanes)
      for (U32 i = 1; i < 5; ++i)
         c.clipPlanes[i].invert();

   c.zonePath.clear();
   c.onPath.setSize(zones.size());
   for (U8& flag : c.onPath)
      flag = 0;
   const RectD whole = ndcToFrustumRect(c, -1.0, -1.0, 1.0, 1.0);
   traverseZone(*this, &whole, 1, U32(startZone));

   for (U32 i = 0; i < zones.size(); ++i)
   {
      if (!c.scratch[i].reached)
         continue;
      ZoneRenderInfo& info = c.renderList[i];
      const RectD& rect = c.scratch[i].rect;
      info.render = true;
      info.frustum[0] = rect.x;
      info.frustum[1] = rect.x + rect.width;
      info.frustum[2] = rect.y;
      info.frustum[3] = rect.y + rect.height;
      snapZoneToViewport(c, info);
   }
}

bool Interior::getZonesVisibleFromPoint(S32 startZone, const Point3F& point, U8* flags) const
{
   if (startZone == -1)
   {
      for (U32 i = 0; i < zones.size(); ++i)
         flags[i] = 1;
      return true;
   }
   if (startZone < 0 || U32(startZone) >= zones.size())
      return false;

   // The planes through the point and the edges of every winding seen so far, one stack entry (first
   // plane, count) per portal passed; a winding is clipped by the planes of the entry on top.
   struct Entry
   {
      U32 first, count;
   };
   Vector<PlaneF> planes;
   planes.reserve(1024);
   Vector<Entry> entries;
   entries.reserve(64);
   entries.push_back({0, 0});
   Vector<U32> path;
   path.reserve(64);
   Vector<U8> onPath;
   onPath.setSize(zones.size());

   // One frame per zone reached: the next portal, and within a portal seen from the expected side, the
   // next winding. childPlanes counts the planes pushed for the zone beyond, taken off when it is done.
   struct Frame
   {
      U32 zone;
      U32 nextPortal = 0;
      bool inPortal = false;
      bool edgeOn = false;
      bool flip = false;
      U32 farZone = 0;
      U32 nextWinding = 0;
      U32 windingEnd = 0;
      U32 childPlanes = 0;
      bool childActive = false;
   };
   Vector<Frame> frames;
   Frame first;
   first.zone = U32(startZone);
   frames.push_back(first);
   flags[startZone] = 1;

   auto enter = [&](U32 zone)
   {
      Frame child;
      child.zone = zone;
      frames.push_back(child);
      flags[zone] = 1;
   };
   auto leaveChild = [&](Frame& frame)
   {
      planes.setSize(planes.size() - getMin(frame.childPlanes, planes.size()));
      entries.decrement();
      frame.childActive = false;
   };

   while (!frames.empty())
   {
      const U32 top = frames.size() - 1;
      if (frames[top].inPortal)
      {
         Frame& frame = frames[top];
         if (frame.childActive)
            leaveChild(frame);
         bool descended = false;
         while (!frame.edgeOn && frame.nextWinding < frame.windingEnd)
         {
            const WindingRange& range = windingRanges[frame.nextWinding++];
            Winding winding;
            winding.numPoints = range.windingCount;
            for (U32 k = 0; k < range.windingCount; ++k)
               winding.points[k] = points[windings[range.windingStart + k]];
            const Entry bound = entries.last();
            for (U32 p = bound.first; p < bound.first + bound.count && winding.numPoints; ++p)
               CSGPlane::clipWindingToPlaneFront(planes[p], winding.points, winding.numPoints);
            const U32 m = winding.numPoints;
            if (m == 0)
               continue;
            entries.push_back({planes.size(), m});
            for (U32 k = 0; k < m; ++k)
            {
               PlaneF plane;
               plane.setFromPoints(point, winding.points[(k + 1) % m], winding.points[k]);
               if (frame.flip)
                  plane.invert();
               planes.push_back(plane);
            }
            frame.childPlanes = m;
            frame.childActive = true;
            const U32 farZone = frame.farZone;
            enter(farZone); // frame is not used past here: the push may move it
            descended = true;
            break;
         }
         if (descended)
            continue;
         frames[top].inPortal = false;
         onPath[path.last()] = 0;
         path.decrement();
         continue;
      }

      Frame& frame = frames[top];
      const Zone& zone = zones[frame.zone];
      if (frame.nextPortal >= zone.portalCount)
      {
         frames.decrement();
         continue;
      }
      const Portal& portal = portals[zonePortals[zone.portalStart + frame.nextPortal++]];
      const bool fromFront = frame.zone == portal.frontZone;
      const U32 farZone = fromFront ? portal.backZone : portal.frontZone;
      if (farZone == frame.zone || onPath[farZone])
         continue;
      const PlaneF::Side side = getPlane(portal.planeIndex).whichSide(point);
      const PlaneF::Side expected = fromFront ? PlaneF::Front : PlaneF::Back;
      if (side != expected && side != PlaneF::On)
         continue;

      path.push_back(frame.zone);
      onPath[frame.zone] = 1;
      frame.inPortal = true;
      frame.farZone = farZone;
      frame.flip = expected == PlaneF::Back;
      frame.edgeOn = side == PlaneF::On;
      frame.nextWinding = portal.rangeStart;
      frame.windingEnd = portal.rangeStart + portal.rangeCount;
      if (frame.edgeOn)
      {
         // In the portal's plane: the zone beyond is bounded by the same planes as this one.
         const Entry bound = entries.last();
         entries.push_back({planes.size(), bound.count});
         for (U32 p = bound.first; p < bound.first + bound.count; ++p)
            planes.push_back(planes[p]);
         frame.childPlanes = bound.count;
         frame.childActive = true;
         enter(farZone);
      }
   }
   return flags[0] != 0;
}

bool ZoneVisQuery::isZoneVisible(U32 zone) const
{
   if (!state)
      return false;
   const SceneState::ZoneState* seen = zone >= 1          ? state->getZoneState(firstZone + zone - 1)
                                       : outsideZone >= 0 ? state->getZoneState(U32(outsideZone))
                                                          : nullptr;
   return seen && seen->render;
}

ZoneVisQuery Interior::buildZoneVisQuery(const InteriorInstance* instance, SceneState* state)
{
   ZoneVisQuery query;
   query.state = state;
   query.firstZone = instance->getZoneRangeStart() >= 0 ? U32(instance->getZoneRangeStart()) : 0;
   const SceneObjectZoneRef* refs = instance->getZoneRefHead();
   if (!refs)
      return query;
   query.outsideZone = refs->zone;
   if (instance->getNumCurrZones() > 1)
   {
      // The first outdoor zone this pass renders stands for the outside.
      for (const SceneObjectZoneRef* ref = refs; ref; ref = ref->nextInObj)
      {
         const SceneState::ZoneState* zone = ref->zone >= 0 ? state->getZoneState(U32(ref->zone)) : nullptr;
         if (zone && zone->render)
         {
            query.outsideZone = ref->zone;
            break;
         }
      }
   }
   return query;
}
