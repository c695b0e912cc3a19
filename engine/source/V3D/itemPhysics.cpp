// Item motion, run in server ticks and predicted on clients: gravity, buoyancy and drag on a point mass
// whose object box is swept through the world, bouncing with friction and elasticity, sticking to static
// surfaces, coming to rest, and telling script of sticking and of water.
#include "V3D/item.h"

#include "console/console.h"
#include "math/mPolyhedron.h"
#include "sceneGraph/collision/earlyOutPolyList.h"
#include "sceneGraph/collision/extrudedPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <cstdio>

namespace
{
   /// Collision rounds of one tick's sweep before the item gives up and stops.
   constexpr S32 MaxSweepRounds = 3;
   /// A bounce always pushes the item this much (units/s) out of the surface.
   constexpr F32 BounceSeparation = 0.002f;

   Box3F boxAt(const Box3F& box, const Point3F& position)
   {
      return Box3F(box.minExtents + position, box.maxExtents + position);
   }

   /// Whether the working-list piece belongs to an object of the mask and its box meets the box.
   bool inSweep(Convex* piece, U32 mask, const Box3F& swept)
   {
      const SceneObject* owner = piece->getObject();
      return owner && (owner->getTypeMask() & mask) && piece->getBoundingBox().isOverlapped(swept);
   }
}

// Runs one tick in a fixed order: count down the ignored object, finish a pending warp, handle
// rest, then simulate. The warp and rest branches return early, and each path that returns after
// the datablock check leaves mDelta.posVec describing this tick's movement.
void Item::processTick(const Move* move)
{
   Parent::processTick(move);

   // The counter moves only while an object is being ignored, because the pointer is tested first.
   // A timeout of 1 ends on this tick.
   if (mCollisionObject && --mCollisionTimeout <= 0)
      setCollisionTimeout(nullptr);

   // A warp replaces physics for the tick. posVec points back from the new position to the old
   // one, so pos + posVec is where the item was before this step.
   if (mDelta.warpTicks > 0)
   {
      mDelta.warpTicks--;
      const Point3F position = getPosition() + mDelta.warpOffset;
      placeAt(position);
      mDelta.pos = position;
      mDelta.posVec = -mDelta.warpOffset;
      return;
   }

   const ItemData* data = getItemData();
   if (!data)
      return;
   // Only the server wakes a resting item; a client at rest falls through to the next test and
   // stays put. A static item returns before the counter, so it is not woken here.
   if (isServerObject() && mAtRest)
   {
      if (mStatic)
      {
         mDelta.posVec.set(0.0f, 0.0f, 0.0f);
         return;
      }
      // The sticky test comes first, so a stuck item neither counts nor wakes. Any other item is
      // released after WakeTicks ticks and simulated again in this same tick, which lets it fall
      // if its support has gone.
      if (!data->sticky && ++mAtRestCounter >= WakeTicks)
      {
         mAtRest = false;
         mAtRestCounter = 0;
         setMaskBits(ItemPositionMask);
      }
   }

   if (mStatic || mAtRest || isHidden())
   {
      mDelta.posVec.set(0.0f, 0.0f, 0.0f);
      return;
   }
   // The order matters: the working set is sized from the velocity just computed, and updatePos
   // sweeps against the pieces in that set.
   updateVelocity(TickSec);
   updateWorkingCollisionSet(CollisionMask, TickSec);
   updatePos(CollisionMask, TickSec);
}

void Item::updateVelocity(F32 dt)
{
   const ItemData* data = getItemData();
   mVelocity.z += data->gravityMod * Gravity * dt;

   // A maxVelocity of zero or less means no limit. Otherwise braking starts at 5% over it: with a
   // limit of 10 and a speed of 20, f is 0.5, each component loses 5% and the speed becomes 19.
   if (data->maxVelocity > 0.0f)
   {
      const F32 speed = mVelocity.len();
      if (speed > data->maxVelocity * 1.05f)
      {
         // A tenth of the excess goes each tick, so that a thrown item slows down rather than stops.
         const F32 f = 1.0f - data->maxVelocity / speed;
         mVelocity.x -= mVelocity.x * f * 0.1f;
         mVelocity.y -= mVelocity.y * f * 0.1f;
         mVelocity.z -= mVelocity.z * f * 0.1f;
      }
   }

   // Buoyancy takes back a share of the gravity added above. When mGravityMod * mBuoyancy is 1 the
   // two terms are equal and opposite, and above 1 the item is pushed against gravity.
   mVelocity.z -= dt * data->gravityMod * Gravity * mGravityMod * mBuoyancy;

   // Each component is scaled by 1 - dt * mDrag, so a product of 0.1 leaves 90% of the velocity.
   // This only slows the item while the product stays below 1.
   mVelocity.x -= dt * mDrag * mVelocity.x;
   mVelocity.y -= dt * mDrag * mVelocity.y;
   mVelocity.z -= dt * mDrag * mVelocity.z;
}

// Refreshes the list of nearby collision pieces only when the item could leave the region queried
// last. The mask is not part of that test, so callers must keep passing the same one.
void Item::updateWorkingCollisionSet(U32 mask, F32 dt)
{
   // The reach of one step plus slack for speed gained meanwhile. At 20 units/s and a dt of 0.03
   // it is (0.6 + 0.3) * 1.1 + 0.1 = 1.09 units.
   const F32 l = (mVelocity.len() * dt + 10.0f * dt) * 1.1f + 0.1f;
   const Point3F grow(l, l, l);
   Box3F box = mConvex.getBoundingBox();
   box.minExtents -= grow;
   box.maxExtents += grow;
   // NoQueryBox in the minimum x marks a query box that was never filled or was reset, and forces
   // a new query.
   if (mWorkingQueryBox.minExtents.x != NoQueryBox && mWorkingQueryBox.isContained(box))
      return;

   // The stored box reaches three times l beyond the item, while the test above needs only one, so
   // several ticks can share one query.
   mWorkingQueryBox = Box3F(box.minExtents - grow * 2.0f, box.maxExtents + grow * 2.0f);
   // The item and the object it ignores are switched off so that the query leaves them out. The
   // sweep in updatePos does not test for mCollisionObject itself and relies on this. Both must be
   // switched on again before returning.
   disableCollision();
   if (mCollisionObject)
      mCollisionObject->disableCollision();
   mConvex.updateWorkingList(mWorkingQueryBox, mask);
   if (mCollisionObject)
      mCollisionObject->enableCollision();
   enableCollision();
}

// Reflects the velocity off a surface and applies friction. The caller passes a normal the item is
// not moving away from, so d is not negative. With velocity (3, 0, -4), normal (0, 0, 1), friction
// 0.5 and elasticity 0.5, d is 4, friction removes 2 of the 3 sideways units, and the result is
// (1, 0, 2.002).
bool Item::bounce(const Point3F& normal, SceneObject* hit)
{
   const ItemData* data = getItemData();
   const F32 d = -mDot(normal, mVelocity);
   Point3F frictionVector = mVelocity + normal * d;
   const F32 tangential = frictionVector.len();
   const F32 limit = data->friction * d;
   // Friction cannot exceed the sideways speed: under the limit the whole sideways part is
   // removed. A zero length never reaches the division, since the limit is then at least zero.
   if (tangential > limit)
      frictionVector *= limit / tangential;
   mVelocity += normal * ((data->elasticity + 1.0f) * d + BounceSeparation) - frictionVector;

   if (isServerObject())
      if (ShapeBase* shape = dynamic_cast<ShapeBase*>(hit))
         queueCollision(shape, mVelocity - shape->getVelocity());
   // True tells updatePos that the surface may move, which keeps the item from coming to rest on
   // it. A hit without an object counts as static.
   return hit && !(hit->getTypeMask() & StaticObjectType);
}

// Freezes the item and records the contact, but does not move it; updatePos places it and marks
// the network update.
void Item::stick(const Point3F& position, const Point3F& normal)
{
   mVelocity.set(0.0f, 0.0f, 0.0f);
   mStickyCollisionPos = position;
   mStickyCollisionNormal = normal;
   mAtRest = true;
   mAtRestCounter = 0;
}

void Item::updatePos(U32 mask, F32 dt)
{
   ItemData* data = getItemData();
   const Point3F oldPosition = getPosition();
   Point3F start = oldPosition;
   bool contact = false, touchedNonStatic = false, stuck = false;

   // The ray from the top of the box now to its bottom at the end of the step catches what a fast item
   // would pass through between two sweeps.
   RayInfo hit;
   const Point3F centre = mObjBox.getCenter();
   const Point3F top(centre.x, centre.y, mObjBox.maxExtents.z);
   const Point3F bottom(centre.x, centre.y, mObjBox.minExtents.z);
   Container* container = getContainer();
   if (mCollisionObject)
      mCollisionObject->disableCollision();
   const bool rayHit =
      container && container->castRay(start + top, start + mVelocity * dt + bottom, mask, &hit);
   if (mCollisionObject)
      mCollisionObject->enableCollision();
   // Hits on surfaces the item is moving away from are ignored. A ray bounce changes only the
   // velocity: start stays where it was, and the sweep below still has the whole dt to spend.
   if (rayHit && -mDot(hit.normal, mVelocity) >= 0.0f)
   {
      if (data->sticky && hit.object && (hit.object->getTypeMask() & StickyMask))
      {
         stick(hit.point, hit.normal);
         stuck = true;
      }
      else
      {
         touchedNonStatic |= bounce(hit.normal, hit.object);
         contact = true;
      }
   }

   if (!stuck)
   {
      bool finished = false;
      // Each round spends part of the remaining dt up to the next impact. The step is recomputed
      // every time because a bounce changes the velocity.
      for (S32 round = 0; round < MaxSweepRounds && !finished; round++)
      {
         const Point3F step = mVelocity * dt;
         Box3F swept = boxAt(mObjBox, start);
         swept.extend(boxAt(mObjBox, start + step).minExtents);
         swept.extend(boxAt(mObjBox, start + step).maxExtents);

         // A cheap first pass stops at the first piece that yields a polygon. If none does, the
         // whole step is free and the extruded sweep is not built.
         EarlyOutPolyList early;
         ConvexWorkLink& working = mConvex.getWorkingList();
         for (ConvexWorkLink* link = working.workNext; link != &working && early.isEmpty(); link = link->workNext)
            if (inSweep(link->convex, mask, swept))
               link->convex->getPolyList(&early);
         if (early.isEmpty())
         {
            start += step;
            finished = true;
            break;
         }

         // The matrix carries only a position, so the box is swept axis-aligned whatever the
         // item's rotation.
         MatrixF at(true);
         at.setPosition(start);
         Polyhedron volume;
         volume.buildFromBox(at, mObjBox);
         ExtrudedPolyList extruded;
         extruded.extrude(volume, step);
         extruded.setVelocity(mVelocity);
         ContactList contacts;
         extruded.setContactList(&contacts);
         for (ConvexWorkLink* link = working.workNext; link != &working; link = link->workNext)
            if (inSweep(link->convex, mask, swept))
               link->convex->getPolyList(&extruded);

         // The contact time is a fraction of the step, so 1 or more means nothing is hit within
         // it.
         if (contacts.time >= 1.0f)
         {
            start += step;
            finished = true;
            break;
         }
         // Advance to the impact before shortening dt, since both lines use the old value. With dt
         // 0.032 and a contact time of 0.25, the item travels for 0.008 s and 0.024 s remain.
         start += mVelocity * (contacts.time * dt);
         dt -= contacts.time * dt;

         // Picks the contact met most directly. bestDot starts at zero, so surfaces the item
         // slides along or leaves are not chosen; if none remains, the round ends without a
         // bounce.
         const ContactRecord* best = nullptr;
         F32 bestDot = 0.0f;
         for (U32 i = 0; i < contacts.count; i++)
         {
            const F32 against = -mDot(contacts.contacts[i].normal, mVelocity);
            if (against > bestDot)
            {
               bestDot = against;
               best = &contacts.contacts[i];
            }
         }
         if (!best)
            continue;
         if (data->sticky && best->object && (best->object->getTypeMask() & StickyMask))
         {
            stick(best->point, best->normal);
            stuck = true;
            finished = true;
            break;
         }
         touchedNonStatic |= bounce(best->normal, best->object);
         contact = true;
      }
      // The rounds ran out, as in a tight corner. The item stays at its last impact point, the
      // remaining time is dropped, and the zero velocity lets the rest test below succeed if it
      // bounced off static surfaces only.
      if (!finished)
         mVelocity.set(0.0f, 0.0f, 0.0f);
   }

   if (isClientObject())
   {
      mDelta.pos = start;
      mDelta.posVec = oldPosition - start;
      mDelta.dt = 1.0f;
   }
   // Place the item first, so that the container update works from the new position.
   placeAt(start);
   // The container update forgets the liquid once out of it; leaving still names what was left.
   const String lastLiquid = mLiquidType;
   updateContainer();

   // Rest needs a bounce in this tick, static surfaces only and a low speed; slowness alone, as at
   // the top of a throw, is not enough.
   if (contact && !touchedNonStatic && mVelocity.len() < RestSpeed)
   {
      mAtRest = true;
      mVelocity.set(0.0f, 0.0f, 0.0f);
      mAtRestCounter = 0;
   }
   if (touchedNonStatic || mAtRest)
      setMaskBits(ItemPositionMask);

   if (!isServerObject())
      return;
   // Script may delete the item from any of these callbacks.
   SimObjectPtr<Item> self(this);
   notifyCollision();
   if (!self)
      return;
   // The local flag is used rather than mAtRest, so script hears of sticking only in the tick it
   // happens.
   if (stuck)
   {
      Con::executef3(data, "onStickyCollision", getIdString());
      if (!self)
         return;
   }
   // mInLiquid limits script to one call per crossing. It is set before the callback, after which
   // the item may no longer exist.
   if (!mInLiquid && mWaterCoverage != 0.0f)
   {
      mInLiquid = true;
      char coverage[32];
      std::snprintf(coverage, sizeof(coverage), "%g", mWaterCoverage);
      Con::executef5(data, "onEnterLiquid", getIdString(), coverage, mLiquidType.utf8());
   }
   else if (mInLiquid && mWaterCoverage == 0.0f)
   {
      mInLiquid = false;
      Con::executef4(data, "onLeaveLiquid", getIdString(), lastLiquid.utf8());
   }
}
