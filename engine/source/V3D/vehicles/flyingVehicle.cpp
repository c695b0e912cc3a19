// FlyingVehicle: the object, how moves become thrust and steering under the flight ceiling, the height
// over the ground, and the forces of a substep.
#include "V3D/vehicles/flyingVehicle.h"

#include "V3D/effects/emitterSlot.h"
#include "V3D/missionArea.h"
#include "V3D/vehicles/vehicleSounds.h"
#include "console/console.h"
#include "platform/profiler.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxSource.h"
#include "ts/tsShape.h"

// Turns a player's moves into forces on a rigid body. updateMove stores thrust, jet direction and
// a ceiling factor; updateForces then reads these members with the datablock's coefficients and
// writes one total force and moment to mRigid. getHeight supplies the ground distance that sets
// the hover lift. A new datablock rebuilds the client's sounds and the jet animations, and removal
// releases sounds and particle emitters.
IMPLEMENT_CO_NETOBJECT_V1(FlyingVehicle);

namespace
{
   /// Reach of the hover jet's ground probe past the hover height, and the height that counts as 1.
   constexpr F32 HeightRange = 10.0f;
}

FlyingVehicle::FlyingVehicle() = default;

// onRemove deletes the sounds too; this covers an object destroyed without passing through it.
FlyingVehicle::~FlyingVehicle()
{
   deleteSounds();
}

void FlyingVehicle::deleteSounds()
{
   VehicleSounds::deleteSource(mEngineSound);
   VehicleSounds::deleteSource(mJetSound);
}

void FlyingVehicle::releaseJetEmitters()
{
   for (SimObjectPtr<ParticleEmitter>& emitter : mJetEmitter)
      EmitterSlot::release(emitter);
}

void FlyingVehicle::onRemove()
{
   deleteSounds();
   releaseJetEmitters();
   Parent::onRemove();
}

bool FlyingVehicle::onNewDataBlock(GameBaseData* dataBlock)
{
   // A datablock of another class is refused here, which is what lets getFlyingData use an
   // unchecked static_cast later.
   FlyingVehicleData* data = dynamic_cast<FlyingVehicleData*>(dataBlock);
   if (!data || !takeDataBlock(dataBlock))
      return false;
   if (isClientObject())
   {
      // The old sources belong to the previous datablock and must go before the members are
      // overwritten.
      deleteSounds();
      mEngineSound = VehicleSounds::makeSource(data->sound[FlyingVehicleData::EngineSound], getTransform());
      mJetSound = VehicleSounds::makeSource(data->sound[FlyingVehicleData::JetSound], getTransform());
   }
   // Without a shape each sequence becomes -1, the same index used for a missing node.
   auto sequence = [&](const char* name) { return data->shape.isValid() ? data->shape->findSequence(name) : -1; };
   VehicleJets::setUp(mShapeInstance, sequence("activateBack"), sequence("maintainBack"), &mBackJet);
   VehicleJets::setUp(mShapeInstance, sequence("activateBot"), sequence("maintainBot"), &mBottomJet);
   // Script runs last, when sounds and jet animations already match the new datablock.
   scriptOnNewDataBlock();
   return true;
}

//-----------------------------------------------------------------------------
// Moves

void FlyingVehicle::updateMove(const Move* move)
{
   PROFILE_SCOPE(FlyingVehicle_UpdateMove);
   Parent::updateMove(move);
   const FlyingVehicleData* data = getFlyingData();
   // Scales the steering once per move, so its strength depends on the move rate; the default
   // factor of 1 changes nothing.
   if (mRigid.linVelocity.len() < data->maxAutoSpeed)
      mSteering *= data->autoInputDamping;

   // Thrust fades out above the flight ceiling.
   mCeilingFactor = 1.0f;
   // Without a mission area the factor stays 1 and height has no effect on thrust.
   MissionArea* area = nullptr;
   if (Sim::findObject("GlobalMissionArea", area) && mRigid.linPosition.z > area->getFlightCeiling())
   {
      const F32 ceiling = area->getFlightCeiling(), range = area->getFlightCeilingRange();
      // A zero range means a hard ceiling: thrust is cut entirely just above it instead of fading.
      if (range == 0.0f)
         mCeilingFactor = 0.0f;
      else
         mCeilingFactor = getMax(1.0f - (mRigid.linPosition.z - ceiling) / (ceiling + range), 0.0f);
   }

   mThrust.set(move->x, move->y);
   mThrustDirection = VehicleJets::directionOf(*move);
   // Any loss of thrust to the ceiling also switches the jet off for this move.
   if (mCeilingFactor != 1.0f)
      mJetting = false;
}

// The mask bit only gets an update sent; packUpdate writes the flag whatever the mask says.
void FlyingVehicle::useCreateHeight(bool enabled)
{
   mCreateHeightOn = enabled;
   setMaskBits(CreateHeightMask);
}

// Casts a ray straight down in world space, whatever the craft's tilt. With a hover height of 2
// the ray is 12 long: ground 7 below gives t = 7/12 and a height of 0.5, ground 1 below gives
// -0.1, and a miss leaves t at 1 and the height at 1.
F32 FlyingVehicle::getHeight()
{
   const FlyingVehicleData* data = getFlyingData();
   const F32 h0 = mCreateHeightOn ? data->createHoverHeight : data->hoverHeight;
   const F32 reach = h0 + HeightRange;
   const Point3F start = getTransform().getPosition();
   RayInfo hit;
   F32 t = 1.0f;
   // The craft must not be hit by its own ray; collision has to be enabled again on the way out.
   disableCollision();
   if (Container* container = getContainer();
       container && container->castRay(start, start - Point3F(0.0f, 0.0f, reach), CollisionMask, &hit))
      t = hit.t;
   enableCollision();
   return (reach * t - h0) / HeightRange;
}

//-----------------------------------------------------------------------------
// Forces

void FlyingVehicle::updateForces(F32 dt)
{
   PROFILE_SCOPE(FlyingVehicle_UpdateForces);
   VARNOK_UNUSED(dt);
   const FlyingVehicleData* data = getFlyingData();
   MatrixF at;
   mRigid.getTransform(&at);
   Point3F xv, yv, zv;
   at.getColumn(0, &xv);
   at.getColumn(1, &yv);
   at.getColumn(2, &zv);
   // The hover jet and drag act without any input, so the body is kept awake.
   mRigid.atRest = false;
   const Point3F& vel = mRigid.linVelocity;
   // Gravity is negative, which makes weight a positive number.
   const F32 weight = -Gravity * mRigid.mass * mGravityMod;

   Point3F force(0.0f, 0.0f, -weight);
   Point3F moment(0.0f, 0.0f, 0.0f);
   force -= vel * data->minDrag;
   moment -= mRigid.angMomentum * data->rotationalDrag;

   // Slow craft brake and right themselves.
   const F32 speed = vel.len();
   if (speed < data->maxAutoSpeed)
   {
      // Fades the help out with speed: at 5 of a maxAutoSpeed of 20 it acts at 0.75. The test
      // above also keeps the divisor positive.
      const F32 a = 1.0f - speed / data->maxAutoSpeed;
      // yv.z is positive with the nose up, and a negative moment about the right axis lowers it.
      moment -= xv * (data->autoAngularForce * a) * yv.z;
      force -= yv * (data->autoLinearForce * a) * mDot(yv, vel);
      force -= xv * (data->autoLinearForce * a) * mDot(xv, vel);
   }

   // The hover jet carries the weight at the hover height, less above it, more below.
   F32 vf = weight;
   const F32 h = getHeight();
   if (h <= 1.0f)
   {
      // At a height of 0.5 the lift is 95% of the weight; at -0.1 a tenth of jetForce is added to
      // it.
      if (h > 0.0f)
         vf -= vf * h * 0.1f;
      else
         vf += data->jetForce * -h;
   }
   // Lift follows the craft's own up axis, so a banked craft is also pulled sideways.
   force += zv * vf;

   // The surfaces resist only motion along the right and up axes; forward flight is left to the
   // plain drag.
   force -= xv * mDot(xv, vel) * data->horizontalSurfaceForce;
   force -= zv * mDot(zv, vel) * data->verticalSurfaceForce;

   if (mJetting)
   {
      const F32 jet = data->jetForce * mCeilingFactor;
      if (mThrustDirection == VehicleJets::ThrustForward)
         force += yv * jet;
      else if (mThrustDirection == VehicleJets::ThrustBackward)
         force -= yv * jet;
      else
         force += zv * (jet * data->vertThrustMultiple);
   }
   force += yv * (mThrust.y * data->maneuveringForce * mCeilingFactor) +
            xv * (mThrust.x * data->maneuveringForce * mCeilingFactor);

   // Squaring while keeping the sign softens small inputs: half steering gives 0.25, and minus
   // half gives -0.25.
   F32 sx = mSteering.x / data->maxSteeringAngle;
   sx *= mFabs(sx);
   F32 sy = mSteering.y / data->maxSteeringAngle;
   sy *= mFabs(sy);
   moment -= xv * sy * data->steeringForce;
   moment -= zv * sx * data->steeringForce;
   // The same input that yaws the craft also banks it into the turn.
   moment += yv * sx * data->steeringRollForce;

   // The first term levels the wings at any speed; the second rolls the craft against a sideways
   // slip.
   const F32 roll = data->autoAngularForce * xv.z - data->rollForce * mDot(xv, vel);
   moment += yv * roll;

   force += mAppliedForce;
   // Since Gravity is negative this pushes upward, and a buoyancy of 1 cancels the weight exactly.
   force.z -= mBuoyancy * Gravity * mRigid.mass * mGravityMod;
   force -= vel * mDrag;

   // These assignments replace what the body held, so every contribution has to be summed before
   // them.
   mRigid.force = force;
   mRigid.angularForce = moment;
}

ConsoleMethod(FlyingVehicle, useCreateHeight, void, 3, 3,
              "(bool enabled)Should the vehicle temporarily use the create height specified in the datablock? This "
              "can help avoid problems with spawning.")
{
   // Accepts "true" in any letter case or a number other than 0; other text turns the create
   // height off.
   object->useCreateHeight(!dStricmp(argv[2], "true") || dAtoi(argv[2]) != 0);
}
