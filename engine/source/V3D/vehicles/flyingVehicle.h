// FlyingVehicle: an aircraft on the vehicle body. A hover jet holds it near a set height over the ground;
// manoeuvring thrust, a turbo jet, drag surfaces, quadratic steering, roll coupling and low-speed
// self-righting make up its forces, faded above the mission area's flight ceiling. Clients animate its
// back and bottom jets and emit jet and contrail particles from named nozzle nodes.
#pragma once

#include "V3D/vehicles/vehicle.h"
#include "V3D/vehicles/vehicleJets.h"

class FlyingVehicleData : public VehicleData
{
   typedef VehicleData Parent;

public:
   enum Sound
   {
      JetSound,
      EngineSound,
      MaxSounds
   };
   enum JetEmitter
   {
      ForwardJetEmitter,
      BackwardJetEmitter,
      DownwardJetEmitter,
      TrailEmitter,
      MaxJetEmitters
   };
   /// Nozzle nodes: two per thrust direction (forward, backward, down), then four contrails.
   enum JetNode
   {
      ForwardJetNode = 0,
      BackwardJetNode = 2,
      DownwardJetNode = 4,
      TrailNode = 6,
      NumTrailNodes = 4,
      MaxJetNodes = 10
   };
   static constexpr S32 JetsPerDirection = 2;

   FlyingVehicleData();

   /// Resolves the received sounds and emitters (clients), finds the jet nodes and derives maxSpeed.
   bool preload(bool server, String& errorStr) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();
   DECLARE_CONOBJECT(FlyingVehicleData);

   SFXProfile* sound[MaxSounds] = {};
   ParticleEmitterData* jetEmitter[MaxJetEmitters] = {};
   F32 maneuveringForce = 0.0f;
   F32 horizontalSurfaceForce = 0.0f;
   F32 verticalSurfaceForce = 0.0f;
   F32 autoInputDamping = 1.0f;
   F32 steeringForce = 1.0f;
   F32 steeringRollForce = 1.0f;
   F32 rollForce = 1.0f;
   F32 autoAngularForce = 0.0f;
   F32 rotationalDrag = 0.0f;
   F32 autoLinearForce = 0.0f;
   F32 maxAutoSpeed = 0.0f;
   F32 hoverHeight = 2.0f;
   F32 createHoverHeight = 2.0f;
   F32 minTrailSpeed = 1.0f;
   F32 vertThrustMultiple = 1.0f;

   /// Derived at preload: the speed manoeuvring thrust holds against minDrag.
   F32 maxSpeed = 100.0f;
   S32 jetNode[MaxJetNodes];

   /// Ids received for what preload resolves; 0 when none was sent.
   U32 soundId[MaxSounds] = {};
   U32 jetEmitterId[MaxJetEmitters] = {};
};

class FlyingVehicle : public Vehicle
{
   typedef Vehicle Parent;

public:
   /// The ghost update bit that carries the create-height flag.
   static constexpr U32 CreateHeightMask = 1u << 2;
   static constexpr U32 CollisionMask = 0x2106c01c;
   static constexpr F32 Gravity = -20.0f;

   FlyingVehicle();
   ~FlyingVehicle() override;

   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   FlyingVehicleData* getFlyingData() const { return static_cast<FlyingVehicleData*>(mDataBlock); }

   void updateMove(const Move* move) override;
   void updateForces(F32 dt) override;
   U32 getCollisionMask() const override { return CollisionMask; }
   void advanceTime(F32 dt) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;

   /// The hover height of the datablock or, while on, its create height; the next update carries the flag.
   void useCreateHeight(bool enabled);
   bool isUsingCreateHeight() const { return mCreateHeightOn; }
   /// Above the ground relative to the hover height: 0 at it, 1 at ten units over it or with no ground in
   /// reach, negative below it.
   F32 getHeight();
   F32 getCeilingFactor() const { return mCeilingFactor; }
   VehicleJets::ThrustDirection getThrustDirection() const { return mThrustDirection; }
   const VehicleJets::Animation& getBackJet() const { return mBackJet; }
   const VehicleJets::Animation& getBottomJet() const { return mBottomJet; }

   DECLARE_CONOBJECT(FlyingVehicle);

protected:
   void deleteSounds();
   void releaseJetEmitters();

   F32 mCeilingFactor = 1.0f;
   Point2F mThrust = Point2F(0.0f, 0.0f);
   VehicleJets::ThrustDirection mThrustDirection = VehicleJets::ThrustDown;
   bool mCreateHeightOn = false;
   VehicleJets::Animation mBackJet;
   VehicleJets::Animation mBottomJet;
   SimObjectPtr<ParticleEmitter> mJetEmitter[FlyingVehicleData::MaxJetNodes];
   SimObjectPtr<SFXSource> mEngineSound;
   SimObjectPtr<SFXSource> mJetSound;
};
