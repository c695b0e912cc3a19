// The container's ray casts and box collision: the nearest hit of a segment among the objects it meets.
#include "math/mMathRoutines.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

#include <cmath>
#include <limits>

namespace
{
   constexpr F32 kInfinity = std::numeric_limits<F32>::infinity();

   bool isFinitePoint(const Point3F& p)
   {
      return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
   }

   bool hasZeroScale(const SceneObject* object)
   {
      const Point3F& s = object->getScale();
      return s.x == 0.0f || s.y == 0.0f || s.z == 0.0f;
   }

   /// The segment in the object's space with its scale divided out, as the objects' own tests expect.
   void toObjectSpace(const SceneObject* object, const Point3F& start, const Point3F& end, Point3F& xStart,
                      Point3F& xEnd)
   {
      object->getWorldTransform().mulP(start, &xStart);
      object->getWorldTransform().mulP(end, &xEnd);
      xStart.convolveInverse(object->getScale());
      xEnd.convolveInverse(object->getScale());
   }
}

bool Container::castRay(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info)
{
   PROFILE_SCOPE(ContainerCastRay);
   return castRayBase(CastRayNormal, start, end, mask, info);
}

bool Container::castRayRendered(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info)
{
   PROFILE_SCOPE(ContainerCastRayRendered);
   return castRayBase(CastRayRendered, start, end, mask, info);
}

bool Container::castRayBase(CastRayMode mode, const Point3F& start, const Point3F& end, U32 mask, RayInfo* info)
{
   if (!isFinitePoint(start) || !isFinitePoint(end))
      return false;

   F32 bestT = 2.0f;
   SceneObject* hitObject = nullptr;
   const U32 seqKey = ++smCurrSeqKey;
   const F32 segmentLength = (end - start).len();

   // Grid objects are met through their bin entries, which hold their bin box: only an object whose bin
   // box the segment's bounds overlap and whose world box the segment meets (or one of global bounds) is
   // handed on. Each object's entries all hold the same bin box, so stamping it at its first such entry
   // reports it once, as stamping it at its first entry would.
   auto testObject = [&](SceneObject* object, bool inGrid) {
      if (object->mContainerSeqKey == seqKey)
         return;
      object->mContainerSeqKey = seqKey;
      if (!(object->getTypeMask() & mask) || object->mCollisionCount != 0)
         return;
      // A scale component of 0 cannot be divided out: such an object is flat and cannot be hit.
      if (hasZeroScale(object))
         return;
      Point3F xStart, xEnd;
      toObjectSpace(object, start, end, xStart, xEnd);
      RayInfo candidate;
      const bool hit = mode == CastRayNormal ? object->castRay(xStart, xEnd, &candidate)
                                             : object->castRayRendered(xStart, xEnd, &candidate);
      if (!hit || !(candidate.t < bestT))
         return;
      if (!candidate.object)
         candidate.object = object;
      *info = candidate;
      info->point.interpolate(start, end, candidate.t);
      bestT = candidate.t;
      hitObject = object;
      if (inGrid)
         info->distance = segmentLength;
   };
   // The segment's bounds: the slab test can only meet a box that they overlap, so this cheaper test
   // passes over most entries of a bin first.
   const F32 loX = getMin(start.x, end.x), loY = getMin(start.y, end.y), loZ = getMin(start.z, end.z);
   const F32 hiX = getMax(start.x, end.x), hiY = getMax(start.y, end.y), hiZ = getMax(start.z, end.z);
   auto walkBin = [&](U32 x, U32 y) {
      const SceneObjectBin& bin = mBins[(y % csmNumBins) * csmNumBins + (x % csmNumBins)];
      const SceneObjectBinEntry* first = bin.entries;
      for (U32 i = bin.size; i-- > 0;)
      {
         const SceneObjectBinEntry* entry = first + i;
         const Box3F& b = entry->box;
         if (!((loX <= b.maxExtents.x) & (hiX >= b.minExtents.x) & (loY <= b.maxExtents.y) &
               (hiY >= b.minExtents.y) & (loZ <= b.maxExtents.z) & (hiZ >= b.minExtents.z)) ||
             !entry->object)
            continue;
         // The segment must meet the bin box before the world box inside it is looked at. An object of
         // global bounds (its bin box all of space) is met wherever the segment goes.
         if (b.minExtents.x != -kInfinity && !b.collideLine(start, end))
            continue;
         SceneObject* object = entry->object;
         if (!object->isGlobalBounds() && !object->getWorldBox().collideLine(start, end))
            continue;
         testObject(object, true);
      }
   };
   auto walkAllBins = [&]() {
      for (U32 y = 0; y < csmNumBins; ++y)
         for (U32 x = 0; x < csmNumBins; ++x)
            walkBin(x, y);
   };

   {
      // The overflow bin's objects are tested whatever their box.
      const SceneObjectBin& overflow = mBins[csmOverflowBin];
      for (U32 i = overflow.size; i-- > 0;)
         if (overflow.entries[i].object)
            testObject(overflow.entries[i].object, false);
   }

   const Point3F& a = start.x <= end.x ? start : end;
   const Point3F& b = start.x <= end.x ? end : start;
   U32 minX, maxX, minY, maxY;
   getBinRange(a.x, b.x, minX, maxX);
   getBinRange(getMin(a.y, b.y), getMax(a.y, b.y), minY, maxY);

   if (mFabs(b.x - a.x) < csmTotalBinSize && minX == maxX)
   {
      for (U32 y = minY; y <= maxY; ++y)
         walkBin(minX, y);
   }
   else if (mFabs(b.y - a.y) < csmTotalBinSize && minY == maxY)
   {
      for (U32 x = minX; x <= maxX; ++x)
         walkBin(x, minY);
   }
   else
   {
      // March along x in chunks of at most 1024 units and slices of one bin. A march longer than the grid
      // has bins, or one whose steps vanish in the float spacing of huge coordinates, walks every bin
      // once instead: each candidate is still tested against the segment, so the nearest hit is the same.
      const F32 dx = b.x - a.x;
      const F32 estimatedSlices = dx / csmBinSize + dx / csmTotalBinSize + 2.0f;
      bool marched = estimatedSlices <= F32(csmTotalNumBins);
      U32 slices = 0;
      for (F32 chunkStart = a.x; marched && chunkStart < b.x;)
      {
         const F32 chunkEnd = getMin(chunkStart + csmTotalBinSize, b.x);
         if (!(chunkEnd > chunkStart))
         {
            marched = false;
            break;
         }
         const F32 y0 = a.y + (b.y - a.y) * ((chunkStart - a.x) / dx);
         const F32 y1 = a.y + (b.y - a.y) * ((chunkEnd - a.x) / dx);
         const F32 chunkWidth = chunkEnd - chunkStart;

         F32 sliceStart = chunkStart;
         F32 sliceEnd = sliceStart >= 0.0f ? sliceStart + csmBinSize - mFmod(sliceStart, csmBinSize)
                                           : sliceStart - mFmod(sliceStart, csmBinSize);
         for (;;)
         {
            if (++slices > csmTotalNumBins)
            {
               marched = false;
               break;
            }
            const F32 clippedEnd = getMin(sliceEnd, chunkEnd);
            const F32 t0 = getMin((sliceStart - chunkStart) / chunkWidth, 1.0f);
            const F32 t1 = getMin((clippedEnd - chunkStart) / chunkWidth, 1.0f);
            const F32 ya = y0 + (y1 - y0) * t0;
            const F32 yb = y0 + (y1 - y0) * t1;
            U32 binX, unusedX, sliceMinY, sliceMaxY;
            getBinRange(sliceStart, sliceStart, binX, unusedX);
            getBinRange(getMin(ya, yb), getMax(ya, yb), sliceMinY, sliceMaxY);
            for (U32 y = sliceMinY; y <= sliceMaxY; ++y)
               walkBin(binX, y);
            if (clippedEnd >= chunkEnd)
               break;
            const F32 next = sliceEnd + csmBinSize;
            if (!(next > sliceEnd))
            {
               marched = false;
               break;
            }
            sliceStart = sliceEnd;
            sliceEnd = next;
         }
         chunkStart = chunkEnd;
      }
      if (!marched)
         walkAllBins();
   }

   if (!hitObject)
      return false;

   // The object's test gave its normal in its own space; carry it out as a plane through the object's
   // transform and scale.
   PlaneF plane(info->normal.x, info->normal.y, info->normal.z, 0.0f);
   PlaneF worldPlane;
   gMathRoutines.transformPlane(hitObject->getTransform(), hitObject->getScale(), plane, worldPlane);
   info->normal = worldPlane.getNormal();
   return true;
}

bool Container::collideBox(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info)
{
   if (!isFinitePoint(start) || !isFinitePoint(end))
      return false;
   F32 bestT = 2.0f;
   for (Link* link = mStart.next; link != &mEnd; link = link->next)
   {
      SceneObject* object = static_cast<SceneObject*>(link);
      if (!(object->getTypeMask() & mask) || object->mCollisionCount != 0 || hasZeroScale(object))
         continue;
      Point3F xStart, xEnd;
      toObjectSpace(object, start, end, xStart, xEnd);
      RayInfo candidate;
      if (object->collideBox(xStart, xEnd, &candidate) && candidate.t < bestT)
      {
         *info = candidate;
         info->point.interpolate(start, end, candidate.t);
         bestT = candidate.t;
      }
   }
   return bestT < 2.0f;
}
