// Vehicle: the object, how moves become steering, throttle and jetting, and its simulation in substeps
// (contacts, impulses, contact springs, rest, sounds and callbacks).
#include "V3D/vehicles/vehicle.h"

#include "V3D/effects/emitterSlot.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/liquidCallbacks.h"
#include "V3D/rigidContactSounds.h"
#include "V3D/trigger.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "sceneGraph/collision/collision.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

// Runs a vehicle's rigid body through the tick and keeps the scene object in step with it.
// processTick either plays out a pending client correction or applies a move, gathers nearby
// collision geometry once, runs the substeps through updatePos and then copies the result to the
// scene. mRigid is the simulated state, the scene transform lags behind it during the substeps,
// and mDelta records the step's start and end for interpolation. Each substep goes from forces to
// contacts to integration, then to callbacks on the server or sounds on a client.
IMPLEMENT_CO_NETOBJECT_V1(Vehicle);

namespace
{
   /// Gravity of the rest test: a substep's fall under it sets the energy a resting body stays below.
   constexpr F32 RestGravity = -20.0f;
   constexpr F32 RestTolerance = 0.5f;
   /// Quiet substeps in contact after which the body rests.
   constexpr S32 RestSubsteps = 10;
   /// What the server lets react to the vehicle touching it.
   constexpr U32 TriggerMask = TriggerObjectType | ItemObjectType | CorpseObjectType;
   // Stops the build if one of the type bits changes, so the mask cannot shift unnoticed.
   static_assert(TriggerMask == 0x210020);

   /// Where the contact lies from the centre of mass, and how fast the body moves there.
   void contactMotion(const Rigid& rigid, const Point3F& point, Point3F* r, Point3F* v)
   {
      // The offset has to be found first, because the velocity at a point depends on it once the
      // body spins.
      rigid.getOriginVector(point, r);
      rigid.getVelocity(*r, v);
   }
}

Vehicle::Vehicle()
{
   mTypeMask |= VehicleObjectType;
   mNetFlags |= Ghostable;
   // A ghost may predict on this move before a real one has arrived, so it starts out neutral.
   mDelta.move = NullMove;
}

Vehicle::~Vehicle()
{
   if (mWakeSound)
      mWakeSound->deleteObject();
}

void Vehicle::initPersistFields()
{
   addField("disableMove", TypeBool, Offset(mDisableMove, Vehicle));
   Parent::initPersistFields();
}

bool Vehicle::onNewDataBlock(GameBaseData* dataBlock)
{
   if (!takeDataBlock(dataBlock))
      return false;
   // Scripts hear of the datablock after the body has taken its values.
   scriptOnNewDataBlock();
   return true;
}

bool Vehicle::takeDataBlock(GameBaseData* dataBlock)
{
   // A null or foreign datablock yields null here and is refused before the base stores it.
   VehicleData* data = dynamic_cast<VehicleData*>(dataBlock);
   if (!data || !Parent::onNewDataBlock(dataBlock))
      return false;
   mRigid.mass = data->mass;
   // The mass must not be zero, as the body works with its reciprocal.
   mRigid.oneOverMass = 1.0f / data->mass;
   mRigid.friction = data->bodyFriction;
   mRigid.restitution = data->bodyRestitution;
   mRigid.setCenterOfMass(data->massCenter);
   mRigid.setObjectInertia();

   if (isClientObject())
   {
      // The old source goes first, so a change of datablock never leaves two playing, and a new
      // datablock without a wake sound leaves none.
      if (mWakeSound)
         mWakeSound->deleteObject();
      mWakeSound = nullptr;
      if (SFXSystem* system = SFXSystem::getSingleton(); system && data->waterWakeSound)
         mWakeSound = system->createSource(data->waterWakeSound, &getTransform());
   }
   return true;
}

bool Vehicle::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   mRigid.setTransform(getTransform());
   // Current and previous state start out equal with no travel between them, so the first
   // interpolation shows the vehicle where it was placed.
   mDelta.rot[0] = mDelta.rot[1] = mRigid.angPosition;
   mDelta.pos = mRigid.linPosition;
   mDelta.posVec.set(0.0f, 0.0f, 0.0f);
   if (isClientObject())
      createEmitters();

   // The body collides through the hull of its first collision detail.
   const VehicleData* data = getVehicleData();
   // Both lists are needed because entry 0 of the bounds is used below. Without a convex, contact
   // search and trigger checks are skipped and the vehicle moves without colliding.
   mHasConvex = !data->collisionDetails.empty() && !data->collisionBounds.empty();
   if (mHasConvex)
   {
      mConvex.setObject(this);
      mConvex.pShapeBase = this;
      mConvex.hullId = 0;
      mConvex.box = data->collisionBounds[0];
      mConvex.findNodeTransform();
   }

   addToScene();
   if (isServerObject())
      scriptOnAdd();
   return true;
}

void Vehicle::createEmitters()
{
   const VehicleData* data = getVehicleData();
   // The name goes into a %s format, which must not receive null for an unnamed datablock.
   const char* name = data->getName() ? data->getName() : "";
   EmitterSlot::create(data->dustEmitter, mDustEmitter, "Could not register dust emitter for class: %s", name);
   for (S32 i = 0; i < VehicleData::NumDamageEmitters; i++)
      EmitterSlot::create(data->damageEmitterList[i], mDamageEmitter[i],
                          "Could not register damage emitter for class: %s", name);
   for (S32 i = 0; i < VehicleData::NumSplashEmitters; i++)
      EmitterSlot::create(data->splashEmitterList[i], mSplashEmitter[i],
                          "Could not register splash emitter for class: %s", name);
}

void Vehicle::onRemove()
{
   // Scripts are told first, while the vehicle is still in the scene and has its emitters.
   scriptOnRemove();
   removeFromScene();
   EmitterSlot::release(mDustEmitter);
   for (SimObjectPtr<ParticleEmitter>& emitter : mDamageEmitter)
      EmitterSlot::release(emitter);
   for (SimObjectPtr<ParticleEmitter>& emitter : mSplashEmitter)
      EmitterSlot::release(emitter);
   mConvex.nukeList();
   Parent::onRemove();
}

// Moves both body and scene object, and wakes the body, since whatever it rested on may not be at
// the new place. Use setPosition where the body must stay untouched.
void Vehicle::setTransform(const MatrixF& mat)
{
   mRigid.setTransform(mat);
   Parent::setTransform(mat);
   mRigid.atRest = false;
   mContacts.clear();
}

void Vehicle::setPosition(const Point3F& pos, const QuatF& rot)
{
   MatrixF mat;
   rot.setMatrix(&mat);
   mat.setPosition(pos);
   // Calls the base version on purpose: the override would wake the body, and since processTick
   // comes through here after its substeps, a resting vehicle would never stay at rest.
   Parent::setTransform(mat);
}

void Vehicle::setRenderPosition(const Point3F& pos, const QuatF& rot)
{
   MatrixF mat;
   rot.setMatrix(&mat);
   mat.setPosition(pos);
   Parent::setRenderTransform(mat);
}

void Vehicle::applyImpulse(const Point3F& point, const VectorF& impulse)
{
   Point3F r;
   // The body takes the offset from its centre of mass, not the world point, to work out the spin
   // the impulse causes.
   mRigid.getOriginVector(point, &r);
   mRigid.applyImpulse(r, impulse);
}

void Vehicle::mountObject(SceneObject* object, S32 node)
{
   Parent::mountObject(object, node);
   // The vehicle never collides with what it carries.
   ConvexWorkLink& head = mConvex.getWorkingList();
   for (ConvexWorkLink* link = head.workNext; link != &head;)
   {
      // Fetched before the release, after which the link can no longer be followed. The list is a
      // ring that ends when it comes back to the head.
      ConvexWorkLink* next = link->workNext;
      if (link->convex && link->convex->getObject() == object)
         ConvexWorkLink::release(link);
      link = next;
   }
}

void Vehicle::disableCollision()
{
   Parent::disableCollision();
   // What the vehicle carries is switched off with it, so updateWorkingCollisionSet finds neither
   // the vehicle nor its load. Each call needs its matching enableCollision.
   for (S32 i = 0; i < getMountedObjectCount(); i++)
      if (SceneObject* mounted = getMountedObject(i))
         mounted->disableCollision();
}

void Vehicle::enableCollision()
{
   Parent::enableCollision();
   for (S32 i = 0; i < getMountedObjectCount(); i++)
      if (SceneObject* mounted = getMountedObject(i))
         mounted->enableCollision();
}

//-----------------------------------------------------------------------------
// Moves

void Vehicle::updateMove(const Move* move)
{
   // Kept because processTick predicts on it when a ghost gets no move.
   mDelta.move = *move;
   if (mDamageState == Enabled)
   {
      setImageTriggerState(0, move->trigger[0]);
      setImageTriggerState(1, move->trigger[1]);
   }
   // While moves are disabled the throttle keeps its last value; steering and jetting below still
   // follow the move.
   if (!mDisableMove)
      mThrottle = move->y;

   const F32 limit = getVehicleData()->maxSteeringAngle;
   // Compares addresses, not contents. The shared NullMove centres the steering, while another
   // move with zero yaw and pitch leaves it where it was.
   if (move == &NullMove)
      mSteering.set(0.0f, 0.0f);
   else
   {
      // Steering adds up over ticks, since a move holds a change and not an angle. With a limit of
      // 0.785, 0.7 plus a yaw of 0.2 stops at 0.785.
      mSteering.x = mClampF(mSteering.x + move->yaw, -limit, limit);
      mSteering.y = mClampF(mSteering.y + move->pitch, -limit, limit);
   }

   if (move->trigger[3])
   {
      // Starting takes minJetEnergy, but going on takes just enough for the drain, which prevents
      // flicker near empty. With a minimum of 1 and a drain of 0.8, a start at energy 1 leaves
      // 0.2; without recharge the next tick falls below zero, sets 0 and ends the jet.
      if (!mJetting && getEnergyLevel() >= getVehicleData()->minJetEnergy)
         mJetting = true;
      if (mJetting)
      {
         F32 energy = getEnergyLevel() - getVehicleData()->jetEnergyDrain;
         if (energy < 0.0f)
         {
            energy = 0.0f;
            mJetting = false;
         }
         setEnergyLevel(energy);
      }
   }
   else
      mJetting = false;
}

void Vehicle::updateForces(F32 dt)
{
   VARNOK_UNUSED(dt);
}

//-----------------------------------------------------------------------------
// The tick

void Vehicle::processTick(const Move* move)
{
   Parent::processTick(move);

   // A client correction spreads over its ticks first; the body itself waits for it.
   if (mDelta.warpCount < mDelta.warpTicks)
   {
      mDelta.warpCount++;
      // Moves one equal share of the correction per tick. posVec is set to the opposite of that
      // share, so pos + posVec is the place the vehicle came from.
      mDelta.pos = getTransform().getPosition() + mDelta.warpOffset;
      mDelta.rot[1] = mDelta.rot[0];
      // Blends between fixed end points, so three ticks give 1/3, 2/3 and exactly the target. The
      // cast keeps the division from being done in integers.
      mDelta.rot[0].interpolate(mDelta.warpRot[0], mDelta.warpRot[1], F32(mDelta.warpCount) / mDelta.warpTicks);
      setPosition(mDelta.pos, mDelta.rot[0]);
      mDelta.posVec = -mDelta.warpOffset;
      return;
   }

   if (!move)
   {
      if (isGhost())
      {
         // Predict on the last move for a while, then wait for the server.
         if (mPredictionTicks-- <= 0)
            return;
         move = &mDelta.move;
      }
      else
         move = &NullMove;
   }
   updateMove(move);

   // Holds the old position until the substeps are done, when the new one is subtracted. Going
   // from x = 10 to 12 gives pos 12 and posVec -2.
   mDelta.posVec = mRigid.linPosition;
   mDelta.rot[1] = mRigid.angPosition;

   // Gathered once for all substeps of the tick, which is why the box is grown by the distance the
   // body may cover.
   updateWorkingCollisionSet(getCollisionMask());
   const VehicleData* data = getVehicleData();
   // Zero substeps leaves the body where it is and avoids a division by zero. With 4, each substep
   // lasts 0.008 seconds.
   if (data->integration > 0)
   {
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

void Vehicle::updateWorkingCollisionSet(U32 mask)
{
   if (!mHasConvex)
      return;
   Box3F box = mConvex.getBoundingBox(getTransform(), getScale());
   // The travel of one tick at the current speed plus 50, with a tenth added and a fixed margin of
   // 0.1. A standing vehicle gets 1.86 and one at speed 50 gets 3.62. Too small a margin would let
   // later substeps miss geometry they reach.
   const F32 grow = ((mRigid.linVelocity.len() + 50.0f) * TickSec) * 1.1f + 0.1f;
   box.minExtents -= Point3F(grow, grow, grow);
   box.maxExtents += Point3F(grow, grow, grow);
   disableCollision();
   mConvex.updateWorkingList(box, mask);
   enableCollision();
}

void Vehicle::updatePos(F32 dt)
{
   // Taken before any contact impulse, so the change measured at the end includes both the bounces
   // and the integration.
   const Point3F origVelocity = mRigid.linVelocity;
   mRigid.clearForces();
   updateForces(dt);

   bool collided = false;
   // A resting body skips contacts and integration, and its collision list keeps the contacts it
   // came to rest on.
   if (!mRigid.atRest)
   {
      collided = updateCollision(dt);
      if (!mCollisionList.empty())
      {
         const F32 k = mRigid.getKineticEnergy();
         const F32 g = dt * RestGravity;
         // The limit is half the energy gained by falling for one substep. At dt 0.032 the fall
         // speed is 0.64, so without spin the body must be slower than about 0.45. The count rises
         // only on quiet substeps and the eleventh sets the rest; a livelier substep in contact
         // leaves the count alone, and losing contact clears it.
         if (k < RestTolerance * (0.5f * mRigid.mass * g * g) && ++mRestCount > RestSubsteps)
            mRigid.setAtRest();
      }
      else
         mRestCount = 0;
   }
   // Tested again because the block above may just have put the body to rest.
   if (!mRigid.atRest)
      mRigid.integrate(dt);

   const VectorF change = mRigid.linVelocity - origVelocity;
   if (isServerObject())
   {
      checkTriggers();
      notifySubstep(collided, change);
   }
   else
      playSubstepSounds(collided, change.len());
}

bool Vehicle::updateCollision(F32 dt)
{
   // Cleared even without a convex, so both resolvers and the rest test see an empty list instead
   // of old contacts.
   mCollisionList.clear();
   if (mHasConvex)
   {
      const VehicleData* data = getVehicleData();
      MatrixF mat;
      mRigid.getTransform(&mat);
      // Points the convex at the body's transform, because the scene transform is not updated
      // until the tick ends. It must be reset below, as mat is local to this block.
      mConvex.transform = &mat;
      mConvex.updateStateList(mat, getScale(), nullptr);
      // Detailed contacts are gathered only when the closest feature is within the tolerance.
      if (CollisionState* state = mConvex.findClosestState(mat, getScale(), data->collisionTol);
          state && state->dist <= data->collisionTol)
      {
         ContactList contacts;
         mConvex.getCollisionInfo(mat, getScale(), &contacts, data->collisionTol);
         for (U32 i = 0; i < contacts.count && mCollisionList.size() < U32(MaxCollisions); i++)
         {
            const ContactRecord& c = contacts.contacts[i];
            mCollisionList.push_back({c.point, c.normal, c.distance, c.object});
         }
      }
      mConvex.transform = nullptr;
   }
   // Bounces come first, so the contact springs work on the velocities that remain after them.
   const bool collided = resolveCollision(mRigid, mCollisionList);
   resolveContacts(mRigid, mCollisionList, dt);
   return collided;
}

bool Vehicle::resolveCollision(Rigid& ns, const Vector<Collision>& list)
{
   const VehicleData* data = getVehicleData();
   bool collided = false;
   for (const Collision& c : list)
   {
      if (!(c.distance < data->collisionTol))
         continue;
      // Worked out anew for each contact, because an earlier impulse in the list may already have
      // changed the body's motion.
      Point3F r, v;
      contactMotion(ns, c.point, &r, &v);
      // A negative product means moving against the normal. With a contactTol of 0.1, -0.5
      // bounces, while -0.05 is left to resolveContacts.
      if (!(mDot(v, c.normal) < -data->contactTol))
         continue;
      ns.resolveCollision(c.point, c.normal);
      collided = true;
      if (isServerObject() && c.object && (c.object->getTypeMask() & ShapeBaseObjectType))
      {
         ShapeBase* other = static_cast<ShapeBase*>(c.object);
         // Uses v from before the impulse, so the other object learns the speed of the hit and not
         // of the rebound.
         queueCollision(other, v - other->getVelocity());
      }
   }
   return collided;
}

bool Vehicle::resolveContacts(Rigid& ns, const Vector<Collision>& list, F32 dt)
{
   const VehicleData* data = getVehicleData();
   Point3F p(0.0f, 0.0f, 0.0f), l(0.0f, 0.0f, 0.0f);
   for (const Collision& c : list)
   {
      if (!(c.distance < data->collisionTol))
         continue;
      Point3F r, v;
      contactMotion(ns, c.point, &r, &v);
      const F32 vn = mDot(v, c.normal);
      if (!(mFabs(vn) < data->contactTol))
         continue;

      // A spring out to the tolerance distance, damped by the approach speed.
      const F32 zi = 2.0f * mFabs(mRigid.getZeroImpulse(r, c.normal));
      // With both tolerances at 0.1, a distance of 0.02, vn of -0.05 and zi of 10, this is 0.8 + 5
      // = 5.8.
      const F32 s = (data->collisionTol - c.distance) * zi - (vn / data->contactTol) * zi;
      Point3F f = c.normal * s;

      Point3F uv = v - c.normal * vn;
      const F32 ul = uv.len();
      // Friction needs a contact that presses and a body that slides; the second test also guards
      // the division below.
      if (s > 0.0f && ul != 0.0f)
      {
         // Dividing by the negative length gives a unit vector against the slide.
         uv /= -ul;
         // The smaller of what would stop the slide and the push times friction, so friction can
         // hold the body but not drive it backwards. A push of 5.8 with friction 0.5 caps it at
         // 2.9.
         const F32 u = getMin(ul * mRigid.getZeroImpulse(r, uv), s * mRigid.friction);
         f += uv * u;
      }
      p += f;
      l += mCross(r, f);
   }
   // Applied after the loop, so each contact was judged on the same velocities, unlike the
   // impulses in resolveCollision. The velocities then have to be refreshed from the changed
   // momenta.
   ns.linMomentum += p * dt;
   ns.angMomentum += l * dt;
   ns.updateVelocity();
   return true;
}

void Vehicle::checkTriggers()
{
   Container* container = getContainer();
   if (!mHasConvex || !container)
      return;
   struct Found
   {
      Vector<SceneObject*> objects;
   } found;
   MatrixF at;
   // Uses the body's transform, which is ahead of the scene's during the substeps.
   mRigid.getTransform(&at);
   container->findObjects(
      mConvex.getBoundingBox(at, getScale()), TriggerMask,
      [](SceneObject* object, void* key) { static_cast<Found*>(key)->objects.push_back(object); }, &found);
   // Objects are handled after the search has ended, so what they trigger does not run inside the
   // container's query.
   for (SceneObject* object : found.objects)
   {
      if (object == this)
         continue;
      if (object->getTypeMask() & TriggerObjectType)
      {
         if (Trigger* trigger = dynamic_cast<Trigger*>(object))
            trigger->notifyPotentialEnter(this);
      }
      else
         queueCollision(object, getVelocity() - object->getVelocity());
   }
}

void Vehicle::notifySubstep(bool collided, const VectorF& change)
{
   notifyCollision();

   const VehicleData* data = getVehicleData();
   // A large change of velocity without a bounce, from thrust for example, does not count as an
   // impact.
   if (collided && change.len() > data->minImpactSpeed)
      onImpact(change);
   LiquidCallbacks::notify(const_cast<VehicleData*>(data), getIdString(), mWaterCoverage, mLiquidType, &mEnteredLiquid,
                           &mInLiquid);
}

void Vehicle::playSubstepSounds(bool collided, F32 dv)
{
   // Passes the size of the velocity change along with the current speed, so a hit and steady
   // motion can be told apart.
   rigidContactSounds::play(*getVehicleData(), getTransform(), collided, dv, mRigid.linVelocity.len(), mWaterCoverage,
                            &mInLiquid);
}
