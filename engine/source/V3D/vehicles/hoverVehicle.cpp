// HoverVehicle: the object, how moves become thrust inputs, and the forces of a substep: stabiliser
// springs, gravity, the automatic brake, ground alignment, steering, drag and thrust.
#include "V3D/vehicles/hoverVehicle.h"

#include "V3D/effects/emitterSlot.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/vehicles/vehicleSounds.h"
#include "platform/profiler.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/tsShape.h"

// Keeps a craft hovering on two springs, one at the front and one at the back of its box.
// updateMove splits the move into four one-sided thrust inputs. updateForces casts a ray under
// each spring point, has stabiliserAt turn the result into compression, normal and weight, and
// adds lift, gravity, braking, steering, drag and thrust. alignmentMoment uses the same two
// contacts to tilt the craft to the ground. Sounds and emitters are created on clients and
// released on removal.
IMPLEMENT_CO_NETOBJECT_V1(HoverVehicle);

namespace
{
   /// The stabilisers' damping never pulls harder than at this separation speed.
   constexpr F32 MaxDampingSpeed = 0.7f;
   /// Squared distance below which the craft counts as aligned already.
   constexpr F32 AlignedTolerance = 0.00001f;
   /// Two ground normals closer than this act as one.
   constexpr F32 SameNormalDot = 0.999f;
   /// Drag on horizontal speed while floating, as a share.
   constexpr F32 FloatingHorizontalDrag = 0.25f;
}

HoverVehicle::HoverVehicle()
{
   mNetFlags |= Ghostable;
}

HoverVehicle::~HoverVehicle()
{
   deleteSounds();
}

void HoverVehicle::deleteSounds()
{
   VehicleSounds::deleteSource(mJetSound);
   VehicleSounds::deleteSource(mEngineSound);
   VehicleSounds::deleteSource(mFloatSound);
}

bool HoverVehicle::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isClientObject())
   {
      const HoverVehicleData* data = getHoverData();
      // Passing a null name to %s would be undefined, hence the empty text.
      EmitterSlot::create(data->dustTrailEmitter, mDustTrailEmitter, "Could not register dust emitter for class: %s",
                          data->getName() ? data->getName() : "");
      auto sequence = [&](const char* name) { return data->shape.isValid() ? data->shape->findSequence(name) : -1; };
      VehicleJets::setUp(mShapeInstance, sequence("activateBack"), sequence("maintainBack"), &mBackJet);
   }
   return true;
}

void HoverVehicle::onRemove()
{
   deleteSounds();
   EmitterSlot::release(mDustTrailEmitter);
   // Each nozzle holds an emitter of its own, so all slots are released before the parent's
   // removal.
   for (SimObjectPtr<ParticleEmitter>& emitter : mJetEmitter)
      EmitterSlot::release(emitter);
   Parent::onRemove();
}

bool HoverVehicle::onNewDataBlock(GameBaseData* dataBlock)
{
   HoverVehicleData* data = dynamic_cast<HoverVehicleData*>(dataBlock);
   // Refusing a datablock of another class here keeps the static_cast in getHoverData valid.
   if (!data || !takeDataBlock(dataBlock))
      return false;
   if (isClientObject())
   {
      // Sources made for the previous datablock are deleted before their members are reused.
      deleteSounds();
      mEngineSound = VehicleSounds::makeSource(data->sound[HoverVehicleData::EngineSound], getTransform());
      mFloatSound = VehicleSounds::makeSource(data->sound[HoverVehicleData::FloatSound], getTransform());
      mJetSound = VehicleSounds::makeSource(data->sound[HoverVehicleData::JetSound], getTransform());
   }
   scriptOnNewDataBlock();
   return true;
}

void HoverVehicle::updateMove(const Move* move)
{
   Parent::updateMove(move);
   // Splits signed axes into inputs that are never negative: a throttle of -0.4 gives Forward 0
   // and Reverse 0.4. Opposite directions can therefore have different forces.
   mThrustInput[Forward] = getMax(mThrottle, 0.0f);
   mThrustInput[Reverse] = getMax(-mThrottle, 0.0f);
   mThrustInput[Left] = getMax(-move->x, 0.0f);
   mThrustInput[Right] = getMax(move->x, 0.0f);
   mThrustDirection = VehicleJets::directionOf(*move);
}

//-----------------------------------------------------------------------------
// Forces

HoverVehicle::Stabiliser HoverVehicle::stabiliserAt(F32 t, F32 length, const Point3F& normal, bool inWater)
{
   Stabiliser s;
   if (t <= 1.0f)
   {
      if (t <= 0.5f)
         s.compression = (1.0f - 2.0f * t) * length;
      s.hasNormal = true;
      s.normal = normal;
      s.weight = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
   }
   // Water overrides the compression from the ray but adds no normal; without a hit the point
   // lifts and does not align.
   if (inWater)
      s.compression = length;
   return s;
}

// The cross product of up and the target normal is the axis that turns one into the other, and it
// shrinks as they come together. Weights scale the moment, so it fades in as ground comes within
// reach.
Point3F HoverVehicle::alignmentMoment(const Point3F& up, const Stabiliser& front, const Stabiliser& back) const
{
   const HoverVehicleData* data = getHoverData();
   auto toward = [&](const Point3F& n, F32 scale) {
      return (up - n).lenSquared() > AlignedTolerance ? mCross(up, n) * scale : Point3F(0.0f, 0.0f, 0.0f);
   };
   if (front.hasNormal && back.hasNormal)
   {
      const F32 dot = mDot(front.normal, back.normal);
      if (dot > SameNormalDot)
         return toward(front.normal, data->normalForce * front.weight);
      // Between the two normals, nearer the one that touches harder. Two contacts at the end of their
      // reach weigh nothing, and turn the craft not at all.
      const F32 weights = front.weight + back.weight;
      if (weights == 0.0f)
         return Point3F(0.0f, 0.0f, 0.0f);
      // The normals differ by more than SameNormalDot allows at this point, so the cross product
      // is long enough to normalise for normals that are not opposite.
      Point3F axis = mCross(front.normal, back.normal);
      axis.normalize();
      // With weights of 1 at the front and 0.5 at the back, the back normal is turned by two
      // thirds of the angle between them, and the moment is scaled by 0.75.
      const F32 angle = mAcos(dot) * front.weight / weights;
      Point3F n;
      QuatF(axis, angle).mulP(back.normal, &n);
      return toward(n, data->normalForce * weights * 0.5f);
   }
   if (front.hasNormal)
      return toward(front.normal, data->normalForce * front.weight);
   if (back.hasNormal)
      return toward(back.normal, data->normalForce * back.weight);
   // With no ground under either end, the craft rights itself toward the world's up axis.
   return toward(Point3F(0.0f, 0.0f, 1.0f), data->restorativeForce);
}

void HoverVehicle::updateForces(F32 dt)
{
   PROFILE_SCOPE(HoverVehicle_UpdateForces);
   VARNOK_UNUSED(dt);
   const HoverVehicleData* data = getHoverData();
   MatrixF at;
   mRigid.getTransform(&at);
   mRigid.atRest = false;
   const Point3F& vel = mRigid.linVelocity;
   const Point3F gravity(0.0f, 0.0f, Gravity * mRigid.mass * mGravityMod);

   const F32* in = mThrustInput;
   // Taken before the turbo factor, so jetting does not raise the reported level.
   mThrustLevel = in[Forward] * data->mainThrustForce + in[Reverse] * data->reverseThrustForce +
                  in[Left] * data->strafeThrustForce + in[Right] * data->strafeThrustForce;
   const Point3F local = Point3F(0.0f, 1.0f, 0.0f) * (in[Forward] * data->mainThrustForce) +
                         Point3F(0.0f, -1.0f, 0.0f) * (in[Reverse] * data->reverseThrustForce) +
                         Point3F(-1.0f, 0.0f, 0.0f) * (in[Left] * data->strafeThrustForce) +
                         Point3F(1.0f, 0.0f, 0.0f) * (in[Right] * data->strafeThrustForce);
   Point3F thrust;
   at.mulV(local, &thrust);
   if (mJetting)
      thrust *= data->turboFactor;

   Point3F force(0.0f, 0.0f, 0.0f);
   // Both springs share one length taken from the current speed, so a faster craft rides on longer
   // ones.
   const F32 length = data->stabiliserLength(vel.len());
   Point3F extension;
   at.mulV(Point3F(0.0f, 0.0f, -length), &extension);

   const Box3F& box = getObjBox();
   const F32 midX = (box.minExtents.x + box.maxExtents.x) / 2.0f;
   const F32 midZ = (box.minExtents.z + box.maxExtents.z) / 2.0f;
   // Index 0 is the front and 1 the back; the call to alignmentMoment relies on this order.
   const Point3F stabiliserPoint[2] = {Point3F(midX, box.maxExtents.y, midZ), Point3F(midX, box.minExtents.y, midZ)};
   Stabiliser stabiliser[2];
   // floating means neither spring is compressed, reallyFloating that neither ray hit anything.
   // Ground between one and two lengths away sets only the first.
   bool floating = true, reallyFloating = true;
   Container* container = getContainer();
   for (S32 i = 0; i < 2; i++)
   {
      Point3F point;
      at.mulP(stabiliserPoint[i], &point);
      RayInfo hit;
      // Any value above 1 tells stabiliserAt that there is no contact.
      F32 t = 2.0f; // no ground within reach
      Point3F normal(0.0f, 0.0f, 1.0f);
      // The ray follows the craft's own down axis, so a tilted craft probes at a slant.
      if (container && container->castRay(point, point + extension * 2.0f, StabiliserMask, &hit))
      {
         reallyFloating = false;
         t = hit.t;
         normal = hit.normal;
      }
      stabiliser[i] = stabiliserAt(t, length, normal, pointInWater(point));
   }

   Point3F lift = -extension;
   lift.normalize();
   for (const Stabiliser& s : stabiliser)
   {
      if (s.compression == 0.0f)
         continue;
      floating = false;
      // Damping is capped only while rising: at 2 units per second along lift it counts as 0.7,
      // but a fall at 5 is resisted in full, which softens landings.
      force += lift * (s.compression * data->stabSpringConstant) +
               lift * (-getMin(mDot(lift, vel), MaxDampingSpeed) * data->stabDampingConstant);
   }
   // floatingGravMag changes the weight only when both rays miss.
   force += reallyFloating ? gravity * data->floatingGravMag : gravity;

   const F32 speed = vel.len();
   // Zero speed is excluded because the direction could not be normalised. The brake has constant
   // strength, whatever the speed.
   if (mThrottle == 0.0f && in[Left] == 0.0f && in[Right] == 0.0f && speed != 0.0f &&
       speed < data->brakingActivationSpeed)
   {
      Point3F against = -vel;
      against.normalize();
      force += against * data->brakingForce;
   }

   Point3F moment = -mRigid.angMomentum * data->gyroDrag;
   Point3F xv, yv, zv;
   at.getColumn(0, &xv);
   at.getColumn(1, &yv);
   at.getColumn(2, &zv);
   moment += alignmentMoment(zv, stabiliser[0], stabiliser[1]);

   // Of these products, xv with zv points backward, so subtracting its term rolls the craft about
   // the forward axis into the turn.
   Point3F yawAxis = mCross(xv, yv), rollAxis = mCross(xv, zv), pitchAxis = mCross(yv, zv);
   yawAxis.normalize();
   rollAxis.normalize();
   pitchAxis.normalize();
   moment -= yawAxis * (mSteering.x * data->steeringForce);
   moment -= rollAxis * (mSteering.x * data->rollForce);
   moment -= pitchAxis * (mSteering.y * data->pitchForce);

   // Drag works on a copy of the velocity: while floating the horizontal part counts a quarter,
   // and the vertical part is scaled by vertFactor in either case.
   Point3F dragged = vel;
   if (floating)
   {
      dragged.x *= FloatingHorizontalDrag;
      dragged.y *= FloatingHorizontalDrag;
   }
   dragged.z *= data->vertFactor;
   force -= dragged * data->dragForce;
   // Without a compressed spring, thrust drops to floatingThrustFactor, so control in the air is
   // weaker by default.
   force += floating ? thrust * data->floatingThrustFactor : thrust;

   force += mAppliedForce;
   force.z += -mBuoyancy * Gravity * mRigid.mass * mGravityMod;
   force -= vel * mDrag;
   // General drag also slows rotation, on top of the gyroDrag applied earlier.
   moment -= mRigid.angMomentum * mDrag;

   mFloating = floating;
   // Overwrites the body's previous totals, so a new force has to be added above this point.
   mRigid.force = force;
   mRigid.angularForce = moment;
}
