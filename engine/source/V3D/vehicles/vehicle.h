// VehicleData and Vehicle: the common base of the drivable vehicles. A vehicle carries its own rigid body,
// steps it in fixed substeps of the tick (the subclasses add their forces), turns moves into steering,
// throttle and jetting, and on clients interpolates and warps toward the server's state.
#pragma once

#include "V3D/move.h"
#include "V3D/rigid.h"
#include "V3D/shapeBase.h"
#include "V3D/shapeBaseConvex.h"

class ParticleEmitter;
class ParticleEmitterData;
class SFXProfile;
class SFXSource;

class VehicleData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   /// The most substeps a tick may run; more would stall the server on a bad datablock.
   static constexpr S32 MaxIntegration = 32;
   static constexpr S32 NumDamageEmitters = 3;
   static constexpr S32 NumDamageLevels = 2;
   static constexpr S32 NumSplashEmitters = 2;
   /// The damage emitter used under water.
   static constexpr S32 BubbleEmitter = 2;

   VehicleData();

   /// Brings integration into range.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Resolves the impact sounds (clients) and the emitters sent as ids.
   bool preload(bool server, String& errorStr) override;

   /// integration clamped into 0..MaxIntegration, with a warning when it was outside.
   void clampIntegration();

   static void initPersistFields();
   DECLARE_CONOBJECT(VehicleData);

   F32 jetForce = 500.0f;
   F32 jetEnergyDrain = 0.8f;
   F32 minJetEnergy = 1.0f;
   Point3F massCenter = Point3F(0.0f, 0.0f, 0.0f);
   Point3F massBox = Point3F(0.0f, 0.0f, 0.0f);
   F32 bodyRestitution = 1.0f;
   F32 bodyFriction = 0.0f;
   SFXProfile* softImpactSound = nullptr;
   SFXProfile* hardImpactSound = nullptr;
   F32 minImpactSpeed = 25.0f;
   F32 softImpactSpeed = 25.0f;
   F32 hardImpactSpeed = 50.0f;
   F32 minRollSpeed = 0.0f;
   F32 maxSteeringAngle = 0.785398f;
   F32 maxDrag = 0.0f;
   F32 minDrag = 0.0f;
   S32 integration = 1;
   F32 collisionTol = 0.1f;
   F32 contactTol = 0.1f;
   bool cameraRoll = true;
   F32 cameraLag = 0.0f;
   F32 cameraDecay = 0.0f;
   F32 cameraOffset = 0.0f;
   ParticleEmitterData* dustEmitter = nullptr;
   F32 triggerDustHeight = 3.0f;
   F32 dustHeight = 1.0f;
   ParticleEmitterData* damageEmitterList[NumDamageEmitters] = {};
   ParticleEmitterData* splashEmitterList[NumSplashEmitters] = {};
   Point3F damageEmitterOffset[NumDamageLevels] = {Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f)};
   F32 damageLevelTolerance[NumDamageLevels] = {0.0f, 0.0f};
   F32 numDmgEmitterAreas = 0.0f;
   F32 splashFreqMod = 300.0f;
   F32 splashVelEpsilon = 0.5f;
   F32 exitSplashSoundVelocity = 2.0f;
   F32 softSplashSoundVelocity = 1.0f;
   F32 mediumSplashSoundVelocity = 2.0f;
   F32 hardSplashSoundVelocity = 3.0f;
   SFXProfile* exitingWater = nullptr;
   SFXProfile* impactWaterEasy = nullptr;
   SFXProfile* impactWaterMedium = nullptr;
   SFXProfile* impactWaterHard = nullptr;
   SFXProfile* waterWakeSound = nullptr;
   F32 collDamageThresholdVel = 20.0f;
   F32 collDamageMultiplier = 0.05f;

   /// Ids received for what preload resolves; 0 when none was sent.
   U32 softImpactSoundId = 0;
   U32 hardImpactSoundId = 0;
   U32 dustEmitterId = 0;
   U32 damageEmitterId[NumDamageEmitters] = {};
   U32 splashEmitterId[NumSplashEmitters] = {};
};

class Vehicle : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   /// The state group of the ghost update that carries the body.
   static constexpr U32 PositionMask = 1u << 27;
   /// Seconds a tick lasts.
   static constexpr F32 TickSec = 0.032f;
   /// Ticks a client predicts on its last move without news from the server.
   static constexpr S32 MaxPredictionTicks = 30;
   /// Ticks of travel beyond which a correction is spread over the rest of a tick and three more.
   static constexpr F32 MaxWarpTicks = 3.0f;
   /// Records a collision list holds.
   static constexpr S32 MaxCollisions = 64;

   Vehicle();
   ~Vehicle() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   VehicleData* getVehicleData() const { return static_cast<VehicleData*>(mDataBlock); }

   void processTick(const Move* move) override;
   void interpolateTick(F32 dt) override;
   void advanceTime(F32 dt) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;

   void setTransform(const MatrixF& mat) override;
   Point3F getVelocity() const override { return mRigid.linVelocity; }
   /// The impulse at a world point.
   void applyImpulse(const Point3F& point, const VectorF& impulse) override;
   void mountObject(SceneObject* object, S32 node) override;
   void disableCollision() override;
   void enableCollision() override;

   void getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot) override;
   void getCameraTransform(F32* pos, MatrixF* mat) override;

   /// Turns one move into steering, throttle and jetting.
   virtual void updateMove(const Move* move);
   /// Adds this substep's forces and moments to the body.
   virtual void updateForces(F32 dt);
   /// The object types the vehicle collides with.
   virtual U32 getCollisionMask() const { return 0; }

   /// Ticks a correction of distance takes at travel per tick when dt of the current tick is left:
   /// within the tick when the travel covers it, at most dt + MaxWarpTicks.
   static F32 warpTicks(F32 distance, F32 travel, F32 dt);

   /// One contact of the current substep.
   struct Collision
   {
      Point3F point;
      VectorF normal;
      F32 distance;
      SceneObject* object;
   };

   /// What the client interpolates between and corrects toward.
   struct StateDelta
   {
      Move move;
      F32 dt = 0.0f;
      Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
      Point3F posVec = Point3F(0.0f, 0.0f, 0.0f);
      QuatF rot[2]; ///< current, previous
      S32 warpTicks = 0;
      S32 warpCount = 0;
      Point3F warpOffset = Point3F(0.0f, 0.0f, 0.0f);
      QuatF warpRot[2]; ///< from, to
      Point3F cameraOffset = Point3F(0.0f, 0.0f, 0.0f);
      Point3F cameraVec = Point3F(0.0f, 0.0f, 0.0f);
      Point3F cameraRot = Point3F(0.0f, 0.0f, 0.0f);
      Point3F cameraRotVec = Point3F(0.0f, 0.0f, 0.0f);
   };

   const Rigid& getRigid() const { return mRigid; }
   Rigid& getRigid() { return mRigid; }
   const StateDelta& getDelta() const { return mDelta; }
   const Vector<Collision>& getCollisionList() const { return mCollisionList; }
   S32 getRestCount() const { return mRestCount; }
   F32 getSteeringYaw() const { return mSteering.x; }
   F32 getSteeringPitch() const { return mSteering.y; }
   F32 getThrottle() const { return mThrottle; }
   bool isJetting() const { return mJetting; }
   const Point3F& getCameraOffsetVec() const { return mCameraOffset; }

   DECLARE_CONOBJECT(Vehicle);

protected:
   /// onNewDataBlock without the script call, which each kind makes once its own set-up is done.
   bool takeDataBlock(GameBaseData* dataBlock);
   /// One substep of dt seconds: forces, contacts, rest counting, integration, sounds and callbacks.
   void updatePos(F32 dt);
   /// Contacts of the convex at the body's transform, then their impulses and springs; true when an
   /// impulse was applied.
   bool updateCollision(F32 dt);
   /// Bounces off every contact approaching faster than contactTol, in list order.
   bool resolveCollision(Rigid& ns, const Vector<Collision>& list);
   /// The resting contacts' push out and friction, summed over the substep.
   bool resolveContacts(Rigid& ns, const Vector<Collision>& list, F32 dt);
   void updateWorkingCollisionSet(U32 mask);
   /// Server: the triggers, items and corpses the convex's box overlaps react to the vehicle.
   void checkTriggers();
   /// Client sounds of the substep: impacts and the water surface.
   void playSubstepSounds(bool collided, F32 dv);
   /// Server: queued collisions, the impact and the liquid callbacks.
   void notifySubstep(bool collided, const VectorF& change);
   /// The scene transform from a position and orientation; the body is not touched.
   void setPosition(const Point3F& pos, const QuatF& rot);
   void setRenderPosition(const Point3F& pos, const QuatF& rot);
   void createEmitters();
   /// Client: blends from where the vehicle is shown toward the server's new position.
   void startWarp(const Point3F& pos, F32 oldSpeed);
   void updateDamageSmoke(F32 dt);
   void updateFroth(F32 dt);

   Rigid mRigid;
   ShapeBaseConvex mConvex;
   bool mHasConvex = false;
   Vector<Collision> mCollisionList;
   Vector<Collision> mContacts;
   StateDelta mDelta;
   S32 mPredictionTicks = 0;
   Point2F mSteering = Point2F(0.0f, 0.0f); ///< yaw, pitch
   F32 mThrottle = 0.0f;
   bool mJetting = false;
   bool mDisableMove = false;
   bool mInLiquid = false;
   String mEnteredLiquid; ///< the liquid type as the vehicle entered it
   SimObjectPtr<SFXSource> mWakeSound;
   Point3F mCameraOffset = Point3F(0.0f, 0.0f, 0.0f);
   SimObjectPtr<ParticleEmitter> mDustEmitter;
   SimObjectPtr<ParticleEmitter> mDamageEmitter[VehicleData::NumDamageEmitters];
   SimObjectPtr<ParticleEmitter> mSplashEmitter[VehicleData::NumSplashEmitters];
   S32 mRestCount = 0;
};
