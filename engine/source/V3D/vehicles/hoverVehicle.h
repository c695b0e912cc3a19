// HoverVehicle: a craft floating over terrain, interiors and water on two virtual stabiliser springs at
// the front and back of its box, whose length grows with speed. The ground under them gives lift and
// damping and tilts the craft to follow the surface; thrust comes from the move axes, with a turbo factor
// while jetting. Clients play jet, engine and float sounds, animate the back jet and kick up a dust trail.
#pragma once

#include "V3D/vehicles/vehicle.h"
#include "V3D/vehicles/vehicleJets.h"

class HoverVehicleData : public VehicleData
{
   typedef VehicleData Parent;

public:
   enum Sound
   {
      JetSound,
      EngineSound,
      FloatSound,
      MaxSounds
   };
   /// One emitter per thrust direction; only the forward one has a field.
   static constexpr S32 MaxJetEmitters = 3;
   /// Two nozzle nodes per thrust direction (forward, backward, down).
   static constexpr S32 MaxJetNodes = 6;
   static constexpr S32 JetsPerDirection = 2;
   static constexpr F32 MinDragForce = 0.01f;

   /// Brings drag and the factors into range, derives maxThrustSpeed, resolves what arrived as ids and finds
   /// the jet nodes.
   bool preload(bool server, String& errorStr) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();
   DECLARE_CONOBJECT(HoverVehicleData);

   /// speed / maxThrustSpeed within [0, 1]; 0 when the thrusts give no top speed.
   F32 speedRatio(F32 speed) const;
   /// The stabilisers' length at a speed: stabLenMin standing, stabLenMax at maxThrustSpeed.
   F32 stabiliserLength(F32 speed) const;
   /// The engine's volume at a thrust level: 0.25 idle, 1 at the main and strafe thrusts together (0.25
   /// when they add up to nothing).
   F32 engineVolume(F32 thrustLevel) const;

   F32 dragForce = 0.0f;
   F32 vertFactor = 0.25f;
   F32 floatingThrustFactor = 0.15f;
   F32 mainThrustForce = 0.0f;
   F32 reverseThrustForce = 0.0f;
   F32 strafeThrustForce = 0.0f;
   F32 turboFactor = 1.0f;
   F32 stabLenMin = 0.5f;
   F32 stabLenMax = 2.0f;
   F32 stabSpringConstant = 30.0f;
   F32 stabDampingConstant = 10.0f;
   F32 gyroDrag = 10.0f;
   F32 normalForce = 30.0f;
   F32 restorativeForce = 10.0f;
   F32 steeringForce = 25.0f;
   F32 rollForce = 2.5f;
   F32 pitchForce = 2.5f;
   SFXProfile* sound[MaxSounds] = {};
   ParticleEmitterData* dustTrailEmitter = nullptr;
   Point3F dustTrailOffset = Point3F(0.0f, 0.0f, 0.0f);
   F32 triggerTrailHeight = 2.5f;
   F32 dustTrailFreqMod = 15.0f;
   F32 floatingGravMag = 1.0f;
   F32 brakingForce = 0.0f;
   F32 brakingActivationSpeed = 0.0f;
   ParticleEmitterData* jetEmitter[MaxJetEmitters] = {};

   /// Derived at preload.
   F32 maxThrustSpeed = 0.0f;
   S32 jetNode[MaxJetNodes] = {-1, -1, -1, -1, -1, -1};

   /// Ids received for what preload resolves; 0 when none was sent.
   U32 soundId[MaxSounds] = {};
   U32 jetEmitterId[MaxJetEmitters] = {};
   U32 dustTrailEmitterId = 0;
};

class HoverVehicle : public Vehicle
{
   typedef Vehicle Parent;

public:
   static constexpr U32 CollisionMask = 0x2106c00c;
   /// What the stabilisers stand on: terrain, interiors and water.
   static constexpr U32 StabiliserMask = 0x1c;
   static constexpr F32 Gravity = -20.0f;

   /// One stabiliser's contact this substep.
   struct Stabiliser
   {
      F32 compression = 0.0f;
      bool hasNormal = false;
      Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
      F32 weight = 0.0f;
   };

   HoverVehicle();
   ~HoverVehicle() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   HoverVehicleData* getHoverData() const { return static_cast<HoverVehicleData*>(mDataBlock); }

   void updateMove(const Move* move) override;
   void updateForces(F32 dt) override;
   U32 getCollisionMask() const override { return CollisionMask; }
   void advanceTime(F32 dt) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// The stabiliser at a ray fraction t of its reach (2 x length), or without a hit for t above 1; a point
   /// in water acts fully compressed.
   static Stabiliser stabiliserAt(F32 t, F32 length, const Point3F& normal, bool inWater);
   /// The moment that turns up toward the ground under the two stabilisers (the upright without ground).
   Point3F alignmentMoment(const Point3F& up, const Stabiliser& front, const Stabiliser& back) const;

   bool isFloating() const { return mFloating; }
   F32 getThrustLevel() const { return mThrustLevel; }
   VehicleJets::ThrustDirection getThrustDirection() const { return mThrustDirection; }
   /// forward, reverse, left and right, each 0..1.
   const F32* getThrustInputs() const { return mThrustInput; }
   /// The volume advanceTime last gave the engine.
   F32 getEngineVolume() const { return mEngineVolume; }
   const VehicleJets::Animation& getBackJet() const { return mBackJet; }

   DECLARE_CONOBJECT(HoverVehicle);

protected:
   enum ThrustInput
   {
      Forward,
      Reverse,
      Left,
      Right,
      NumThrustInputs
   };
   void deleteSounds();

   SimObjectPtr<ParticleEmitter> mDustTrailEmitter;
   bool mFloating = false;
   F32 mThrustLevel = 0.0f;
   F32 mThrustInput[NumThrustInputs] = {};
   VehicleJets::ThrustDirection mThrustDirection = VehicleJets::ThrustDown;
   VehicleJets::Animation mBackJet;
   SimObjectPtr<ParticleEmitter> mJetEmitter[HoverVehicleData::MaxJetNodes];
   SimObjectPtr<SFXSource> mJetSound;
   SimObjectPtr<SFXSource> mEngineSound;
   SimObjectPtr<SFXSource> mFloatSound;
   F32 mEngineVolume = 0.0f;
};
