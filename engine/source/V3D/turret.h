// TurretData and Turret: a shape that yaws its "codeTurret" node and pitches its "codeWeapon" node within
// limits and at limited speeds, driven by moves, by the object it controls or by its own AI move, and
// that plays its "activate" sequence forward or backward when switched on or off.
#pragma once

#include "V3D/move.h"
#include "V3D/shapeBase.h"

class TurretData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Also loads the shape into the turret's own handle and finds the two turning nodes.
   bool preload(bool server, String& errorStr) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(TurretData);

   // As entered: seconds, degrees per second and degrees.
   F32 activateTime = 2.0f;
   F32 maxPitchSpeed = 90.0f;
   F32 maxYawSpeed = 90.0f;
   F32 minPitch = -90.0f;
   F32 maxPitch = 90.0f;
   F32 minYaw = -180.0f;
   F32 maxYaw = 180.0f;

   Resource<TSShape> turretShape;
   S32 turretNode = -1; ///< "codeTurret"; -1 when the shape has none
   S32 weaponNode = -1; ///< "codeWeapon"
};

class Turret : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   /// The turret's update groups. They share values with the shape base's position, recoil and time-scale
   /// bits, so setting either side's bit also sends the other's group.
   enum TurretMasks : U32
   {
      ActiveMask = 0x8000000u,
      RotationMask = 0x10000000u,
      OptionsMask = 0x20000000u,
   };

   Turret();

   bool onAdd() override;
   void onRemove() override;
   /// Takes only a TurretData; the two turning nodes become the turret's own to write.
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;

   /// The move a turret makes for itself when none was given; false when it makes none. A plain turret
   /// returns the pending move once, else turns back to rest while it deactivates.
   virtual bool getAIMove(Move* move);
   /// Limits the move's yaw so that the turret stays within its yaw limits (with the rule for the seam
   /// behind it) and, unless skipSpeedLimit, both deltas to what one tick may turn.
   void clampMove(Move* move, bool skipSpeedLimit) const;
   /// Turns by the move's deltas: pitch clamped to its limits, yaw kept in [0, 2pi].
   void updateRotation(const Move& move);
   /// The activate thread's position, the turning nodes' transforms, then the shape posed.
   void updateAnimation();

   /// Degrees, degrees per second and seconds, as the datablock's fields.
   void setTurretOptions(F32 maxYawSpeed, F32 maxPitchSpeed, F32 activateTime, F32 minYaw, F32 maxYaw, F32 minPitch,
                         F32 maxPitch);
   void resetTurretOptions();

   void setActive(bool active);
   bool getActive() const { return mActive; }
   bool isActivating() const;
   bool isActivated() const;
   bool isDeactivating() const;
   bool isDeactivated() const;

   /// The move the next AI move returns once.
   void setPendingMove(const Move& move);

   // --- control: a turret can drive another shape, which then ticks only through it
   void setControllingClient(GameConnection* connection) override;
   GameBase* getControlObject() override;
   void setControlObject(GameBase* object) override;
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query) override;
   /// Also on every object mounted on the turret.
   void disableCollision() override;
   void enableCollision() override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;

   TurretData* getTurretData() const { return static_cast<TurretData*>(mDataBlock); }
   /// Pitch, roll (0) and yaw in radians.
   const Point3F& getRotation() const { return mRot; }
   /// Radians per tick.
   F32 getYawSpeed() const { return mYawSpeed; }
   F32 getPitchSpeed() const { return mPitchSpeed; }
   F32 getActivateTimeMs() const { return mActivateTimeMs; }
   F32 getMinYaw() const { return mMinYaw; }
   F32 getMaxYaw() const { return mMaxYaw; }
   F32 getMinPitch() const { return mMinPitch; }
   F32 getMaxPitch() const { return mMaxPitch; }
   TSThread* getActivateThread() const { return mActivateThread; }

   /// activateTime seconds as whole milliseconds; negative or NaN times give 0, times beyond the range of
   /// U32 milliseconds its largest value.
   static U32 activateMilliseconds(F32 activateTime);

   static void initPersistFields();
   DECLARE_CONOBJECT(Turret);

protected:
   /// onNewDataBlock without the datablock's script call.
   bool takeTurretDataBlock(GameBaseData* dataBlock);
   /// Whether the activation that started at activateStart is still running.
   bool activationRunning() const;
   void activeChanged(bool active);

   Point3F mRot = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mRotStart = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mRotDelta = Point3F(0.0f, 0.0f, 0.0f);
   bool mActive = false;
   U32 mActivateStart = 0;

   F32 mPitchSpeed = 0.0f;
   F32 mYawSpeed = 0.0f;
   F32 mActivateTimeMs = 0.0f;
   F32 mMinYaw = 0.0f;
   F32 mMaxYaw = 0.0f;
   F32 mMinPitch = 0.0f;
   F32 mMaxPitch = 0.0f;

   Move mLastMove = NullMove;
   TSThread* mActivateThread = nullptr;
   SimObjectPtr<ShapeBase> mControlObject;
   Move mPendingMove = NullMove;
   bool mHasPendingMove = false;
};
