// Interior collision: surface polygons, segments cast through the BSP's solid space, the hull grid
// search and the polygons of the hulls near a box.
#include "interior/interior.h"

#include "gfx/frameAllocator.h"
#include "materials/materialList.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/rayInfo.h"

#include <cmath>

namespace
{
   constexpr U32 NoPlane = 0xFFFF;

   /// Where the segment crosses the plane, as a fraction of it.
   F32 crossing(const PlaneF& plane, const Point3F& start, const Point3F& end)
   {
      const F32 along = mDot(plane.getNormal(), end - start);
      return along == 0.0f ? 1e20f : -plane.distToPlane(start) / along;
   }

   /// The bins [first, last) along one axis that a query from lo to hi meets. An axis on which the level
   /// has no extent (or no sane one) is a single bin spanning all sixteen columns.
   void binRange(F32 lo, F32 hi, F32 levelMin, F32 levelMax, S32& first, S32& last)
   {
      const F64 size = (F64(levelMax) - levelMin) / Interior::NumBinsPerAxis;
      first = last = 0;
      if (!(size > 0.0) || !std::isfinite(size))
      {
         if (hi >= levelMin && lo <= levelMax)
            last = Interior::NumBinsPerAxis;
         return;
      }
      const F64 from = std::floor((F64(getMax(lo, levelMin)) - levelMin) / size);
      const F64 to = std::ceil((F64(getMin(hi, levelMax)) - levelMin) / size);
      // Clamped before they become integers: a query far outside (or NaN) gives an empty range.
      if (!(from < Interior::NumBinsPerAxis) || !(to > 0.0))
         return;
      first = from > 0.0 ? S32(from) : 0;
      last = to < Interior::NumBinsPerAxis ? S32(to) : S32(Interior::NumBinsPerAxis);
   }

   bool boxMeetsHull(const Box3F& box, const Interior::Hull& hull)
   {
      return box.maxExtents.x >= hull.minX && box.minExtents.x <= hull.maxX && box.maxExtents.y >= hull.minY &&
             box.minExtents.y <= hull.maxY && box.maxExtents.z >= hull.minZ && box.minExtents.z <= hull.maxZ;
   }
}

void Interior::getSurfacePolygon(U32 surfaceIndex, U32* pointIndices, U32& count) const
{
   // A winding is stored in strip order; the polygon goes 0, the odd positions up, the even ones down.
   const Surface& surface = surfaces[surfaceIndex];
   const U32 n = surface.windingCount;
   count = 0;
   U32 k = 0;
   auto take = [&](U32 position)
   {
      if (k < 32 && (surface.fanBits & (1u << k)))
         pointIndices[count++] = windings[surface.windingStart + position];
      ++k;
   };
   if (n == 0)
      return;
   take(0);
   for (U32 p = 1; p < n; p += 2)
      take(p);
   for (U32 p = (n - 1) & ~1u; p >= 2; p -= 2)
      take(p);
}

bool Interior::castRay(const Point3F& start, const Point3F& end, RayInfo* info) const
{
   if (bspNodes.empty())
      return false;

   // The walk of the tree, front and back halves of a split segment in order, on a stack of its own: a
   // half that hits ends the cast, one that does not hands over to the next pending half.
   struct Pending
   {
      U32 ref;
      U32 lastPlane;
      Point3F from, to;
   };
   Vector<Pending> pending;
   U32 ref = 0, lastPlane = NoPlane;
   Point3F from = start, to = end;
   for (;;)
   {
      bool reachedLeaf = true;
      while (!isBSPLeaf(ref))
      {
         const BSPNode& node = bspNodes[ref];
         const PlaneF plane = getPlane(node.planeIndex);
         const PlaneF::Side a = plane.whichSide(from), b = plane.whichSide(to);
         if ((a == PlaneF::Front && b != PlaneF::Back) || (b == PlaneF::Front && a == PlaneF::On))
            ref = node.front;
         else if ((a == PlaneF::Back && b != PlaneF::Front) || (b == PlaneF::Back && a == PlaneF::On))
            ref = node.back;
         else if (a != PlaneF::On)
         {
            // Split where the segment crosses: the near half first, the far half with this plane crossed.
            const Point3F middle = from + (to - from) * crossing(plane, from, to);
            const bool frontFirst = a == PlaneF::Front;
            pending.push_back({frontFirst ? node.back : node.front, node.planeIndex, middle, to});
            ref = frontFirst ? node.front : node.back;
            to = middle;
         }
         else
         {
            // Within the plane's band: only the children that are nodes are tried, the back one first.
            const bool frontNode = !isBSPLeaf(node.front), backNode = !isBSPLeaf(node.back);
            if (backNode && frontNode)
               pending.push_back({node.front, lastPlane, from, to});
            if (backNode)
               ref = node.back;
            else if (frontNode)
               ref = node.front;
            else
            {
               reachedLeaf = false;
               break;
            }
         }
      }

      if (reachedLeaf && isBSPSolidLeaf(ref))
         break;
      if (pending.empty())
         return false;
      const Pending next = pending.last();
      pending.decrement();
      ref = next.ref;
      lastPlane = next.lastPlane;
      from = next.from;
      to = next.to;
   }

   // In solid space at `from`: the normal faces back along the segment, and the face is the surface of
   // the crossed plane whose polygon holds the point.
   info->point = from;
   info->face = -1;
   if (lastPlane != NoPlane)
   {
      const PlaneF plane = getPlane(lastPlane);
      info->normal = plane.getNormal();
      if (plane.whichSide(to) == PlaneF::Front)
         info->normal = -info->normal;
      const BSPSolidLeaf& leaf = bspSolidLeaves[getBSPLeafIndex(ref)];
      for (U32 k = leaf.refStart; k < leaf.refStart + leaf.refCount && info->face < 0; ++k)
      {
         const U32 surfaceRef = solidLeafSurfaceRefs[k];
         if (surfaceRef & NullSurfaceBit)
            continue;
         const Surface& surface = surfaces[surfaceRef];
         if ((surface.planeIndex & PlaneIndexMask) != (lastPlane & PlaneIndexMask))
            continue;
         U32 polygon[32], count = 0;
         getSurfacePolygon(surfaceRef, polygon, count);
         const Point3F normal = getPlane(surface.planeIndex).getNormal();
         bool inside = count > 0;
         for (U32 e = 0; e < count && inside; ++e)
         {
            const Point3F& a = points[polygon[e]];
            const Point3F& b = points[polygon[(e + 1) % count]];
            inside = mDot(mCross(from - a, b - a), normal) >= 0.0f;
         }
         if (inside)
         {
            info->face = S32(surfaceRef);
            info->material = materialList ? materialList->getMaterialInst(surface.textureIndex) : nullptr;
         }
      }
   }
   else
   {
      // The segment starts in solid space.
      info->normal = from == to ? Point3F(0.0f, 0.0f, 1.0f) : from - to;
      info->normal.normalize();
   }

   const F32 length = (end - start).len();
   info->t = length < 1e-6f ? 0.0f : mDot(info->point - start, (end - start) / length) / length;
   return true;
}

bool Interior::getIntersectingHulls(const Box3F& box, U16* out, U32* numHulls)
{
   // Each search has a tag of its own, so that a hull listed in several bins is looked at once. The tags
   // start again from 1 (with every hull's cleared) before the first search and after 65,535.
   U16 tag = U16(hullSearchTag + 1);
   if (hullSearchTag == 0 || tag == 0)
   {
      for (Hull& hull : hulls)
         hull.searchTag = 0;
      tag = 1;
   }
   hullSearchTag = tag;

   S32 x0, x1, y0, y1;
   binRange(box.minExtents.x, box.maxExtents.x, boundingBox.minExtents.x, boundingBox.maxExtents.x, x0, x1);
   binRange(box.minExtents.y, box.maxExtents.y, boundingBox.minExtents.y, boundingBox.maxExtents.y, y0, y1);
   const U32 before = *numHulls;
   for (S32 x = x0; x < x1; ++x)
      for (S32 y = y0; y < y1; ++y)
      {
         const HullBin& bin = hullBins[x * NumBinsPerAxis + y];
         for (U32 k = bin.start; k < bin.start + bin.count; ++k)
         {
            const U16 index = hullBinIndices[k];
            Hull& hull = hulls[index];
            if (hull.searchTag == tag)
               continue;
            hull.searchTag = tag;
            if (boxMeetsHull(box, hull))
               out[(*numHulls)++] = index;
         }
      }
   return *numHulls != before;
}

bool Interior::getIntersectingVehicleHulls(const Box3F& box, U16* out, U32* numHulls) const
{
   const U32 before = *numHulls;
   for (U32 i = 0; i < vehicleHulls.size(); ++i)
      if (boxMeetsHull(box, vehicleHulls[i]))
         out[(*numHulls)++] = U16(i);
   return *numHulls != before;
}

bool Interior::buildPolyList(AbstractPolyList* list, const Box3F& worldBox, const MatrixF& worldToObject,
                             const Point3F& scale)
{
   // A depth-sorting list brings its own volume, with the matrix that carries it into the interior.
   MatrixF transform = worldToObject;
   Box3F box = worldBox;
   MatrixF volumeTransform;
   Box3F volume;
   if (list->getVolume(volumeTransform, volume))
   {
      transform = volumeTransform;
      box = volume;
   }

   Point3F centre = box.getCenter();
   transform.mulP(centre);
   centre.convolveInverse(scale);
   const Point3F size = box.getExtents();
   Point3F extent;
   for (U32 i = 0; i < 3; ++i)
      extent[i] = (mFabs(transform[i * 4 + 0]) * size.x + mFabs(transform[i * 4 + 1]) * size.y +
                   mFabs(transform[i * 4 + 2]) * size.z) /
                  scale[i];
   const Box3F candidateBox(centre - extent, centre + extent);

   FrameTemp<U16> candidates(hulls.size());
   U32 candidateCount = 0;
   if (!getIntersectingHulls(candidateBox, candidates, &candidateCount))
      return false;

   Point3F halfExtents = size * 0.5f;
   halfExtents.convolveInverse(scale);
   MatrixF oriented = transform;
   oriented.setPosition(centre);
   for (U32 c = 0; c < candidateCount; ++c)
   {
      const Hull& hull = hulls[candidates[c]];
      const Box3F hullBox(Point3F(hull.minX, hull.minY, hull.minZ), Point3F(hull.maxX, hull.maxY, hull.maxZ));
      if (!hullBox.collideOrientedBox(halfExtents, oriented))
         continue;
      for (U32 k = hull.surfaceStart; k < hull.surfaceStart + hull.surfaceCount; ++k)
      {
         const U32 ref = hullSurfaceRefs[k];
         if (ref & NullSurfaceBit)
         {
            const NullSurface& surface = nullSurfaces[ref & ~NullSurfaceBit];
            list->begin(nullptr, surface.planeIndex);
            for (U32 w = surface.windingStart; w < surface.windingStart + surface.windingCount; ++w)
               list->vertex(list->addPoint(points[windings[w]]));
            list->plane(getPlane(surface.planeIndex));
            list->end();
            continue;
         }
         U32 polygon[32], count = 0;
         getSurfacePolygon(ref, polygon, count);
         list->begin(nullptr, surfaces[ref].planeIndex);
         for (U32 v = 0; v < count; ++v)
            list->vertex(list->addPoint(points[polygon[v]]));
         list->plane(getPlane(surfaces[ref].planeIndex));
         list->end();
      }
   }
   return !list->isEmpty();
}
