// WheeledVehicle: wheels found along their springs, the suspension and tire forces, the engine and brakes,
// the ghost update of the wheels, their sounds and threads, and the script methods.
#include "V3D/vehicles/wheeledVehicle.h"

#include "V3D/dataBlockNet.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameConnection.h"
#include "V3D/vehicles/vehicleSounds.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneState.h"
#include "sfx/sfxSource.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

// Simulates and draws a car whose wheels are springs measured by rays. onNewDataBlock resets the
// wheels to the datablock's hubs; a wheel then takes part only once it has both a tire and a
// spring, from the setters or from unpackUpdate. updateForces calls extendWheels first, because
// the contact and extension it leaves in mWheel feed the suspension, tire and spin steps.
// advanceTime turns the same wheel state into sound, dust and animation, and prepBatchRender draws
// from it. Each pack or write method must match its reader field by field.
IMPLEMENT_CO_NETOBJECT_V1(WheeledVehicle);

namespace
{
   constexpr F32 Gravity = -20.0f;
   /// The engine's load never falls below idle.
   constexpr F32 IdleEngineVolume = 0.2f;
   // Compared with the slip averaged over the hubs: with four, a single wheel slipping at 0.16
   // gives 0.04 and stays silent.
   constexpr F32 MinSquealVolume = 0.05f;
   /// Below this speed the tires raise no dust.
   constexpr F32 MinDustSpeed = 1.0f;
   constexpr U32 TireDustMs = 3;
   /// The most lights a wheel is drawn with, as for the body.
   constexpr U32 MaxWheelLights = 4;
}

WheeledVehicle::WheeledVehicle() = default;

// After onRemove these pointers are already null, so this frees only what a vehicle still holds
// without having gone through it.
WheeledVehicle::~WheeledVehicle()
{
   for (Wheel& wheel : mWheel)
      delete wheel.shapeInstance;
   VehicleSounds::deleteSource(mEngineSound);
   VehicleSounds::deleteSource(mSquealSound);
   VehicleSounds::deleteSource(mJetSound);
}

S32 WheeledVehicle::getWheelCount() const
{
   return mDataBlock ? getWheeledData()->wheelCount : 0;
}

// The pointers are nulled because onNewDataBlock, onRemove and the destructor can follow one
// another on the same wheels.
void WheeledVehicle::deleteWheelState()
{
   for (Wheel& wheel : mWheel)
   {
      if (wheel.emitter)
         wheel.emitter->deleteWhenEmpty();
      wheel.emitter = nullptr;
      delete wheel.shapeInstance;
      wheel.shapeInstance = nullptr;
   }
}

bool WheeledVehicle::onNewDataBlock(GameBaseData* dataBlock)
{
   // Must come before the loop below: assigning a fresh Wheel would drop the pointer to the tire's
   // shape instance and leak it.
   deleteWheelState();
   WheeledVehicleData* data = dynamic_cast<WheeledVehicleData*>(dataBlock);
   if (!data || !takeDataBlock(dataBlock))
      return false;

   if (data->massBox.x > 0.0f && data->massBox.y > 0.0f && data->massBox.z > 0.0f)
      mRigid.setObjectInertia(data->massBox);
   else
      mRigid.setObjectInertia(getObjBox().getExtents());

   for (S32 i = 0; i < data->wheelCount; i++)
   {
      Wheel& wheel = mWheel[i];
      // Clears tire and spring too, so after a datablock change the forces skip the wheel until
      // both are assigned again.
      wheel = Wheel();
      // Points into the datablock, so it is valid only as long as that lives.
      wheel.data = &data->wheel[i];
      // Hubs ahead of the origin steer by default; the others keep 0 and stay straight until a
      // setter or ghost update changes them.
      if (wheel.data->pos.y > 0.0f)
         wheel.steering = 1.0f;
      if (mShapeInstance && wheel.data->springSequence >= 0)
      {
         wheel.springThread = mShapeInstance->addThread();
         mShapeInstance->setSequence(wheel.springThread, wheel.data->springSequence, 0.0f);
      }
      if (data->tireEmitter && isClientObject())
      {
         auto* emitter = new ParticleEmitter;
         emitter->setDataBlock(data->tireEmitter);
         if (emitter->registerObject())
            wheel.emitter = emitter;
         else
            delete emitter;
      }
   }

   // Nulled first so that a datablock without these sequences leaves no thread pointer from the
   // previous one.
   mSteeringThread = mTailLightThread = nullptr;
   if (mShapeInstance && data->steeringSequence >= 0)
   {
      mSteeringThread = mShapeInstance->addThread();
      mShapeInstance->setSequence(mSteeringThread, data->steeringSequence, 0.0f);
   }
   if (mShapeInstance && data->brakeLightSequence >= 0)
   {
      mTailLightThread = mShapeInstance->addThread();
      mShapeInstance->setSequence(mTailLightThread, data->brakeLightSequence, 0.0f);
   }

   if (isClientObject())
   {
      // The old sources go first: overwriting the pointers would leave nothing to delete them by.
      VehicleSounds::deleteSource(mEngineSound);
      VehicleSounds::deleteSource(mSquealSound);
      VehicleSounds::deleteSource(mJetSound);
      mEngineSound = VehicleSounds::makeSource(data->engineSound, getTransform());
      mSquealSound = VehicleSounds::makeSource(data->squealSound, getTransform());
      mJetSound = VehicleSounds::makeSource(data->jetSound, getTransform());
   }
   // Runs after the wheel reset, which would otherwise wipe any tires and springs a script assigns
   // in response.
   scriptOnNewDataBlock();
   return true;
}

void WheeledVehicle::onRemove()
{
   deleteWheelState();
   VehicleSounds::deleteSource(mEngineSound);
   VehicleSounds::deleteSource(mSquealSound);
   VehicleSounds::deleteSource(mJetSound);
   Parent::onRemove();
}

void WheeledVehicle::updateMove(const Move* move)
{
   Parent::updateMove(move);
   mBraking = move->trigger[2];
   // Only sets the direction; advanceTime moves the thread, so the sequence plays forward while
   // braking and backward once released.
   if (mTailLightThread)
      mTailLightThread->setTimeScale(mBraking ? 1.0f : -1.0f);
}

//-----------------------------------------------------------------------------
// Forces

void WheeledVehicle::extendWheels(bool render)
{
   // Keeps the rays from hitting the vehicle itself. Each path has to reach enableCollision below,
   // so the loop skips wheels and never returns.
   disableCollision();
   MatrixF at;
   if (render)
      at = getRenderTransform();
   else
      mRigid.getTransform(&at);
   Container* container = getContainer();
   for (S32 i = 0; i < getWheelCount(); i++)
   {
      Wheel& wheel = mWheel[i];
      if (!wheel.tire || !wheel.spring)
         continue;
      wheel.extension = 1.0f;
      Point3F sp, down;
      at.mulP(wheel.data->pos, &sp);
      at.mulV(Point3F(0.0f, 0.0f, -wheel.spring->length), &down);
      // The ray covers the spring's travel plus the tire radius, and ts becomes the radius's share
      // of it. Length 0.5 and radius 0.5 give a ray of 1.0 and ts 0.5; a hit at t 0.75 is then an
      // extension of (0.75 - 0.5) / 0.5 = 0.5.
      F32 ts = wheel.tire->radius / wheel.spring->length;
      const Point3F end = sp + down * (1.0f + ts);
      ts = ts / (1.0f + ts);

      RayInfo hit;
      if (container && container->castRay(sp, end, WheelRayMask, &hit))
      {
         wheel.surface.contact = true;
         // A hit nearer than the radius becomes exactly 0, the value updateForces tests for
         // bottoming out.
         wheel.extension = hit.t < ts ? 0.0f : (hit.t - ts) / (1.0f - ts);
         wheel.surface.normal = hit.normal;
         wheel.surface.pos = hit.point;
         wheel.surface.material = static_cast<BaseMatInstance*>(hit.material);
         wheel.surface.object = hit.object;
      }
      else
      {
         // The other surface fields keep their last values, so contact must be tested before they
         // are used.
         wheel.surface.contact = false;
         // An airborne wheel counts as slipping, so it lands on kinetic friction until its demand
         // fits within the grip again.
         wheel.slipping = true;
      }
   }
   enableCollision();
}

void WheeledVehicle::updateForces(F32 dt)
{
   // Refreshes all wheels before any force is worked out: the anti-sway term reads the opposite
   // wheel's extension and contact from this same step.
   extendWheels();
   const WheeledVehicleData* data = getWheeledData();
   const S32 count = getWheelCount();
   // An equal share of the mass per hub, which also serves as the wheel's resistance to changes of
   // spin: 1000 over four hubs gives 250.
   const F32 aMomentum = count > 0 ? mMass / F32(count) : mMass;

   MatrixF at;
   mRigid.getTransform(&at);
   Point3F bx, by, bz;
   at.getColumn(0, &bx);
   at.getColumn(1, &by);
   at.getColumn(2, &bz);

   // Squared with its sign kept, which makes small inputs finer: a steering of 0.5 turns the
   // wheels by 0.25 radians.
   const F32 q = -(mSteering.x * mFabs(mSteering.x));
   const F32 c = mCos(q), s = mSin(q);

   F32 brakeVel = 0.0f, drive = 0.0f;
   // Brake, throttle and engine drag exclude each other, in that order. brakeVel is the spin a
   // wheel can lose in this step: torque 5000, a share of 250 and dt 0.032 give 0.64.
   if (mBraking)
      brakeVel = data->brakeTorque / aMomentum * dt;
   else if (mThrottle != 0.0f)
   {
      drive = data->engineTorque * mThrottle;
      if (mThrottle > 0.0f && mJetting)
         drive *= 2.0f;
   }
   else
      brakeVel = data->engineBrake / aMomentum * dt;

   Point3F force(0.0f, 0.0f, 0.0f), torque(0.0f, 0.0f, 0.0f);
   mRigid.clearForces();
   for (S32 i = 0; i < count; i++)
   {
      Wheel& wheel = mWheel[i];
      if (!wheel.tire || !wheel.spring)
         continue;
      const WheeledVehicleTire& tire = *wheel.tire;
      const WheeledVehicleSpring& spring = *wheel.spring;
      F32 Fy = 0.0f;
      if (wheel.surface.contact)
      {
         Point3F pos, r, v;
         at.mulP(wheel.data->pos, &pos);
         // The body's velocity is taken at the hub, rotation included, so the springs damp pitch
         // and roll as well as vertical motion.
         mRigid.getOriginVector(pos, &r);
         mRigid.getVelocity(r, &v);

         const F32 springForce = spring.force * (1.0f - wheel.extension);
         if (wheel.extension == 0.0f)
         {
            // Bottomed out: the ground stops the body like a collision.
            const Point3F up(0.0f, 0.0f, 1.0f);
            const F32 n = -mDot(v, up);
            if (n >= 0.0f)
               force += up * ((1.0f + mRigid.restitution) * n * mRigid.getZeroImpulse(r, up));
         }
         // Damps compression only: a hub moving down at 2 with length 0.5 and damping 3 gives 12,
         // while a rebounding one is clamped to 0.
         const F32 damping = getMax(spring.damping * -(mDot(bz, v) / spring.length), 0.0f);
         F32 antiSway = 0.0f;
         if (wheel.data->opposite >= 0 && mWheel[wheel.data->opposite].surface.contact)
            antiSway = getMax((mWheel[wheel.data->opposite].extension - wheel.extension) * spring.antiSwayForce, 0.0f);
         const Point3F suspension = bz * (springForce + damping + antiSway);
         force += suspension;
         torque += mCross(r, suspension);

         // The axle direction; with wheel.steering 0 it stays along bx, with -1 it turns the other
         // way. Crossing it with the ground normal gives the rolling direction, then the side
         // direction, both in the plane of the ground. Normalizing removes the shortening left by
         // c.
         const Point3F w = bx * c + by * s * wheel.steering;
         Point3F tireY = mCross(wheel.surface.normal, w);
         tireY.normalize();
         Point3F tireX = mCross(tireY, wheel.surface.normal);
         tireX.normalize();

         Point3F cr, vc;
         // Slip is measured at the ground contact, not at the hub, so the body's rotation counts
         // there too.
         mRigid.getOriginVector(wheel.surface.pos, &cr);
         mRigid.getVelocity(cr, &vc);
         const F32 xv = mDot(tireX, vc);
         const F32 yv = mDot(tireY, vc);

         // Dy is the tire's stretch along its rolling direction. It grows with the gap between
         // tread and ground speed (avel 10, radius 0.5 and yv 4 give 1 before relaxation) and
         // relaxes with spin. A wheel that is not turning keeps its stretch and so pulls back like
         // a spring.
         const F32 ddy = (wheel.avel * tire.radius - yv) - tire.longitudinalRelaxation * mFabs(wheel.avel) * wheel.Dy;
         wheel.Dy += ddy * dt;
         Fy = tire.longitudinalForce * wheel.Dy + tire.longitudinalDamping * ddy;

         // The same model sideways, fed by the whole lateral speed; the force is negated to oppose
         // the drift.
         const F32 ddx = xv - tire.lateralRelaxation * mFabs(wheel.avel) * wheel.Dx;
         wheel.Dx += ddx * dt;
         F32 Fx = -(tire.lateralForce * wheel.Dx + tire.lateralDamping * ddx);

         const F32 load = getMax(springForce + damping + antiSway, 0.0f);
         // The flag comes from the previous step, so with the default frictions of 0.5 and 1.0 a
         // sliding tire regains grip only at a lower demand than the one that broke it.
         const F32 mu = wheel.slipping ? tire.kineticFriction : tire.staticFriction;
         const F32 grip = load * mu;
         const F32 demand = Fx * Fx + Fy * Fy;
         // Friction circle: the combined force may not exceed the grip. Fx 120 and Fy 160 make 200
         // against a grip of 100, so k is 0.5, the forces become 60 and 80 and slip is 0.5. The
         // stretch shrinks with them, or it would keep winding up during the slide. demand is
         // above 0 in this branch, so the division holds.
         if (demand > grip * grip)
         {
            const F32 k = mSqrt(grip * grip / demand);
            Fx *= k;
            Fy *= k;
            wheel.Dx *= k;
            wheel.Dy *= k;
            wheel.slip = 1.0f - k;
            wheel.slipping = true;
         }
         else
         {
            wheel.slipping = false;
            wheel.slip = 0.0f;
         }

         const Point3F t = tireX * Fx + tireY * Fy;
         // The tire force acts on the body at the lowered hub rather than at the contact point;
         // this lever decides how strongly cornering rolls the car.
         const Point3F hub = pos - bz * (spring.length * wheel.extension);
         Point3F tr;
         mRigid.getOriginVector(hub, &tr);
         force += t;
         torque += mCross(tr, t);
      }
      else
      {
         wheel.torqueScale = 0.0f;
         wheel.slip = 0.0f;
         // Without ground the stretch gets no new input and fades with the wheel's spin.
         wheel.Dy -= tire.longitudinalRelaxation * mFabs(wheel.avel) * wheel.Dy * dt;
         wheel.Dx -= tire.lateralRelaxation * mFabs(wheel.avel) * wheel.Dx * dt;
      }

      if (wheel.powered)
      {
         // Drive falls linearly with spin: maxWheelSpeed 40 and radius 0.5 allow 80 radians per
         // second, so the scale is 0.75 at 20 and 0 past 80. This also overrides the 0 set above
         // for an airborne wheel, so a powered one revs up in the air.
         const F32 maxAvel = data->maxWheelSpeed / tire.radius;
         wheel.torqueScale = mFabs(wheel.avel) <= maxAvel ? 1.0f - mFabs(wheel.avel) / maxAvel : 0.0f;
      }
      else
         wheel.torqueScale = 0.0f;
      // The ground force reacts back on the spin. The engine moves the car only through the
      // stretch that this spin builds in later steps.
      wheel.avel += ((wheel.torqueScale * drive - Fy * tire.radius) / aMomentum) * dt;

      // Braking may stop a wheel but not reverse it: a brakeVel of 0.5 takes -2 to -1.5, and 0.3
      // to 0.
      if (brakeVel <= mFabs(wheel.avel))
         wheel.avel += wheel.avel > 0.0f ? -brakeVel : brakeVel;
      else
         wheel.avel = 0.0f;
   }

   if (mJetting)
      force += by * data->jetForce;
   // A buoyancy of 1 cancels the gravity added below.
   force.z += -mBuoyancy * Gravity * mRigid.mass;
   force -= mRigid.linVelocity * mDrag;
   torque -= mRigid.angMomentum * mDrag;

   // Gravity comes after the wake test: alone it never wakes a resting car.
   if (mRigid.atRest && (force.len() != 0.0f || torque.len() != 0.0f))
      mRigid.atRest = false;
   force.z += mRigid.mass * Gravity;

   mRigid.linMomentum += force * dt;
   mRigid.angMomentum += torque * dt;
   // Velocities follow from the momentum, so they are refreshed before the next step reads hub and
   // contact speeds.
   mRigid.updateVelocity();
   mRigid.clearForces();
   // Gravity has just gone into the momentum, so a body that is still resting is set at rest
   // again.
   if (mRigid.atRest)
      mRigid.setAtRest();
}

//-----------------------------------------------------------------------------
// Client

void WheeledVehicle::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   extendWheels();

   F32 slipTotal = 0.0f, torqueTotal = 0.0f;
   for (S32 i = 0; i < getWheelCount(); i++)
   {
      Wheel& wheel = mWheel[i];
      if (!wheel.tire || !wheel.spring)
         continue;
      // apos counts turns from 0 to 1, not radians: two turns a second over 0.1 s take 0.9 to 1.1,
      // which wraps to 0.1.
      wheel.apos += wheel.avel * dt / M_2PI_F;
      wheel.apos -= mFloor(wheel.apos);
      if (wheel.apos < 0.0f)
         wheel.apos = 1.0f - wheel.apos;
      slipTotal += wheel.slip;
      torqueTotal += wheel.torqueScale;

      if (wheel.springThread && mShapeInstance)
      {
         // The spring and its sequence may differ in travel: half of a length of 0.4 is 0.2, which
         // over a springLength of 0.3 sets the thread to 0.67. Longer travel holds it at the end.
         const F32 p = wheel.extension * wheel.spring->length;
         mShapeInstance->setPos(wheel.springThread, p > wheel.data->springLength ? 1.0f : p / wheel.data->springLength);
      }
   }
   // A car without wheels: no slip and an idle engine rather than 0 / 0.
   const S32 count = getWheelCount();
   mSquealVolume = count > 0 ? slipTotal / F32(count) : 0.0f;
   // Load rises as the mean torque scale falls: a mean of 0.5 gives load 0.6 and pitch 0.52. With
   // all wheels powered and standing still, load is 0.2 and the pitch floor of 0.4 applies.
   const F32 load =
      IdleEngineVolume + (1.0f - (count > 0 ? torqueTotal / F32(count) : 1.0f)) * (1.0f - IdleEngineVolume);
   mEnginePitch = getMax((load - IdleEngineVolume) * 1.3f, 0.4f);
   if (mSquealVolume < MinSquealVolume)
   {
      mSquealVolume = 0.0f;
      if (mSquealSound)
         mSquealSound->stop();
   }
   else if (mSquealSound)
   {
      VehicleSounds::keepPlaying(mSquealSound);
      mSquealSound->setTransform(getTransform());
      mSquealSound->setVolume(mSquealVolume);
   }
   if (mEngineSound)
   {
      VehicleSounds::keepPlaying(mEngineSound);
      mEngineSound->setTransform(getTransform());
      mEngineSound->setVelocity(getVelocity());
      mEngineSound->setPitch(mEnginePitch);
   }
   if (mJetSound)
   {
      if (mJetting)
      {
         VehicleSounds::keepPlaying(mJetSound);
         mJetSound->setTransform(getTransform());
      }
      else
         mJetSound->stop();
   }

   emitTireDust();

   // Straight steering sits at the middle of the sequence, and positive steering moves it toward
   // 0.
   if (mSteeringThread && mShapeInstance)
      mShapeInstance->setPos(mSteeringThread,
                             0.5f - (mSteering.x * mFabs(mSteering.x)) / getWheeledData()->maxSteeringAngle * 0.5f);
   if (mTailLightThread && mShapeInstance)
      mShapeInstance->advanceTime(dt, mTailLightThread);
}

void WheeledVehicle::emitTireDust()
{
   // Comes before the speed test on purpose: it leaves the extensions matching the render
   // transform, which the drawn wheels use even when there is no dust.
   extendWheels(true);
   const Point3F velocity = getVelocity();
   // This also keeps a zero vector from the normalize below.
   if (velocity.len() <= MinDustSpeed)
      return;
   Point3F axis = velocity;
   axis.normalize();
   for (S32 i = 0; i < getWheelCount(); i++)
   {
      Wheel& wheel = mWheel[i];
      if (!wheel.tire || !wheel.spring || !wheel.emitter || !wheel.surface.contact || !wheel.surface.object ||
          !wheel.surface.material)
         continue;
      const Material* material = wheel.surface.material->getMaterial();
      if (!material || !material->mShowDust)
         continue;
      // The last two keys have alpha 0, so the dust fades out.
      const ColorF colours[ParticleEmitter::PDC_NUM_KEYS] = {material->mEffectColor[0], material->mEffectColor[1],
                                                             ColorF(1.0f, 1.0f, 1.0f, 0.0f),
                                                             ColorF(1.0f, 1.0f, 1.0f, 0.0f)};
      wheel.emitter->setKeyColours(colours);
      wheel.emitter->emitParticles(wheel.surface.pos, true, axis, velocity, TireDustMs);
   }
}

// The right-hand matrix of each mul reaches the tire first: it is turned outward, rolled by apos,
// then steered and lowered. Rolling after steering would spin it about the vehicle's X axis
// instead of its own axle. The index must be below getWheelCount, since wheel.data is set only for
// those hubs.
MatrixF WheeledVehicle::getWheelRenderTransform(S32 index) const
{
   const Wheel& wheel = mWheel[index];
   const F32 lowered = wheel.spring ? wheel.spring->length * wheel.extension : 0.0f;
   MatrixF hub(Point3F(0.0f, 0.0f, mSteering.x * wheel.steering));
   hub.setPosition(wheel.data->pos - Point3F(0.0f, 0.0f, lowered));
   hub.mul(MatrixF(Point3F(wheel.apos * M_2PI_F, 0.0f, 0.0f)));
   hub.mul(MatrixF(Point3F(0.0f, 0.0f, wheel.data->pos.x > 0.0f ? M_PI_F / 2.0f : -M_PI_F / 2.0f)));
   return hub;
}

void WheeledVehicle::prepBatchRender(SceneState* state, S32 mountedImageIndex)
{
   Parent::prepBatchRender(state, mountedImageIndex);
   GFXDevice* device = GFX;
   if (mountedImageIndex != -1 || !device)
      return;

   LightManager* lights = state->getLightManager();
   if (lights && !state->isShadowPass())
   {
      const SphereF& sphere = getRenderWorldSphere();
      lights->setupLights(this, sphere.center, Point3F(0.0f, 0.0f, 0.0f), sphere.radius, MaxWheelLights);
   }
   TSRenderParams params;
   params.sceneState = state;
   params.fade = mFadeVal;

   MatrixF world = getRenderTransform();
   // Hub transforms are unscaled, so the scale goes into the parent matrix, where it spreads the
   // hubs as well as enlarging the tires.
   world.scale(mObjScale);
   // Needs the popWorldMatrix below, so a wheel without a shape is skipped rather than ending the
   // method.
   device->pushWorldMatrix();
   for (S32 i = 0; i < getWheelCount(); i++)
   {
      TSShapeInstance* instance = mWheel[i].shapeInstance;
      if (!instance)
         continue;
      MatrixF at;
      at.mul(world, getWheelRenderTransform(i));
      device->setWorldMatrix(at);
      instance->animate();
      instance->render(params);
      instance->setFade(1.0f - mCloakLevel);
   }
   device->popWorldMatrix();
   if (lights)
      lights->resetLights();
}

bool WheeledVehicle::buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere)
{
   Parent::buildPolyList(polyList, box, sphere);
   const MatrixF& at = getTransform();
   Point3F up;
   at.getColumn(2, &up);
   for (S32 i = 0; i < getWheelCount(); i++)
   {
      const Wheel& wheel = mWheel[i];
      if (!wheel.tire || !wheel.spring)
         continue;
      const F32 r = wheel.tire->radius;
      Point3F hub;
      at.mulP(wheel.data->pos, &hub);
      MatrixF placed = at;
      placed.setPosition(hub + up * (-wheel.spring->length * wheel.extension));
      polyList->setTransform(&placed, Point3F(1.0f, 1.0f, 1.0f));
      polyList->setObject(this);
      // The box takes the vehicle's orientation, without steering or roll: a radius of 0.6 makes
      // it 0.6 wide and 1.2 long and high.
      polyList->addBox(Box3F(Point3F(-r / 2.0f, -r, -r), Point3F(r / 2.0f, r, r)), nullptr);
   }
   return !polyList->isEmpty();
}

//-----------------------------------------------------------------------------
// Network

U32 WheeledVehicle::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // No wheel count is sent: the reader loops over its own getWheelCount, so both ends need the
   // same datablock by then.
   if (stream->writeFlag(mask & WheelMask))
      for (S32 i = 0; i < getWheelCount(); i++)
      {
         const Wheel& wheel = mWheel[i];
         if (stream->writeFlag(wheel.tire && wheel.spring))
         {
            stream->writeRangedU32(wheel.tire->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
            stream->writeRangedU32(wheel.spring->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
            stream->writeFlag(wheel.powered);
            stream->write(wheel.steering);
         }
      }
   // The controlling client gets spin and stretch through writePacketData, so its ghost update
   // ends here unless it is the initial one.
   if (stream->writeFlag(getControllingClient() == connection && !(mask & InitialUpdateMask)))
      return retMask;
   stream->writeFlag(mBraking);
   if (stream->writeFlag(mask & PositionMask))
      for (S32 i = 0; i < getWheelCount(); i++)
      {
         stream->write(mWheel[i].avel);
         stream->write(mWheel[i].Dy);
         stream->write(mWheel[i].Dx);
      }
   return retMask;
}

void WheeledVehicle::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
      for (S32 i = 0; i < getWheelCount(); i++)
      {
         Wheel& wheel = mWheel[i];
         if (!stream->readFlag())
            continue;
         const U32 tireId = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
         const U32 springId = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
         WheeledVehicleTire* tire = nullptr;
         WheeledVehicleSpring* spring = nullptr;
         if (!Sim::findObject(SimObjectId(tireId), tire) || !Sim::findObject(SimObjectId(springId), spring))
         {
            // The rest of the update cannot be read: the packet is refused, not misread.
            Con::errorf("Invalid packet WheeledVehicle::unpackUpdate()");
            DataBlockNet::refusePacket("Invalid packet WheeledVehicle::unpackUpdate()");
            return;
         }
         wheel.tire = tire;
         wheel.spring = spring;
         wheel.powered = stream->readFlag();
         stream->read(&wheel.steering);
         // Wheel updates can repeat, so the earlier instance is freed first. Without a valid shape
         // the wheel still simulates but is not drawn.
         delete wheel.shapeInstance;
         wheel.shapeInstance = tire->shape.isValid() ? new TSShapeInstance(tire->shape, true) : nullptr;
      }
   if (stream->readFlag())
      return;
   mBraking = stream->readFlag();
   if (stream->readFlag())
      for (S32 i = 0; i < getWheelCount(); i++)
      {
         stream->read(&mWheel[i].avel);
         stream->read(&mWheel[i].Dy);
         stream->read(&mWheel[i].Dx);
      }
}

void WheeledVehicle::writePacketData(GameConnection* connection, BitStream* stream)
{
   Parent::writePacketData(connection, stream);
   stream->writeFlag(mBraking);
   for (S32 i = 0; i < getWheelCount(); i++)
   {
      stream->write(mWheel[i].avel);
      stream->write(mWheel[i].Dy);
      stream->write(mWheel[i].Dx);
      // slipping goes along because it selects the friction of the next step; steering and power
      // travel under WheelMask instead.
      stream->writeFlag(mWheel[i].slipping);
   }
}

void WheeledVehicle::readPacketData(GameConnection* connection, BitStream* stream)
{
   Parent::readPacketData(connection, stream);
   mBraking = stream->readFlag();
   for (S32 i = 0; i < getWheelCount(); i++)
   {
      stream->read(&mWheel[i].avel);
      stream->read(&mWheel[i].Dy);
      stream->read(&mWheel[i].Dx);
      mWheel[i].slipping = stream->readFlag();
   }
   // The object and mDelta both take the body's position, so neither keeps the place from before
   // the packet.
   setPosition(mRigid.linPosition, mRigid.angPosition);
   mDelta.pos = mRigid.linPosition;
   mDelta.rot[0] = mRigid.angPosition;
}

//-----------------------------------------------------------------------------
// Script methods

bool WheeledVehicle::setWheelSteering(S32 index, F32 steering)
{
   // The bound is the datablock's hub count, not the size of mWheel, so hubs the datablock lacks
   // are refused.
   if (index < 0 || index >= getWheelCount())
   {
      Con::warnf("setWheelSteering: wheel index out of bounds, vehicle has %d hubs", getWheelCount());
      return false;
   }
   // Negative values turn a wheel against the steering, as rear wheels may need; 2.5 becomes 1.
   mWheel[index].steering = mClampF(steering, -1.0f, 1.0f);
   // Marks the wheel group for the ghost update; without it clients would keep the old set-up.
   setMaskBits(WheelMask);
   return true;
}

bool WheeledVehicle::setWheelPowered(S32 index, bool powered)
{
   if (index < 0 || index >= getWheelCount())
   {
      Con::warnf("setWheelPowered: wheel index out of bounds, vehicle has %d hubs", getWheelCount());
      return false;
   }
   mWheel[index].powered = powered;
   setMaskBits(WheelMask);
   return true;
}

bool WheeledVehicle::setWheelTire(S32 index, WheeledVehicleTire* tire)
{
   if (index < 0 || index >= getWheelCount())
   {
      Con::warnf("setWheelTire: wheel index out of bounds, vehicle has %d hubs", getWheelCount());
      return false;
   }
   // Has no effect until the hub also has a spring: rays, forces and the ghost update treat a
   // half-fitted hub as empty.
   mWheel[index].tire = tire;
   setMaskBits(WheelMask);
   return true;
}

bool WheeledVehicle::setWheelSpring(S32 index, WheeledVehicleSpring* spring)
{
   if (index < 0 || index >= getWheelCount())
   {
      Con::warnf("setWheelSpring: wheel index out of bounds, vehicle has %d hubs", getWheelCount());
      return false;
   }
   mWheel[index].spring = spring;
   setMaskBits(WheelMask);
   return true;
}

ConsoleMethod(WheeledVehicle, setWheelSteering, bool, 4, 4, "obj.setWheelSteering(wheel#,float)")
{
   // argv[0] and argv[1] hold the method and the object, so the arguments start at 2 and the
   // required count is 4.
   return object->setWheelSteering(dAtoi(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(WheeledVehicle, setWheelPowered, bool, 4, 4, "obj.setWheelPowered(wheel#,bool)")
{
   // True is the word in any case or a nonzero integer; "yes" and "0.5" both read as 0 and give
   // false.
   return object->setWheelPowered(dAtoi(argv[2]), !dStricmp(argv[3], "true") || dAtoi(argv[3]) != 0);
}

ConsoleMethod(WheeledVehicle, setWheelTire, bool, 4, 4, "obj.setWheelTire(wheel#,tire)")
{
   WheeledVehicleTire* tire = nullptr;
   // The typed lookup fails for a missing object as well as for one of another type, hence the
   // two-part warning.
   if (!Sim::findObject(argv[3], tire))
   {
      Con::warnf("setWheelTire: %s datablock does not exist (or is not a tire)", argv[3]);
      return false;
   }
   return object->setWheelTire(dAtoi(argv[2]), tire);
}

ConsoleMethod(WheeledVehicle, setWheelSpring, bool, 4, 4, "obj.setWheelSpring(wheel#,spring)")
{
   WheeledVehicleSpring* spring = nullptr;
   // Resolved before the index is checked, so a bad spring is reported first when both arguments
   // are wrong.
   if (!Sim::findObject(argv[3], spring))
   {
      Con::warnf("setWheelSpring: %s datablock does not exist (or is not a spring)", argv[3]);
      return false;
   }
   return object->setWheelSpring(dAtoi(argv[2]), spring);
}

ConsoleMethod(WheeledVehicle, getWheelCount, S32, 2, 2, "obj.getWheelCount()")
{
   return object->getWheelCount();
}
