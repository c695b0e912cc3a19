// WheeledVehicle: a car on up to eight wheels. Each wheel is a hub node of the shape with a suspension
// spring and a tire (datablocks scripts assign per wheel); every substep casts a ray per wheel to find the
// ground, turns compression into suspension forces and runs a tire model with a friction circle.
#pragma once

#include "V3D/vehicles/vehicle.h"
#include "core/resourceManager.h"

class AbstractPolyList;
class BaseMatInstance;
class TSShape;
class TSShapeInstance;
class TSThread;

class WheeledVehicleTire : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   /// Loads the shape; the rolling radius becomes half the height of its bounds.
   bool preload(bool server, String& errorStr) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();
   DECLARE_CONOBJECT(WheeledVehicleTire);

   const char* shapeFile = "";
   F32 mass = 1.0f;
   F32 radius = 0.6f;
   F32 staticFriction = 1.0f;
   F32 kineticFriction = 0.5f;
   F32 restitution = 1.0f;
   F32 lateralForce = 10.0f;
   F32 lateralDamping = 1.0f;
   F32 lateralRelaxation = 1.0f;
   F32 longitudinalForce = 10.0f;
   F32 longitudinalDamping = 1.0f;
   F32 longitudinalRelaxation = 1.0f;
   Resource<TSShape> shape;
};

class WheeledVehicleSpring : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   /// A spring without travel would divide the extension and the damping by 0: refused.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();
   DECLARE_CONOBJECT(WheeledVehicleSpring);

   F32 length = 1.0f;
   F32 force = 10.0f;
   F32 damping = 1.0f;
   F32 antiSwayForce = 1.0f;
};

class WheeledVehicleData : public VehicleData
{
   typedef VehicleData Parent;

public:
   static constexpr S32 MaxWheels = 8;

   /// A hub of the shape.
   struct Wheel
   {
      S32 opposite = -1;
      Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
      S32 springNode = -1;
      S32 springSequence = -1;
      F32 springLength = 0.0f; ///< travel of the spring sequence
   };

   /// Finds the hubs "hub0".."hub7", their springs and mirror pairs, and the steering and brake-light
   /// sequences.
   bool preload(bool server, String& errorStr) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();
   DECLARE_CONOBJECT(WheeledVehicleData);

   SFXProfile* jetSound = nullptr;
   SFXProfile* engineSound = nullptr;
   SFXProfile* squealSound = nullptr;
   SFXProfile* wheelImpactSound = nullptr;
   ParticleEmitterData* tireEmitter = nullptr;
   F32 maxWheelSpeed = 40.0f;
   F32 engineTorque = 1.0f;
   F32 engineBrake = 1.0f;
   F32 brakeTorque = 1.0f;

   Wheel wheel[MaxWheels];
   S32 wheelCount = 0;
   S32 steeringSequence = -1;
   S32 brakeLightSequence = -1;
   /// The planes of the shape's collision detail, in object space; kept for scripts and tools.
   Vector<PlaneF> collisionPlanes;

   /// Ids received for what preload resolves; 0 when none was sent.
   U32 soundId[4] = {};
   U32 tireEmitterId = 0;
};

class WheeledVehicle : public Vehicle
{
   typedef Vehicle Parent;

public:
   /// The state group of the ghost update that carries the wheels' set-up.
   static constexpr U32 WheelMask = 1u << 29;
   static constexpr U32 CollisionMask = 0x2106c00c;
   /// The wheels' rays pass through players.
   static constexpr U32 WheelRayMask = 0x2106400c;

   struct Wheel
   {
      WheeledVehicleTire* tire = nullptr;
      WheeledVehicleSpring* spring = nullptr;
      const WheeledVehicleData::Wheel* data = nullptr;
      F32 extension = 1.0f;
      F32 avel = 0.0f;
      F32 apos = 0.0f;
      F32 Dy = 0.0f;
      F32 Dx = 0.0f;
      struct Surface
      {
         bool contact = false;
         Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
         Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
         SceneObject* object = nullptr;
         BaseMatInstance* material = nullptr;
      } surface;
      TSShapeInstance* shapeInstance = nullptr; ///< client: the tire's shape, drawn at the hub
      TSThread* springThread = nullptr;
      F32 steering = 0.0f;
      bool powered = true;
      bool slipping = false;
      F32 torqueScale = 0.0f; ///< drive scale
      F32 slip = 0.0f;
      SimObjectPtr<ParticleEmitter> emitter;
   };

   WheeledVehicle();
   ~WheeledVehicle() override;

   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   WheeledVehicleData* getWheeledData() const { return static_cast<WheeledVehicleData*>(mDataBlock); }

   void updateMove(const Move* move) override;
   void updateForces(F32 dt) override;
   U32 getCollisionMask() const override { return CollisionMask; }
   void advanceTime(F32 dt) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;

   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   /// The body as ShapeBase draws it, then (without an image slot) each wheel's tire shape.
   void prepBatchRender(SceneState* state, S32 mountedImageIndex) override;
   /// Where a wheel's tire shape is drawn in the vehicle's (unscaled) object space: steered about Z and
   /// lowered along its spring, rolled about X, turned to face outward.
   MatrixF getWheelRenderTransform(S32 wheel) const;

   /// The wheel count of the datablock, 0 without one.
   S32 getWheelCount() const;
   const Wheel& getWheel(S32 index) const { return mWheel[index]; }
   bool isBraking() const { return mBraking; }

   /// The console methods' setters: false (with the warning) for an index outside the wheels.
   bool setWheelSteering(S32 wheel, F32 steering);
   bool setWheelPowered(S32 wheel, bool powered);
   bool setWheelTire(S32 wheel, WheeledVehicleTire* tire);
   bool setWheelSpring(S32 wheel, WheeledVehicleSpring* spring);

   /// Engine pitch and squeal volume the last advanceTime set (squeal 0 when stopped).
   F32 getEnginePitch() const { return mEnginePitch; }
   F32 getSquealVolume() const { return mSquealVolume; }

   DECLARE_CONOBJECT(WheeledVehicle);

protected:
   /// Finds each wheel's ground along its spring, from the render or the body's transform.
   void extendWheels(bool render = false);
   void deleteWheelState();
   /// Client: the wheels in contact with a dusty material kick up dust in its colours.
   void emitTireDust();

   Wheel mWheel[WheeledVehicleData::MaxWheels];
   bool mBraking = false;
   TSThread* mTailLightThread = nullptr;
   TSThread* mSteeringThread = nullptr;
   SimObjectPtr<SFXSource> mEngineSound;
   SimObjectPtr<SFXSource> mSquealSound;
   SimObjectPtr<SFXSource> mJetSound;
   F32 mEnginePitch = 0.0f;
   F32 mSquealVolume = 0.0f;
};
