// The container's object list, its bins and records, and the box and frustum queries.
#include "sceneGraph/sceneContainer.h"

#include "console/console.h"
#include "math/mFrustum.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneObject.h"

#include <cinttypes>
#include <cmath>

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
      F32 w = mFmod(c, Container::csmTotalBinSize);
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
   mBinArray = new SceneObjectBinRef[csmTotalNumBins];
   // One block of records up front, so that the first insertions allocate nothing.
   freeRef(allocateRef());
}

Container::~Container()
{
   for (U32 i = 0; i <= csmTotalNumBins; ++i)
   {
      const SceneObjectBinRef* head = i < csmTotalNumBins ? &mBinArray[i] : &mOverflowBin;
      for (const SceneObjectBinRef* ref = head->nextInBin; ref; ref = ref->nextInBin)
         if (ref->object)
            Con::warnf("Error, a %s (%" PRIxPTR ") isn't properly out of the bins!", ref->object->getClassName(),
                       uintptr_t(ref->object));
   }
   // Stragglers let go of this container, so that their own destruction touches nothing freed here.
   for (U32 i = 0; i <= csmTotalNumBins; ++i)
   {
      const SceneObjectBinRef* head = i < csmTotalNumBins ? &mBinArray[i] : &mOverflowBin;
      for (const SceneObjectBinRef* ref = head->nextInBin; ref; ref = ref->nextInBin)
         if (ref->object)
            ref->object->mBinRefHead = nullptr;
   }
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
   for (U32 i = 0; i < mRefPoolBlocks.size(); ++i)
      delete[] mRefPoolBlocks[i];
   delete[] mBinArray;
}

// --- records ----------------------------------------------------------------------------------------------

SceneObjectBinRef* Container::allocateRef()
{
   if (!mFreeRefPool)
   {
      SceneObjectBinRef* block = new SceneObjectBinRef[csmRefPoolBlockSize];
      for (U32 i = 0; i + 1 < csmRefPoolBlockSize; ++i)
         block[i].nextInObj = &block[i + 1];
      mFreeRefPool = block;
      mRefPoolBlocks.push_back(block);
   }
   SceneObjectBinRef* ref = mFreeRefPool;
   mFreeRefPool = ref->nextInObj;
   ref->nextInObj = nullptr;
   return ref;
}

void Container::freeRef(SceneObjectBinRef* ref)
{
   ref->object = nullptr;
   ref->nextInBin = nullptr;
   ref->prevInBin = nullptr;
   ref->nextInObj = mFreeRefPool;
   mFreeRefPool = ref;
}

void Container::linkIntoBin(SceneObjectBinRef* head, SceneObject* object, SceneObjectBinRef*** objectTail)
{
   SceneObjectBinRef* ref = allocateRef();
   ref->object = object;
   ref->prevInBin = head;
   ref->nextInBin = head->nextInBin;
   if (head->nextInBin)
      head->nextInBin->prevInBin = ref;
   head->nextInBin = ref;
   **objectTail = ref;
   *objectTail = &ref->nextInObj;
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

   SceneObjectBinRef** tail = &object->mBinRefHead;
   if (maxX - minX + 1 < csmNumBins || (maxY - minY + 1 < csmNumBins && !object->isGlobalBounds()))
   {
      for (U32 y = minY; y <= maxY; ++y)
      {
         const U32 row = (y % csmNumBins) * csmNumBins;
         for (U32 x = minX; x <= maxX; ++x)
            linkIntoBin(&mBinArray[row + (x % csmNumBins)], object, &tail);
      }
   }
   else
      linkIntoBin(&mOverflowBin, object, &tail);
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
      return;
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
      ref->prevInBin->nextInBin = ref->nextInBin;
      if (ref->nextInBin)
         ref->nextInBin->prevInBin = ref->prevInBin;
      freeRef(ref);
      ref = next;
   }
   object->mBinRefHead = nullptr;
}

// --- box and frustum queries ------------------------------------------------------------------------------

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
         for (SceneObjectBinRef* ref = mBinArray[row + (x % csmNumBins)].nextInBin; ref; ref = ref->nextInBin)
            visit(ref->object);
   }
   for (SceneObjectBinRef* ref = mOverflowBin.nextInBin; ref; ref = ref->nextInBin)
      visit(ref->object);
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
