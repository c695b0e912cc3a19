// RigidShapeData and RigidShape: a shape simulated as one rigid body (crates, barrels, loose props) that
// falls, tumbles, bounces, comes to rest and floats; the server simulates it in fixed ticks, clients
// predict it between updates and blend toward the server's state.
#pragma once

#include "V3D/move.h"
#include "V3D/rigid.h"
#include "V3D/shapeBase.h"
#include "V3D/shapeBaseConvex.h"
#include "sceneGraph/collision/collision.h"

class ParticleEmitter;
class ParticleEmitterData;
class SFXProfile;

class RigidShapeData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   /// The most substeps a tick may run; more would stall the server on a bad datablock.
   static constexpr S32 MaxIntegration = 32;

   RigidShapeData();

   /// Brings integration into range.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Resolves the impact sounds (clients) and the emitters sent as ids, and corrects the drag fields.
   bool preload(bool server, String& errorStr) override;

   /// integration clamped into 0..MaxIntegration, with a warning when it was outside.
   void clampIntegration();

   static void initPersistFields();
   DECLARE_CONOBJECT(RigidShapeData);

   static constexpr S32 NumSplashEmitters = 2;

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
   ParticleEmitterData* splashEmitterList[NumSplashEmitters] = {};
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
   F32 dragForce = 0.0f;
   F32 vertFactor = 0.25f;
   F32 normalForce = 30.0f;
   F32 restorativeForce = 10.0f;
   F32 rollForce = 2.5f;
   F32 pitchForce = 2.5f;
   ParticleEmitterData* dustTrailEmitter = nullptr;
   Point3F dustTrailOffset = Point3F(0.0f, 0.0f, 0.0f);
   F32 triggerTrailHeight = 2.5f;
   F32 dustTrailFreqMod = 15.0f;

   /// Ids received for what preload resolves; 0 when none was sent.
   U32 softImpactSoundId = 0;
   U32 hardImpactSoundId = 0;
   U32 dustEmitterId = 0;
   U32 splashEmitterId[NumSplashEmitters] = {};
   U32 dustTrailEmitterId = 0;
};

class RigidShape : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   /// The state groups of the ghost update, after ShapeBase's (the last two are also ShapeBase's).
   enum RigidShapeMasks : U32
   {
      PositionMask = 1u << 27,
      EnergyMask = 1u << 28,
      FreezeMask = 1u << 29,
   };

   /// Seconds a tick lasts.
   static constexpr F32 TickSec = 0.032f;
   /// Ticks a client predicts on its last move without news from the server.
   static constexpr S32 MaxPredictionTicks = 30;
   /// Ticks of travel beyond which a correction is spread over the rest of a tick and three more.
   static constexpr F32 MaxWarpTicks = 3.0f;

   RigidShape();
   ~RigidShape() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   RigidShapeData* getRigidShapeData() const { return static_cast<RigidShapeData*>(mDataBlock); }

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
   void setEnergyLevel(F32 energy) override;

   void getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot) override;
   void getCameraTransform(F32* pos, MatrixF* mat) override;

   /// Stops the body: forces, momenta and velocities 0.
   void reset();
   void freezeSim(bool frozen);
   bool isFrozen() const { return mFrozen; }

   const Rigid& getRigid() const { return mRigid; }
   Rigid& getRigid() { return mRigid; }
   S32 getRestCount() const { return mRestCount; }
   S32 getPredictionTicks() const { return mPredictionTicks; }
   const Point3F& getCameraOffsetVec() const { return mCameraOffsetVec; }
   /// Whether the shape got a convex to collide with (a shape without a collision detail has none).
   bool hasConvex() const { return mHasConvex; }

   /// What the client interpolates between and corrects toward.
   struct StateDelta
   {
      Move move;
      Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
      Point3F posVec = Point3F(0.0f, 0.0f, 0.0f);
      QuatF rot[2]; ///< new, old
      F32 dt = 0.0f;
      S32 warpTicks = 0;
      S32 warpCount = 0;
      Point3F warpOffset = Point3F(0.0f, 0.0f, 0.0f);
      QuatF warpRot[2]; ///< from, to
   };
   const StateDelta& getDelta() const { return mDelta; }

   /// One contact of the current substep.
   struct Collision
   {
      Point3F point;
      VectorF normal;
      F32 distance;
      SceneObject* object;
   };
   const Vector<Collision>& getCollisionList() const { return mCollisionList; }

   DECLARE_CONOBJECT(RigidShape);

protected:
   /// One substep of dt seconds: forces, contacts, rest counting, integration, sounds and callbacks.
   void updatePos(F32 dt);
   /// Forces on the body for the substep.
   void updateForces();
   /// Contacts of the convex at the body's transform within collisionTol.
   bool findCollisions();
   /// Bounces off every approaching contact until a pass bounces nothing; true when any bounced.
   bool resolveCollisions();
   /// The resting contacts' push out and friction, summed over the substep.
   void resolveContacts(F32 dt);
   void updateWorkingCollisionSet();
   /// Client sounds of the substep: impacts and the water surface.
   void playSubstepSounds(bool collided, F32 dv);
   /// Server: triggers, items and corpses touched, queued collisions, the impact and liquid callbacks.
   void notifySubstep(bool collided, const VectorF& change);
   /// The scene transform from the rigid state.
   void setRenderPosition(const Point3F& pos, const QuatF& rot);
   void setPosition(const Point3F& pos, const QuatF& rot);
   void createEmitters();
   /// Client: blends from where the shape is shown toward the server's new position.
   void startWarp(const Point3F& pos, F32 oldSpeed);
   void updateSplash(F32 dt);

   Rigid mRigid;
   ShapeBaseConvex mConvex;
   bool mHasConvex = false;
   Vector<Collision> mCollisionList;
   Vector<Collision> mContacts;
   S32 mRestCount = 0;
   bool mFrozen = false;
   bool mInLiquid = false;
   String mEnteredLiquid; ///< the liquid type as the shape entered it
   Move mLastMove;
   StateDelta mDelta;
   S32 mPredictionTicks = 0;
   Point3F mCameraOffsetVec = Point3F(0.0f, 0.0f, 0.0f);
   SimObjectPtr<ParticleEmitter> mDustEmitter;
   SimObjectPtr<ParticleEmitter> mSplashEmitter[RigidShapeData::NumSplashEmitters];
   SimObjectPtr<ParticleEmitter> mDustTrailEmitter;
};
