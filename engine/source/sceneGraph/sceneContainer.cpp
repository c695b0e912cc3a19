// The container's object list, its bins and records, and the box and frustum queries.
#include "sceneGraph/sceneContainer.h"

#include "console/console.h"
#include "math/mFrustum.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneObject.h"

#include <cinttypes>
#include <cmath>
#include <limits>

Container gClientContainer;
Container gServerContainer;

U32 Container::smCurrSeqKey = 1;

namespace
{
   const U32 kWaterAndZoneMask = WaterObjectType | PhysicalZoneObjectType;

   bool isFinitePoint(const Point3F& p)
   {
      return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
   }

   bool isFiniteBox(const Box3F& box)
   {
      return isFinitePoint(box.minExtents) && isFinitePoint(box.maxExtents);
   }

   /// A coordinate taken onto the grid's repeat, [0, 1024).
   F32 wrapCoord(F32 c)
   {
      // fmod's remainder without the library call: dividing and multiplying by a power of two is exact, and
      // so is the difference (the product lies within a factor of two of c once |c| >= 1024).
      F32 w = c - std::trunc(c / Container::csmTotalBinSize) * Container::csmTotalBinSize;
      if (w < 0.0f)
      {
         w += Container::csmTotalBinSize;
         if (w == Container::csmTotalBinSize)
            w = 1023.99f;
      }
      return w;
   }

   /// The bin ranges of a world box. A box that is not finite has none of its own: it spans the whole
   /// grid, which files it in the overflow bin (the float-to-integer step is undefined for it).
   void binRangesOf(const Box3F& box, U32& minX, U32& maxX, U32& minY, U32& maxY)
   {
      if (!isFiniteBox(box))
      {
         minX = minY = 0;
         maxX = maxY = Container::csmNumBins - 1;
         return;
      }
      Container::getBinRange(box.minExtents.x, box.maxExtents.x, minX, maxX);
      Container::getBinRange(box.minExtents.y, box.maxExtents.y, minY, maxY);
   }

   constexpr F32 kInfinity = std::numeric_limits<F32>::infinity();

   /// The bin box of an object that is not filed: all of space.
   bool isUnfiledBinBox(const Box3F& box) { return box.minExtents.x == -kInfinity && box.maxExtents.x == kInfinity; }

   /// How far a bin box reaches past the world box at most, on each side of each axis.
   constexpr F32 kMaxBinBoxReach = Container::csmBinSize / 4.0f;

   /// The bin box of an object whose world box left its last one (or that has none yet): all of space for
   /// global bounds; else the world box grown on each axis by a little more than the step from the last
   /// bin box's centre (at most kMaxBinBoxReach), so that an object moving back and forth or on in steps like its last
   /// stays inside it for a while. A box that is not finite is taken as it is.
   Box3F binBoxFor(const SceneObject* object, const Box3F* previous)
   {
      if (object->isGlobalBounds())
         return Box3F(-kInfinity, -kInfinity, -kInfinity, kInfinity, kInfinity, kInfinity);
      Box3F box = object->getWorldBox();
      if (!previous || !isFiniteBox(box) || !isFiniteBox(*previous))
         return box;
      const Point3F step = box.getCenter() - previous->getCenter();
      for (S32 k = 0; k < 3; ++k)
      {
         // A little past the step, or the rounding of the sums would leave the last place just outside.
         const F32 reach = getMin(mFabs(step[k]) * 1.125f + 0.01f, kMaxBinBoxReach);
         box.minExtents[k] -= reach;
         box.maxExtents[k] += reach;
      }
      return box;
   }

   /// The box of an entry left by a removal: inverted, so that no overlap or segment test meets it.
   const Box3F kRemovedEntryBox(kInfinity, kInfinity, kInfinity, -kInfinity, -kInfinity, -kInfinity);
}

void Container::Link::unlink()
{
   if (next)
      next->prev = prev;
   if (prev)
      prev->next = next;
   next = prev = nullptr;
}

void Container::Link::linkAfter(Link* link)
{
   next = link->next;
   prev = link;
   if (link->next)
      link->next->prev = this;
   link->next = this;
}

Container::Container()
{
   mStart.next = &mEnd;
   mEnd.prev = &mStart;
   mBins = new SceneObjectBin[csmTotalNumBins + 1];
   for (U32 i = 0; i <= csmTotalNumBins; ++i)
      mBinPool.initBin(mBins[i]);
   freeRef(allocateRef());
}

Container::~Container()
{
   for (U32 i = 0; i <= csmTotalNumBins; ++i)
      for (SceneObject* object : getBinObjects(i))
         Con::warnf("Error, a %s (%" PRIxPTR ") isn't properly out of the bins!", object->getClassName(),
                    uintptr_t(object));
   // Stragglers let go of this container, so that their own destruction touches nothing freed here.
   for (U32 i = 0; i <= csmTotalNumBins; ++i)
      for (SceneObject* object : getBinObjects(i))
         object->mBinRefHead = nullptr;
   while (mStart.next != &mEnd)
   {
      SceneObject* object = static_cast<SceneObject*>(mStart.next);
      object->mContainer = nullptr;
      object->mBinRefHead = nullptr;
      object->Container::Link::unlink();
   }
   mEnd.prev = nullptr;
   mStart.next = nullptr;

   cleanupSearchVectors();
   for (U32 i = 0; i <= csmTotalNumBins; ++i)
      mBinPool.releaseBin(mBins[i]);
   delete[] mBins;
}

// --- records ----------------------------------------------------------------------------------------------

SceneObjectBinRef* Container::allocateRef()
{
   return new (mRefPool.alloc()) SceneObjectBinRef;
}

void Container::freeRef(SceneObjectBinRef* ref)
{
   mRefPool.free(ref);
}

void Container::linkIntoBin(U32 bin, SceneObject* object, SceneObjectBinRef*** objectTail)
{
   SceneObjectBinRef* ref = allocateRef();
   SceneObjectBin& target = mBins[bin];
   if (target.size == target.capacity)
      mBinPool.growBin(target);
   ref->object = object;
   ref->bin = bin;
   ref->slot = target.size;
   target.entries[target.size++] = {object->mBinBox, object};
   **objectTail = ref;
   *objectTail = &ref->nextInObj;
}

void Container::unlinkFromBin(SceneObjectBinRef* ref)
{
   SceneObjectBin& bin = mBins[ref->bin];
   SceneObjectBinEntry* entries = bin.entries;
   entries[ref->slot] = {kRemovedEntryBox, nullptr};
   bin.numRemoved++;
   // The newest entries go first: a bin whose objects come and go stays as long as what it holds. The
   // newest entry is never a hole otherwise, so only the removal of the newest looks at the others.
   if (ref->slot + 1 == bin.size)
      while (bin.size > 0 && !entries[bin.size - 1].object)
      {
         bin.size--;
         bin.numRemoved--;
      }
   // When removals leave more holes than entries, the entries close up, in their order. An object has one
   // record in each bin it is filed in: its chain finds the one whose slot moves.
   if (bin.numRemoved > 8 && bin.numRemoved * 2 > bin.size)
   {
      U32 kept = 0;
      for (U32 i = 0; i < bin.size; ++i)
         if (SceneObject* live = entries[i].object)
         {
            for (SceneObjectBinRef* own = live->mBinRefHead; own; own = own->nextInObj)
               if (own->bin == ref->bin && own->slot == i)
               {
                  own->slot = kept;
                  break;
               }
            entries[kept++] = entries[i];
         }
      bin.size = kept;
      bin.numRemoved = 0;
   }
}

// --- membership -------------------------------------------------------------------------------------------

bool Container::addObject(SceneObject* object)
{
   if (object->mContainer)
      object->mContainer->removeObject(object);
   object->Container::Link::linkAfter(&mStart);
   object->mContainer = this;
   insertIntoBins(object);
   if (object->getTypeMask() & kWaterAndZoneMask)
      mWaterAndZones.push_back(object);
   return true;
}

bool Container::removeObject(SceneObject* object)
{
   removeFromBins(object);
   object->mBinBox = Box3F(-kInfinity, -kInfinity, -kInfinity, kInfinity, kInfinity, kInfinity);
   // Searched whatever the mask says now: a class may have changed its bits since it was added.
   for (U32 i = 0; i < mWaterAndZones.size(); ++i)
      if (mWaterAndZones[i] == object)
      {
         mWaterAndZones.erase_fast(i);
         break;
      }
   object->mContainer = nullptr;
   object->Container::Link::unlink();
   return true;
}

void Container::getBinRange(F32 min, F32 max, U32& minBin, U32& maxBin)
{
   if (max - min >= csmTotalBinSize - csmBinSize)
   {
      minBin = U32(wrapCoord(min) / csmBinSize);
      maxBin = minBin + csmNumBins - 1;
      return;
   }
   const F32 wrappedMin = wrapCoord(min);
   const F32 wrappedMax = wrapCoord(max);
   minBin = U32(wrappedMin / csmBinSize);
   maxBin = U32(wrappedMax / csmBinSize);
   // The interval crosses a multiple of 1024: its end lies in the next repeat of the grid.
   if (min != max && wrappedMax < wrappedMin)
      maxBin += csmNumBins;
}

void Container::insertIntoBins(SceneObject* object)
{
   U32 minX, maxX, minY, maxY;
   binRangesOf(object->getWorldBox(), minX, maxX, minY, maxY);
   insertIntoBinRange(object, minX, maxX, minY, maxY);
}

void Container::insertIntoBinRange(SceneObject* object, U32 minX, U32 maxX, U32 minY, U32 maxY)
{
   PROFILE_SCOPE(InsertBins);
   // Filing twice would orphan the first records, which would then outlive the object.
   if (object->mBinRefHead)
      removeFromBins(object);

   object->mBinMinX = minX;
   object->mBinMaxX = maxX;
   object->mBinMinY = minY;
   object->mBinMaxY = maxY;
   // A bin box that still holds the world box is kept: an object moving across a bin's edge and back
   // keeps the one that holds both places.
   if (!object->mBinBox.isContained(object->getWorldBox()) || object->isGlobalBounds() ||
       isUnfiledBinBox(object->mBinBox))
      object->mBinBox = binBoxFor(object, nullptr);

   SceneObjectBinRef** tail = &object->mBinRefHead;
   if (maxX - minX + 1 < csmNumBins || (maxY - minY + 1 < csmNumBins && !object->isGlobalBounds()))
   {
      for (U32 y = minY; y <= maxY; ++y)
      {
         const U32 row = (y % csmNumBins) * csmNumBins;
         for (U32 x = minX; x <= maxX; ++x)
            linkIntoBin(row + (x % csmNumBins), object, &tail);
      }
   }
   else
      linkIntoBin(csmOverflowBin, object, &tail);
}

void Container::checkBins(SceneObject* object)
{
   PROFILE_SCOPE(CheckBins);
   if (!object->mBinRefHead)
   {
      insertIntoBins(object);
      return;
   }
   U32 minX, maxX, minY, maxY;
   binRangesOf(object->getWorldBox(), minX, maxX, minY, maxY);
   if (minX == object->mBinMinX && maxX == object->mBinMaxX && minY == object->mBinMinY &&
       maxY == object->mBinMaxY)
   {
      // Same bins; the box itself may have changed without resetWorldBox (a class that builds it).
      if (!object->mBinBox.isContained(object->getWorldBox()))
         updateBinBoxes(object);
      return;
   }
   removeFromBins(object);
   insertIntoBinRange(object, minX, maxX, minY, maxY);
}

void Container::removeFromBins(SceneObject* object)
{
   PROFILE_SCOPE(RemoveFromBins);
   SceneObjectBinRef* ref = object->mBinRefHead;
   while (ref)
   {
      SceneObjectBinRef* next = ref->nextInObj;
      unlinkFromBin(ref);
      freeRef(ref);
      ref = next;
   }
   object->mBinRefHead = nullptr;
}

void Container::updateBinBoxes(SceneObject* object)
{
   object->mBinBox = binBoxFor(object, &object->mBinBox);
   for (SceneObjectBinRef* ref = object->mBinRefHead; ref; ref = ref->nextInObj)
      mBins[ref->bin].entries[ref->slot].box = object->mBinBox;
}

Vector<SceneObject*> Container::getBinObjects(U32 index) const
{
   Vector<SceneObject*> objects;
   if (index > csmOverflowBin)
      return objects;
   const SceneObjectBin& bin = mBins[index];
   for (U32 i = bin.size; i-- > 0;)
      if (bin.entries[i].object)
         objects.push_back(bin.entries[i].object);
   return objects;
}

// --- box and frustum queries ------------------------------------------------------------------------------

namespace
{
   /// The hot loop of every box query: the objects of one bin, newest first, whose bin box overlaps the
   /// box (the test of Box3F::isOverlapped).
   template <class Visit>
   inline void walkBinOverlapping(const SceneObjectBin& bin, const Box3F& box, Visit& visit)
   {
      const F32 minX = box.minExtents.x, minY = box.minExtents.y, minZ = box.minExtents.z;
      const F32 maxX = box.maxExtents.x, maxY = box.maxExtents.y, maxZ = box.maxExtents.z;
      const SceneObjectBinEntry* first = bin.entries;
      for (U32 i = bin.size; i-- > 0;)
      {
         const SceneObjectBinEntry* entry = first + i;
         const Box3F& b = entry->box;
         // One branch for the six tests: most entries fail one of them, at no foreseeable one.
         if ((minX <= b.maxExtents.x) & (maxX >= b.minExtents.x) & (minY <= b.maxExtents.y) &
             (maxY >= b.minExtents.y) & (minZ <= b.maxExtents.z) & (maxZ >= b.minExtents.z))
            if (entry->object)
               visit(entry->object);
      }
   }
}

template <class Visit>
void Container::walkBoxBins(const Box3F& box, Visit visit)
{
   U32 minX, maxX, minY, maxY;
   getBinRange(box.minExtents.x, box.maxExtents.x, minX, maxX);
   getBinRange(box.minExtents.y, box.maxExtents.y, minY, maxY);
   for (U32 y = minY; y <= maxY; ++y)
   {
      const U32 row = (y % csmNumBins) * csmNumBins;
      for (U32 x = minX; x <= maxX; ++x)
         walkBinOverlapping(mBins[row + (x % csmNumBins)], box, visit);
   }
   walkBinOverlapping(mBins[csmOverflowBin], box, visit);
}

template <class Accept>
void Container::findInBoxBins(const Box3F& box, U32 mask, FindCallback callback, void* key, Accept accept)
{
   if (mask == WaterObjectType || mask == PhysicalZoneObjectType || mask == kWaterAndZoneMask)
   {
      findWaterAndZoneObjects(box, mask, callback, key);
      return;
   }
   if (!isFiniteBox(box))
      return;
   // Each object's entries all hold the same bin box, so an object is either met in every bin it shares
   // with the box or in none: stamping it at its first overlapping entry reports it once, as stamping
   // it at its first entry would.
   const U32 seqKey = ++smCurrSeqKey;
   walkBoxBins(box, [&](SceneObject* object) {
      if (object->mContainerSeqKey == seqKey)
         return;
      object->mContainerSeqKey = seqKey;
      if (!(object->getTypeMask() & mask) || object->mCollisionCount != 0)
         return;
      if ((object->isGlobalBounds() || object->getWorldBox().isOverlapped(box)) && accept(object))
         callback(object, key);
   });
}

void Container::findObjects(const Box3F& box, U32 mask, FindCallback callback, void* key)
{
   PROFILE_SCOPE(ContainerFindObjects_Box);
   findInBoxBins(box, mask, callback, key, [](SceneObject*) { return true; });
}

void Container::findObjectsInFrustum(const Frustum& frustum, U32 mask, FindCallback callback, void* key)
{
   PROFILE_SCOPE(ContainerFindObjects_Frustum);
   findInBoxBins(frustum.getBounds(), mask, callback, key,
                 [&](SceneObject* object) { return frustum.testPlanes(object->getWorldBox()) != -1; });
}

void Container::findWaterAndZoneObjects(const Box3F& box, U32 mask, FindCallback callback, void* key)
{
   PROFILE_SCOPE(Container_FindWaterAndZoneObjects_Box);
   if (!isFiniteBox(box))
      return;
   for (U32 i = 0; i < mWaterAndZones.size(); ++i)
   {
      SceneObject* object = mWaterAndZones[i];
      if (!(object->getTypeMask() & mask))
         continue;
      if (object->isGlobalBounds() || object->getWorldBox().isOverlapped(box))
         callback(object, key);
   }
}

void Container::collectInBox(const Box3F& box, U32 mask, Vector<SceneObject*>* list)
{
   if (!isFiniteBox(box))
      return;
   const U32 seqKey = ++smCurrSeqKey;
   walkBoxBins(box, [&](SceneObject* object) {
      if (object->mContainerSeqKey == seqKey)
         return;
      object->mContainerSeqKey = seqKey;
      if (!(object->getTypeMask() & mask) || object->mCollisionCount != 0)
         return;
      if (object->isGlobalBounds() || object->getWorldBox().isOverlapped(box))
         list->push_back(object);
   });
}

void Container::collectObjectsInBox(const Box3F& box, U32 mask, Vector<SceneObject*>* list)
{
   PROFILE_SCOPE(Container_FindObjectList_Box);
   collectInBox(box, mask, list);
}

void Container::collectObjectsInFrustum(const Frustum& frustum, U32 mask, Vector<SceneObject*>* list)
{
   PROFILE_SCOPE(Container_FindObjectList_Frustum);
   const U32 first = list->size();
   collectInBox(frustum.getBounds(), mask, list);
   // Only what this call added is filtered; the caller's earlier entries stay.
   for (U32 i = first; i < list->size();)
   {
      if (frustum.testPlanes((*list)[i]->getWorldBox()) == -1)
         list->erase_fast(i);
      else
         ++i;
   }
}

void Container::findObjectList(U32 mask, FindCallback callback, void* key)
{
   for (Link* link = mStart.next; link != &mEnd;)
   {
      SceneObject* object = static_cast<SceneObject*>(link);
      link = link->next;
      if ((object->getTypeMask() & mask) && object->mCollisionCount == 0)
         callback(object, key);
   }
}
