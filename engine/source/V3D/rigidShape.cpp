// RigidShape: the object, its script methods and its simulation in substeps (forces, contacts, rest,
// sounds and callbacks).
#include "V3D/rigidShape.h"

#include "V3D/effects/emitterSlot.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/liquidCallbacks.h"
#include "V3D/rigidContactSounds.h"
#include "V3D/trigger.h"
#include "console/console.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"

// Each tick either advances a pending client correction or runs the datablock's number of substeps
// on mRigid, then copies the result to the scene transform. A substep rebuilds the forces, finds
// contacts, bounces off the fast ones, springs off the slow ones, decides on rest and integrates;
// after that a client plays sounds and a server notifies triggers and scripts. mRigid holds the
// simulated state, while mDelta keeps the previous and current pose for display between ticks. The
// scene transform lags behind mRigid during the substeps, so contact code asks mRigid for the
// pose.
IMPLEMENT_CO_NETOBJECT_V1(RigidShape);

namespace
{
   constexpr F32 Gravity = -20.0f;
   /// Substeps in contact with less energy than this share of a substep's fall before the body rests.
   constexpr S32 RestSubsteps = 10;
   /// Resolve passes give up after this many; a body wedged between two contacts with full restitution
   /// would otherwise bounce between them for ever.
   constexpr S32 MaxResolvePasses = 64;
   /// What the body's contacts are searched among.
   constexpr U32 CollisionMask = TerrainObjectType | InteriorObjectType | StaticShapeObjectType | PlayerObjectType |
                                 VehicleObjectType | VehicleBlockerObjectType | StaticTSObjectType;
   // Changing a type bit so that the combined value differs stops the build instead of silently
   // altering what bodies collide with.
   static_assert(CollisionMask == 0x106C00C);
   /// What the server tells of the shape touching it.
   constexpr U32 NotifyMask = TriggerObjectType | CorpseObjectType;

   /// Where the contact lies from the centre of mass, and how fast the body moves there.
   void contactMotion(const Rigid& rigid, const Point3F& point, Point3F* r, Point3F* v)
   {
      rigid.getOriginVector(point, r);
      rigid.getVelocity(*r, v);
   }
}

RigidShape::RigidShape()
{
   // CollisionMask includes this type, so rigid shapes also find each other as obstacles.
   mTypeMask |= VehicleObjectType;
   mNetFlags |= Ghostable;
   mDelta.move = NullMove;
   mLastMove = NullMove;
}

RigidShape::~RigidShape() = default;

// Refuses a datablock of another class. The mass is copied before setObjectInertia, which computes
// the tensor from it; calling them the other way round would keep the inertia of the old mass.
bool RigidShape::onNewDataBlock(GameBaseData* dataBlock)
{
   RigidShapeData* data = dynamic_cast<RigidShapeData*>(dataBlock);
   if (!data || !Parent::onNewDataBlock(dataBlock))
      return false;
   mRigid.mass = data->mass;
   mRigid.oneOverMass = 1.0f / data->mass;
   mRigid.friction = data->bodyFriction;
   mRigid.restitution = data->bodyRestitution;
   mRigid.setCenterOfMass(data->massCenter);
   mRigid.setObjectInertia();
   scriptOnNewDataBlock();
   return true;
}

bool RigidShape::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   mRigid.setTransform(getTransform());
   // Old and new pose start out equal, so nothing is blended before the first tick.
   mDelta.pos = mRigid.linPosition;
   mDelta.posVec.set(0.0f, 0.0f, 0.0f);
   mDelta.rot[0] = mDelta.rot[1] = mRigid.angPosition;
   if (isClientObject())
      createEmitters();

   // The body collides through the hull of its first collision detail.
   const RigidShapeData* data = getRigidShapeData();
   mHasConvex = !data->collisionDetails.empty() && !data->collisionBounds.empty();
   if (mHasConvex)
   {
      mConvex.setObject(this);
      mConvex.pShapeBase = this;
      mConvex.hullId = 0;
      mConvex.box = data->collisionBounds[0];
      mConvex.findNodeTransform();
   }
   else
      Con::warnf("RigidShape: %s has no collision detail and collides with nothing",
                 data->getName() ? data->getName() : "");

   addToScene();
   if (isServerObject())
      scriptOnAdd();
   return true;
}

void RigidShape::createEmitters()
{
   const RigidShapeData* data = getRigidShapeData();
   const char* name = data->getName() ? data->getName() : "";
   EmitterSlot::create(data->dustEmitter, mDustEmitter, "Could not register dust emitter for class: %s", name);
   for (S32 i = 0; i < RigidShapeData::NumSplashEmitters; i++)
      EmitterSlot::create(data->splashEmitterList[i], mSplashEmitter[i],
                          "Could not register splash emitter for class: %s", name);
   EmitterSlot::create(data->dustTrailEmitter, mDustTrailEmitter, "Could not register dust emitter for class: %s",
                       name);
}

void RigidShape::onRemove()
{
   scriptOnRemove();
   removeFromScene();
   // The splash slots are named one by one here, while createEmitters loops up to
   // NumSplashEmitters; raising that constant means extending this list too.
   for (SimObjectPtr<ParticleEmitter>* emitter : {&mDustEmitter, &mSplashEmitter[0], &mSplashEmitter[1], &mDustTrailEmitter})
      EmitterSlot::release(*emitter);
   mConvex.nukeList();
   Parent::onRemove();
}

// Moves the simulated body together with the scene object and wakes it. The momenta are kept, so a
// moving body goes on moving from the new place.
void RigidShape::setTransform(const MatrixF& mat)
{
   mRigid.setTransform(mat);
   Parent::setTransform(mat);
   mRigid.atRest = false;
   mContacts.clear();
}

// The point is in world space and becomes an offset from the centre of mass. The velocities change
// at once, but the position follows only with the next integration.
void RigidShape::applyImpulse(const Point3F& point, const VectorF& impulse)
{
   Point3F r;
   mRigid.getOriginVector(point, &r);
   mRigid.applyImpulse(r, impulse);
}

void RigidShape::setEnergyLevel(F32 energy)
{
   Parent::setEnergyLevel(energy);
   setMaskBits(EnergyMask);
}

// The stop is not lasting: updateForces rebuilds the forces and clears atRest in the next substep,
// so a body reset in mid-air starts to fall again.
void RigidShape::reset()
{
   mRigid.clearForces();
   mRigid.setAtRest();
}

// A frozen body skips contacts and integration in updatePos but keeps its momenta; the substep's
// sounds or notifications still run.
void RigidShape::freezeSim(bool frozen)
{
   mFrozen = frozen;
   setMaskBits(FreezeMask);
}

// Calls the parent's setTransform on purpose: the override above would write the pose back into
// mRigid, clear atRest, and during a correction overwrite the server's state with an intermediate
// pose.
void RigidShape::setPosition(const Point3F& pos, const QuatF& rot)
{
   MatrixF mat;
   rot.setMatrix(&mat);
   mat.setPosition(pos);
   Parent::setTransform(mat);
}

void RigidShape::setRenderPosition(const Point3F& pos, const QuatF& rot)
{
   MatrixF mat;
   rot.setMatrix(&mat);
   mat.setPosition(pos);
   Parent::setRenderTransform(mat);
}

//-----------------------------------------------------------------------------
// The tick

void RigidShape::processTick(const Move* move)
{
   Parent::processTick(move);

   // A client correction spreads over its ticks first; the body itself waits for it. Each step goes on
   // from the last one shown, so that the last step lands where the server put the body.
   if (mDelta.warpCount < mDelta.warpTicks)
   {
      mDelta.warpCount++;
      mDelta.pos += mDelta.warpOffset;
      mDelta.rot[1] = mDelta.rot[0];
      // With warpTicks 4 the fractions are 0.25, 0.5, 0.75 and 1, so the last step reaches
      // warpRot[1] exactly.
      mDelta.rot[0].interpolate(mDelta.warpRot[0], mDelta.warpRot[1], F32(mDelta.warpCount) / mDelta.warpTicks);
      setPosition(mDelta.pos, mDelta.rot[0]);
      // posVec leads from the new position back to the old one, the same sense as at the end of a
      // simulated tick.
      mDelta.posVec = -mDelta.warpOffset;
      return;
   }

   if (!move)
   {
      // The count drops only on ghost ticks that come without a move: starting from 2, two ticks
      // are predicted and the third returns early.
      if (isGhost())
      {
         // Predict on the last move for a while, then wait for the server.
         if (mPredictionTicks-- <= 0)
            return;
         move = &mLastMove;
      }
      else
         move = &NullMove;
   }
   mLastMove = *move;

   // Holds the old position for now; subtracting the new one after the substeps turns it into the
   // way back.
   mDelta.posVec = mRigid.linPosition;
   mDelta.rot[1] = mRigid.angPosition;

   // Done once per tick, so the set must already cover everything the body can reach during all
   // substeps.
   updateWorkingCollisionSet();
   const RigidShapeData* data = getRigidShapeData();
   if (data->integration > 0)
   {
      // An integration of 4 gives substeps of 0.008 seconds; 0 runs none and leaves the body where
      // it is.
      const F32 dt = TickSec / F32(data->integration);
      for (S32 i = 0; i < data->integration; i++)
         updatePos(dt);
   }

   mDelta.pos = mRigid.linPosition;
   mDelta.posVec -= mRigid.linPosition;
   mDelta.rot[0] = mRigid.angPosition;
   setPosition(mRigid.linPosition, mRigid.angPosition);
   setMaskBits(PositionMask);
   updateContainer();
}

void RigidShape::updateWorkingCollisionSet()
{
   if (!mHasConvex)
      return;
   Box3F box = mConvex.getBoundingBox(getTransform(), getScale());
   // At speed 10 the box grows by (10 + 50) * 0.032 * 1.1 + 0.1 = 2.212 on every side; the added
   // 50 leaves room for speed gained within the tick.
   const F32 grow = ((mRigid.linVelocity.len() + 50.0f) * TickSec) * 1.1f + 0.1f;
   box.minExtents -= Point3F(grow, grow, grow);
   box.maxExtents += Point3F(grow, grow, grow);
   // Keeps the shape itself out of the list, since its own type is in CollisionMask.
   disableCollision();
   mConvex.updateWorkingList(box, CollisionMask);
   enableCollision();
}

void RigidShape::updatePos(F32 dt)
{
   // Taken before anything acts, so the change computed below covers bounces, contact springs and
   // integrated forces together.
   const Point3F origVelocity = mRigid.linVelocity;
   mRigid.clearForces();
   updateForces();

   bool collided = false;
   if (!mFrozen)
   {
      findCollisions();
      collided = resolveCollisions();
      resolveContacts(dt);
      if (!mCollisionList.empty())
      {
         const F32 fall = dt * -Gravity;
         // For mass 1 and dt 0.032 the fall speed is 0.64 and the limit 0.1024, about speed 0.45
         // without spin. The eleventh such substep brings rest. A livelier substep in contact
         // leaves the count as it is; only losing all contacts resets it.
         if (fall * fall * mRigid.mass * 0.5f * 0.5f > mRigid.getKineticEnergy() && ++mRestCount > RestSubsteps)
            mRigid.setAtRest();
      }
      else
         mRestCount = 0;
   }
   // Skipping the step for a resting body also keeps gravity from building up momentum against the
   // surface.
   if (!mRigid.atRest && !mFrozen)
      mRigid.integrate(dt);

   const VectorF change = mRigid.linVelocity - origVelocity;
   if (isClientObject())
      playSubstepSounds(collided, change.len());
   else
      notifySubstep(collided, change);
}

void RigidShape::updateForces()
{
   const RigidShapeData* data = getRigidShapeData();
   const Point3F& v = mRigid.linVelocity;
   const F32 gravity = mRigid.mass * Gravity * mGravityMod;
   // Opposes gravity by the factor mBuoyancy: at 1 the two cancel, at 0.5 a body of mass 2 with
   // mGravityMod 1 is still pulled down with 20 instead of 40.
   const F32 buoyancy = mBuoyancy * -Gravity * mRigid.mass * mGravityMod;
   const F32 vertDrag = data->dragForce * data->vertFactor * v.z;

   Point3F force = mAppliedForce;
   force.x -= data->dragForce * v.x;
   force.y -= data->dragForce * v.y;
   force -= v * mDrag;
   force.z += gravity + buoyancy - vertDrag;
   mRigid.force = force;
   mRigid.angularForce = -(mRigid.angMomentum * mDrag);
   // Rest is decided anew in each substep, so a body whose support disappears falls without being
   // woken.
   mRigid.atRest = false;
}

// Refills mCollisionList from nothing. Without a convex it stays empty, which updatePos treats as
// having no contact.
bool RigidShape::findCollisions()
{
   mCollisionList.clear();
   if (!mHasConvex)
      return false;
   const RigidShapeData* data = getRigidShapeData();
   MatrixF mat;
   mRigid.getTransform(&mat);
   // The convex borrows a local matrix holding the substep's pose, so the pointer must be cleared
   // again before returning.
   mConvex.transform = &mat;
   mConvex.updateStateList(mat, getScale(), nullptr);
   bool found = false;
   if (CollisionState* state = mConvex.findClosestState(mat, getScale(), data->collisionTol);
       state && state->dist <= data->collisionTol)
   {
      ContactList contacts;
      mConvex.getCollisionInfo(mat, getScale(), &contacts, data->collisionTol);
      for (U32 i = 0; i < contacts.count; i++)
      {
         const ContactRecord& c = contacts.contacts[i];
         mCollisionList.push_back({c.point, c.normal, c.distance, c.object});
      }
      found = !mCollisionList.empty();
   }
   mConvex.transform = nullptr;
   return found;
}

// One bounce can drive the body into another contact, so the whole list is gone through again
// until no contact approaches fast enough.
bool RigidShape::resolveCollisions()
{
   const RigidShapeData* data = getRigidShapeData();
   bool collided = false;
   for (S32 pass = 0; pass < MaxResolvePasses; pass++)
   {
      bool resolved = false;
      for (const Collision& c : mCollisionList)
      {
         if (!(c.distance < data->collisionTol))
            continue;
         Point3F r, v;
         contactMotion(mRigid, c.point, &r, &v);
         // Slower approaches are left to resolveContacts. With contactTol 0.1 a normal speed of
         // -0.5 bounces, while -0.05 does not.
         if (mDot(c.normal, v) >= -data->contactTol)
            continue;
         mRigid.resolveCollision(c.point, c.normal);
         resolved = true;
         // The type test is what makes the cast below valid. v was read before the bounce, so the
         // queued velocity is that of the impact.
         if (isServerObject() && c.object && (c.object->getTypeMask() & ShapeBaseObjectType))
         {
            ShapeBase* other = static_cast<ShapeBase*>(c.object);
            queueCollision(other, v - other->getVelocity());
         }
      }
      if (!resolved)
         break;
      collided = true;
   }
   return collided;
}

void RigidShape::resolveContacts(F32 dt)
{
   const RigidShapeData* data = getRigidShapeData();
   Point3F linear(0.0f, 0.0f, 0.0f), angular(0.0f, 0.0f, 0.0f);
   bool any = false;
   for (const Collision& c : mCollisionList)
   {
      if (!(c.distance < data->collisionTol))
         continue;
      Point3F r, v;
      contactMotion(mRigid, c.point, &r, &v);
      const F32 vn = mDot(c.normal, v);
      if (!(mFabs(vn) < data->contactTol))
         continue;

      // A spring out of the surface with a damper on the normal speed.
      const F32 k = 2.0f * mFabs(mRigid.getZeroImpulse(r, c.normal));
      // With both tolerances 0.1, distance 0.05 and k 4, a normal speed of -0.05 gives 0.2 + 2 =
      // 2.2; at +0.05 it gives 0.2 - 2 = -1.8, which holds the body back as it leaves.
      const F32 e = (data->collisionTol - c.distance) * k - k * vn / data->contactTol;
      Point3F impulse = c.normal * e;
      const Point3F vt = v - c.normal * vn;
      const F32 slide = vt.len();
      // A negative e presses nothing against the surface, so it brings no friction.
      if (e > 0.0f && slide != 0.0f)
      {
         const Point3F t = -vt / slide;
         impulse += t * getMin(e * mRigid.friction, slide * mRigid.getZeroImpulse(r, t));
      }
      // Summed first and applied after the loop, so each contact sees the same velocities and
      // their order does not matter.
      linear += impulse;
      angular += mCross(r, impulse);
      any = true;
   }
   if (!any)
      return;
   mRigid.linMomentum += linear * dt;
   mRigid.angMomentum += angular * dt;
   // The momenta were changed directly, so the velocities have to be brought up to date for the
   // energy test that follows.
   mRigid.updateVelocity();
}

void RigidShape::playSubstepSounds(bool collided, F32 dv)
{
   rigidContactSounds::play(*getRigidShapeData(), getTransform(), collided, dv, mRigid.linVelocity.len(),
                            mWaterCoverage, &mInLiquid);
}

void RigidShape::notifySubstep(bool collided, const VectorF& change)
{
   if (mHasConvex)
      if (Container* container = getContainer())
      {
         // The search only collects; triggers are notified after it has finished, not from inside
         // its callback.
         struct Found
         {
            Vector<SceneObject*> objects;
         } found;
         MatrixF at;
         mRigid.getTransform(&at);
         container->findObjects(
            mConvex.getBoundingBox(at, getScale()), NotifyMask,
            [](SceneObject* object, void* key) { static_cast<Found*>(key)->objects.push_back(object); }, &found);
         for (SceneObject* object : found.objects)
         {
            if (object == this)
               continue;
            if (object->getTypeMask() & TriggerObjectType)
            {
               if (Trigger* trigger = dynamic_cast<Trigger*>(object))
                  trigger->notifyPotentialEnter(this);
            }
            else if (object->getTypeMask() & CorpseObjectType)
               queueCollision(object, getVelocity() - object->getVelocity());
         }
      }
   // Comes after both sources of queued collisions, the bounces in resolveCollisions and the
   // corpses above.
   notifyCollision();

   const RigidShapeData* data = getRigidShapeData();
   // Needs a real bounce as well as a large change, so forces alone never report an impact.
   if (collided && change.len() > data->minImpactSpeed)
      onImpact(change);
   // mEnteredLiquid and mInLiquid persist between substeps, so that a crossing of the surface can
   // be told from staying in the liquid.
   LiquidCallbacks::notify(const_cast<RigidShapeData*>(data), getIdString(), mWaterCoverage, mLiquidType,
                           &mEnteredLiquid, &mInLiquid);
}

//-----------------------------------------------------------------------------
// Script methods

ConsoleMethod(RigidShape, reset, void, 2, 2, "")
{
   object->reset();
}

ConsoleMethod(RigidShape, freezeSim, void, 3, 3, "")
{
   // "true" or any non-zero number.
   object->freezeSim(!dStricmp(argv[2], "true") || dAtof(argv[2]) != 0.0f);
}
