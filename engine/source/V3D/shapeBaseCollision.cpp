// How other objects and queries meet a ShapeBase: the collision and impact callbacks with their timeout
// list, the polygons of its collision details, rays against its line-of-sight details and its convex
// pieces.
#include "V3D/shapeBase.h"

#include "V3D/shapeBaseConvex.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/dataChunker.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>

/// One pair's collision: reported once, then quiet until expireTime.
struct ShapeBase::CollisionTimeout
{
   // Links the record into its owner's mTimeoutList while in use and into the pool's freeList once
   // released, so a record can be on only one of the two lists at a time.
   CollisionTimeout* next;
   SceneObject* object;  ///< cleared once both sides were told
   // Identifies the pair in queueCollision and finds the object again in notifyCollision, so the
   // raw pointer above is only tested for null and never followed.
   SimObjectId objectNumber;
   U32 expireTime;       ///< simulation time, ms
   VectorF vector;
};

namespace
{
   /// Every shape's records come from one chunker and go back to one free list, so a steady stream of
   /// collisions allocates nothing once the first records exist.
   struct TimeoutPool
   {
      DataChunker chunker{1024};
      ShapeBase::CollisionTimeout* freeList = nullptr;
      // Counts records cut from the chunker. Taking one from the free list leaves it unchanged, so
      // it shows the peak demand and not the number in use.
      U32 allocated = 0;
   };

   TimeoutPool& timeoutPool()
   {
      static TimeoutPool* pool = new TimeoutPool; // lives as long as the process: records outlive statics
      return *pool;
   }

   /// The other object's id in a buffer of its own (getIdString's is shared by every object).
   void formatId(const SceneObject* object, char (&text)[16])
   {
      std::snprintf(text, sizeof(text), "%u", object ? U32(object->getId()) : 0u);
   }

   // Gives script the vector as text along with its length: (3, 4, 0) becomes "3 4 0" and "5".
   void formatVector(const VectorF& vec, char (&text)[96], char (&length)[32])
   {
      std::snprintf(text, sizeof(text), "%g %g %g", vec.x, vec.y, vec.z);
      std::snprintf(length, sizeof(length), "%g", vec.len());
   }
}

// Pops the free list first and cuts new memory from the chunker only when that list is empty.
// Either way the fields hold leftover or raw data, so the caller has to set every one of them, as
// queueCollision does.
ShapeBase::CollisionTimeout* ShapeBase::allocTimeout()
{
   TimeoutPool& pool = timeoutPool();
   if (CollisionTimeout* record = pool.freeList)
   {
      pool.freeList = record->next;
      return record;
   }
   pool.allocated++;
   return static_cast<CollisionTimeout*>(pool.chunker.alloc(S32(sizeof(CollisionTimeout))));
}

// Overwrites record->next, so a caller walking a list must unlink the record or read its successor
// before calling this.
void ShapeBase::freeTimeout(CollisionTimeout* record)
{
   TimeoutPool& pool = timeoutPool();
   record->next = pool.freeList;
   pool.freeList = record;
}

// Moves the head on before releasing each record, because freeTimeout reuses the next pointer. The
// list ends up null, which makes a second call harmless.
void ShapeBase::freeTimeoutList()
{
   while (CollisionTimeout* record = mTimeoutList)
   {
      mTimeoutList = record->next;
      freeTimeout(record);
   }
}

U32 ShapeBase::collisionTimeoutsAllocated()
{
   return timeoutPool().allocated;
}

// --- callbacks ---------------------------------------------------------------------------------------------

void ShapeBase::onCollision(SceneObject* object, const VectorF& vec)
{
   // Runs the script callback on the server only, and needs both a datablock to call it on and an
   // object to name.
   if (!isServerObject() || !mDataBlock || !object)
      return;
   char other[16], text[96], length[32];
   formatId(object, other);
   formatVector(vec, text, length);
   Con::executef6(mDataBlock, "onCollision", getIdString(), other, text, length);
}

// Unlike onCollision this accepts a null object, which formatId turns into the id "0". The
// overload without an object relies on that.
void ShapeBase::onImpact(SceneObject* object, const VectorF& vec)
{
   if (!isServerObject() || !mDataBlock)
      return;
   char other[16], text[96], length[32];
   formatId(object, other);
   formatVector(vec, text, length);
   Con::executef6(mDataBlock, "onImpact", getIdString(), other, text, length);
}

void ShapeBase::onImpact(const VectorF& vec)
{
   onImpact(nullptr, vec);
}

// Keeps at most one record per other object, matched by id. It only records the collision; the
// callbacks wait for notifyCollision. Expired records met before the match are unlinked and
// recycled on the way, while those behind a match stay until a later walk.
void ShapeBase::queueCollision(SceneObject* object, const VectorF& vec)
{
   if (!object)
      return;
   const U32 now = Sim::getCurrentTime();
   const SimObjectId id = object->getId();
   // Walks by the address of the link and not by record, so the head and a middle record are
   // removed by the same assignment. After a removal the link already points at the next record
   // and must not advance.
   for (CollisionTimeout** link = &mTimeoutList; *link;)
   {
      CollisionTimeout* record = *link;
      if (record->objectNumber == id)
      {
         // Still quiet: the collision is not reported again yet.
         if (record->expireTime < now)
         {
            record->expireTime = now + CollisionTimeoutMs;
            record->object = object;
            record->vector = vec;
         }
         // Returns whether or not the record was renewed, since a second record for the same id
         // would report the pair twice.
         return;
      }
      if (record->expireTime < now)
      {
         *link = record->next;
         freeTimeout(record);
         continue;
      }
      link = &record->next;
   }

   CollisionTimeout* record = allocTimeout();
   record->object = object;
   record->objectNumber = id;
   record->vector = vec;
   record->expireTime = now + CollisionTimeoutMs;
   record->next = mTimeoutList;
   mTimeoutList = record;
}

// Reports the records queued at the current simulation time to both sides. It has to run at the
// same time value as queueCollision: if the timeout were 250 ms, a collision queued at 1000 would
// expire at 1250 and match only while the clock still reads 1000.
void ShapeBase::notifyCollision()
{
   const U32 queuedNow = Sim::getCurrentTime() + CollisionTimeoutMs;
   // Script may delete either object during a callback. These pointers become null when their
   // object goes, which is what the checks after each call test.
   SimObjectPtr<ShapeBase> self(this);
   for (CollisionTimeout* record = mTimeoutList; record; record = record->next)
   {
      if (record->expireTime != queuedNow || !record->object)
         continue;
      // The record's object may have gone since it was queued: only the id still names it safely.
      SimObjectPtr<SceneObject> other(dynamic_cast<SceneObject*>(Sim::findObject(record->objectNumber)));
      // Cleared before any callback runs, so a nested notifyCollision at the same time cannot
      // report this record again.
      record->object = nullptr;
      if (!other)
         continue;
      // Copied out so that the second callback does not depend on the record after script has run.
      const VectorF vec = record->vector;
      onCollision(other, vec);
      // A callback that deletes this object has freed its records too.
      if (!self)
         return;
      if (other)
         if (ShapeBase* shape = dynamic_cast<ShapeBase*>(other.getObject()))
            shape->onCollision(this, vec);
      if (!self)
         return;
   }
}

// --- polygons and rays -----------------------------------------------------------------------------------

bool ShapeBase::buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF&)
{
   const ShapeBaseData* data = getShapeData();
   if (!mShapeInstance || !data)
      return false;
   // The list needs the transform, scale and owner before polygons are added, because they apply
   // to what follows.
   polyList->setTransform(&mObjToWorld, mObjScale);
   polyList->setObject(this);
   for (S32 detail : data->collisionDetails)
      mShapeInstance->buildPolyListOpcode(detail, polyList, box);
   // True means the datablock has collision details, not that a polygon was found inside the box.
   return !data->collisionDetails.empty();
}

bool ShapeBase::buildRenderedPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&)
{
   if (!mShapeInstance)
      return false;
   polyList->setTransform(&mObjToWorld, mObjScale);
   polyList->setObject(this);
   // Poses the shape first, so the polygons match the detail currently shown. The box and sphere
   // are ignored here.
   mShapeInstance->animate();
   mShapeInstance->buildPolyList(polyList, mShapeInstance->currentDetail);
   return true;
}

bool ShapeBase::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   const ShapeBaseData* data = getShapeData();
   if (!mShapeInstance || !data || !info)
      return false;
   // Takes the nearest hit over all line-of-sight details. The object is filled in only after a
   // hit, so a miss does not name this shape.
   if (!mShapeInstance->castRayOpcodeNearest(data->LOSDetails, start, end, info))
      return false;
   info->object = this;
   return true;
}

bool ShapeBase::castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info)
{
   if (!mShapeInstance || !info)
      return false;
   mShapeInstance->animate();
   if (!mShapeInstance->castRayRendered(start, end, info, mShapeInstance->currentDetail))
      return false;
   info->object = this;
   return true;
}

// --- convex pieces -----------------------------------------------------------------------------------------

void ShapeBase::buildConvex(const Box3F& box, Convex* convex)
{
   const ShapeBaseData* data = getShapeData();
   if (!mShapeInstance || !data || !convex)
      return;
   mConvexList.collectGarbage();

   // Brings the query box into unscaled object space for a cheap early exit: with a scale of 2, an
   // extent of 4 becomes 2 and compares directly with the object box.
   Box3F local = box;
   mWorldToObj.mul(local);
   local.minExtents.convolveInverse(mObjScale);
   local.maxExtents.convolveInverse(mObjScale);
   if (!local.isOverlapped(getObjBox()))
      return;

   ConvexWorkLink& working = convex->getWorkingList();
   // Stops at the shorter of the two lists, as each piece needs both a detail and its bounds.
   for (S32 i = 0; i < S32(data->collisionDetails.size()) && i < S32(data->collisionBounds.size()); i++)
   {
      if (!box.isOverlapped(placedBox(data->collisionBounds[i], mObjToWorld, mObjScale)))
         continue;

      // Searches the circular working list, whose head is only a marker, for a piece with this
      // owner and hull. Without it, repeated queries would add the same piece again.
      bool held = false;
      for (ConvexWorkLink* link = working.workNext; link != &working && !held; link = link->workNext)
         held = link->convex->getType() == ShapeBaseConvexType && link->convex->getObject() == this &&
                static_cast<ShapeBaseConvex*>(link->convex)->hullId == i;
      if (held)
         continue;

      // The piece is linked into mConvexList, which releases it later. Owner and hullId must be
      // set before findNodeTransform, which uses both to find the detail.
      ShapeBaseConvex* piece = new ShapeBaseConvex;
      piece->setObject(this);
      piece->pShapeBase = this;
      piece->hullId = i;
      piece->box = data->collisionBounds[i];
      mConvexList.linkConvex(piece);
      convex->addToWorkingList(piece);
      piece->findNodeTransform();
   }
}

void ShapeBase::onSceneRemove()
{
   // The pieces point back at this object and into its shape instance, so they are dropped before
   // the parent takes the object out of the scene.
   mConvexList.nukeList();
   Parent::onSceneRemove();
}
