// Debris: a client-only piece that spins, falls, bounces off the world and ends by exploding, resting,
// snapping upright or running out of lifetime.
#include "V3D/debris.h"

#include "V3D/clientWorld.h"
#include "V3D/decal/decalManager.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameConnection.h"
#include "V3D/gameProcess.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "ts/shapePart.h"
#include "ts/tsShapeInstance.h"

// Simulates one piece of debris from its creation to its end. The creator gives it a datablock, a
// place, a velocity and perhaps a part before registering it; onAdd then draws its bounces,
// lifetime and spin from the datablock and enters it in the client's world. advanceTime counts the
// lifetime down, moves the piece through step and bounce, and feeds its emitters. Whatever ends
// the piece only sets mLifetime to 0, and the next processTick deletes it.
IMPLEMENT_CONOBJECT(Debris);

Debris::Debris()
{
   mTypeMask |= DebrisObjectType;
   // Replaced by the datablock's lifetime once added.
   mLifetime = randomFloatInRange(1.0f, 10.0f);
}

Debris::~Debris()
{
   // Covers a piece destroyed without onRemove, which otherwise has already cleared mPart. The
   // body runs before the members are destroyed, so the part goes before the instance held by
   // mPartSource.
   delete mShapeInstance;
   delete mPart;
}

void Debris::initPersistFields()
{
   addGroup("Misc");
   addField("lifetime", TypeF32, Offset(mLifetime, Debris));
   endGroup("Misc");
   Parent::initPersistFields();
}

ConsoleMethod(Debris, init, bool, 4, 4,
              "(Point3F position, Point3F velocity)Set this piece of debris at the given position with the given "
              "velocity.")
{
   // A component missing from the string stays 0.
   Point3F position(0.0f, 0.0f, 0.0f);
   Point3F velocity(0.0f, 0.0f, 0.0f);
   dSscanf(argv[2], "%g %g %g", &position.x, &position.y, &position.z);
   dSscanf(argv[3], "%g %g %g", &velocity.x, &velocity.y, &velocity.z);
   object->init(position, velocity);
   return true;
}

void Debris::init(const Point3F& position, const Point3F& velocity)
{
   // Starting from the current transform keeps the rotation and changes only the place.
   MatrixF transform = getTransform();
   transform.setPosition(position);
   setTransform(transform);
   setVelocity(velocity);
}

// The piece takes ownership of part. The old part is deleted before its source is let go, because
// it points into that instance.
void Debris::setPart(ShapePart* part, std::shared_ptr<TSShapeInstance> source)
{
   delete mPart;
   mPart = part;
   mPartSource = std::move(source);
}

ParticleEmitter* Debris::getEmitter(S32 index) const
{
   // Gives nullptr for an index out of range, for a slot without an emitter and for an emitter
   // that has since been deleted.
   return index >= 0 && index < DebrisData::NumEmitters ? mEmitterList[index].getObject() : nullptr;
}

bool Debris::onNewDataBlock(GameBaseData* dataBlock)
{
   // Any other class of datablock casts to nullptr and is refused, which lets the rest of the
   // class read mDebrisData as a DebrisData.
   mDebrisData = dynamic_cast<DebrisData*>(dataBlock);
   if (!mDebrisData || !Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

bool Debris::onAdd()
{
   // Tested before the parent adds the object, so a piece without a DebrisData fails before any
   // emitter or shape instance is made.
   if (!dynamic_cast<DebrisData*>(getDataBlock()) || !Parent::onAdd())
      return false;
   const DebrisData* data = mDebrisData;

   for (S32 i = 0; i < DebrisData::NumEmitters; i++)
      if (data->emitterList[i])
         mEmitterList[i] = ParticleEmitter::createRegistered(data->emitterList[i], data);
   // With mSize at 2 the first emitter gets the sizes 1, 2 and 3, and the second gets 0, 1 and 2.
   if (ParticleEmitter* emitter = mEmitterList[0].getObject())
      emitter->setSizes(mSize * 0.5f, mSize, mSize * 1.5f);
   if (ParticleEmitter* emitter = mEmitterList[1].getObject())
      emitter->setSizes(0.0f, mSize * 0.5f, mSize);

   // The draws in a fixed order, so that a run can be replayed from the generator's seed.
   const U32 bounceDraw = globalRandom.randI();
   // With numBounces 4 and bounceVariance 1 the remainder is 0 to 2, giving 3 to 5 bounces.
   // DebrisData::onAdd holds the variance between 0 and numBounces, which keeps the divisor at
   // least 1 and the count from going below 0.
   mNumBounces = data->numBounces + S32(bounceDraw % U32(2 * data->bounceVariance + 1)) - data->bounceVariance;

   const F32 lifeDraw = globalRandom.randF();
   const F32 v = data->lifetimeVariance;
   // With a lifetime of 3 and a variance of 1 the draws 0, 0.5 and 1 give 1 second short of
   // nothing extra: 0, 2 and 4 seconds.
   mLifetime = data->lifetime + 2.0f * v * (2.0f * lifeDraw - 1.0f) - v;

   // Rates are in degrees per second about the piece's own x, y and z axes. There is no spin about
   // y, and z gets between 0.1 and 0.5 of a second draw from the same range.
   mRotAngles[0] = randomFloatInRange(data->minSpinSpeed, data->maxSpinSpeed);
   mRotAngles[1] = 0.0f;
   const F32 spinScale = 0.1f + 0.4f * globalRandom.randF();
   mRotAngles[2] = spinScale * randomFloatInRange(data->minSpinSpeed, data->maxSpinSpeed);

   mElasticity = data->elasticity;
   mFriction = data->friction;

   if (data->shape.isValid())
   {
      mObjBox = data->shape->bounds;
      mShapeInstance = new TSShapeInstance(data->shape, true);
   }
   else
      mObjBox = Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   // A part overrides the box taken from the shape or the default. Without a part mRadius keeps
   // its initial 0.2.
   if (mPart)
   {
      mRadius = mPart->radius * 0.5f;
      mObjBox = mPart->box;
   }
   resetWorldBox();

   mInitialTrans = getTransform();

   // A datablock velocity of 0 keeps the speed the creator gave. Otherwise only the direction is
   // kept: velocity 10 with variance 2 gives a speed from 8 to 12. A piece that was not moving has
   // no direction and stays still.
   if (data->velocity != 0.0f)
   {
      const F32 speedDraw = globalRandom.randF();
      Point3F direction = mVelocity;
      if (!direction.isZero())
         direction.normalize();
      mVelocity = direction * (data->velocity + data->velocityVariance * (2.0f * speedDraw - 1.0f));
   }

   // Makes larger pieces duller: with baseRadius 1 a piece of radius 4 keeps a quarter of its
   // elasticity, friction and spin. A piece of radius 0.5 is raised to 1 and keeps them whole.
   if (data->useRadiusMass)
   {
      if (data->baseRadius > mRadius)
         mRadius = data->baseRadius;
      // A piece without size keeps its properties rather than dividing by nothing.
      if (mRadius > 0.0f)
      {
         const F32 f = data->baseRadius / mRadius;
         mElasticity *= f;
         mFriction *= f;
         for (F32& rate : mRotAngles)
            rate *= f;
      }
   }

   ClientWorld::enter(this);
   joinOwner();
   return true;
}

void Debris::joinOwner()
{
   if (NetConnection* server = GameConnection::getConnectionToServer())
      server->addObject(this);
   else if (SimGroup* root = Sim::getRootGroup())
      root->addObject(this);
}

void Debris::onRemove()
{
   // The emitters outlive the piece so that particles already released can finish. Clearing the
   // slot makes the piece forget them at once.
   for (SimObjectPtr<ParticleEmitter>& emitter : mEmitterList)
   {
      if (ParticleEmitter* live = emitter.getObject())
         live->deleteWhenEmpty();
      emitter = nullptr;
   }
   // The part first: it points into the instance it came from, which may go with this reference.
   delete mPart;
   mPart = nullptr;
   mPartSource.reset();

   if (getSceneManager())
      getSceneManager()->removeObjectFromScene(this);
   if (getContainer())
      getContainer()->removeObject(this);
   Parent::onRemove();
}

void Debris::processTick(const Move* move)
{
   Parent::processTick(move);
   // The deletion comes last because the piece must not be touched after it.
   if (mLifetime <= 0.0f)
      deleteObject();
}

void Debris::advanceTime(F32 dt)
{
   mElapsedTime += dt;
   mLifetime -= dt;
   // A piece that runs out of time here neither moves nor emits again, and does not explode; only
   // the bounce limit in step leads to explode. The clamp to 0 also matters to drawing, which uses
   // the lifetime as the fade.
   if (mLifetime <= 0.0f)
   {
      mLifetime = 0.0f;
      return;
   }

   // Taken before step so that the emitters fill the whole stretch covered in this call. At rest
   // both ends are the same point.
   mLastPos = getPosition();
   if (!mAtRest)
      step(dt);

   // Particles leave against the direction of travel, or straight up when there is none to divide
   // by.
   const Point3F axis = mVelocity.isZero() ? Point3F(0.0f, 0.0f, 1.0f) : -mVelocity / mVelocity.len();
   // Whole milliseconds only: 0.0335 seconds counts as 33.
   const U32 ms = U32(dt * 1000.0f);
   for (SimObjectPtr<ParticleEmitter>& emitter : mEmitterList)
      if (ParticleEmitter* live = emitter.getObject())
         live->emitParticles(mLastPos, getPosition(), axis, mVelocity, ms);
}

void Debris::step(F32 dt)
{
   const DebrisData* data = mDebrisData;

   // The rates become the angles of this step, so 90 degrees per second over 0.1 seconds turns the
   // piece by 9. Multiplying on the right turns it about its own axes.
   const Point3F angles(mDegToRad(mRotAngles[0] * dt), mDegToRad(mRotAngles[1] * dt), mDegToRad(mRotAngles[2] * dt));
   MatrixF turned = getTransform();
   turned.mul(MatrixF(angles));
   turned.setPosition(getPosition());
   setTransform(turned);

   Point3F pos = getPosition();
   // A piece over the limit is cut back to it and gets no gravity in this step; below it gravity
   // acts. A limit of 0 means none. With gravModifier 1 and dt 0.1 the fall adds 0.981 downwards.
   if (data->terminalVelocity > 0.0001f && mVelocity.len() > data->terminalVelocity)
      mVelocity = mVelocity / mVelocity.len() * data->terminalVelocity;
   else
      mVelocity.z += dt * data->gravModifier * Gravity;
   pos += mVelocity * dt;

   // pos is only a proposal until the ray is clear. When bounce returns true it has already placed
   // the piece itself.
   if (!bounce(pos, dt))
   {
      MatrixF moved = getTransform();
      moved.setPosition(pos);
      setTransform(moved);
      return;
   }

   // Counted down before the test: a piece with 3 bounces passes two hits and acts on the third,
   // and one with 0 or 1 acts on its first. If it neither explodes nor rests, it bounces on and
   // acts again at each later hit.
   if (--mNumBounces >= 1)
      return;
   // Exploding wins over snapping and resting. The piece is not deleted here because advanceTime
   // still uses it after step returns.
   if (data->explodeOnMaxBounce)
   {
      explode();
      mLifetime = 0.0f;
      return;
   }
   if (data->snapOnMaxBounce)
   {
      // Column 1 is the piece's forward axis. Flattening it keeps the heading and drops the tilt;
      // a piece pointing straight up or down has no heading left and takes the world's y axis.
      Point3F forward = getTransform().getColumn3F(1);
      forward.z = 0.0f;
      if (!forward.isZero())
         forward.normalize();
      else
         forward = Point3F(0.0f, 1.0f, 0.0f);
      MatrixF upright = MathUtils::createOrientFromDir(forward);
      upright.setPosition(getPosition() + Point3F(0.0f, 0.0f, 0.1f));
      setTransform(upright);
   }
   // Rest stops step but not the lifetime, so the piece still expires. It can follow a snap in the
   // same hit.
   if (data->staticOnMaxBounce)
      mAtRest = true;
}

bool Debris::bounce(const Point3F& pos, F32 dt)
{
   const Point3F start = getPosition();
   const Point3F delta = pos - start;
   const F32 length = delta.len();
   // Without movement there is no direction to cast along.
   if (length == 0.0f)
      return false;

   const Point3F dir = delta / length;
   // The ray reaches one radius beyond the target, so the surface is met by the edge of the piece
   // rather than its centre.
   const Point3F end = pos + dir * mRadius;
   const F32 ratio = length / (end - start).len();

   RayInfo ray;
   const U32 mask = mDebrisData->ignoreWater ? BounceMask : BounceMaskWithWater;
   if (!gClientContainer.castRay(start, end, mask, &ray))
      return false;

   const Point3F& normal = ray.normal;
   // Mirrors the velocity at the surface, then takes friction from the part along it and
   // elasticity from the whole. On flat ground (4, 0, -10) becomes (4, 0, 10), with friction 0.2
   // (3.2, 0, 10) and with elasticity 0.3 (0.96, 0, 3).
   Point3F velocity = mVelocity - normal * (2.0f * mDot(mVelocity, normal));
   const Point3F tangent = velocity - normal * mDot(velocity, normal);
   velocity -= tangent * mFriction;
   velocity *= mElasticity;
   mVelocity = velocity;

   MatrixF moved = getTransform();
   moved.setPosition(start + dir * (ray.t * ratio) + mVelocity * dt);
   setTransform(moved);

   // Spin fades with each hit too: 600 degrees per second at elasticity 0.3 becomes 180.
   for (F32& rate : mRotAngles)
      rate *= mElasticity;
   return true;
}

void Debris::explode()
{
   const DebrisData* data = mDebrisData;
   const Point3F at = getPosition();
   if (data->explosion)
   {
      // Everything is set before registerObject, since that runs the explosion's onAdd. If
      // registering fails nobody else holds the object, so it is deleted here.
      auto* explosion = new Explosion;
      explosion->setDataBlock(data->explosion);
      MatrixF placed(true);
      placed.setPosition(at);
      explosion->setTransform(placed);
      explosion->setInitialState(at, Point3F(0.0f, 0.0f, 1.0f), 1.0f);
      if (!explosion->registerObject())
         delete explosion;
   }
   if (data->decal)
      if (DecalManager* decals = DecalManager::get())
         decals->addDecalByRotation(at, Point3F(0.02f, 0.2f, 1.0f), 0.0f, data->decal, 1.0f);
}
