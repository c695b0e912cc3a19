// Player position update and collision: the working set, the sweep with its steps and slides, impacts
// and landing recovery, the contact search, displacement and the mission area.
#include "V3D/player.h"

#include "V3D/effects/cameraFXMgr.h"
#include "V3D/gameConnection.h"
#include "V3D/item.h"
#include "V3D/missionArea.h"
#include "V3D/physicalZone.h"
#include "V3D/trigger.h"
#include "V3D/tsStatic.h"
#include "console/console.h"
#include "math/mPolyhedron.h"
#include "sceneGraph/collision/clippedPolyList.h"
#include "sceneGraph/collision/earlyOutPolyList.h"
#include "sceneGraph/collision/extrudedPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

namespace
{
   // Moves the box without turning it, so boxes made here stay aligned to the world axes whichever
   // way the player faces.
   Box3F placed(const Box3F& box, const Point3F& at)
   {
      return Box3F(box.minExtents + at, box.maxExtents + at);
   }

   // The list is a ring with its head as the end mark, so an empty list visits nothing. The next
   // link is read after the visit, so a visitor must not remove the link it is given.
   template <class Visit>
   void forEachWorking(Convex& convex, Visit visit)
   {
      ConvexWorkLink& head = convex.getWorkingList();
      for (ConvexWorkLink* link = head.workNext; link != &head; link = link->workNext)
         visit(link->convex);
   }
} // namespace

// Six planes facing outwards: minExtents lies on the three lower ones and maxExtents on the three
// upper ones. They are added to whatever the vector already holds.
void Player::addBoxPlanes(const Box3F& box, Vector<PlaneF>& planes)
{
   planes.push_back(PlaneF(box.minExtents, VectorF(-1, 0, 0)));
   planes.push_back(PlaneF(box.minExtents, VectorF(0, -1, 0)));
   planes.push_back(PlaneF(box.minExtents, VectorF(0, 0, -1)));
   planes.push_back(PlaneF(box.maxExtents, VectorF(1, 0, 0)));
   planes.push_back(PlaneF(box.maxExtents, VectorF(0, 1, 0)));
   planes.push_back(PlaneF(box.maxExtents, VectorF(0, 0, 1)));
}

void Player::updateWorkingCollisionSet()
{
   // A box the move can reach this tick, with room to spare so the list is not rebuilt every tick.
   const F32 l = (mVelocity.len() * TickSec + 0.32f) * 1.1f + 0.1f;
   Box3F needed = mConvex.getBoundingBox(getTransform(), getScale());
   needed.minExtents -= Point3F(l, l, l);
   needed.maxExtents += Point3F(l, l, l);
   // An x at or below -1e9 forces a rebuild regardless of the containment test.
   if (mWorkingQueryBox.minExtents.x <= -1e9f || !mWorkingQueryBox.isContained(needed))
   {
      // The player's own collision is off during the query so that it does not collect itself as
      // an obstacle.
      disableCollision();
      mWorkingQueryBox = needed;
      mWorkingQueryBox.minExtents -= Point3F(l, l, l);
      mWorkingQueryBox.maxExtents += Point3F(l, l, l);
      mConvex.updateWorkingList(mWorkingQueryBox, isServerObject() ? sServerContactMask : sClientContactMask);
      enableCollision();
   }
}

// Looks for ground in a thin slab around the feet and reports the polygon whose normal points most
// upwards. On the way it also notifies triggers and, on the server, queues touched items and
// corpses. The outputs are written only when a polygon is found, so the caller must initialise
// them.
void Player::findContactWithoutBody(SceneObject** contactObject, VectorF* contactNormal)
{
   const Point3F pos = getPosition();
   Box3F wBox = placed(mScaledBox, pos);
   // The slab reaches ContactTraction above and below the bottom of the box, so ground slightly
   // under the feet still counts as contact.
   wBox.minExtents.z = pos.z + mScaledBox.minExtents.z - ContactTraction;
   wBox.maxExtents.z = pos.z + mScaledBox.minExtents.z + ContactTraction;

   ClippedPolyList polyList;
   addBoxPlanes(wBox, polyList.mClipPlanes);
   polyList.mRejectNormal.set(0.0f, 0.0f, -1.0f); // a surface facing down cannot carry the character

   const U32 mask = isServerObject() ? sServerContactMask : sClientContactMask;
   forEachWorking(mConvex, [&](Convex* convex) {
      SceneObject* object = convex->getObject();
      const U32 type = object->getTypeMask();
      if (type & TriggerObjectType)
      {
         static_cast<Trigger*>(object)->notifyPotentialEnter(this);
         return;
      }
      // Items and corpses are touched with the whole body, so the world boxes are compared here
      // and not the slab at the feet. Neither can become ground, since both branches return before
      // the polygon search.
      const bool overlaps = object->getWorldBox().isOverlapped(getWorldBox());
      if (type & CorpseObjectType)
      {
         if (overlaps && isServerObject())
            queueCollision(object, mVelocity - object->getVelocity());
         return;
      }
      if (type & ItemObjectType)
      {
         // An item that has just collided with this character (thrown or dropped by it) is not touched again.
         if (overlaps && isServerObject() && static_cast<Item*>(object)->getCollisionObject() != this)
            queueCollision(object, mVelocity - object->getVelocity());
         return;
      }
      // Physical zones have no surface to stand on; they act on the velocity in sweep instead.
      if ((type & mask) && !(type & PhysicalZoneObjectType) && convex->getBoundingBox().isOverlapped(wBox))
         convex->getPolyList(&polyList);
   });

   F32 bestZ = -1.0f;
   for (const ClippedPolyList::Polygon& poly : polyList.mPolygons)
      if (poly.plane.z > bestZ)
      {
         bestZ = poly.plane.z;
         *contactObject = poly.object;
         *contactNormal = poly.plane.getNormal();
      }
}

// Turns the contact into permissions by slope. With runSurfaceCos at 0.5 a normal with z 0.6 can
// be run on and one with z 0.4 cannot; a surface exactly at the limit fails too. The result is
// kept in mContactInfo, where handleImpact looks up what the player already stands on.
void Player::findContact(bool* run, bool* jump, VectorF* contactNormal)
{
   SceneObject* contactObject = nullptr;
   VectorF normal(0.0f, 0.0f, 0.0f);
   findContactWithoutBody(&contactObject, &normal);
   const PlayerData* data = getPlayerData();
   *run = contactObject && normal.z > data->runSurfaceCos;
   *jump = contactObject && normal.z > data->jumpSurfaceCos;
   *contactNormal = normal;

   mContactInfo.clear();
   mContactInfo.contacted = contactObject != nullptr;
   mContactInfo.contactObject = contactObject;
   if (contactObject)
      mContactInfo.contactNormal = normal;
   mContactInfo.run = *run;
   mContactInfo.jump = *jump;
}

// Lifts pos onto a low obstacle found where the remaining move would end. maxStep is a budget
// shared by the steps of one sweep: from z 10 with 0.5 left, a top at 10.25 gives a rise of 0.26,
// so z becomes 10.26 and 0.24 remains. Only pos.z changes; the caller repeats the move from there.
bool Player::step(Point3F* pos, F32* maxStep, F32 time)
{
   const PlayerData* data = getPlayerData();
   Box3F box = placed(mObjBox, *pos + mVelocity * time);
   box.maxExtents.z += data->maxStepHeight * mObjScale.z + 0.01f;

   ClippedPolyList polyList;
   addBoxPlanes(box, polyList.mClipPlanes);
   forEachWorking(mConvex, [&](Convex* convex) {
      SceneObject* object = convex->getObject();
      if (!(object->getTypeMask() & StaticObjectType) || !convex->getBoundingBox().isOverlapped(box))
         return;
      // A static shape can refuse to be stepped on; it then stays a wall for the sweep.
      if (auto* instance = dynamic_cast<TSStatic*>(object); instance && !instance->getAllowPlayerStep())
         return;
      convex->getPolyList(&polyList);
   });

   // Starting below pos makes the rise negative when no polygon is found, so nothing is stepped.
   // The 0.01 added to each vertex leaves the feet just above the surface.
   F32 highest = pos->z - 0.01f;
   for (const ClippedPolyList::Polygon& poly : polyList.mPolygons)
      for (U32 i = 0; i < poly.vertexCount; i++)
         highest = getMax(highest, polyList.mVertices[polyList.mIndices[poly.vertexStart + i]].point.z + 0.01f);
   const F32 rise = highest - pos->z;
   if (rise > 0.0f && rise < *maxStep)
   {
      pos->z += rise;
      *maxStep -= rise;
      return true;
   }
   return false;
}

// Moves the box for the given time, sliding along what it hits, and returns where it ends.
// mVelocity is changed on the way. Each pass uses up part of the time, and collision and
// impactSpeed hold the last impact; they are written only when collided is true.
Point3F Player::sweep(const Point3F& start, F32 time, ContactRecord* collision, F32* impactSpeed, bool* collided)
{
   const PlayerData* data = getPlayerData();
   const Point3F initial = start;
   Point3F pos = start;
   F32 t = time;
   F32 maxStep = data->maxStepHeight;
   VectorF firstNormal(0.0f, 0.0f, 0.0f);
   *collided = false;

   U32 count = 0;
   for (; count < MoveRetryCount; count++)
   {
      const F32 speed = mVelocity.len();
      if (speed == 0.0f && !mDeath.haveVelocity())
         break;

      Point3F end = pos + mVelocity * t;
      // Motion from the death animation is turned into world space and added once; clearing posAdd
      // keeps a later pass from applying it again.
      if (mDeath.haveVelocity())
      {
         VectorF offset;
         getTransform().mulV(mDeath.posAdd, &offset);
         end += offset;
         mDeath.posAdd.set(0.0f, 0.0f, 0.0f);
      }
      const Point3F distance = end - pos;

      // A short move that ends clear of everything needs no sweep.
      if (mFabs(distance.x) < mObjBox.len_x() && mFabs(distance.y) < mObjBox.len_y() &&
          mFabs(distance.z) < mObjBox.len_z())
      {
         // A move shorter than the box on every axis leaves start and end overlapping, so there is
         // no gap between them where a thin wall could be missed. A longer move must take the full
         // sweep.
         const Box3F wBox = placed(mScaledBox, end);
         EarlyOutPolyList early;
         addBoxPlanes(wBox, early.mClipPlanes);
         forEachWorking(mConvex, [&](Convex* convex) {
            if ((convex->getObject()->getTypeMask() & sMoveMask) && convex->getBoundingBox().isOverlapped(wBox))
               convex->getPolyList(&early);
         });
         if (early.isEmpty())
         {
            pos = end;
            break;
         }
      }

      MatrixF at(true);
      at.setPosition(pos);
      Polyhedron polyhedron;
      polyhedron.buildFromBox(at, mScaledBox);

      // Zones are gathered apart from solid surfaces, so entering one changes the velocity without
      // counting as a hit.
      ContactList collisionList;
      ContactList zoneList;
      ExtrudedPolyList extruded;
      extruded.extrude(polyhedron, mVelocity * t);
      extruded.setVelocity(mVelocity);
      extruded.setContactList(&collisionList);
      ExtrudedPolyList zones;
      zones.extrude(polyhedron, mVelocity * t);
      zones.setVelocity(mVelocity);
      zones.setContactList(&zoneList);

      // Covers the box at both ends of the move plus 0.1 on each side, to leave out convexes the
      // sweep cannot touch.
      Box3F reach = placed(mScaledBox, pos);
      reach.extend(end + mScaledBox.minExtents);
      reach.extend(end + mScaledBox.maxExtents);
      reach.minExtents -= Point3F(0.1f, 0.1f, 0.1f);
      reach.maxExtents += Point3F(0.1f, 0.1f, 0.1f);
      forEachWorking(mConvex, [&](Convex* convex) {
         const U32 type = convex->getObject()->getTypeMask();
         if (!(type & sMoveMask) || !convex->getBoundingBox().isOverlapped(reach))
            return;
         convex->getPolyList(type & PhysicalZoneObjectType ? &zones : &extruded);
      });

      // end was worked out before this, so a move that meets nothing solid still covers its full
      // distance and the changed velocity counts from then on.
      for (U32 i = 0; i < zoneList.count; i++)
         if (auto* zone = dynamic_cast<PhysicalZone*>(zoneList.contacts[i].object); zone && zone->isActive())
            mVelocity *= zone->getVelocityMod();

      // The time of a hit is a share of this pass's move, so 1 or more lies beyond its end.
      if (collisionList.count == 0 || collisionList.time >= 1.0f)
      {
         pos = end;
         break;
      }

      const F32 dt = t * collisionList.time;
      pos += mVelocity * dt;
      t -= dt;
      mFalling = false;
      // Backs off from the surface by MinFaceDistance so the next pass does not start in contact.
      // Dividing by speed turns the distance into time: at speed 10 a gap of 0.01 takes 0.001 s.
      // The limit of dt keeps the player from being pushed back past where this pass began.
      if (speed > 0.0f)
         pos -= mVelocity * getMin(MinFaceDistance / speed, dt);

      // A step is tried only if everything hit is low enough and at least one surface is nearly
      // upright, so slopes go on to the slide. After a step the velocity is untouched and no
      // impact is recorded, but the pass still counts as a retry.
      if (collisionList.maxHeight < pos.z + data->maxStepHeight * mObjScale.z)
      {
         bool vertical = false;
         for (U32 i = 0; i < collisionList.count && !vertical; i++)
            vertical = mFabs(collisionList.contacts[i].normal.z) < VerticalStepDot;
         if (vertical && step(&pos, &maxStep, t))
            continue;
      }

      const ContactRecord* record = &collisionList.contacts[0];
      for (U32 i = 1; i < collisionList.count; i++)
         if (collisionList.contacts[i].faceDot > record->faceDot)
            record = &collisionList.contacts[i];
      *collision = *record;
      *impactSpeed = -mDot(mVelocity, record->normal);
      *collided = true;

      const VectorF& normal = record->normal;
      // Cancels the speed into the surface and leaves NormalElasticity away from it. Velocity (3,
      // 0, -4) on flat ground gets 4 plus the elasticity in z, so the 3 along the ground survives
      // and impactSpeed is 4.
      const VectorF change = normal * (-mDot(mVelocity, normal) + NormalElasticity);
      mVelocity += change;
      if (count == 0)
         firstNormal = normal;
      else if (count == 1 && mDot(change, firstNormal) < 0.0f && mDot(normal, firstNormal) < 0.0f)
      {
         // Into a crease: follow the line where the two surfaces meet.
         VectorF along;
         mCross(normal, firstNormal, &along);
         if (mDot(along, mVelocity) < 0.0f)
            along = -along;
         // Only the direction changes: dividing by len keeps the speed, which along alone would
         // not, as its length depends on the angle between the surfaces. Parallel normals give 0
         // and leave the velocity as it is.
         const F32 len = along.len();
         if (len > 0.0f)
            mVelocity = along * (mVelocity.len() / len);
      }
   }
   // Reached only when no pass ended the move. The player is put back at the start and stopped
   // rather than left at a half-resolved position; collided keeps its value, so an impact is still
   // handled.
   if (count == MoveRetryCount)
   {
      pos = initial;
      mVelocity.set(0.0f, 0.0f, 0.0f);
   }
   return pos;
}

// bd is the speed into the surface, measured before the slide, while mVelocity is already the
// velocity after it. Shaking is for the client's own controlled player; damage callbacks, sounds
// and queued collisions are for the server.
void Player::handleImpact(const ContactRecord& collision, F32 bd)
{
   const PlayerData* data = getPlayerData();
   GameConnection* server = GameConnection::getConnectionToServer();
   if (bd > data->groundImpactMinSpeed && isClientObject() && server && server->getControlObject() == this)
   {
      auto* shake = new CameraShake;
      shake->setDuration(data->groundImpactShakeDuration);
      shake->setFrequency(data->groundImpactShakeFreq);
      // Grows with the excess speed: with groundImpactMinSpeed 10 and minImpactSpeed 20, an impact
      // at 15 shakes at 5 / 20, a quarter of the amplitude.
      shake->setAmplitude(data->groundImpactShakeAmp *
                          ((bd - data->groundImpactMinSpeed) / data->minImpactSpeed));
      shake->setFalloff(data->groundImpactShakeFalloff);
      shake->init();
      getCameraFXManager().addFX(shake);
   }

   if (bd > data->minImpactSpeed && !mMountPending)
   {
      if (isServerObject())
         onImpact(collision.object, collision.normal * bd);
      // A player already recovering is not restarted by another hard impact.
      if (mDamageState == Enabled && mState != RecoverState)
      {
         // Recovery grows with the excess and is full from 1.9 times minImpactSpeed. With
         // minImpactSpeed 10 and recoverDelay 30, an impact at 14 gives floor(30 * 4 / 9) + 1 = 14
         // ticks. The added 1 means that even the slightest such impact takes a tick.
         const F32 value = bd - data->minImpactSpeed;
         const F32 range = data->minImpactSpeed * 0.9f;
         S32 ticks = data->recoverDelay;
         if (value < range)
            ticks = S32(mFloor(F32(data->recoverDelay) * value / range)) + 1;
         setState(RecoverState, ticks);
      }
   }

   if (isServerObject() && bd > data->minImpactSpeed / 3.0f)
   {
      mImpactSound = 1;
      setMaskBits(ImpactMask);
   }

   // The surface the player already stands on is not reported as a new collision.
   if (isServerObject() && collision.object && collision.object != mContactInfo.contactObject)
      queueCollision(collision.object, mVelocity - collision.object->getVelocity());
}

bool Player::updatePos(F32 dt)
{
   const Point3F start = getPosition();
   mDelta.posVec = start;

   // A mounted player is carried: it takes over the mount's velocity and skips the sweep, impacts
   // and mission area check.
   if (isMounted())
   {
      mVelocity = mMount.object->getVelocity();
      setPosition(Point3F(0.0f, 0.0f, 0.0f), mRot);
      setMaskBits(MoveMask);
      return true;
   }

   Point3F newPos = start;
   ContactRecord collision;
   F32 bd = 0.0f;
   bool collided = false;
   if (mVelocity.x * mVelocity.x > 0.0001f || mVelocity.y * mVelocity.y > 0.0001f ||
       mVelocity.z * mVelocity.z > 0.0001f)
      newPos = sweep(start, dt, &collision, &bd, &collided);

   if (collided)
      handleImpact(collision, bd);

   if (isClientObject())
   {
      // posVec leads from the new position back to the old one, so pos + posVec * dt is the start
      // of the move at dt 1 and its end at dt 0.
      mDelta.pos = newPos;
      mDelta.posVec = mDelta.posVec - newPos;
      mDelta.dt = 1.0f;
   }

   setPosition(newPos, mRot);
   setMaskBits(MoveMask);
   updateContainer();

   // Runs after setPosition, since checkMissionArea reads the position and must judge where the
   // player ended up.
   if (isServerObject())
   {
      notifyCollision();
      checkMissionArea();
   }
   return true;
}

// Moves along the current velocity for as long as the displacement's length takes: 0.5 units at
// speed 5 is 0.1 s. The displacement's direction is not used, so the velocity must already point
// that way. The nesting count stops objects that push each other from recursing without end.
bool Player::displaceObject(const Point3F& displacement)
{
   const F32 speed = mVelocity.len();
   if (speed < 0.001f || smDisplacementNesting > MaxDisplacementNesting)
   {
      mVelocity.set(0.0f, 0.0f, 0.0f);
      return false;
   }
   smDisplacementNesting++;
   updatePos(displacement.len() / speed);
   smDisplacementNesting--;
   mDelta.pos = getPosition();
   // Without an offset to interpolate, the player is drawn at its new place at once.
   mDelta.posVec.set(0.0f, 0.0f, 0.0f);
   return true;
}

void Player::setState(ActionState state, S32 recoverTicks)
{
   // Before the player is added to the simulation only the state is stored; no landing is started.
   if (!isProperlyAdded())
   {
      mState = state;
      return;
   }
   if (state == RecoverState)
   {
      mRecoverTicks = recoverTicks;
      // The landing later plays back at a quarter of its speed and so needs four times as long: 10
      // ticks give 40.
      mReversePending = S32(F32(recoverTicks) / 0.25f);
      const U32 action = firstMatchingOf(landActionFor(mPose));
      if (action != PlayerData::NullAction)
         setActionThread(action, true, false, true, true);
   }
   mState = state;
}

// Recovery has two phases: the landing, then the same sequence backwards to stand up. A non-zero
// mReversePending marks the first. Without a playing action the second is skipped.
void Player::updateState()
{
   if (mState != RecoverState)
      return;
   // The old value is tested before it is lowered, so a count of 2 runs out on the third call.
   if (mRecoverTicks-- <= 0)
   {
      if (mReversePending && mActionAnimation.action != PlayerData::NullAction && mActionAnimation.thread)
      {
         // Stand up again: the landing plays back from where it is.
         mRecoverTicks = mReversePending;
         mActionAnimation.forward = false;
         TSThread* thread = mActionAnimation.thread;
         const S32 seq = getPlayerData()->actionList[mActionAnimation.action].sequence;
         mShapeInstance->transitionToSequence(thread, seq, thread->getPos(), 0.25f, true);
         thread->setTimeScale(-0.25f);
         mReversePending = 0;
      }
      else
         setState(MoveState);
   }
   else if (!mReversePending && mVelocity.lenSquared() > 1.69f)
   {
      mActionAnimation.waitForEnd = false;
      setState(MoveState);
   }
}

void Player::checkMissionArea()
{
   MissionArea* area = nullptr;
   if (!Sim::findObject("GlobalMissionArea", area))
      return;
   const RectI& r = area->getArea();
   const Point3F pos = getPosition();
   // The edges count as inside and height is ignored: with the area from 0 to 100, x = 100 is
   // inside and 100.5 is not.
   const bool inside = !(pos.x < F32(r.point.x) || pos.x > F32(r.point.x + r.extent.x) ||
                         pos.y < F32(r.point.y) || pos.y > F32(r.point.y + r.extent.y));
   if (inside == mInMissionArea)
      return;
   // Stored before the script runs, so the callback comes once per crossing and a check made from
   // within it sees the new state.
   mInMissionArea = inside;
   Con::executef3(mDataBlock, inside ? "onEnterMissionArea" : "onLeaveMissionArea", getIdString());
}
